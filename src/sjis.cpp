/*
 * Converts Shift_JIS to JIS X 0208 by arithmetic.
 */
#include "sjis.h"

namespace morvel {

std::uint16_t jmstojis(std::uint16_t code) {
    const unsigned h = code >> 8;
    const unsigned l = code & 0xFF;
    const bool h_ok = (h >= 0x81 && h <= 0x9F) || (h >= 0xE0 && h <= 0xEF);
    if (!h_ok || !is_trail_byte(static_cast<unsigned char>(l))) return 0;
    // A lead byte spans two rows: 0x889F starts at row 0x2F, moves to 0x30 with cell 0x21, giving
    // 0x3021.
    unsigned row = 2 * (h - (h <= 0x9F ? 0x81 : 0xC1)) + 0x21;
    unsigned cell;
    if (l >= 0x9F) {
        row += 1;
        cell = l - 0x7E;
    } else {
        cell = l - (l >= 0x80 ? 0x20 : 0x1F);
    }
    return static_cast<std::uint16_t>(row << 8 | cell);
}

} // namespace morvel
