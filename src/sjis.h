// Shift_JIS byte classes and the conversion of double-byte characters to JIS X 0208 codes.
// The classes are fixed properties of the 256 byte values; no locale is consulted.
#pragma once

#include <cstdint>

namespace morvel {

namespace sjis_detail {
constexpr std::uint8_t kLead = 1;
constexpr std::uint8_t kTrail = 2;
struct ClassTable {
    std::uint8_t c[256];
    constexpr ClassTable() : c{} {
        for (int b = 0; b < 256; b++) {
            std::uint8_t k = 0;
            if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) k |= kLead;
            if ((b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC)) k |= kTrail;
            c[b] = k;
        }
    }
};
inline constexpr ClassTable kClasses{};
} // namespace sjis_detail

// 0x81 to 0x9F and 0xE0 to 0xFC.
constexpr bool is_lead_byte(unsigned char b) {
    return (sjis_detail::kClasses.c[b] & sjis_detail::kLead) != 0;
}
// 0x40 to 0x7E and 0x80 to 0xFC.
constexpr bool is_trail_byte(unsigned char b) {
    return (sjis_detail::kClasses.c[b] & sjis_detail::kTrail) != 0;
}

// Converts a Shift_JIS code value (lead byte * 256 + trail byte) to its JIS X 0208 code, or 0
// for a value that is no convertible double-byte character (lead bytes 0xF0 to 0xFC included).
std::uint16_t jmstojis(std::uint16_t code);

} // namespace morvel
