/*
 * Computes a reflected CRC a byte at a time, using a 256-entry table built at compile time.
 */
#include "archive/crc16.h"

#include <array>

namespace morvel::tad {

namespace {

constexpr std::array<std::uint16_t, 256> make_table() {
    std::array<std::uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; i++) {
        unsigned v = i;
        // Eight shifts run one byte value through the register, low bit first: 1 becomes 0xA001,
        // then 0xF001, and ends as 0xC0C1.
        for (int bit = 0; bit < 8; bit++) v = (v & 1) != 0 ? (v >> 1) ^ 0xA001 : v >> 1;
        table[i] = static_cast<std::uint16_t>(v);
    }
    return table;
}

constexpr std::array<std::uint16_t, 256> kTable = make_table();

} // namespace

std::uint16_t crc16_arc(const unsigned char* p, std::size_t n, std::uint16_t crc) {
    for (std::size_t i = 0; i < n; i++)
        crc = static_cast<std::uint16_t>(crc >> 8 ^ kTable[(crc ^ p[i]) & 0xFF]);
    return crc;
}

} // namespace morvel::tad
