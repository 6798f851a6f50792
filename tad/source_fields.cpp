// The source view's rows of each decoded item, field by field in body order, named from the
// field table, with a remark where a flag, an enumeration or a unit says more than the number.
// Word [0] of a fusen body is the fusen word, which the SUBID: and ATTR: rows give: the rows
// here start after it. Fields of unsettled meaning are plain numbers and say so.
#include <cstdio>
#include <cstring>
#include <iterator>

#include "tad/source_rows.h"

namespace morvel::dump::source_view {

namespace {

namespace f = tad::field;

constexpr const char* kNotSettled = "meaning not settled";

// T is deduced as the array type, so std::size gives the real length and a short table needs no
// sentinel. An index past the end returns other: alignment value 5, with five names, reads
// "reserved".
template <typename T>
const char* name_of(const T& names, unsigned i, const char* other) {
    return i < std::size(names) ? names[i] : other;
}

// ---- ATTR: remarks --------------------------------------------------------------------------

template <typename T>
void note_of(const T&, Note&) {}

// Overload resolution prefers these non-template functions to the empty template above, so an item
// type gets a remark by having an overload here and otherwise leaves the note as it was.
void note_of(const tad::PaperForm& x, Note& n) {
    n.set("%s, binding %s", x.spread() ? "spread" : "single pages",
          x.right_binding() ? "right" : "left");
}
void note_of(const tad::Columns& x, Note& n) {
    n.set("%u column%s, K %d", x.count(), x.count() == 1 ? "" : "s", x.k() ? 1 : 0);
}
void note_of(const tad::OverlayDefinition& x, Note& n) {
    const char* const pages[] = {"every page", "odd pages", "even pages"};
    n.set("overlay %u, on %s", x.number(), pages[x.pages()]);
}
void note_of(const tad::FrameOpening& x, Note& n) {
    n.set("A %d, P %d, K %d, H %u, V %u", x.a(), x.p(), x.k(), x.h(), x.v());
}
void note_of(const tad::PageNumber& x, Note& n) {
    n.set("step %d", x.step);
}
void note_of(const tad::ConditionalBreak& x, Note& n) {
    const char* const when[] = {"if the page count is even", "if the page count is odd",
                                "if space left <= space"};
    n.set("break %s", name_of(when, x.condition, "condition not described"));
}
void note_of(const tad::LineSpacing& x, Note& n) {
    n.set("D %d, G %d", x.d(), x.g());
}
void note_of(const tad::Alignment& x, Note& n) {
    const char* const names[] = {"left", "centre", "right", "justify", "distribute"};
    n.set("%s", name_of(names, x.value, "reserved"));
}
void note_of(const tad::TabFormat& x, Note& n) {
    n.set("%s, page binding %u", x.relative() ? "relative" : "absolute", x.binding());
}
void note_of(const tad::FieldFormat& x, Note& n) {
    n.set("%s, page binding %u", x.relative() ? "relative" : "absolute", x.binding());
}
void note_of(const tad::TextDirection& x, Note& n) {
    const char* const names[] = {"left to right", "right to left", "top to bottom"};
    n.set("%s", name_of(names, x.value, "not described"));
}
void note_of(const tad::CharSpacing& x, Note& n) {
    n.set("%s, %s, kerning %s", x.vertical() ? "vertical" : "horizontal",
          x.gap() ? "gap" : "advance", x.kerning() ? "yes" : "no");
}
// An item that is not a start leaves the note untouched, so its ATTR: row has no remark; the
// script, ruby and decoration overloads do the same.
void note_of(const tad::Warichu& x, Note& n) {
    if (x.start) n.set("kind %u", x.kind);
}
void note_of(const tad::Script& x, Note& n) {
    if (!x.start) return;
    const char* const types[] = {"subscript", "superscript"};
    n.set("%s, per %s, %s", name_of(types, x.type(), "type not described"),
          x.per_char() ? "character" : "string", x.after() ? "after" : "before");
}
void note_of(const tad::Ruby& x, Note& n) {
    if (x.start) n.set("%s", x.below ? "below (left)" : "above (right)");
}
void note_of(const tad::Kinsoku& x, Note& n) {
    const char* const methods[] = {"off", "push", "hang"};
    n.set("%s, %s", x.multiple() ? "multiple" : "single",
          name_of(methods, x.method(), "method not described"));
}
void note_of(const tad::Decoration& x, Note& n) {
    using K = tad::DecorationKind;
    if (!x.start) return;
    switch (x.kind) {
    // These four kinds share one attribute layout, hence one remark such as "double 50 %, thin,
    // dashed". The percent sign is in an argument, not in the format string, so it needs no
    // doubling.
    case K::underline:
    case K::overline:
    case K::strike_through:
    case K::box: {
        const char* const widths[] = {"none", "thin", "medium", "thick"};
        const char* const styles[] = {"solid",        "dashed",    "dotted", "dash-dot",
                                      "dash-dot-dot", "long dash", "wavy"};
        n.set("%s%s, %s, %s", x.double_line() ? "double" : "single", x.half_tone() ? " 50 %" : "",
              widths[x.line_width()], name_of(styles, x.line_style(), "style not described"));
        break;
    }
    case K::dots_above:
    case K::dots_below:
        n.set("dots kind %u", x.dots());
        break;
    case K::mesh: {
        const char* const patterns[] = {"even", "vertical", "horizontal"};
        n.set("%s, %s, density %u, %s", x.area() ? "with line gap" : "text",
              x.coarse() ? "coarse" : "fine", x.density(),
              name_of(patterns, x.pattern(), "pattern not described"));
        break;
    }
    case K::inverse:
    case K::background:
        n.set("area %s", x.area() ? "with line gap" : "text");
        break;
    // Listed although it has nothing to add, so that the switch names this kind too and its remark
    // stays empty.
    case K::no_print:
        break;
    }
}
void note_of(const tad::Curve& x, Note& n) {
    n.set("mode %u", x.mode);
}
void note_of(const tad::Marker& x, Note& n) {
    n.set("mode %u", x.mode);
}
void note_of(const tad::FreeFigure& x, Note& n) {
    n.set("mode %u", x.mode);
}
void note_of(const tad::Mask& x, Note& n) {
    n.set("type %u", x.type);
}
void note_of(const tad::MarkerDefinition& x, Note& n) {
    n.set("type %u", x.type);
}

// ---- Rows -----------------------------------------------------------------------------------

void line_style(Rows& r, const tad::LineStyle& l) {
    const char* const types[] = {"solid",    "dashed",       "dotted",
                                 "dash-dot", "dash-dot-dot", "long dash"};
    Note n;
    // Numbers 0 to 5 have names; from 6 up the remark says only that the number is the type of a
    // line type.
    n.set("width %u, %s", l.width(), name_of(types, l.type(), "type of a line type"));
    r.hex16(f::l_atr, n.text);
    r.udbyte(f::l_pat);
}

// Takes the decoded pattern only to choose the remark; the number in the row comes from the body,
// as in the other rows.
void fill(Rows& r, std::uint16_t pattern) {
    r.udbyte(f::f_pat, pattern == 0 ? "not filled" : "");
}

// Loops over the decoded count, not over an np field, so it also serves shapes that store no
// count, such as a line.
void points(Rows& r, const tad::Points& p) {
    for (std::size_t i = 0; i < p.count; i++) r.point(f::point);
}

// The calls on Rows pass names and remarks but no values: Rows takes the bytes in turn from the
// body it was built over. The order and width of the calls must therefore match the body layout,
// and one missing or extra call shifts every later field. The decoded item only tells which fields
// exist, how often they repeat and what to remark. Here a body of two words gives word0 and word1
// but no version row.
void rows_of(Rows& r, const tad::Info& x) {
    if (x.words > 0) r.hex16(f::word0, kNotSettled);
    if (x.words > 1) r.hex16(f::word1, kNotSettled);
    if (x.words > 2) r.hex16(f::version);
}

// The opening fields that text blocks, figure blocks and images have in common; it must be the
// first call, since the rows are taken in body order.
void block(Rows& r) {
    r.rect(f::view);
    r.rect(f::draw);
    r.units(f::hunit);
    r.units(f::vunit);
}

void rows_of(Rows& r, const tad::TextBlock& x) {
    block(r);
    // The plane the block's text starts in: 0x00nn and 0xFEnn name plane nn - 0x20.
    Note n;
    const unsigned hi = x.lang >> 8, nn = x.lang & 0xFFu;
    // Tested before the general case, which would otherwise call these two values plane 1.
    if (x.lang == 0x0021 || x.lang == 0xFE21) {
        // A value such as 0x0023 has a high byte of 0 and a low byte of 0x23, which gives plane 3.
        // Low bytes up to 0x20 would give zero or wrap below it, and 0xFE is excluded as well;
        // such values get a row without a remark.
        n.set("the system script");
    } else if ((hi == 0 || hi == 0xFE) && nn > 0x20 && nn != 0xFE) {
        n.set("plane %u", nn - 0x20);
    }
    r.hex16(f::lang, n.text);
    r.udbyte(f::bgpat);
}

void rows_of(Rows& r, const tad::FigureBlock&) {
    block(r);
    r.qbyte(f::ratio, kNotSettled);
}

// These items have no fields to write as rows, but item_rows still needs an overload for each.
// Unlike note_of, rows_of has no catch-all template, so a new item type without an overload does
// not compile instead of silently losing its rows.
void rows_of(Rows&, const tad::TextEnd&) {}
void rows_of(Rows&, const tad::FigureEnd&) {}
void rows_of(Rows&, const tad::FillLine&) {}
void rows_of(Rows&, const tad::LineStartMove&) {}
void rows_of(Rows&, const tad::Alignment&) {}
void rows_of(Rows&, const tad::TextDirection&) {}
void rows_of(Rows&, const tad::Ligature&) {}

void rows_of(Rows& r, const tad::PaperForm&) {
    for (const tad::FieldName* n :
         {&f::length, &f::width, &f::top, &f::bottom, &f::gutter, &f::fore_edge})
        r.udbyte(*n);
}

// The arrays v and names run in parallel and in body order. A value equal to kKeep is still
// written as its number, with "kept" beside it.
void rows_of(Rows& r, const tad::PageMargins& x) {
    const std::uint16_t v[] = {x.top, x.bottom, x.gutter, x.fore_edge};
    const tad::FieldName* const names[] = {&f::top, &f::bottom, &f::gutter, &f::fore_edge};
    for (int i = 0; i < 4; i++) r.udbyte(*names[i], v[i] == tad::PageMargins::kKeep ? "kept" : "");
}

// The rules word is present only in some bodies; asking for it without has_rules would go past the
// decoded fields.
void rows_of(Rows& r, const tad::Columns& x) {
    r.udbyte(f::gap);
    if (x.has_rules) r.hex16(f::rules, "two 4+4-bit line descriptors");
}

// The view calls finish after the rows of every item. Leaving the rest tells Rows that the
// remaining bytes are accounted for, so the nested stream is not also written as left-over words.
// The overlay number and its pages stand in the ATTR: remark.
void rows_of(Rows& r, const tad::OverlayDefinition&) {
    r.leave_rest(); // the nested stream follows as its own items
}

void rows_of(Rows& r, const tad::OverlaySelection& x) {
    Note n;
    n.set("overlays");
    // Each number is appended at the current end of the text: overlays 0 and 3 give "overlays 0
    // 3". An addition needs at most four bytes with its terminator. With all 16 selected the text
    // is 46 characters long, so the note must hold at least 47 bytes.
    for (unsigned i = 0; i < 16; i++)
        if (x.selects(i)) std::snprintf(n.text + std::strlen(n.text), 8, " %u", i);
    // Replaces the bare word "overlays" that the loop leaves when no bit is set.
    if (x.mask == 0) n.set("no overlay");
    r.hex16(f::mask, n.text);
}

void rows_of(Rows& r, const tad::FrameOpening&) {
    for (const tad::FieldName* n : {&f::top, &f::left, &f::bottom, &f::right}) r.dbyte(*n);
}

void rows_of(Rows& r, const tad::PageNumber&) {
    r.udbyte(f::number);
}

void rows_of(Rows& r, const tad::ConditionalBreak& x) {
    if (x.has_space) r.scale(f::space);
}

void rows_of(Rows& r, const tad::LineSpacing&) {
    r.scale(f::pitch);
}

// Six fixed fields, then one row per decoded stop, so three stops take nine calls.
void rows_of(Rows& r, const tad::TabFormat& x) {
    r.scale(f::space_before);
    r.scale(f::space_after);
    r.dbyte(f::line_start);
    r.dbyte(f::line_end);
    r.dbyte(f::indent);
    r.dbyte(f::ntabs);
    for (std::size_t i = 0; i < x.stops.count; i++) r.dbyte(f::tab);
}

// After four fixed fields come x.count groups of five, kept together per field: two fields give 4
// + 10 rows. The inner loop must stay inside the outer one, as the body is not stored column by
// column.
void rows_of(Rows& r, const tad::FieldFormat& x) {
    r.scale(f::space_before);
    r.scale(f::space_after);
    r.dbyte(f::line);
    r.dbyte(f::nfld);
    for (std::size_t i = 0; i < x.count; i++) {
        for (const tad::FieldName* n : {&f::fld, &f::left, &f::right, &f::margin, &f::f_attr})
            r.dbyte(*n);
    }
}

// A run of characters has no length the row call could see, so tc is given the decoded count.
void rows_of(Rows& r, const tad::FontName& x) {
    r.hex16(f::font_class);
    r.tc(f::name, x.name.count);
}

void rows_of(Rows& r, const tad::FontType& x) {
    // The table is indexed directly, without name_of, so its eight entries must cover each value
    // weight() returns.
    const char* const weights[] = {"regular", "extra-thin", "thin",       "weight 3",
                                   "medium",  "bold",       "extra-bold", "black"};
    Note n;
    n.set("%s, %s, %s", x.proportional() ? "proportional" : "fixed",
          x.vertical() ? "vertical" : "horizontal", weights[x.weight()]);
    // Zero settings are left out to keep the remark short; the whole word is in the row in any
    // case.
    if (x.width() != 0) n.add("width %u", x.width());
    if (x.slant() != 0) n.add("slant %u", x.slant());
    if (x.outline() != 0) n.add("outline %u", x.outline());
    r.hex16(f::type, n.text);
}

void rows_of(Rows& r, const tad::FontSize& x) {
    Note n;
    // The value counts twentieths: 240 under selector 2 reads "240/20 = 12.00, plausibly points",
    // and 70 under selector 1 reads "70/20 = 3.50 mm". Other selectors get no conversion, because
    // the unit is not known.
    if (x.selector() == 2) {
        n.set("%u/20 = %.2f, plausibly points", x.value(), x.value() / 20.0);
    } else if (x.selector() == 1) {
        n.set("%u/20 = %.2f mm", x.value(), x.value() / 20.0);
    } else {
        n.set("selector %u not described", x.selector());
    }
    r.chsize(f::size, n.text);
}

void rows_of(Rows& r, const tad::FontScale&) {
    r.ratio(f::height);
    r.ratio(f::width);
}

void rows_of(Rows& r, const tad::CharSpacing&) {
    r.scale(f::pitch);
}

void rows_of(Rows& r, const tad::FontColor&) {
    r.colorval(f::color);
}

void rows_of(Rows& r, const tad::BaselineMove&) {
    r.scale(f::horizontal);
    r.scale(f::vertical);
}

void rows_of(Rows& r, const tad::FixedSpace&) {
    r.scale(f::width);
}

void rows_of(Rows& r, const tad::FillCharacter& x) {
    r.tc(f::chars, x.chars.count);
}

void rows_of(Rows& r, const tad::Warichu& x) {
    if (x.has_width) r.scale(f::width);
}

void rows_of(Rows& r, const tad::Script& x) {
    if (x.has_extra) r.hex16(f::extra, "role not settled");
}

void rows_of(Rows& r, const tad::Ruby& x) {
    r.tc(f::text, x.text.count);
}

void rows_of(Rows& r, const tad::Kinsoku& x) {
    r.tc(f::chars, x.chars.count);
}

void rows_of(Rows& r, const tad::Decoration& x) {
    if (x.has_color) r.colorval(f::color);
}

void rows_of(Rows& r, const tad::Variable& x) {
    const char* name = tad::variable_name(x.id);
    r.udbyte(f::variable, name);
}

void rows_of(Rows& r, const tad::Memo& x) {
    r.tc(f::text, x.text.count);
}

void rows_of(Rows& r, const tad::Rectangle& x) {
    line_style(r, x.line);
    fill(r, x.fill);
    r.dbyte(f::angle, "degrees");
    r.rect(f::frame);
}

// The two radii lie between the angle and the frame; otherwise the layout is that of the plain
// rectangle.
void rows_of(Rows& r, const tad::RoundedRectangle& x) {
    line_style(r, x.line);
    fill(r, x.fill);
    r.dbyte(f::angle, "degrees");
    r.dbyte(f::h_radius);
    r.dbyte(f::v_radius);
    r.rect(f::frame);
}

void rows_of(Rows& r, const tad::Ellipse& x) {
    line_style(r, x.line);
    fill(r, x.fill);
    r.dbyte(f::angle, "degrees");
    r.rect(f::frame);
}

void rows_of(Rows& r, const tad::Arc& x) {
    line_style(r, x.line);
    fill(r, x.fill);
    r.dbyte(f::angle, "degrees");
    r.rect(f::frame);
    r.point(f::start);
    r.point(f::end);
}

void rows_of(Rows& r, const tad::Polygon& x) {
    line_style(r, x.line);
    fill(r, x.fill);
    r.udbyte(f::round);
    r.udbyte(f::np);
    points(r, x.points);
}

// The body stores neither a rounding nor a point count, so the point rows follow the line style at
// once.
void rows_of(Rows& r, const tad::Line& x) {
    line_style(r, x.line);
    points(r, x.points);
}

// There is no fill pattern here, unlike in Arc; calling fill would take the angle as a pattern and
// shift the rest.
void rows_of(Rows& r, const tad::EllipticalArc& x) {
    line_style(r, x.line);
    r.dbyte(f::angle, "degrees");
    r.rect(f::frame);
    r.point(f::start);
    r.point(f::end);
}

void rows_of(Rows& r, const tad::Polyline& x) {
    line_style(r, x.line);
    r.udbyte(f::round);
    r.udbyte(f::np);
    points(r, x.points);
}

void rows_of(Rows& r, const tad::Curve& x) {
    line_style(r, x.line);
    fill(r, x.fill);
    // Zero is a polyline and every other value is remarked as a B-spline; the number itself stays
    // visible in the row.
    r.udbyte(f::type, x.type == 0 ? "polyline" : "B-spline");
    r.udbyte(f::np);
    points(r, x.points);
}

void rows_of(Rows& r, const tad::Marker& x) {
    r.udbyte(f::marker);
    r.udbyte(f::np);
    points(r, x.points);
}

// The pattern is written directly, not through fill, so a zero gets no "not filled" remark.
void rows_of(Rows& r, const tad::FreeFigure& x) {
    r.udbyte(f::f_pat);
    r.udbyte(f::sy, kNotSettled);
    r.udbyte(f::nr, kNotSettled);
    r.udbyte(f::bx, kNotSettled);
    r.udbyte(f::nh, kNotSettled);
    for (std::size_t i = 0; i < x.runs.count; i++) r.udbyte(f::run, kNotSettled);
}

void rows_of(Rows& r, const tad::ColorMap& x) {
    r.udbyte(f::count);
    for (std::size_t i = 0; i < x.entries.count; i++) r.colorval(f::entry);
}

void rows_of(Rows& r, const tad::Mask& x) {
    r.udbyte(f::id);
    r.udbyte(f::hsize);
    r.udbyte(f::vsize);
    // Each mask row is written as 16-bit words, so the bytes per row are halved; four bytes give
    // two data rows for each y.
    const std::size_t per_row = x.row_bytes() / 2;
    for (unsigned y = 0; y < x.vsize; y++) {
        for (std::size_t w = 0; w < per_row; w++) {
            // The picture is built by overwriting the terminating zero one character at a time,
            // which relies on the unused part of the text being zero. That is why each word starts
            // with a new Note.
            Note n;
            n.set("row %u |", y);
            const unsigned x0 = static_cast<unsigned>(w * 16);
            // Stops at hsize so that padding bits are not drawn: with a width of 20 the second
            // word covers pixels 16 to 19 and shows four marks, while its row still holds all 16
            // bits.
            for (unsigned px = x0; px < x0 + 16 && px < x.hsize; px++)
                n.text[std::strlen(n.text)] = x.bit(px, y) ? '#' : '.';
            n.text[std::strlen(n.text)] = '|';
            r.hex16(f::row, n.text);
        }
    }
}

// The background colour sits between two lists of variable length, so both loops must follow the
// decoded counts for it to land on its own bytes.
void rows_of(Rows& r, const tad::ColorPattern& x) {
    r.udbyte(f::id);
    r.udbyte(f::hsize);
    r.udbyte(f::vsize);
    r.udbyte(f::ncol);
    for (std::size_t i = 0; i < x.foregrounds.count; i++) r.colorval(f::fgcol);
    r.colorval(f::bgcol);
    for (std::size_t i = 0; i < x.masks.count; i++) r.udbyte(f::mask);
}

void rows_of(Rows& r, const tad::LineType& x) {
    r.udbyte(f::type);
    r.udbyte(f::ndash);
    for (std::size_t i = 0; i < x.dashes.count; i++) r.udbyte(f::dash);
}

void rows_of(Rows& r, const tad::MarkerDefinition& x) {
    r.udbyte(f::id);
    r.udbyte(f::size);
    r.colorval(f::color);
    if (x.has_mask) r.udbyte(f::mask);
}

// Only the start of a group carries an id; the end has no row.
void rows_of(Rows& r, const tad::Group& x) {
    if (x.start) r.udbyte(f::id);
}

void rows_of(Rows& r, const tad::Arrows& x) {
    Note n;
    n.set("at the start %s, at the end %s", x.at_start() ? "yes" : "no", x.at_end() ? "yes" : "no");
    r.hex16(f::arrows, n.text);
}

void rows_of(Rows& r, const tad::Transform& x) {
    r.dbyte(f::dh);
    r.dbyte(f::dv);
    // Rotation and shear are optional and tested separately, but their order is fixed, with
    // rotation first.
    if (x.has_rotation) r.dbyte(f::rotation, "degrees");
    if (x.has_shear) r.dbyte(f::shear, "degrees");
}

void rows_of(Rows& r, const tad::Image& x) {
    block(r);
    r.dbyte(f::slope);
    const char* const modes[] = {"grey", "RGB", "CMYK"};
    Note n;
    n.set("%s%s", x.palette() ? "palette, " : "", name_of(modes, x.mode(), "mode not described"));
    if (x.inverted()) n.add("inverted");
    r.hex16(f::color, n.text);
    // The high byte is the bit position and the low byte the width: 0x1008 reads "bit 16, width
    // 8".
    for (std::uint16_t c : x.cinfo) {
        Note ch;
        ch.set("bit %u, width %u", c >> 8, c & 0xFFu);
        r.hex16(f::cinfo, ch.text);
    }
    r.uqbyte(f::extlen);
    r.uqbyte(f::extoff);
    r.uqbyte(f::maskoff);
    r.dbyte(f::compac, x.compac == 0 ? "none" : "not described");
    r.dbyte(f::planes);
    Note bits;
    bits.set("%u of %u bits", x.significant_bits(), x.stored_bits());
    r.hex16(f::pixbits, bits.text);
    r.dbyte(f::rowbytes);
    r.rect(f::bounds);
    // One offset per plane, as decoded; a count of zero or less writes none.
    for (int p = 0; p < x.planes; p++) r.uqbyte(f::base_off);
    // Takes all remaining bytes under a remark of its own, so the finish call that follows in the
    // view has nothing left to label.
    r.rest_as_words("image data: pixels, mask and extensions");
}

void rows_of(Rows& r, const tad::VirtualObject& x) {
    Note n;
    // The link index is not a field of the body, so it is shown as a remark on the first row.
    n.set("link %zu", x.index);
    r.rect(f::view, n.text);
    r.dbyte(f::height, "opened height");
    r.chsize(f::chsz);
    r.colorval(f::frcol);
    r.colorval(f::chcol);
    r.colorval(f::tbcol);
    r.colorval(f::bgcol);
    r.udbyte(f::dlen);
    r.rest_as_words("application data");
}

void rows_of(Rows& r, const tad::SpecifiedFusen& x) {
    r.rect(f::view);
    r.chsize(f::chsz);
    r.colorval(f::frcol);
    r.colorval(f::chcol);
    r.colorval(f::tbcol);
    r.udbyte(f::pict);
    // All three words must match; the result only changes remarks, never the words written.
    const bool archive = x.appl[0] == 0x8000 && x.appl[1] == 0xC003 && x.appl[2] == 0x8000;
    // The three words share one field name, and the remark on the first stands for all of them.
    r.hex16(f::appl, archive ? "a packed archive" : "");
    r.hex16(f::appl);
    r.hex16(f::appl);
    r.tc(f::name, x.name.count);
    r.uqbyte(f::dlen);
    r.rest_as_words(archive ? "application data: the archive" : "application data");
}

} // namespace

// The view calls this before it writes the header rows, because the remark belongs on the ATTR:
// row, ahead of the item's own rows. An empty variant leaves the note unchanged. The decay is
// needed because x is a const reference, whose type would never equal monostate.
void attr_note(const tad::Item& item, Note& note) {
    std::visit(
        [&note](const auto& x) {
            if constexpr (!std::is_same_v<std::decay_t<decltype(x)>, std::monostate>)
                note_of(x, note);
        },
        item);
}

// Expects rows to start just after the fusen word. It does not finish them: the caller does, and
// so deals with bytes beyond the decoded fields. An empty variant writes nothing.
void item_rows(const tad::Item& item, Rows& rows) {
    std::visit(
        [&rows](const auto& x) {
            if constexpr (!std::is_same_v<std::decay_t<decltype(x)>, std::monostate>)
                rows_of(rows, x);
        },
        item);
}

} // namespace morvel::dump::source_view
