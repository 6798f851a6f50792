// TRON character codes to Unicode, by plane.
//
// Plane 1 (0xFE21, the system script) has four zones: A (high and low byte 0x21-0x7E) is
// JIS X 0208, read with the JIS table (--charset=jis) or with the Windows code page 932
// (--charset=cp932, which adds NEC's row 13 and rows 89-92 and maps six codes differently);
// B (high 0xA1-0xFD, low 0x21-0x7E) is JIS X 0212; C (low 0x80-0xFD) is GB 2312 and D (high
// 0xB7-0xFD, low 0x80-0xFD) KS X 1001, each counted through the zone's linear index. All four
// go through the system's iconv. Planes 16 and 17 (0xFE30, 0xFE31) hold the Unicode BMP
// directly by the zone-linear index. Every other plane has no known mapping.
#pragma once

#include <cstdint>

#include "tad/document.h"

namespace morvel::tad {

enum class Charset { jis, cp932 };

// "jis" or "cp932", in any case of ASCII letters; false for any other name.
bool charset_by_name(const char* name, Charset& out);

// The layout controls, the same in every plane.
enum class Control { none, tab, paragraph, column, page, line };
Control control_of(std::uint16_t code);

// The zone-linear index of a code (A 0-8835, B 8836-20679, C 20680-32523, D 32524-48399), or -1
// for a code outside the four zones.
int zone_linear(std::uint16_t code);

// The plane number of a one-word specifier plane (0xFE21 is 1, 0xFE80 is 96), or -1 for a
// multi-word one.
int plane_number(const Plane& plane);

class CodeMap {
  public:
    explicit CodeMap(Charset charset = Charset::jis) : charset_(charset) {}
    // The Unicode scalar value of a code, or -1 when it has none (controls have none either).
    std::int32_t unicode(const Plane& plane, std::uint16_t code) const;
    // Its UTF-8 form in out (4 bytes and a NUL at most) and the length, 0 when it has none.
    int utf8(const Plane& plane, std::uint16_t code, char* out) const;
    Charset charset() const { return charset_; }

  private:
    Charset charset_;
};

// True for the characters a terminal takes as controls rather than text: C0 (U+0000-U+001F),
// DEL, C1 (U+0080-U+009F), and the line and paragraph separators U+2028 and U+2029. Written to
// a terminal they could move the cursor, clear the screen or retitle the window.
constexpr bool is_terminal_control(std::int32_t cp) {
    return (cp >= 0 && cp < 0x20) || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029;
}

// The UTF-8 form of a Unicode scalar value; returns its length.
int encode_utf8(std::uint32_t cp, char* out);

// The full-width forms of the ASCII characters (U+FF01-U+FF5E) as those characters, for text in
// a proportional font, where the document's Latin letters and digits are words of their own
// width; every other character as it is.
constexpr std::int32_t latin_ascii(std::int32_t cp) {
    return cp >= 0xFF01 && cp <= 0xFF5E ? cp - 0xFEE0 : cp;
}

inline constexpr Plane kSystemPlane{0, 0x21};

} // namespace morvel::tad
