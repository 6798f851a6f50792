// Plain decimal words of a number line, read eight bytes at a time.
#include <cstring>

#include "src/kernels_x86.h"

namespace morvel::kernels {

const char* decimal_run_swar(const char* p, unsigned char** out) {
    constexpr std::uint64_t kZeros = 0x3030303030303030; // "00000000"
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7F;
    constexpr std::uint64_t kHighs = 0x8080808080808080;
    unsigned char* o = *out;
    for (;;) {
        while (*p == ' ') p++;
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        // Each byte's value as a digit; a byte is a digit when that value is below 10, which
        // adding 0x76 to its low seven bits (no carry out of the byte) tells by the high bit.
        const std::uint64_t t = w ^ kZeros;
        const std::uint64_t non_digit = (((t & kLow7) + 0x7676767676767676) | t) & kHighs;
        if ((t & 0xFF) - 1 > 8 || non_digit == 0) break; // not 1 to 9, or eight digits or more
        const int n = __builtin_ctzll(non_digit) >> 3;   // 1 to 7 digits
        const char end = p[n];
        const bool last = end == '\n' && p[n + 1] == '\0';
        if (end != ' ' && end != '\0' && !last) break; // the token goes on: the general reading
        // The digits as an eight-digit number with leading zeros, first digit in the lowest
        // byte; then pairs, fours and the eight combined by multiplication.
        std::uint64_t v = t << (8 * (8 - n));
        v = (v * 10) + (v >> 8);
        v = (((v & 0x000000FF000000FF) * 0x000F424000000064) +
             (((v >> 16) & 0x000000FF000000FF) * 0x0000271000000001)) >>
            32;
        o[0] = static_cast<unsigned char>(v & 0xFF);
        o[1] = static_cast<unsigned char>(v >> 8 & 0xFF);
        o += 2;
        p += n + (last ? 1 : 0);
        if (*p == '\0') break;
    }
    *out = o;
    return p;
}

} // namespace morvel::kernels
