// Character and paragraph fusen as CSS declarations. Only what differs from the page's defaults
// is written, so a plain run is a bare span.
#include "html/style.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "html/markup.h"

namespace morvel::html {

namespace {

using tad::DecorationKind;

// rgb is 0xRRGGBB: 0xFF8000 gives the parts 255, 128 and 0. With three-digit parts the fixed text
// and the end mark take 19 of the 48 bytes, which leaves 29 for alpha.
std::string rgba(std::uint32_t rgb, double alpha) {
    char b[48];
    std::snprintf(b, sizeof b, "rgba(%u,%u,%u,%s)", rgb >> 16 & 255u, rgb >> 8 & 255u, rgb & 255u,
                  num(alpha).c_str());
    return b;
}

std::string deco_color(const CharState::Active& a, double alpha) {
    if (a.transparent) return "transparent";
    return alpha < 1 ? rgba(a.rgb, alpha) : hex_color(a.rgb);
}

// The enum value is the index, so deco needs an entry for each kind asked for here.
const CharState::Active& active(const CharState& c, DecorationKind k) {
    return c.deco[static_cast<int>(k)];
}

// The line style of underline, overline, strike-through and box: ATTR bits 0-3, and bit 7 for
// a double line.
const char* line_style(std::uint8_t attr) {
    // Tested first, so bit 7 overrides the low bits: 0x81 is double, not dashed.
    if ((attr & 0x80) != 0) return "double";
    switch (attr & 0x0F) {
    case 1:
    case 3:
    case 5:
        return "dashed";
    case 2:
    case 4:
        return "dotted";
    case 6:
        return "wavy";
    default:
        return "solid";
    }
}

// Bits 4-5: 1 thin, 2 medium, 3 thick; 0 leaves the browser's own thickness.
std::string line_width(std::uint8_t attr) {
    // For example 0x20 gives 2, written as 2px.
    const unsigned w = attr >> 4 & 3u;
    return w == 0 ? std::string("auto") : num(w) + "px";
}

// Bit 6 draws the line at half strength. In mesh() the same bit means coarse cells instead.
double line_alpha(std::uint8_t attr) {
    return (attr & 0x40) != 0 ? 0.5 : 1;
}

// Each line becomes a layer of its own, because a second text-decoration on one element would
// replace the first. An underline with attr 0x61 in 0xFF0000 is dashed (low bits 1), half strength
// (bit 6) and 2px thick (bits 4-5).
void text_line(const CharState& c, DecorationKind k, const char* css_line,
               std::vector<std::string>& layers) {
    const CharState::Active& a = active(c, k);
    if (!a.on) return;
    std::string s = "text-decoration:";
    s += css_line;
    s += ' ';
    s += line_style(a.attr);
    s += ' ';
    s += deco_color(a, line_alpha(a.attr));
    s += ' ';
    s += line_width(a.attr);
    layers.push_back(s);
}

// Emphasis dots, kind in bits 0-3: the shapes CSS has, filled for even kinds, open for odd.
std::string emphasis(const CharState::Active& a, bool above) {
    static const char* const shapes[] = {"dot", "circle", "double-circle", "triangle", "sesame"};
    const unsigned k = a.attr & 0x0Fu;
    std::string s = "text-emphasis:";
    s += k % 2 == 0 ? "filled " : "open ";
    // Kind 3 is an open circle: odd, and 3 / 2 = 1. The remainder keeps kinds 10 to 15 inside the
    // table, so 10 is a filled dot again.
    s += shapes[k / 2 % 5];
    s += ' ';
    s += deco_color(a, 1);
    s += above ? ";text-emphasis-position:over right" : ";text-emphasis-position:under right";
    return s;
}

// Mesh: its cell drawn as a repeated background, a checkerboard for pattern 0, lines for 1
// (vertical) and 2 (horizontal); density 0-3 as the strength of the ink, coarse (bit 6) with wider
// cells.
std::string mesh(const CharState::Active& a) {
    if (a.transparent) return "";
    // Density 0 gives an alpha of 0.2 and density 3 gives 0.8, so the text stays readable through
    // the mesh.
    const double alpha = 0.2 * ((a.attr >> 4 & 3u) + 1);
    const std::string col = rgba(a.rgb, alpha);
    const std::string step = (a.attr & 0x40) != 0 ? "4px" : "2px";
    switch (a.attr & 0x0F) {
    case 1:
        return "background-image:repeating-linear-gradient(90deg," + col +
               " 0 1px,transparent 1px " + step + ")";
    case 2:
        return "background-image:repeating-linear-gradient(0deg," + col +
               " 0 1px,transparent 1px " + step + ")";
    default:
        // Ink fills two opposite quarters of each tile, which makes the checkerboard: squares of
        // 1px in a 2px tile, 2px in a 4px tile. Patterns 3 to 15 land here too.
        return "background-image:repeating-conic-gradient(" + col +
               " 0 25%,transparent 0 50%);background-size:" + step + ' ' + step;
    }
}

void font_declarations(const CharState& c, std::string& s) {
    // A negative script means normal text; subscript and superscript shrink to 0.7, so 20px
    // becomes 14px.
    const double size = c.size_px * c.height_ratio * (c.script >= 0 ? 0.7 : 1);
    if (std::fabs(size - kDefaultFontPx) > 1e-9) s += "font-size:" + num(size) + "px;";
    if (!c.name.empty() || c.has_type)
        s += "font-family:" + font_family(c.name, c.has_type, c.type) + ';';
    if (c.has_type) {
        static const int weights[] = {400, 200, 300, 400, 500, 700, 800, 900};
        // Codes 0 and 4 both stand for the normal weight and write nothing. The table has eight
        // entries, so weight() must stay within 0 to 7; the stretch table below has the same limit
        // for width().
        const int w = weights[c.type.weight()];
        if (w != 400) s += "font-weight:" + std::to_string(w) + ';';
        if (c.type.slant() != 0 && c.type.slant() != 4) s += "font-style:italic;";
        static const int stretches[] = {100, 80, 60, 50, 100, 150, 200, 100};
        const int st = stretches[c.type.width()];
        if (st != 100) s += "font-stretch:" + std::to_string(st) + "%;";
    }
    // A width ratio of a half, a third or a quarter of the height: the font's own narrow forms.
    const double w = c.width_ratio / c.height_ratio;
    // Font size already carries the height ratio, so only the width relative to it matters: half
    // width at half height gives 1 and needs nothing, half width at full height gives 0.5 and
    // selects hwid.
    if (std::fabs(w - 1) > 1e-9) {
        if (std::fabs(w - 0.5) < 1e-9) {
            s += "font-feature-settings:\"hwid\";";
        } else if (std::fabs(w - 1.0 / 3) < 1e-9) {
            s += "font-feature-settings:\"twid\";";
        } else if (std::fabs(w - 0.25) < 1e-9) {
            s += "font-feature-settings:\"qwid\";";
        } else {
            // Follows any font-stretch written from the type code and so overrides it. The limits
            // hold the result within 50 to 200 %: a ratio of 0.1 is written as 50 %.
            s += "font-stretch:" + num(std::clamp(w * 100, 50.0, 200.0)) + "%;";
        }
    }
}

// The fill turns transparent and the stroke carries the colour; 2 adds a shadow in that colour, 3
// a white one. Other values change nothing.
void outline(const CharState& c, const std::string& col, std::string& s) {
    const unsigned o = c.has_type ? c.type.outline() : 0;
    if (o == 0 || o > 3) return;
    s += "color:transparent;-webkit-text-stroke:0.04em " + col + ';';
    if (o == 2) s += "text-shadow:0.06em 0.06em 0 " + col + ';';
    if (o == 3) s += "text-shadow:0.06em 0.06em 0 #fff;";
}

} // namespace

std::string font_family(const std::string& name, bool has_type, const tad::FontType& type) {
    std::string s;
    if (!name.empty()) {
        css_string(s, name);
        s += ',';
    }
    auto has = [&name](const char* w) { return name.find(w) != std::string::npos; };
    // A fixed-pitch type decides the fallback whatever the name says; otherwise the name is
    // searched, and serif is the choice when nothing matches.
    if (has_type && !type.proportional()) {
        s += "monospace";
    } else if (has("ゴシック") || has("ゴチック") || has("Gothic") || has("gothic") ||
               has("Sans") || has("sans")) {
        s += "sans-serif";
    } else {
        s += "serif";
    }
    return s;
}

// Declarations are appended in an order that matters, since a later one for the same property
// wins. Each ends in a semicolon, and the last semicolon is removed once the string is complete.
RunStyle run_style(const CharState& c) {
    RunStyle r;
    std::string& s = r.style;
    font_declarations(c, s);
    const std::string col = c.transparent ? "transparent" : hex_color(c.color);
    if (c.has_color) s += "color:" + col + ';';
    // Must follow the colour declaration, or the transparent fill would be overridden and the
    // outline filled in.
    outline(c, col, s);
    if (std::fabs(c.spacing_px) > 1e-9) s += "letter-spacing:" + num(c.spacing_px) + "px;";
    if (!c.kerning) s += "font-kerning:none;";
    if (c.script == 0) s += "vertical-align:sub;";
    if (c.script == 1) s += "vertical-align:super;";
    // Applied only outside sub- and superscript, which already use vertical-align.
    if (c.script < 0 && std::fabs(c.shift_y) > 1e-9)
        s += "vertical-align:" + num(c.shift_y) + "px;";
    if (std::fabs(c.shift_x) > 1e-9) s += "position:relative;left:" + num(c.shift_x) + "px;";

    const CharState::Active& box = active(c, DecorationKind::box);
    // line_width() would return auto for thickness 0, which is no border width, so 1px stands in
    // for it.
    if (box.on)
        s += "border:" + ((box.attr >> 4 & 3u) == 0 ? std::string("1px") : line_width(box.attr)) +
             ' ' + line_style(box.attr) + ' ' + deco_color(box, line_alpha(box.attr)) + ';';
    const CharState::Active& above = active(c, DecorationKind::dots_above);
    const CharState::Active& below = active(c, DecorationKind::dots_below);
    // An element has one text-emphasis, so dots above win when both are on.
    if (above.on) {
        s += emphasis(above, true) + ';';
    } else if (below.on) {
        s += emphasis(below, false) + ';';
    }
    const CharState::Active& inv = active(c, DecorationKind::inverse);
    // Comes after the run's own colour to replace it with white; that colour moves to the
    // background, or black if it is transparent. Background and mesh are then skipped.
    if (inv.on) s += "color:#fff;background-color:" + (c.transparent ? "#000" : col) + ';';
    const CharState::Active& bg = active(c, DecorationKind::background);
    // A background equal to the text colour would hide the text, so it is thinned to 0.2.
    if (bg.on && !inv.on && !bg.transparent)
        s += "background-color:" +
             (bg.rgb == c.color && !c.transparent ? rgba(bg.rgb, 0.2) : hex_color(bg.rgb)) + ';';
    const CharState::Active& m = active(c, DecorationKind::mesh);
    // The mesh is a background image, which CSS paints over the background colour, so both can
    // show together.
    if (m.on && !inv.on) {
        const std::string d = mesh(m);
        if (!d.empty()) s += d + ';';
    }
    if (!s.empty()) s.pop_back();
    if (active(c, DecorationKind::no_print).on) r.cls = "noprint";

    text_line(c, DecorationKind::underline, "underline", r.layers);
    text_line(c, DecorationKind::overline, "overline", r.layers);
    text_line(c, DecorationKind::strike_through, "line-through", r.layers);
    return r;
}

std::string par_style(const ParFormat& f, bool first, double space_px, double height_px) {
    std::string s;
    // In gap mode line is extra pixels, so 4 gives 1em + 4px; otherwise it is a multiple of the
    // font size, and the default 1.75 is left out.
    if (f.line_mode == ParFormat::gap) {
        s += "line-height:calc(1em + " + num(f.line) + "px);";
    } else if (std::fabs(f.line - 1.75) > 1e-9) {
        s += "line-height:" + num(f.line) + ';';
    }
    static const char* const aligns[] = {nullptr, "center", "right", "justify", "justify"};
    // The range check keeps the null entry for 0 from being used.
    if (f.align >= 1 && f.align <= 4) s += std::string("text-align:") + aligns[f.align] + ';';
    // Plain justify leaves the last line ragged; 4 stretches that line as well.
    if (f.align == 4) s += "text-align-last:justify;text-justify:inter-character;";
    if (f.start_px > 0) s += "padding-left:" + num(f.start_px) + "px;";
    if (f.end_px > 0) s += "padding-right:" + num(f.end_px) + "px;";
    // May be negative, which hangs the first line out to the left.
    if (first && std::fabs(f.indent_px) > 1e-9) s += "text-indent:" + num(f.indent_px) + "px;";
    if (space_px > 0) s += "margin-top:" + num(space_px) + "px;";
    if (f.tab_px > 0) s += "tab-size:" + num(f.tab_px) + "px;";
    // Both values must be 0 for loose, while one positive value is enough for strict. With -1 and
    // 0 neither is written and the browser's rule stays.
    const bool off = f.kinsoku_start == 0 && f.kinsoku_end == 0;
    if (off) {
        s += "line-break:loose;";
    } else if (f.kinsoku_start > 0 || f.kinsoku_end > 0) {
        s += "line-break:strict;";
    }
    if (f.direction == 1) s += "direction:rtl;unicode-bidi:bidi-override;";
    // Lines run down the page here, so the height sets their length; without a positive height the
    // text stays horizontal.
    if (f.direction == 2 && height_px > 0)
        s += "writing-mode:vertical-rl;height:" + num(height_px) + "px;";
    if (!s.empty()) s.pop_back();
    return s;
}

// Reduces a list of stops to the single width tab-size can hold. With a unit of 0.5, stops 40, 80,
// 120 are uniform and give 20; stops 40, 60, 120 have steps 40, 20, 60, and the smallest gives 10.
double tab_spacing(const tad::Words& stops, double unit_px) {
    if (stops.count == 0) return 0;
    const int first = stops.signed_at(0);
    bool uniform = first > 0;
    int smallest = first > 0 ? first : 0;
    for (std::size_t i = 1; i < stops.count; i++) {
        const int step = stops.signed_at(i) - stops.signed_at(i - 1);
        if (step != first) uniform = false;
        // Repeated or backward stops give no positive step and are passed over; if no step is
        // positive the result is 0.
        if (step > 0 && (smallest == 0 || step < smallest)) smallest = step;
    }
    return (uniform ? first : smallest) * unit_px;
}

} // namespace morvel::html
