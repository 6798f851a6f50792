// The number syntax used wherever the source holds a number.
#pragma once

#include <cstdint>

#include "src/types.h"

namespace morvel {

// The character classes of the number syntax: white space (9 to 13 and 32) and the decimal
// digits.
constexpr bool is_space(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
constexpr bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

namespace number_detail {

// Value of each byte as a digit, 99 for bytes that are none.
struct DigitTable {
    std::uint8_t v[256];
    constexpr DigitTable() : v{} {
        for (int c = 0; c < 256; c++) {
            v[c] = c >= '0' && c <= '9'   ? static_cast<std::uint8_t>(c - '0')
                   : c >= 'a' && c <= 'f' ? static_cast<std::uint8_t>(c - 'a' + 10)
                   : c >= 'A' && c <= 'F' ? static_cast<std::uint8_t>(c - 'A' + 10)
                                          : 99;
        }
    }
};
constexpr DigitTable kDigits{};

inline unsigned digit_value(char c) {
    return kDigits.v[static_cast<unsigned char>(c)];
}

} // namespace number_detail

// Reads a number from the beginning of text, which ends at its first NUL: white space (codes 9
// to 13 and 32) skipped, one optional sign directly before the digits, "0x" or "0X" for
// hexadecimal, a leading 0 for octal, else decimal; the reading stops at the first character
// that does not fit. No number reads as 0. The result is held at the signed 32-bit limits.
// Independent of the C locale; never fails.
//
// read_number(text, &end) also gives the position after the last digit taken, or text when none
// was. Both are inline: they run for every token of a number block.
inline QBYTE read_number(const char* text, const char** end) {
    const char* p = text;
    using namespace number_detail;
    while (is_space(*p)) p++;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    unsigned base = 10;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && digit_value(p[2]) < 16) {
        base = 16;
        p += 2;
    } else if (p[0] == '0') {
        base = 8;
    }
    const char* digits = p;
    // Past 2^32 the exact value no longer matters: it is held at the limit.
    constexpr std::uint64_t kCap = std::uint64_t{1} << 32;
    std::uint64_t magnitude = 0;
    if (base == 10) {
        // A decimal number starts with 1 to 9, so more than ten digits are past 2^32: the sum
        // may wrap then (harmlessly, it is unsigned), and is replaced by the cap.
        for (unsigned d; (d = static_cast<unsigned char>(*p) - '0') <= 9; p++)
            magnitude = magnitude * 10 + d;
        if (p - digits > 10) magnitude = kCap;
    } else {
        for (unsigned d; (d = digit_value(*p)) < base; p++) {
            if (magnitude < kCap) magnitude = magnitude * base + d;
        }
    }
    *end = p != digits ? p : text;
    if (negative) {
        return magnitude >= (std::uint64_t{1} << 31) ? INT32_MIN : -static_cast<QBYTE>(magnitude);
    }
    return magnitude > INT32_MAX ? INT32_MAX : static_cast<QBYTE>(magnitude);
}

// Eight bytes at a time (SWAR). t is eight bytes of text, the first in the lowest byte (as a
// little-endian load gives them), each xor '0', so that a digit's byte holds its value.
// digit_run() gives the number of decimal digits t begins with (8 when all are): a byte is a
// digit when its value is below 10, which adding 0x76 to its low seven bits (no carry out of the
// byte) tells by the high bit. digits_value() gives the value of the first k (1 to 8) digits:
// shifted into an eight-digit number with leading zeros, then pairs, fours and the eight
// combined by multiplication.
inline int digit_run(std::uint64_t t) {
    const std::uint64_t non_digit =
        (((t & 0x7F7F7F7F7F7F7F7F) + 0x7676767676767676) | t) & 0x8080808080808080;
    return non_digit != 0 ? __builtin_ctzll(non_digit) >> 3 : 8;
}
inline std::uint32_t digits_value(std::uint64_t t, int k) {
    std::uint64_t v = t << (8 * (8 - k));
    v = (v * 10) + (v >> 8);
    v = (((v & 0x000000FF000000FF) * 0x000F424000000064) +
         (((v >> 16) & 0x000000FF000000FF) * 0x0000271000000001)) >>
        32;
    return static_cast<std::uint32_t>(v);
}

// The same for k of 1 to 4, in 32 bits: pairs, then the two pairs in one multiplication.
inline std::uint32_t short_digits_value(std::uint64_t t, int k) {
    std::uint32_t v = static_cast<std::uint32_t>(t) << (8 * (4 - k));
    v = (v * 10) + (v >> 8);
    return ((v & 0x00FF00FF) * 0x00640001) >> 16;
}

inline QBYTE read_number(const char* text) {
    const char* end;
    return read_number(text, &end);
}

// How read_number reads text, in full: what it takes and where.
struct NumberReading {
    QBYTE value = 0;             // what read_number gives
    int begin = 0;               // offset of the sign or first digit (after white space)
    int digits = 0;              // offset of the first digit taken (after a sign and 0x)
    int end = 0;                 // offset after the last digit taken; begin when none was
    unsigned base = 10;          // 8 for a leading 0, 16 after 0x
    bool negative = false;       // a minus sign before the digits
    std::uint64_t magnitude = 0; // the digits' value, capped at 2^40
};
inline NumberReading read_number_in_full(const char* text) {
    NumberReading r;
    const char* end;
    r.value = read_number(text, &end);
    const char* p = text;
    while (is_space(*p)) p++;
    r.begin = static_cast<int>(p - text);
    if (*p == '+' || *p == '-') r.negative = *p++ == '-';
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && number_detail::digit_value(p[2]) < 16) {
        r.base = 16;
        p += 2;
    } else if (p[0] == '0') {
        r.base = 8;
    }
    r.digits = static_cast<int>(p - text);
    r.end = end == text ? r.begin : static_cast<int>(end - text);
    constexpr std::uint64_t kCap = std::uint64_t{1} << 40;
    for (const char* q = p; q < end; q++) {
        r.magnitude = r.magnitude * r.base + number_detail::digit_value(*q);
        if (r.magnitude > kCap) {
            r.magnitude = kCap;
            break;
        }
    }
    return r;
}

} // namespace morvel
