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

// Up to 60 words of a line, each as the eight bytes of the line's digit copy (see Digits) that
// end at its last digit: the word's digits in the highest bytes, what precedes the word below.
// The word's digits with leading zeros are the values of the bytes above the highest byte that
// is no digit (all eight when every byte is one), and 0 below.
struct Slots {
    alignas(32) std::uint64_t digits[64];
    int count = 0;
};

// The 128 bytes at p, each a digit's value with 0x80 added, or 0 for every other byte; eight
// zero bytes before them, so that the eight bytes that end at any byte can be read.
struct Digits {
    alignas(32) unsigned char bytes[8 + 128];
    unsigned char* at() { return bytes + 8; }
};

// decimal_run for the text [p, end), given for the 128 bytes at p the masks of the decimal digits,
// of the blanks and of the zeros, and the digit copy. The words are found from the masks, so that
// no word waits for the one before it: each is the eight bytes of the digit copy that end at its
// last digit, and values() turns the slots into words (which may write up to 8 bytes more).
template <unsigned char* (*values)(const Slots&, unsigned char*)>
[[gnu::always_inline]] inline const char*
decimal_words(const char* p, const char* end, Bits digit, Bits blank, Bits zero,
              const unsigned char* copy, unsigned char** out) {
    // The line feed, which can only end the line, separates like the end: a token of it alone
    // writes nothing.
    const bool lf = end > p && end[-1] == '\n';
    const int n = static_cast<int>(end - p) - (lf ? 1 : 0);
    const Bits text = below(n);
    digit &= text;
    blank &= text;
    // The words end before limit: the token that holds the first byte that is neither digit
    // nor blank, an octal word (a leading 0) and a word of nine digits or more, and what
    // follows each, take the general reading.
    const Bits starts = digit & ~(digit << 1);
    int limit = n;
    const char* stop = end;
    if (const Bits other = text & ~(digit | blank); other != 0) {
        const Bits before = blank & below(lowest(other));
        limit = before != 0 ? highest(before) + 1 : 0;
        stop = p + limit;
    }
    if (const Bits octal = starts & zero & below(limit); octal != 0) {
        limit = lowest(octal);
        stop = p + limit;
    }
    // Bit i of nine: the bytes i to i + 8 are digits; the lowest is the first long word's start.
    const Bits two = digit & digit >> 1, four = two & two >> 2, eight = four & four >> 4;
    if (const Bits nine = eight & digit >> 8 & below(limit); nine != 0) {
        limit = lowest(nine);
        stop = p + limit;
    }
    const Bits ends = digit & ~(digit >> 1) & below(limit);
    Slots slots;
    std::uint64_t* slot = slots.digits;
    for (int half = 0; half < 2; half++) {
        const unsigned char* const q = copy + 64 * half - 7;
        for (auto m = static_cast<std::uint64_t>(ends >> (64 * half)); m != 0; m &= m - 1)
            std::memcpy(slot++, q + __builtin_ctzll(m), 8);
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
