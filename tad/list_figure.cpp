// The listing's fields of figure elements, definitions, groups and modifiers, images, virtual
// objects and specified fusen.
#include "tad/field_names.h"
#include "tad/image.h"
#include "tad/list_fields.h"

namespace morvel::dump::listing {

namespace {

namespace f = tad::field;

// Numbers 0 to 5 index the names, so their order is fixed. A higher one, such as 9, is printed as
// "9 (defined by a line type)". The text has no leading space or trailing comma, which lets
// callers place it between their own separators.
std::string line_style(const tad::LineStyle& l) {
    const char* const types[] = {"solid",    "dashed",       "dotted",
                                 "dash-dot", "dash-dot-dot", "long dash"};
    std::string s;
    appendf(s, "line width %u, type ", l.width());
    if (l.type() < std::size(types)) {
        s += types[l.type()];
    } else {
        appendf(s, "%u (defined by a line type)", l.type());
    }
    appendf(s, ", %s %u", f::l_pat.words, l.pattern);
    return s;
}

std::string points_count(const tad::Points& p) {
    std::string s;
    appendf(s, "%zu point%s", p.count, p.count == 1 ? "" : "s");
    return s;
}

// Pattern 0 stands for no fill and gets words; other values are shown as numbers.
std::string fill(std::uint16_t pattern) {
    std::string s;
    if (pattern == 0) return "not filled";
    appendf(s, "%s %u", f::f_pat.words, pattern);
    return s;
}

// The count comes before the values, so an empty list still prints a line, such as "runs (0):".
// The values stay on one line however many there are. is_signed decides how the same 16-bit words
// are read: 0xFFFF is -1 or 65535.
void words_line(const Context& c, const char* what, const tad::Words& w, bool is_signed) {
    std::string s;
    appendf(s, "%s (%zu):", what, w.count);
    for (std::size_t i = 0; i < w.count; i++) {
        if (is_signed) {
            appendf(s, " %d", w.signed_at(i));
        } else {
            appendf(s, " %u", w.at(i));
        }
    }
    line(c, s);
}

} // namespace

// As in the other overloads, s arrives holding the heading and its colon, and the text added
// starts with a space. The strings behind the c_str() calls are temporaries that live until the
// full call ends, so the pointers may be passed on but not stored for later.
void fields(const Context& c, const tad::Rectangle& x, std::string& s) {
    appendf(s, " %s, %s, %s, %s %d", rect(x.frame).c_str(), line_style(x.line).c_str(),
            fill(x.fill).c_str(), f::angle.words, x.angle);
    line(c, s);
}

void fields(const Context& c, const tad::RoundedRectangle& x, std::string& s) {
    appendf(s, " %s, corner radii %d %d, %s, %s, angle %d", rect(x.frame).c_str(), x.h_radius,
            x.v_radius, line_style(x.line).c_str(), fill(x.fill).c_str(), x.angle);
    line(c, s);
}

void fields(const Context& c, const tad::Ellipse& x, std::string& s) {
    appendf(s, " in %s, %s, %s, %s %d", rect(x.frame).c_str(), line_style(x.line).c_str(),
            fill(x.fill).c_str(), f::angle.words, x.angle);
    line(c, s);
}

// Start and end are printed as points, as stored; no angles are worked out from them. The angle
// shown is the figure's own field.
void fields(const Context& c, const tad::Arc& x, std::string& s) {
    appendf(s, " in %s from %s to %s, %s, %s, angle %d", rect(x.frame).c_str(),
            point(x.start).c_str(), point(x.end).c_str(), line_style(x.line).c_str(),
            fill(x.fill).c_str(), x.angle);
    line(c, s);
}

// The count stands on the first line and the coordinates follow below. With no points,
// point_lines() adds nothing and the "0 points" in the first line is the sole trace.
void fields(const Context& c, const tad::Polygon& x, std::string& s) {
    appendf(s, " %s, %s, %s, %s %u", points_count(x.points).c_str(), line_style(x.line).c_str(),
            fill(x.fill).c_str(), f::round.words, x.round);
    line(c, s);
    point_lines(c, "points", x.points);
}

void fields(const Context& c, const tad::Line& x, std::string& s) {
    appendf(s, " %s, %s", points_count(x.points).c_str(), line_style(x.line).c_str());
    line(c, s);
    point_lines(c, "points", x.points);
}

// Same layout as the arc above, but without a fill.
void fields(const Context& c, const tad::EllipticalArc& x, std::string& s) {
    appendf(s, " in %s from %s to %s, %s, angle %d", rect(x.frame).c_str(), point(x.start).c_str(),
            point(x.end).c_str(), line_style(x.line).c_str(), x.angle);
    line(c, s);
}

void fields(const Context& c, const tad::Polyline& x, std::string& s) {
    appendf(s, " %s, %s, round %u", points_count(x.points).c_str(), line_style(x.line).c_str(),
            x.round);
    line(c, s);
    point_lines(c, "points", x.points);
}

void fields(const Context& c, const tad::Curve& x, std::string& s) {
    // Type 0 is a polyline and every other number is worded as a B-spline; the number in brackets
    // keeps those types apart.
    appendf(s, " mode %u, %s (type %u), %s, %s, %s", x.mode, x.type == 0 ? "polyline" : "B-spline",
            x.type, points_count(x.points).c_str(), line_style(x.line).c_str(),
            fill(x.fill).c_str());
    line(c, s);
    point_lines(c, "points", x.points);
}

void fields(const Context& c, const tad::Marker& x, std::string& s) {
    appendf(s, " mode %u, marker %u, %s", x.mode, x.id, points_count(x.points).c_str());
    line(c, s);
    point_lines(c, "points", x.points);
}

void fields(const Context& c, const tad::FreeFigure& x, std::string& s) {
    // The fields go by their short stored names, because the note at the end leaves their meaning
    // open.
    appendf(s, " mode %u, fill pattern %u, sy %u, nr %u, bx %u (meaning not settled)", x.mode,
            x.fill, x.sy, x.nr, x.bx);
    line(c, s);
    words_line(c, "runs", x.runs, false);
}

// One line per entry, numbered from 0. An empty map leaves just the line with the count.
void fields(const Context& c, const tad::ColorMap& x, std::string& s) {
    appendf(s, " %zu entr%s", x.entries.count, x.entries.count == 1 ? "y" : "ies");
    line(c, s);
    for (std::size_t i = 0; i < x.entries.count; i++) {
        std::string e;
        appendf(e, "entry %zu: %s", i, color(x.entries.at(i)).c_str());
        line(c, e);
    }
}

void fields(const Context& c, const tad::Mask& x, std::string& s) {
    appendf(s, " %s %u, %s %u, %u x %u", f::id.words, x.id, f::type.words, x.type, x.hsize,
            x.vsize);
    line(c, s);
    // Draws the mask row by row, '#' for a set bit and '.' for a clear one. The bars mark both
    // edges, so clear pixels at the end of a row stay visible: an 8 x 2 mask gives two lines of
    // ten characters. bit() is asked for positions inside hsize and vsize alone.
    for (unsigned y = 0; y < x.vsize; y++) {
        std::string r = "|";
        for (unsigned px = 0; px < x.hsize; px++) r += x.bit(px, y) ? '#' : '.';
        line(c, r + "|");
    }
}

void fields(const Context& c, const tad::ColorPattern& x, std::string& s) {
    appendf(s, " id %u, %u x %u, background %s, %zu foreground%s", x.id, x.hsize, x.vsize,
            color(x.background).c_str(), x.foregrounds.count, x.foregrounds.count == 1 ? "" : "s");
    line(c, s);
    // Foreground i belongs with mask i. The loop runs over the foregrounds, so masks must hold at
    // least as many words.
    for (std::size_t i = 0; i < x.foregrounds.count; i++) {
        std::string f;
        appendf(f, "foreground %zu: %s through mask %u", i, color(x.foregrounds.at(i)).c_str(),
                x.masks.at(i));
        line(c, f);
    }
}

void fields(const Context& c, const tad::LineType& x, std::string& s) {
    appendf(s, " type %u", x.number);
    line(c, s);
    // The type number defined here is the kind of number that line_style() reports for types
    // without a built-in name.
    words_line(c, "dash lengths", x.dashes, false);
}

void fields(const Context& c, const tad::MarkerDefinition& x, std::string& s) {
    appendf(s, " id %u, type %u, size %u, colour %s", x.id, x.type, x.size, color(x.color).c_str());
    // The mask number is printed when the definition has one; mask 0 with has_mask set is shown
    // too.
    if (x.has_mask) appendf(s, ", mask %u", x.mask);
    line(c, s);
}

void fields(const Context& c, const tad::Group& x, std::string& s) {
    if (x.start) {
        appendf(s, " %s %u", f::id.words, x.id);
    } else {
        // The end of a group has no id, so the colon that list_item() put after the heading is
        // removed.
        s.pop_back();
    }
    line(c, s);
}

// The whole word is shown in hex ahead of the two decoded flags, so other bits in it stay visible.
void fields(const Context& c, const tad::Arrows& x, std::string& s) {
    appendf(s, " 0x%04X: at the start %s, at the end %s (for the next element)", x.bits,
            x.at_start() ? "yes" : "no", x.at_end() ? "yes" : "no");
    line(c, s);
}

void fields(const Context& c, const tad::Transform& x, std::string& s) {
    appendf(s, " move %d %d", x.dh, x.dv);
    // Presence is decided by the flags and not by the values, so a stored rotation of 0 is still
    // listed as "rotate 0 degrees".
    if (x.has_rotation) appendf(s, ", rotate %d degrees", x.rotation);
    if (x.has_shear) appendf(s, ", shear %d degrees", x.shear);
    s += " (for the next element)";
    line(c, s);
}

// Builds four lines: geometry, pixel format, channels and offsets. A further line may report on
// the pixel decoding.
void fields(const Context& c, const tad::Image& x, std::string& s) {
    appendf(s, " %d x %d pixels, %s %s, %s %s, units %s, %s %d", x.width(), x.height(),
            f::view.words, rect(x.view).c_str(), f::draw.words, rect(x.draw).c_str(),
            units(x.h_unit, x.v_unit).c_str(), f::slope.words, x.slope);
    line(c, s);
    const char* const modes[] = {"grey", "RGB", "CMYK"};
    // This string has the same name as the namespace alias. A name before :: is looked up among
    // namespaces and types, so f::bounds further down still reaches the alias.
    std::string f;
    // The mode is checked against the three names before it is used as an index.
    appendf(f, "pixels: %s%s, %u of %u stored bits, %d plane%s, %d bytes per row, compression %d",
            x.palette() ? "palette of " : "", x.mode() < 3 ? modes[x.mode()] : "mode not described",
            x.significant_bits(), x.stored_bits(), x.planes, x.planes == 1 ? "" : "s", x.rowbytes,
            x.compac);
    if (x.inverted()) f += ", inverted";
    line(c, f);
    std::string ch = "channels (bit position:width):";
    // Each word holds the bit position in its high byte and the width in its low byte: 0x1008
    // prints as "16:8".
    for (std::uint16_t i : x.cinfo) appendf(ch, " %u:%u", i >> 8, i & 0xFFu);
    appendf(ch, ", %s %s", f::bounds.words, rect(x.bounds).c_str());
    line(c, ch);
    std::string off = "offsets: planes";
    // At most eight plane offsets are listed. An image with twelve planes shows eight and then "
    // ...", while its full plane count is in the pixel line above.
    for (int p = 0; p < x.planes && p < 8; p++)
        appendf(off, " %u", x.plane_offset(static_cast<std::size_t>(p)));
    if (x.planes > 8) off += " ...";
    appendf(off, ", mask %u, extensions %u bytes at %u", x.maskoff, x.extlen, x.extoff);
    tad::Color bg;
    // bg is printed when image_background() reports that it found a background; otherwise nothing
    // is said about it.
    if (tad::image_background(x, &bg)) appendf(off, ", background %s", color(bg).c_str());
    line(c, off);
    tad::ImagePixels pixels;
    const char* why = "";
    // The pixels are opened just to learn whether they can be decoded, and none are printed. On
    // failure the reason from open() is shown. Success without a mask adds no line.
    if (!pixels.open(x, &why)) {
        line(c, std::string("pixels not decoded: ") + why);
    } else if (pixels.has_mask()) {
        line(c, "pixels decoded; the mask is not applied (its layout is not described)");
    }
}

void fields(const Context& c, const tad::VirtualObject& x, std::string& s) {
    appendf(s, " link %zu, frame %s, opened height %d, %s %u", x.index, rect(x.view).c_str(),
            x.height, f::chsz.words, x.chsz);
    line(c, s);
    std::string col;
    appendf(col, "colours: frame %s, text %s, title bar %s, background %s", color(x.frame).c_str(),
            color(x.text).c_str(), color(x.title).c_str(), color(x.background).c_str());
    line(c, col);
    std::string d;
    appendf(d, "application data, %zu bytes", x.data_size);
    line(c, d);
    // The data starts 30 bytes into the body, so the first row is labelled 0000001e and positions
    // match those of a raw body dump.
    hex(c, "data", x.data, x.data_size, 30);
}

void fields(const Context& c, const tad::SpecifiedFusen& x, std::string& s) {
    appendf(s, " frame %s, %s %u, %s %u, %s 0x%04X 0x%04X 0x%04X", rect(x.view).c_str(),
            f::chsz.words, x.chsz, f::pict.words, x.pict, f::appl.words, x.appl[0], x.appl[1],
            x.appl[2]);
    line(c, s);
    std::string col;
    appendf(col, "colours: frame %s, text %s, title bar %s", color(x.frame).c_str(),
            color(x.text).c_str(), color(x.title).c_str());
    line(c, col);
    // Joined with + and not with appendf(), so appendf()'s limit on one piece of text does not
    // apply to the finished line.
    line(c, std::string(f::name.words) + " \"" + tc_string(c, x.name) + "\"");
    // All three words must match. If one differs, the data counts as ordinary and is dumped below.
    const bool archive = x.appl[0] == 0x8000 && x.appl[1] == 0xC003 && x.appl[2] == 0x8000;
    std::string d;
    // The declared and the present sizes are both shown, which makes a shortage visible by
    // comparing them.
    appendf(d, "data: %u bytes declared, %zu present%s", x.dlen, x.data_size,
            archive ? " (the archive, listed after the stream)" : "");
    line(c, d);
    // The base of 66 is the position of the data in the body, so the first row reads 00000042. The
    // archive is skipped here, as the line above says where it is listed.
    if (!archive) hex(c, "data", x.data, x.data_size, 66);
}

} // namespace morvel::dump::listing
