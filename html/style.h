// The fusen state of a text block as CSS: the character attributes of a run (font, colour,
// spacing, script, decorations) and the format of a paragraph (rulers, kinsoku, direction).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "html/color.h"
#include "html/measure.h"
#include "tad/items.h"

namespace morvel::html {

inline constexpr std::size_t kDecorationKinds = 10;

// What the character fusen have set, as the view reads them.
struct CharState {
    double size_px = kDefaultFontPx;
    double height_ratio = 1, width_ratio = 1;
    std::string name;      // font name (UTF-8), empty when none was given
    bool has_type = false; // a font type fusen was seen
    tad::FontType type{0x8000};
    bool has_color = false;
    std::uint32_t color = 0; // 0xRRGGBB
    bool transparent = false;
    double spacing_px = 0;
    bool kerning = true;
    double shift_x = 0, shift_y = 0; // baseline move, px (y up)
    int script = -1;                 // -1 none, 0 subscript, 1 superscript
    struct Active {
        bool on = false;
        std::uint8_t attr = 0;
        std::uint32_t rgb = 0; // the colour, resolved when the decoration started
        bool transparent = false;
    } deco[kDecorationKinds];
};

// A run as markup: the outer span's class and style, and the nested spans of line decorations
// that need a style of their own.
struct RunStyle {
    std::string cls;
    std::string style;
    std::vector<std::string> layers;
    bool operator==(const RunStyle&) const = default;
    bool plain() const { return cls.empty() && style.empty() && layers.empty(); }
};

RunStyle run_style(const CharState& c);

// The CSS font-family list for a font name and type: the name itself first, then the generic
// family the name or the type suggests.
std::string font_family(const std::string& name, bool has_type, const tad::FontType& type);

// What the rulers and kinsoku fusen have set.
struct ParFormat {
    // The line pitch, from the line-spacing fusen alone: a factor of the font size, or a gap in
    // px added to it.
    enum LineMode { factor, gap } line_mode = factor;
    double line = 1.75;
    // The spaces before and after a paragraph (tab or field format): absolute units, or a ratio
    // of the character size.
    tad::Scale space_before{0}, space_after{0};
    double start_px = 0, end_px = 0, indent_px = 0;
    double tab_px = 0; // 0: four full-width characters
    unsigned align = 0;
    unsigned direction = 0;
    int kinsoku_start = -1, kinsoku_end = -1; // the methods, -1 when not given
};

// The style of a paragraph: first is false for a continuation (after a page or column break,
// or a ruler change at a line break), space_px the space above it (the space after the one
// before and its own space before), and height_px the text area's height (for vertical text).
std::string par_style(const ParFormat& f, bool first, double space_px, double height_px);

// Tab stops as one spacing in px: their common step, else the smallest gap between stops.
double tab_spacing(const tad::Words& stops, double unit_px);

} // namespace morvel::html
