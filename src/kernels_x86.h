// What the SSE2 and AVX2 kernels share: the tables, and the reading of a number line's plain
// decimal words from masks of its digits and blanks.
#pragma once

#include <cstring>

#include "src/kernels.h"
#include "src/sjis.h"

namespace morvel::kernels {

#if MORVEL_KERNELS_X86
extern const Table kSse2;
extern const Table kAvx2;
#endif

namespace x86 {

using Bits = unsigned __int128; // one bit per byte of a line and its terminator

inline int lowest(Bits m) {
    const auto lo = static_cast<std::uint64_t>(m);
    return lo != 0 ? __builtin_ctzll(lo)
                   : 64 + __builtin_ctzll(static_cast<std::uint64_t>(m >> 64));
}
inline int highest(Bits m) {
    const auto hi = static_cast<std::uint64_t>(m >> 64);
    return hi != 0 ? 127 - __builtin_clzll(hi)
                   : 63 - __builtin_clzll(static_cast<std::uint64_t>(m));
}
inline Bits below(int n) {
    return n >= 128 ? ~Bits{0} : (Bits{1} << n) - 1;
}

// Up to 60 words of a line, each as its digit values with leading zeros: eight bytes, the first
// digit in the lowest byte.
struct Slots {
    alignas(32) std::uint64_t digits[64];
    int count = 0;
};

// The words of slots, each in one go: pairs, fours and the eight digits combined by
// multiplication. Writes two bytes per word, low byte first.
inline unsigned char* slot_values(const Slots& slots, unsigned char* out) {
    for (int i = 0; i < slots.count; i++) {
        std::uint64_t v = slots.digits[i];
        v = (v * 10) + (v >> 8);
        v = (((v & 0x000000FF000000FF) * 0x000F424000000064) +
             (((v >> 16) & 0x000000FF000000FF) * 0x0000271000000001)) >>
            32;
        out[0] = static_cast<unsigned char>(v & 0xFF);
        out[1] = static_cast<unsigned char>(v >> 8 & 0xFF);
        out += 2;
    }
    return out;
}

// The words that begin at the set bits of starts, given the mask of the bytes from q on that are
// no digit (each word's start at most 55 bits in, so that the nine bits that tell its count lie
// in it), into their slots from slot on. Returns where the first word of more than eight digits
// begins, -1 if none.
[[gnu::always_inline]] inline int window_words(std::uint64_t starts, std::uint64_t no_digit,
                                               const char* q, std::uint64_t*& slot) {
    for (std::uint64_t m = starts; m != 0; m &= m - 1) {
        const auto s = static_cast<std::uint64_t>(__builtin_ctzll(m));
        // 9: nine digits or more.
        const auto k = static_cast<std::uint64_t>(__builtin_ctzll(no_digit >> s | 0x200));
        if (k > 8) return static_cast<int>(s);
        // Each byte's value as a digit; the k digits moved to the top, by 64 - 8k bits (taken
        // modulo 64, which leaves eight digits where they are).
        std::uint64_t w;
        std::memcpy(&w, q + s, 8);
        *slot++ = (w ^ 0x3030303030303030) << ((0 - 8 * k) & 63);
    }
    return -1;
}

// decimal_run for the text [p, end), given for the 128 bytes at p the masks of the decimal digits,
// of the blanks and of the zeros. The words are found from the masks, so that no word waits for the
// one before it; each is read from one eight-byte load and put into its slot, and values() turns
// the slots into words (which may write up to 8 bytes more).
template <unsigned char* (*values)(const Slots&, unsigned char*)>
[[gnu::always_inline]] inline const char* decimal_words(const char* p, const char* end, Bits digit,
                                                        Bits blank, Bits zero,
                                                        unsigned char** out) {
    // The line feed, which can only end the line, separates like the end: a token of it alone
    // writes nothing.
    const bool lf = end > p && end[-1] == '\n';
    const int n = static_cast<int>(end - p) - (lf ? 1 : 0);
    const Bits text = below(n);
    digit &= text;
    blank &= text;
    // Up to the token that holds the first byte that is neither digit nor blank.
    Bits starts = digit & ~(digit << 1);
    const char* stop = end;
    if (const Bits other = text & ~(digit | blank); other != 0) {
        const Bits before = blank & below(lowest(other));
        const int cut = before != 0 ? highest(before) + 1 : 0;
        starts &= below(cut);
        stop = p + cut;
    }
    // An octal word (a leading 0) and what follows take the general reading.
    if (const Bits octal = starts & zero; octal != 0) {
        const int at = lowest(octal);
        starts &= below(at);
        stop = p + at;
    }
    // Each word's count of digits from the mask of the bytes that are no digit (the end of the
    // text and what lies behind it count as such), in windows of 64 bits from bytes 0, 56 and
    // 112: the nine bits from a word's first byte, which tell its count, lie in the window of
    // that byte.
    const Bits no_digit = ~digit;
    Slots slots;
    std::uint64_t* slot = slots.digits;
    constexpr std::uint64_t kWindow = (std::uint64_t{1} << 56) - 1;
    int long_word = window_words(static_cast<std::uint64_t>(starts) & kWindow,
                                 static_cast<std::uint64_t>(no_digit), p, slot);
    if (long_word < 0) {
        long_word = window_words(static_cast<std::uint64_t>(starts >> 56) & kWindow,
                                 static_cast<std::uint64_t>(no_digit >> 56), p + 56, slot);
        if (long_word >= 0) long_word += 56;
    }
    if (long_word < 0) {
        long_word = window_words(static_cast<std::uint64_t>(starts >> 112),
                                 static_cast<std::uint64_t>(no_digit >> 112), p + 112, slot);
        if (long_word >= 0) long_word += 112;
    }
    if (long_word >= 0)
        stop = p + long_word; // a long word, and what follows, take the general reading
    slots.count = static_cast<int>(slot - slots.digits);
    for (int i = 0; i < 4; i++) slot[i] = 0;
    *out = values(slots, *out);
    return stop;
}

// The double-byte characters at p[i, n) that the vector step does not take (lead bytes from
// 0xF0 and any pair at the end of the run): one pair, as the scalar kernel does it. Returns the
// bytes consumed, 0 when no pair begins at i.
inline int sjis_pair(const unsigned char* p, int i, int n, unsigned char* out) {
    if (i + 1 >= n || !is_lead_byte(p[i]) || !is_trail_byte(p[i + 1])) return 0;
    const std::uint16_t code = jmstojis(static_cast<std::uint16_t>(p[i] << 8 | p[i + 1]));
    out[i] = static_cast<unsigned char>(code & 0xFF);
    out[i + 1] = static_cast<unsigned char>(code >> 8);
    return 2;
}

} // namespace x86

} // namespace morvel::kernels
