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
    const Bits other = text & ~(digit | blank);
    int cut = n;
    if (other != 0) {
        const Bits before = blank & below(lowest(other));
        cut = before != 0 ? highest(before) + 1 : 0;
    }
    Bits starts = digit & ~(digit << 1) & below(cut);
    const char* stop = cut == n ? end : p + cut;
    // An octal word (a leading 0) and what follows take the general reading.
    if (const Bits octal = starts & zero; octal != 0) {
        const int at = lowest(octal);
        starts &= below(at);
        stop = p + at;
    }
    Slots slots;
    std::uint64_t* slot = slots.digits;
    for (int half = 0; half < 2; half++) {
        for (auto m = static_cast<std::uint64_t>(starts >> (64 * half)); m != 0; m &= m - 1) {
            const int s = 64 * half + __builtin_ctzll(m);
            std::uint64_t w;
            std::memcpy(&w, p + s, 8);
            // Each byte's value as a digit; a byte is a digit when that value is below 10,
            // which adding 0x76 to its low seven bits (no carry out of the byte) tells by the
            // high bit.
            const std::uint64_t t = w ^ 0x3030303030303030;
            const std::uint64_t non_digit =
                (((t & 0x7F7F7F7F7F7F7F7F) + 0x7676767676767676) | t) & 0x8080808080808080;
            // The k digits moved to the top: a shift by 64 - 8k, where the high bit of the
            // first non-digit byte is bit 8k + 7.
            int shift = 0;
            if (non_digit != 0) {
                shift = 71 - __builtin_ctzll(non_digit);
            } else if ((digit >> (s + 8) & 1) != 0) {
                stop = p + s; // a long word, and what follows, take the general reading
                half = 2;
                break;
            }
            *slot++ = t << shift;
        }
    }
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
