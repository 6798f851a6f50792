#include "number.h"

#include <cstdint>

namespace morvel {

namespace {

constexpr bool is_space(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Value of c as a digit, or 99 when it is none.
constexpr int digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;
}

} // namespace

QBYTE read_number(const char* text) {
    const char* p = text;
    while (is_space(*p)) p++;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    int base = 10;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && digit_value(p[2]) < 16) {
        base = 16;
        p += 2;
    } else if (p[0] == '0') {
        base = 8;
    }
    // Past 2^31 the exact value no longer matters: it is held at the limit.
    constexpr std::uint64_t kCap = std::uint64_t{1} << 32;
    std::uint64_t magnitude = 0;
    for (int d; (d = digit_value(*p)) < base; p++) {
        if (magnitude < kCap)
            magnitude = magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(d);
    }
    if (negative) {
        return magnitude >= (std::uint64_t{1} << 31) ? INT32_MIN : -static_cast<QBYTE>(magnitude);
    }
    return magnitude > INT32_MAX ? INT32_MAX : static_cast<QBYTE>(magnitude);
}

} // namespace morvel
