// The value types of TAD bodies: rectangles, units, SCALE and RATIO, COLOR, and lists of words,
// points and colours that stay in the body they were read from.
#pragma once

#include <cstddef>
#include <cstdint>

#include "src/tad_format.h"

namespace morvel::tad {

// Little-endian words within a body: a list of tab stops, codes, dash lengths.
struct Words {
    const unsigned char* p = nullptr;
    std::size_t count = 0;
    std::uint16_t at(std::size_t i) const { return tad_format::load_le16(p + 2 * i); }
    std::int16_t signed_at(std::size_t i) const { return tad_format::load_le16s(p + 2 * i); }
    // Words up to the first zero word (TC strings are padded with zeros).
    std::size_t text_length() const {
        std::size_t n = 0;
        while (n < count && at(n) != 0) n++;
        return n;
    }
};

struct Rect {
    std::int16_t left = 0, top = 0, right = 0, bottom = 0;
};

struct Point {
    std::int16_t x = 0, y = 0;
};

// Pairs of signed words (x, y).
struct Points {
    const unsigned char* p = nullptr;
    std::size_t count = 0;
    Point at(std::size_t i) const {
        return {tad_format::load_le16s(p + 4 * i), tad_format::load_le16s(p + 4 * i + 2)};
    }
};

// UNITS: negative = dots per inch (-120 is 120 dpi), positive = dots per centimetre, 0 = the
// enclosing block's units.
struct Units {
    std::int16_t raw = 0;
    bool per_inch() const { return raw < 0; }
    bool inherited() const { return raw == 0; }
    int dots() const { return raw < 0 ? -raw : raw; }
};

// SCALE: bit 15 set = an absolute value in coordinate units (bits 0-14); clear = the ratio A/B
// (A bits 8-14, B bits 0-7) of the character size. What B = 0 means is not settled.
struct Scale {
    std::uint16_t raw = 0;
    bool absolute() const { return (raw & 0x8000) != 0; }
    unsigned value() const { return raw & 0x7FFFu; }
    unsigned numerator() const { return raw >> 8 & 0x7Fu; }
    unsigned denominator() const { return raw & 0xFFu; }
};

// RATIO: A/B with A the high byte and B the low byte; B = 0 means 1.
struct Ratio {
    std::uint16_t raw = 0;
    unsigned numerator() const { return raw >> 8; }
    unsigned denominator() const { return (raw & 0xFFu) == 0 ? 1 : raw & 0xFFu; }
};

// COLOR: bit 31 = transparent; bits 28-30 = mode: 0 = colour-map index in bits 0-27, 1 =
// absolute RGB in bits 0-23; other modes have no described meaning.
struct Color {
    std::uint32_t raw = 0;
    bool transparent() const { return (raw >> 31) != 0; }
    unsigned mode() const { return raw >> 28 & 7u; }
    bool is_rgb() const { return mode() == 1; }
    bool is_index() const { return mode() == 0; }
    std::uint32_t index() const { return raw & 0x0FFFFFFFu; }
    std::uint32_t rgb() const { return raw & 0xFFFFFFu; } // 0xRRGGBB
};

// The 16 colours of the system colour map, as 0xRRGGBB, used where a document has no map.
inline constexpr std::uint32_t kSystemColors[16] = {
    0xFFFFFF, 0x00009F, 0x00EF00, 0x00EFEF, 0xFF0000, 0xEF00FF, 0xDFDF00, 0x7F7F9F,
    0xDFDFDF, 0x7F9FFF, 0xBFFFAF, 0xCFFFFF, 0xFF6F6F, 0xEF8FFF, 0xEFFF9F, 0x000000,
};

// COLOR values in a row.
struct Colors {
    const unsigned char* p = nullptr;
    std::size_t count = 0;
    Color at(std::size_t i) const { return {tad_format::load_le32(p + 4 * i)}; }
};

} // namespace morvel::tad
