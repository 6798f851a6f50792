// CRC-16/ARC (polynomial 0x8005 reflected as 0xA001, initial value 0), the check of a packed
// archive's decompressed stream.
#pragma once

#include <cstddef>
#include <cstdint>

namespace morvel::tad {

// The CRC of n bytes at p, continuing from crc (0 for a fresh start).
std::uint16_t crc16_arc(const unsigned char* p, std::size_t n, std::uint16_t crc = 0);

} // namespace morvel::tad
