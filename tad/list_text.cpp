// The listing's fields of blocks, page layout, rulers, fonts, character layout, decorations,
// variables and memos. Lengths are in the block's coordinate units; unsettled fields are shown
// as numbers.
#include "tad/field_names.h"
#include "tad/list_fields.h"

namespace morvel::dump::listing {

namespace {

namespace f = tad::field;

// Has its own leading space, so it can follow the last number directly, through %s or +=.
const char* const kCoordinates = " (coordinate units)";

const char* yes_no(bool b) {
    return b ? "yes" : "no";
}

// Guards a table lookup: an index past the end gives other instead. The array comes by reference,
// so std::size sees its real length. Callers repeat the same bound to add the number, so value 7
// with five names reads as other followed by "(7)".
template <typename T>
const char* name_of(const T& names, unsigned i, const char* other) {
    return i < std::size(names) ? names[i] : other;
}

// Returns the text without separators, for use inside the longer lines of the tab and field
// formats.
std::string binding(unsigned p) {
    std::string s;
    appendf(s, "page binding %u", p);
    return s;
}

} // namespace

void fields(const Context& c, const tad::Info& x, std::string& s) {
    // Words 0 and 1 are shown as far as they exist, each with a comma after it. The version is
    // asked for when more than two words are there. With no words at all the line is just the
    // heading and its colon.
    for (std::size_t i = 0; i < x.words && i < 2; i++)
        appendf(s, " word %zu 0x%04X,", i, x.word[i]);
    if (x.words > 2) appendf(s, " version 0x%04X", x.version());
    if (x.words > 0) s += " (words 0 and 1: meaning not settled)";
    line(c, s);
}

// The two rectangles are told apart by their field words, and the units explain the coordinates of
// what follows in the block.
void fields(const Context& c, const tad::TextBlock& x, std::string& s) {
    appendf(s, " %s %s, %s %s, units %s, %s 0x%04X, %s %u", f::view.words, rect(x.view).c_str(),
            f::draw.words, rect(x.draw).c_str(), units(x.h_unit, x.v_unit).c_str(), f::lang.words,
            x.lang, f::bgpat.words, x.background);
    line(c, s);
}

void fields(const Context& c, const tad::TextEnd&, std::string& s) {
    // There is nothing to list, so the heading's colon goes. The other items without fields do the
    // same.
    s.pop_back();
    line(c, s);
}

void fields(const Context& c, const tad::FigureBlock& x, std::string& s) {
    // The ratio is printed as a plain number and not through ratio(), since its meaning is left
    // open.
    appendf(s, " %s %s, %s %s, units %s, %s %u (meaning not settled)", f::view.words,
            rect(x.view).c_str(), f::draw.words, rect(x.draw).c_str(),
            units(x.h_unit, x.v_unit).c_str(), f::ratio.words, x.ratio);
    line(c, s);
}

void fields(const Context& c, const tad::FigureEnd&, std::string& s) {
    s.pop_back();
    line(c, s);
}

void fields(const Context& c, const tad::PaperForm& x, std::string& s) {
    appendf(s, " %s, binding %s", x.spread() ? "spread" : "single pages",
            x.right_binding() ? "right" : "left");
    // The values and their names are parallel arrays walked by one index. An entry added to one
    // needs its partner at the same place in the other, and the loop's count of 6 raised with it.
    const std::uint16_t v[] = {x.length, x.width, x.top, x.bottom, x.gutter, x.fore_edge};
    const tad::FieldName* const names[] = {&f::length, &f::width,  &f::top,
                                           &f::bottom, &f::gutter, &f::fore_edge};
    for (int i = 0; i < 6; i++) appendf(s, ", %s %u", names[i]->words, v[i]);
    s += kCoordinates;
    line(c, s);
}

void fields(const Context& c, const tad::PageMargins& x, std::string& s) {
    const std::uint16_t v[] = {x.top, x.bottom, x.gutter, x.fore_edge};
    const tad::FieldName* const names[] = {&f::top, &f::bottom, &f::gutter, &f::fore_edge};
    for (int i = 0; i < 4; i++) {
        // kKeep is a marker and not a length, so it is worded as kept instead of being printed as
        // a number.
        if (v[i] == tad::PageMargins::kKeep) {
            appendf(s, " %s kept,", names[i]->words);
        } else {
            appendf(s, " %s %u,", names[i]->words, v[i]);
        }
    }
    // Each of the four entries ends in a comma; the last one is removed so that the unit follows
    // directly.
    s.pop_back();
    s += kCoordinates;
    line(c, s);
}

void fields(const Context& c, const tad::Columns& x, std::string& s) {
    appendf(s, " %u column%s, K %u, %s %u%s", x.count(), x.count() == 1 ? "" : "s", x.k() ? 1 : 0,
            f::gap.words, x.gap, kCoordinates);
    // The rules word is optional, so a block without it shows no rules field rather than a zero.
    if (x.has_rules) appendf(s, ", %s 0x%04X", f::rules.words, x.rules);
    line(c, s);
}

void fields(const Context& c, const tad::OverlayDefinition& x, std::string& s) {
    const char* const pages[] = {"on every page", "on odd pages only", "on even pages only"};
    // The size is that of the overlay's own stream, whose items the line announces as coming
    // below.
    appendf(s, " overlay %u, %s, its stream of %zu bytes below", x.number(), pages[x.pages()],
            x.stream_size);
    line(c, s);
}

void fields(const Context& c, const tad::OverlaySelection& x, std::string& s) {
    appendf(s, " mask 0x%04X, overlays", x.mask);
    // Remembers whether a number was printed, so that an empty selection ends in "none" and not in
    // a bare "overlays".
    bool any = false;
    for (unsigned i = 0; i < 16; i++) {
        if (x.selects(i)) {
            appendf(s, " %u", i);
            any = true;
        }
    }
    if (!any) s += " none";
    line(c, s);
}

// The flags go by their letters, and the four distances after them share the unit at the end of
// the line.
void fields(const Context& c, const tad::FrameOpening& x, std::string& s) {
    appendf(s, " A %d, P %d, K %d, H %u, V %u, %s %d, %s %d, %s %d, %s %d%s", x.a(), x.p(), x.k(),
            x.h(), x.v(), f::top.words, x.top, f::left.words, x.left, f::bottom.words, x.bottom,
            f::right.words, x.right, kCoordinates);
    line(c, s);
}

void fields(const Context& c, const tad::PageNumber& x, std::string& s) {
    appendf(s, " %s %u, step %d", f::number.words, x.number, x.step);
    line(c, s);
}

void fields(const Context& c, const tad::ConditionalBreak& x, std::string& s) {
    const char* const when[] = {"if the page count is even", "if the page count is odd",
                                "if the space left is at most"};
    appendf(s, " break %s", name_of(when, x.condition, "on a condition not described"));
    if (x.condition > 2) appendf(s, " (%u)", x.condition);
    // Condition 2 ends in "at most", so the space completes the sentence: "if the space left is at
    // most 12 coordinate units". After the other conditions it is a separate part, introduced by
    // ", space".
    if (x.has_space) appendf(s, "%s %s", x.condition == 2 ? "" : ", space", scale(x.space).c_str());
    line(c, s);
}

void fields(const Context& c, const tad::FillLine&, std::string& s) {
    s.pop_back();
    line(c, s);
}

void fields(const Context& c, const tad::LineSpacing& x, std::string& s) {
    // The pitch may be a fraction of the character size or an absolute length, and scale() writes
    // out which.
    appendf(s, " pitch %s, D %d, G %d", scale(x.pitch).c_str(), x.d(), x.g());
    line(c, s);
}

void fields(const Context& c, const tad::Alignment& x, std::string& s) {
    const char* const names[] = {"left", "centre", "right", "justify", "distribute"};
    // Values 0 to 4 have names. Value 5 prints "reserved (5)", so the stored number is kept.
    appendf(s, " %s", name_of(names, x.value, "reserved"));
    if (x.value >= std::size(names)) appendf(s, " (%u)", x.value);
    line(c, s);
}

void fields(const Context& c, const tad::TabFormat& x, std::string& s) {
    appendf(s, " %s, %s, %s %s, %s %s, %s %d, %s %d, %s %d%s",
            x.relative() ? "relative" : "absolute", binding(x.binding()).c_str(),
            f::space_before.words, scale(x.space_before).c_str(), f::space_after.words,
            scale(x.space_after).c_str(), f::line_start.words, x.line_start, f::line_end.words,
            x.line_end, f::indent.words, x.indent, kCoordinates);
    line(c, s);
    std::string stops;
    // The second s makes the field word plural, and the count in brackets shows an empty list as
    // (0). The stops are read as signed words, so negative positions keep their sign.
    appendf(stops, "%ss (%zu):", f::tab.words, x.stops.count);
    for (std::size_t i = 0; i < x.stops.count; i++) appendf(stops, " %d", x.stops.signed_at(i));
    line(c, stops);
}

void fields(const Context& c, const tad::FieldFormat& x, std::string& s) {
    appendf(s, " %s, %s, %s %s, %s %s, %s %d, %zu field%s", x.relative() ? "relative" : "absolute",
            binding(x.binding()).c_str(), f::space_before.words, scale(x.space_before).c_str(),
            f::space_after.words, scale(x.space_after).c_str(), f::line.words, x.line, x.count,
            x.count == 1 ? "" : "s");
    line(c, s);
    // One line per field, numbered from 0, below the settings that hold for all of them. The count
    // in the first line is the number of lines to expect.
    for (std::size_t i = 0; i < x.count; i++) {
        const auto fl = x.field(i);
        std::string l;
        appendf(l, "field %zu: %s %d, %s %d, %s %d, %s %d, %s %d", i, f::fld.words, fl.fld,
                f::left.words, fl.left, f::right.words, fl.right, f::margin.words, fl.margin,
                f::f_attr.words, fl.f_attr);
        line(c, l);
    }
}

void fields(const Context& c, const tad::TextDirection& x, std::string& s) {
    const char* const names[] = {"left to right", "right to left", "top to bottom"};
    // Names cover 0 to 2; a value of 3 becomes "not described (3)".
    appendf(s, " %s", name_of(names, x.value, "not described"));
    if (x.value >= std::size(names)) appendf(s, " (%u)", x.value);
    line(c, s);
}

void fields(const Context& c, const tad::LineStartMove&, std::string& s) {
    s.pop_back();
    line(c, s);
}

void fields(const Context& c, const tad::FontName& x, std::string& s) {
    // The class is shown in hex beside the name, so the font can be identified even if codes in
    // the name have no character.
    appendf(s, " %s 0x%04X, %s \"%s\"", f::font_class.words, x.font_class, f::name.words,
            tc_string(c, x.name).c_str());
    line(c, s);
}

void fields(const Context& c, const tad::FontType& x, std::string& s) {
    // Entries such as "weight 3" and "width 4" fill positions that have no proper name. They must
    // stay, because the tables are indexed by the stored value and removing one would shift the
    // names behind it.
    const char* const weights[] = {"regular",     "extra-thin", "thin",       "weight 3",
                                   "medium-bold", "bold",       "extra-bold", "black"};
    const char* const widths[] = {"normal",  "condensed 0.8", "condensed 0.6", "condensed 0.5",
                                  "width 4", "expanded 1.5",  "expanded 2.0",  "width 7"};
    const char* const outlines[] = {"none", "hollow", "hollow with shadow",
                                    "hollow with white shadow"};
    const char* const slants[] = {
        "none",    "horizontal weak", "horizontal medium", "horizontal strong",
        "slant 4", "vertical weak",   "vertical medium",   "vertical strong"};
    appendf(s, " 0x%04X: %s, %s, weight %s, width %s, slant %s, outline %s", x.bits,
            x.proportional() ? "proportional" : "fixed pitch",
            x.vertical() ? "vertical" : "horizontal", weights[x.weight()], widths[x.width()],
            slants[x.slant()], name_of(outlines, x.outline(), "not described"));
    // The outline can lie outside its four names, so the number is added then. Reserved bits are
    // mentioned when they are not zero.
    if (x.outline() >= std::size(outlines)) appendf(s, " (%u)", x.outline());
    if (x.reserved() != 0) appendf(s, ", reserved bits %u", x.reserved());
    line(c, s);
}

void fields(const Context& c, const tad::FontSize& x, std::string& s) {
    appendf(s, " 0x%04X: unit selector %u, value %u", x.raw, x.selector(), x.value());
    if (x.selector() == 2) {
        // The value counts twentieths: 200 gives 10 coordinate units and 50 gives 2.5. Dividing by
        // 20.0 keeps the fraction that integer division would drop.
        appendf(s, ", %u/20 = %g coordinate units", x.value(), x.value() / 20.0);
    } else if (x.selector() == 1) {
        // Here the twentieths are of a millimetre, and a point is taken as 0.3528 mm. A value of
        // 200 is 200/20 = 10.00 mm, and 200/7.056 = 28.34 points.
        appendf(s, ", %u/20 = %.2f mm = %.2f points", x.value(), x.value() / 20.0,
                x.value() / (20 * 0.3528));
    } else {
        // The size is not converted for other selectors, but the selector and value printed above
        // remain readable.
        s += " (selector not described)";
    }
    line(c, s);
}

void fields(const Context& c, const tad::FontScale& x, std::string& s) {
    // Height and width are separate ratios, each shown as its stored fraction and not as a
    // computed factor.
    appendf(s, " %s %s, %s %s", f::height.words, ratio(x.height).c_str(), f::width.words,
            ratio(x.width).c_str());
    line(c, s);
}

void fields(const Context& c, const tad::CharSpacing& x, std::string& s) {
    // The gap flag changes what the pitch measures, so it is named before the value: space between
    // characters or the full advance.
    appendf(s, " %s, %s, kerning %s, pitch %s", x.vertical() ? "vertical" : "horizontal",
            x.gap() ? "gap between characters" : "advance", yes_no(x.kerning()),
            scale(x.pitch).c_str());
    line(c, s);
}

void fields(const Context& c, const tad::FontColor& x, std::string& s) {
    appendf(s, " %s", color(x.color).c_str());
    line(c, s);
}

void fields(const Context& c, const tad::BaselineMove& x, std::string& s) {
    // Both moves go through scale(), so one can be relative to the character size while the other
    // is absolute.
    appendf(s, " %s %s, %s %s", f::horizontal.words, scale(x.horizontal).c_str(), f::vertical.words,
            scale(x.vertical).c_str());
    line(c, s);
}

void fields(const Context& c, const tad::FixedSpace& x, std::string& s) {
    appendf(s, " %s %s", f::width.words, scale(x.width).c_str());
    line(c, s);
}

void fields(const Context& c, const tad::FillCharacter& x, std::string& s) {
    // The quotes make blanks at either end of the characters visible.
    appendf(s, " \"%s\"", tc_string(c, x.chars).c_str());
    line(c, s);
}

void fields(const Context& c, const tad::Ligature&, std::string& s) {
    s.pop_back();
    line(c, s);
}

void fields(const Context& c, const tad::Warichu& x, std::string& s) {
    // The end of the run has no kind or width. Both branches meet at the same line() call.
    if (!x.start) {
        s.pop_back();
    } else {
        appendf(s, " kind %u", x.kind);
        if (x.has_width) appendf(s, ", %s %s", f::width.words, scale(x.width).c_str());
    }
    line(c, s);
}

void fields(const Context& c, const tad::Script& x, std::string& s) {
    // The end form returns early, so the fields below are read for a start alone.
    if (!x.start) {
        s.pop_back();
        line(c, s);
        return;
    }
    const char* const types[] = {"subscript", "superscript"};
    appendf(s, " %s, per %s, %s", name_of(types, x.type(), "type not described"),
            x.per_char() ? "character" : "string", x.after() ? "after" : "before");
    // A type above 1 has no name, and its number is added at the end of the line, after the
    // placement.
    if (x.type() > 1) appendf(s, " (%u)", x.type());
    if (x.has_extra) appendf(s, ", %s 0x%04X (role not settled)", f::extra.words, x.extra);
    line(c, s);
}

void fields(const Context& c, const tad::Ruby& x, std::string& s) {
    // An end carries no text, so nothing is read from x.text and the heading stands alone.
    if (!x.start) {
        s.pop_back();
    } else {
        appendf(s, " %s, text \"%s\"", x.below ? "below (left)" : "above (right)",
                tc_string(c, x.text).c_str());
    }
    line(c, s);
}

void fields(const Context& c, const tad::Kinsoku& x, std::string& s) {
    const char* const methods[] = {"off", "push to the next line", "hang into the line"};
    appendf(s, " %s, method %s", x.multiple() ? "multiple" : "single",
            name_of(methods, x.method(), "not described"));
    if (x.method() >= std::size(methods)) appendf(s, " (%u)", x.method());
    line(c, s);
    // The characters get a line of their own, printed even when the list is empty.
    line(c, std::string(f::chars.words) + ": " + tc_string(c, x.chars));
}

void fields(const Context& c, const tad::Decoration& x, std::string& s) {
    using K = tad::DecorationKind;
    // The end of a decoration prints its heading without kind details or colour.
    if (!x.start) {
        s.pop_back();
        line(c, s);
        return;
    }
    // Kinds that read their attributes the same way share a case. None of the cases ends the line,
    // as the colour is added after the switch for all of them.
    switch (x.kind) {
    case K::underline:
    case K::overline:
    case K::strike_through:
    case K::box: {
        const char* const widths[] = {"none", "thin", "medium", "thick"};
        const char* const styles[] = {"solid",        "dashed",    "dotted", "dash-dot",
                                      "dash-dot-dot", "long dash", "wavy"};
        // The line style can go past its seven names, so it is looked up with name_of() and its
        // number is added when it does.
        appendf(s, " %s, %s, width %s, %s", x.double_line() ? "double" : "single",
                x.half_tone() ? "50 %" : "full", widths[x.line_width()],
                name_of(styles, x.line_style(), "style not described"));
        if (x.line_style() >= std::size(styles)) appendf(s, " (%u)", x.line_style());
        break;
    }
    case K::dots_above:
    case K::dots_below:
        appendf(s, " kind %u", x.dots());
        break;
    case K::mesh: {
        const char* const patterns[] = {"even", "vertical", "horizontal"};
        // The density is printed as the stored number; area and grain are put into words.
        appendf(s, " area %s, %s, density %u, pattern %s", x.area() ? "with line gap" : "text",
                x.coarse() ? "coarse" : "fine", x.density(),
                name_of(patterns, x.pattern(), "not described"));
        if (x.pattern() >= std::size(patterns)) appendf(s, " (%u)", x.pattern());
        break;
    }
    case K::inverse:
    case K::background:
        appendf(s, " area %s", x.area() ? "with line gap" : "text");
        break;
    case K::no_print:
        // The attribute byte is shown undecoded for this kind.
        appendf(s, " attr 0x%02x", x.attr);
        break;
    }
    // Without a colour of its own the decoration is listed with that of the text. The string made
    // by color() lives until the call ends, so its pointer is valid while appendf() formats.
    appendf(s, ", colour %s", x.has_color ? color(x.color).c_str() : "of the text");
    line(c, s);
}

void fields(const Context& c, const tad::Variable& x, std::string& s) {
    const char* name = tad::variable_name(x.id);
    // The id is printed ahead of the name, so the variable can be identified by its number too.
    appendf(s, " %u (%s)", x.id, name);
    line(c, s);
}

void fields(const Context& c, const tad::Memo& x, std::string& s) {
    // The memo's text goes through tc_string(), so its trailing zero words are counted inside the
    // quotes.
    appendf(s, " \"%s\"", tc_string(c, x.text).c_str());
    line(c, s);
}

} // namespace morvel::dump::listing
