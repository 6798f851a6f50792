// Shift_JIS byte classes and the conversion of double-byte characters to JIS X 0208 codes.
// The classes are fixed properties of the 256 byte values; no locale is consulted.
#pragma once

#include <cstdint>

namespace morvel {

namespace sjis_detail {
constexpr std::uint8_t kLead = 1;     // 0x81 to 0x9F, 0xE0 to 0xFC
constexpr std::uint8_t kTrail = 2;    // 0x40 to 0x7E, 0x80 to 0xFC
constexpr std::uint8_t kConvLead = 4; // lead bytes the conversion accepts: up to 0xEF
struct Tables {
    std::uint8_t cls[256];
    std::uint16_t lead_row[256];  // row byte of a lead byte, shifted into the high byte
    std::uint16_t trail_add[256]; // the trail byte's share: its cell, and 1 row from 0x9F on
    constexpr Tables() : cls{}, lead_row{}, trail_add{} {
        for (unsigned b = 0; b < 256; b++) {
            std::uint8_t k = 0;
            if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) k |= kLead;
            if ((b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC)) k |= kTrail;
            if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEF)) k |= kConvLead;
            cls[b] = k;
            if ((k & kConvLead) != 0)
                lead_row[b] =
                    static_cast<std::uint16_t>((2 * (b - (b <= 0x9F ? 0x81 : 0xC1)) + 0x21) << 8);
            if ((k & kTrail) != 0) {
                unsigned cell = b >= 0x9F ? b - 0x7E : b >= 0x80 ? b - 0x20 : b - 0x1F;
                trail_add[b] = static_cast<std::uint16_t>((b >= 0x9F ? 0x100 : 0) + cell);
            }
        }
    }
};
inline constexpr Tables kTables{};
} // namespace sjis_detail

constexpr bool is_lead_byte(unsigned char b) {
    return (sjis_detail::kTables.cls[b] & sjis_detail::kLead) != 0;
}
constexpr bool is_trail_byte(unsigned char b) {
    return (sjis_detail::kTables.cls[b] & sjis_detail::kTrail) != 0;
}

// Converts a Shift_JIS code value (lead byte * 256 + trail byte) to its JIS X 0208 code by the
// arithmetic mapping of the standard, or returns 0 for a value that is no convertible
// double-byte character (the lead bytes 0xF0 to 0xFC among them).
constexpr std::uint16_t jmstojis(std::uint16_t code) {
    const unsigned h = code >> 8;
    const unsigned l = code & 0xFF;
    using namespace sjis_detail;
    if ((kTables.cls[h] & kConvLead) == 0 || (kTables.cls[l] & kTrail) == 0) return 0;
    return static_cast<std::uint16_t>(kTables.lead_row[h] + kTables.trail_add[l]);
}

// The Shift_JIS code value of a JIS X 0208 code (both bytes 0x21 to 0x7E), the inverse of
// jmstojis; 0 for any other code.
constexpr std::uint16_t jistojms(std::uint16_t jis) {
    const unsigned row = jis >> 8;
    const unsigned cell = jis & 0xFF;
    if (row < 0x21 || row > 0x7E || cell < 0x21 || cell > 0x7E) return 0;
    const unsigned lead = (row + 1) / 2 + (row <= 0x5E ? 0x70 : 0xB0);
    const unsigned trail = row % 2 != 0 ? cell + (cell >= 0x60 ? 0x20 : 0x1F) : cell + 0x7E;
    return static_cast<std::uint16_t>(lead << 8 | trail);
}

} // namespace morvel
