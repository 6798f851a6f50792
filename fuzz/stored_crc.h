// A packed archive's carrier body whose stream is stored (method 0), with the CRC of its header
// made right, so that a fuzzer reaches what lies behind the CRC check.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "archive/crc16.h"

namespace fuzz {

constexpr std::size_t kGlobalHeader = 66;         // body offset of the global header
constexpr std::size_t kData = kGlobalHeader + 30; // body offset of the stream

// The body with its CRC made right, or nothing when it is too short or not stored.
inline std::vector<std::uint8_t> with_crc_made_right(const std::uint8_t* data, std::size_t size) {
    if (size < kData || data[kGlobalHeader + 8] != 0 || data[kGlobalHeader + 9] != 0) return {};
    std::vector<std::uint8_t> copy(data, data + size);
    const std::size_t stored = std::min<std::size_t>(
        size - kData, copy[kGlobalHeader + 22] | copy[kGlobalHeader + 23] << 8 |
                          static_cast<std::size_t>(copy[kGlobalHeader + 24]) << 16 |
                          static_cast<std::size_t>(copy[kGlobalHeader + 25]) << 24);
    const std::uint16_t crc = morvel::tad::crc16_arc(copy.data() + kData, stored);
    copy[kGlobalHeader + 4] = static_cast<std::uint8_t>(crc);
    copy[kGlobalHeader + 5] = static_cast<std::uint8_t>(crc >> 8);
    return copy;
}

} // namespace fuzz
