// The TAD byte format, shared by the assembler that writes it and by taddump that reads it back:
// 16-bit little-endian words, segment headers and the fusen word.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace morvel::tad_format {

// Every multi-byte value is little-endian, whatever the host: one store on a little-endian host,
// else bytes stored one by one.
inline void store_le16(std::uint8_t* p, std::uint16_t v) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(p, &v, 2);
    } else {
        p[0] = static_cast<std::uint8_t>(v);
        p[1] = static_cast<std::uint8_t>(v >> 8);
    }
}
inline void store_le32(std::uint8_t* p, std::uint32_t v) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(p, &v, 4);
    } else {
        store_le16(p, static_cast<std::uint16_t>(v));
        store_le16(p + 2, static_cast<std::uint16_t>(v >> 16));
    }
}
inline std::uint16_t load_le16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
inline std::int16_t load_le16s(const std::uint8_t* p) {
    return static_cast<std::int16_t>(load_le16(p));
}
inline std::uint32_t load_le32(const std::uint8_t* p) {
    return load_le16(p) | static_cast<std::uint32_t>(load_le16(p + 2)) << 16;
}

// A segment opens with its identifier word: the identifier byte, then the TRON escape 0xFF as the
// high byte. Words from kSegmentThreshold on open a segment; the words below are characters.
constexpr std::uint8_t kTronEscape = 0xFF;
constexpr std::uint16_t kSegmentThreshold = 0xFF80;
constexpr std::uint16_t segment_word(std::uint8_t id) {
    return static_cast<std::uint16_t>(kTronEscape << 8 | id);
}
constexpr bool opens_segment(std::uint16_t w) {
    return w >= kSegmentThreshold;
}

// The length follows the identifier: a 16-bit length (short header), or the escape kLongLength
// followed by a 32-bit length (long header). The escape itself is never a short length, so a
// length of kLongLength or more takes the long form.
constexpr std::uint16_t kLongLength = 0xFFFF;
constexpr std::size_t kShortHeaderSize = 4;
constexpr std::size_t kLongHeaderSize = 8;

// Text fusen (0xFFA0 to 0xFFAF) and figure fusen (0xFFB0 to 0xFFBF) segments open their body
// with a fusen word: the attribute byte, then the sub-identifier byte.
constexpr std::uint16_t kFirstFusenId = 0xFFA0;
constexpr std::uint16_t kLastFusenId = 0xFFBF;
constexpr std::size_t kFusenSize = 2;
constexpr bool has_fusen(std::uint16_t id) {
    return id >= kFirstFusenId && id <= kLastFusenId;
}

// Words 0xFE00 to 0xFEFF in text are language specifiers.
constexpr bool is_language(std::uint16_t w) {
    return (w & 0xFF00) == 0xFE00;
}

} // namespace morvel::tad_format
