// The decoded items of a TAD stream: one struct per segment kind and fusen sub-ID, with every
// field by name. Lists (tab stops, points, TC strings, pixels) point into the segment's body and
// are valid during the Document call that receives them. Fields whose meaning is not settled are
// kept as numbers and say so.
#pragma once

#include <cstddef>
#include <cstdint>
#include <variant>

#include "tad/values.h"

namespace morvel::tad {

// ---- Blocks and management ------------------------------------------------------------------

// TS_INFO. Word 2 is the version; words 0 and 1 may be an item sub-ID and its byte count
// (not settled). words = how many of the three are present.
struct Info {
    std::size_t words = 0;
    std::uint16_t word[3] = {};
    std::uint16_t version() const { return word[2]; }
};

// TS_TEXT: a text block starts.
struct TextBlock {
    Rect view, draw;
    Units h_unit, v_unit;
    std::uint16_t lang = 0; // the block's first plane: 0x0021 = the system script
    std::uint16_t background = 0;
};
struct TextEnd {};

// TS_FIG: a figure block starts. ratio: its meaning is not settled.
struct FigureBlock {
    Rect view, draw;
    Units h_unit, v_unit;
    std::uint32_t ratio = 0;
};
struct FigureEnd {};

// ---- Page layout (TS_TPAGE; TS_FPAGE shares paper, margins, overlays and page number) -------

// Lengths in the block's coordinate units.
struct PaperForm {
    std::uint8_t attr = 0;
    bool spread() const { return (attr & 1) != 0; }        // imposition: 0 single, 1 spread
    bool right_binding() const { return (attr & 2) != 0; } // binding: 0 left, 1 right
    std::uint16_t length = 0, width = 0, top = 0, bottom = 0;
    std::uint16_t gutter = 0, fore_edge = 0; // left (binding side) and right margins
};

struct PageMargins {
    static constexpr std::uint16_t kKeep = 0xFFFF; // keep the previous value
    std::uint16_t top = 0, bottom = 0, gutter = 0, fore_edge = 0;
};

struct Columns {
    std::uint8_t attr = 0;
    bool k() const { return (attr & 0x80) != 0; }
    unsigned count() const { return attr & 0x0Fu; }
    std::uint16_t gap = 0;
    bool has_rules = false;
    std::uint16_t rules = 0; // two 4+4-bit descriptors of the separator lines
};

// A header or footer drawn on every page: its body holds a TAD stream of its own, delivered as
// nested items (depth + 1) after this one.
struct OverlayDefinition {
    std::uint8_t attr = 0;
    enum Pages { every_page, odd_pages, even_pages }; // bits 4-5: 1 not on even, 2 not on odd
    Pages pages() const {
        const unsigned p = attr >> 4 & 3u;
        return p == 1 ? odd_pages : p == 2 ? even_pages : every_page;
    }
    unsigned number() const { return attr & 0x0Fu; }
    std::size_t stream_size = 0; // bytes of the nested stream
};

struct OverlaySelection {
    std::uint16_t mask = 0;
    bool selects(unsigned overlay) const { return overlay < 16 && (mask >> (15 - overlay) & 1); }
};

struct FrameOpening {
    std::uint8_t attr = 0;
    bool a() const { return (attr & 0x80) != 0; }
    bool p() const { return (attr & 0x40) != 0; }
    bool k() const { return (attr & 0x20) != 0; }
    unsigned h() const { return attr >> 2 & 3u; }
    unsigned v() const { return attr & 3u; }
    std::int16_t top = 0, left = 0, bottom = 0, right = 0;
};

struct PageNumber {
    std::int8_t step = 0;
    std::uint16_t number = 0;
};

// attr 0: break if the page count is even, 1: if odd, 2: if the space left is at most `space`.
struct ConditionalBreak {
    std::uint8_t condition = 0;
    bool has_space = false;
    Scale space;
};

struct FillLine {};

// ---- Rulers (TS_TRULER) ---------------------------------------------------------------------

struct LineSpacing {
    std::uint8_t attr = 0;
    bool d() const { return (attr & 0x80) != 0; }
    bool g() const { return (attr & 1) != 0; }
    Scale pitch;
};

// 0 left, 1 centre, 2 right, 3 justify, 4 distribute, 5 and above reserved.
struct Alignment {
    std::uint8_t value = 0;
};

struct TabFormat {
    std::uint8_t attr = 0;
    bool relative() const { return (attr & 0x80) != 0; }
    unsigned binding() const { return attr & 3u; }
    Scale space_before, space_after; // around the paragraph: a ratio of its line pitch, or units
    std::int16_t line_start = 0, line_end = 0, indent = 0; // coordinate units
    Words stops;                                           // tab positions (signed)
};

struct FieldFormat {
    std::uint8_t attr = 0;
    bool relative() const { return (attr & 0x80) != 0; }
    unsigned binding() const { return attr & 3u; }
    Scale space_before, space_after; // around the paragraph: a ratio of its line pitch, or units
    std::int16_t line = 0;
    struct Field {
        std::int16_t fld, left, right, margin, f_attr;
    };
    std::size_t count = 0;
    const unsigned char* fields = nullptr;
    Field field(std::size_t i) const {
        const Words w{fields + 10 * i, 5};
        return {w.signed_at(0), w.signed_at(1), w.signed_at(2), w.signed_at(3), w.signed_at(4)};
    }
};

// 0 left to right, 1 right to left, 2 top to bottom.
struct TextDirection {
    std::uint8_t value = 0;
};

// The current column becomes the start column of wrapped lines until the paragraph ends.
struct LineStartMove {};

// ---- Fonts (TS_TFONT) -----------------------------------------------------------------------

struct FontName {
    std::uint16_t font_class = 0;
    Words name; // TC, zero padded
};

struct FontType {
    std::uint16_t bits = 0;
    bool proportional() const { return (bits & 0x8000) != 0; }
    bool vertical() const { return (bits & 0x4000) != 0; }
    unsigned reserved() const { return bits >> 12 & 3u; }
    unsigned outline() const { return bits >> 9 & 7u; } // 0 none, 1 hollow, 2/3 with shadow
    unsigned slant() const { return bits >> 6 & 7u; }   // 1-3 horizontal, 5-7 vertical italic
    unsigned weight() const { return bits >> 3 & 7u; }  // 0 regular ... 5 bold ... 7 black
    unsigned width() const { return bits & 7u; }        // 1-3 condensed, 5-6 expanded
};

// Selector 2 (bits 14-15 = 0b10): value/20, plausibly twentieths of a point (not settled);
// selector 1: 1/20 mm.
struct FontSize {
    std::uint16_t raw = 0;
    unsigned selector() const { return raw >> 14; }
    unsigned value() const { return raw & 0x3FFFu; }
};

struct FontScale {
    Ratio height, width;
};

struct CharSpacing {
    std::uint8_t attr = 0;
    bool vertical() const { return (attr & 0x80) != 0; }
    bool kerning() const { return (attr & 0x40) != 0; }
    bool gap() const { return (attr & 1) != 0; } // 0: advance pitch, 1: gap between characters
    Scale pitch;
};

struct FontColor {
    Color color;
};

struct BaselineMove {
    Scale horizontal, vertical;
};

// ---- Special characters and character layout (TS_TCHAR, TS_TATTR) --------------------------

struct FixedSpace {
    Scale width;
};

struct FillCharacter {
    Words chars;
};

struct Ligature {
    bool start = true;
};

struct Warichu {
    bool start = true;
    std::uint8_t kind = 0;
    bool has_width = false;
    Scale width;
};

// type: 0 subscript, 1 superscript. The extra word's role is not settled.
struct Script {
    bool start = true;
    std::uint8_t attr = 0;
    unsigned type() const { return attr & 3u; }
    bool per_char() const { return (attr & 4) != 0; }
    bool after() const { return (attr & 8) != 0; }
    bool has_extra = false;
    std::uint16_t extra = 0;
};

struct Ruby {
    bool start = true;
    bool below = false; // ATTR bit 0: below (or left) instead of above (or right)
    Words text;         // TC, zero padded; start only
};

struct Kinsoku {
    bool line_start = true; // true: not at line start (sub 8); false: not at line end (sub 9)
    std::uint8_t attr = 0;
    bool multiple() const { return (attr & 0x10) != 0; }
    unsigned method() const { return attr & 0x0Fu; } // 0 off, 1 push, 2 hang
    Words chars;
};

// ---- Decorations (TS_TSTYLE) ----------------------------------------------------------------

enum class DecorationKind {
    underline,
    overline,
    strike_through,
    box,
    dots_above,
    dots_below,
    inverse,
    mesh,
    background,
    no_print,
};

struct Decoration {
    DecorationKind kind = DecorationKind::underline;
    bool start = true;
    std::uint8_t attr = 0;
    bool has_color = false;
    Color color;
    // Lines (underline, overline, strike-through, box).
    bool double_line() const { return (attr & 0x80) != 0; }
    bool half_tone() const { return (attr & 0x40) != 0; }
    unsigned line_width() const { return attr >> 4 & 3u; } // 0 none, 1 thin, 2 medium, 3 thick
    unsigned line_style() const { return attr & 0x0Fu; }   // 0 solid ... 6 wavy
    // Emphasis dots: their kind; inverse, mesh and background: the area includes the line gap.
    unsigned dots() const { return attr & 0x0Fu; }
    bool area() const { return (attr & 0x80) != 0; }
    // Mesh.
    bool coarse() const { return (attr & 0x40) != 0; }
    unsigned density() const { return attr >> 4 & 3u; }
    unsigned pattern() const { return attr & 0x0Fu; } // 0 even, 1 vertical, 2 horizontal
};

// ---- Variables and memos (TS_TVAR, TS_TMEMO, TS_FMEMO) ---------------------------------------

// 0 own name; 100 year; 101 era; 110/111 month; 112/113 month abbreviation; 120/121 day;
// 200-202 current page; 250-252 total pages; others are user variables.
struct Variable {
    std::uint16_t id = 0;
};

// What a variable's number stands for; "user variable" for the numbers the format leaves free.
inline const char* variable_name(std::uint16_t id) {
    struct Name {
        std::uint16_t id;
        const char* name;
    };
    static constexpr Name names[] = {
        {0, "own real-object name"},
        {100, "year, 2 digits"},
        {101, "era name"},
        {110, "month, 1 digit"},
        {111, "month, 2 digits"},
        {112, "month abbreviation, lower case"},
        {113, "month abbreviation, upper case"},
        {120, "day, 1 digit"},
        {121, "day, 2 digits"},
        {200, "current page, arabic"},
        {201, "current page, lower roman"},
        {202, "current page, upper roman"},
        {250, "total pages, arabic"},
        {251, "total pages, lower roman"},
        {252, "total pages, upper roman"},
    };
    for (const Name& n : names)
        if (n.id == id) return n.name;
    return "user variable";
}

struct Memo {
    Words text;
};

// ---- Figure elements (TS_FPRIM) -------------------------------------------------------------

// l_atr: low byte = line width in units (0: no outline), high byte = line type (0 solid,
// 1 dashed, 2 dotted, 3 dash-dot, 4 dash-dot-dot, 5 long dash, others defined by TS_FDEF 3).
struct LineStyle {
    std::uint16_t attr = 0;
    std::uint16_t pattern = 0; // colour-pattern id of the line
    unsigned width() const { return attr & 0xFFu; }
    unsigned type() const { return attr >> 8; }
};

// fill: the colour-pattern id of the inside, 0 = not filled; angle: rotation in degrees.
struct Rectangle {
    LineStyle line;
    std::uint16_t fill = 0;
    std::int16_t angle = 0;
    Rect frame;
};
struct RoundedRectangle {
    LineStyle line;
    std::uint16_t fill = 0;
    std::int16_t angle = 0;
    std::int16_t h_radius = 0, v_radius = 0;
    Rect frame;
};
struct Ellipse {
    LineStyle line;
    std::uint16_t fill = 0;
    std::int16_t angle = 0;
    Rect frame;
};
// An arc (sub 3) or a chord (sub 4) of the ellipse in frame, from the ray through start to the
// ray through end.
struct Arc {
    bool chord = false;
    LineStyle line;
    std::uint16_t fill = 0;
    std::int16_t angle = 0;
    Rect frame;
    Point start, end;
};
struct Polygon {
    LineStyle line;
    std::uint16_t fill = 0;
    std::uint16_t round = 0;
    Points points;
};
struct Line {
    LineStyle line;
    Points points;
};
struct EllipticalArc {
    LineStyle line;
    std::int16_t angle = 0;
    Rect frame;
    Point start, end;
};
struct Polyline {
    LineStyle line;
    std::uint16_t round = 0;
    Points points;
};
// type 0: a polyline through the points, otherwise a B-spline.
struct Curve {
    std::uint8_t mode = 0;
    LineStyle line;
    std::uint16_t fill = 0;
    std::uint16_t type = 0;
    Points points;
};
struct Marker {
    std::uint8_t mode = 0;
    std::uint16_t id = 0;
    Points points;
};
// The fields of a free figure, whose semantics are not settled.
struct FreeFigure {
    std::uint8_t mode = 0;
    std::uint16_t fill = 0, sy = 0, nr = 0, bx = 0;
    Words runs; // nh run values
};

// ---- Figure definitions, groups and modifiers (TS_FDEF, TS_FGRP, TS_FATTR) ------------------

struct ColorMap {
    Colors entries;
};

// vsize rows of ceil(hsize / 16) words, the most significant bit leftmost.
struct Mask {
    std::uint8_t type = 0;
    std::uint16_t id = 0, hsize = 0, vsize = 0;
    const unsigned char* rows = nullptr;
    std::size_t row_bytes() const { return (hsize + 15u) / 16u * 2u; }
    bool bit(unsigned x, unsigned y) const {
        const unsigned char* row = rows + y * row_bytes();
        const std::uint16_t w = tad_format::load_le16(row + x / 16 * 2);
        return (w >> (15 - x % 16) & 1) != 0;
    }
};

// A cell of hsize x vsize: the background, then each foreground where its mask has 1.
struct ColorPattern {
    std::uint16_t id = 0, hsize = 0, vsize = 0;
    Colors foregrounds;
    Color background;
    Words masks; // one mask id per foreground
};

struct LineType {
    std::uint16_t number = 0;
    Words dashes;
};

struct MarkerDefinition {
    std::uint8_t type = 0;
    std::uint16_t id = 0, size = 0;
    Color color;
    bool has_mask = false;
    std::uint16_t mask = 0;
};

struct Group {
    bool start = true;
    std::uint16_t id = 0; // start only
};

struct Arrows {
    std::uint16_t bits = 0;
    bool at_start() const { return (bits & 1) != 0; }
    bool at_end() const { return (bits & 2) != 0; }
};

// For the next element: shear, then rotate (anticlockwise, about the origin), then translate.
struct Transform {
    std::int16_t dh = 0, dv = 0;
    bool has_rotation = false, has_shear = false;
    std::int16_t rotation = 0, shear = 0; // degrees
};

// ---- Images, virtual objects, specified fusen -----------------------------------------------

// TS_IMAGE. The whole body stays reachable (body, body_size) for the pixels: see tad/image.h.
struct Image {
    Rect view, draw;
    Units h_unit, v_unit;
    std::int16_t slope = 0;
    std::uint16_t color = 0; // bit 7 invert, bit 3 palette, bits 0-2 mode (0 grey, 1 RGB, 2 CMYK)
    bool inverted() const { return (color & 0x80) != 0; }
    bool palette() const { return (color & 0x08) != 0; }
    unsigned mode() const { return color & 7u; }
    std::uint16_t cinfo[4] = {}; // per channel: high byte bit position, low byte bit width
    std::uint32_t extlen = 0, extoff = 0, maskoff = 0;
    std::int16_t compac = 0; // compression: 0 none, the only one described
    std::int16_t planes = 0;
    std::uint16_t pixbits = 0; // low byte significant bits per pixel, high byte stored bits
    unsigned significant_bits() const { return pixbits & 0xFFu; }
    unsigned stored_bits() const { return pixbits >> 8; }
    std::int16_t rowbytes = 0;
    Rect bounds;
    int width() const { return bounds.right - bounds.left; }
    int height() const { return bounds.bottom - bounds.top; }
    std::uint32_t plane_offset(std::size_t plane) const {
        return tad_format::load_le32(base_offsets + 4 * plane);
    }
    const unsigned char* base_offsets = nullptr; // planes x UW
    const unsigned char* body = nullptr;
    std::size_t body_size = 0;
};

// TS_VOBJ: a link to another real object. index counts the virtual objects of the stream from
// 0 (restarting at each TS_INFO): the n-th refers to the n-th link record of its archive object.
struct VirtualObject {
    Rect view;
    std::int16_t height = 0;
    std::uint16_t chsz = 0;
    Color frame, text, title, background;
    std::size_t index = 0;
    const unsigned char* data = nullptr; // dlen bytes of application data
    std::size_t data_size = 0;
};

// TS_DFUSEN, laid out as the packed archive's carrier. The application id 0x8000 0xC003 0x8000
// marks an archive.
struct SpecifiedFusen {
    Rect view;
    std::uint16_t chsz = 0;
    Color frame, text, title;
    std::uint16_t pict = 0;
    std::uint16_t appl[3] = {};
    Words name; // TC[16]
    std::uint32_t dlen = 0;
    const unsigned char* data = nullptr; // the bytes after dlen that are present
    std::size_t data_size = 0;
};

// Every item type, written once: the variant below and the views' overloads expand it.
#define MORVEL_TAD_ITEMS(X)                                                                        \
    X(Info)                                                                                        \
    X(TextBlock)                                                                                   \
    X(TextEnd)                                                                                     \
    X(FigureBlock)                                                                                 \
    X(FigureEnd)                                                                                   \
    X(PaperForm)                                                                                   \
    X(PageMargins)                                                                                 \
    X(Columns)                                                                                     \
    X(OverlayDefinition)                                                                           \
    X(OverlaySelection)                                                                            \
    X(FrameOpening)                                                                                \
    X(PageNumber)                                                                                  \
    X(ConditionalBreak)                                                                            \
    X(FillLine)                                                                                    \
    X(LineSpacing)                                                                                 \
    X(Alignment)                                                                                   \
    X(TabFormat)                                                                                   \
    X(FieldFormat)                                                                                 \
    X(TextDirection)                                                                               \
    X(LineStartMove)                                                                               \
    X(FontName)                                                                                    \
    X(FontType)                                                                                    \
    X(FontSize)                                                                                    \
    X(FontScale)                                                                                   \
    X(CharSpacing)                                                                                 \
    X(FontColor)                                                                                   \
    X(BaselineMove)                                                                                \
    X(FixedSpace)                                                                                  \
    X(FillCharacter)                                                                               \
    X(Ligature)                                                                                    \
    X(Warichu)                                                                                     \
    X(Script)                                                                                      \
    X(Ruby)                                                                                        \
    X(Kinsoku)                                                                                     \
    X(Decoration)                                                                                  \
    X(Variable)                                                                                    \
    X(Memo)                                                                                        \
    X(Rectangle)                                                                                   \
    X(RoundedRectangle)                                                                            \
    X(Ellipse)                                                                                     \
    X(Arc)                                                                                         \
    X(Polygon)                                                                                     \
    X(Line)                                                                                        \
    X(EllipticalArc)                                                                               \
    X(Polyline)                                                                                    \
    X(Curve)                                                                                       \
    X(Marker)                                                                                      \
    X(FreeFigure)                                                                                  \
    X(ColorMap)                                                                                    \
    X(Mask)                                                                                        \
    X(ColorPattern)                                                                                \
    X(LineType)                                                                                    \
    X(MarkerDefinition)                                                                            \
    X(Group)                                                                                       \
    X(Arrows)                                                                                      \
    X(Transform)                                                                                   \
    X(Image)                                                                                       \
    X(VirtualObject)                                                                               \
    X(SpecifiedFusen)

// std::monostate: no item (a default-constructed Item).
#define MORVEL_TAD_ITEM_ALTERNATIVE(T) , T
using Item = std::variant<std::monostate MORVEL_TAD_ITEMS(MORVEL_TAD_ITEM_ALTERNATIVE)>;
#undef MORVEL_TAD_ITEM_ALTERNATIVE

} // namespace morvel::tad
