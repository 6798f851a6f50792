// Decoders of the figure fusen: elements, definitions, groups and modifiers. Word [0] is the
// fusen word; the fields start at [1]. A count in the body must fit the body.
#include "tad/decode.h"

namespace morvel::tad {

namespace {

LineStyle line_at(const Body& b, std::size_t word) {
    return {b.u16(word), b.u16(word + 1)};
}

// np points from word `word`, after the count at word - 1; the end of the fields, or kMalformed.
std::size_t counted_points(Body& b, std::size_t word, Points& points) {
    // The caller must already have checked that the count word is in the body. A point is two
    // 16-bit words: with word 5 and np 3 the fields end at 10 + 12 = 22. points is set only once
    // they all fit.
    const std::size_t np = b.u16(word - 1);
    const std::size_t end = 2 * word + 4 * np;
    if (b.size() < end) return b.needs(end);
    points = {b.bytes(2 * word), np};
    return end;
}

} // namespace

std::size_t decode_rectangle(Body& b, Item& out) {
    if (b.size() < 18) return b.needs(18);
    out = Rectangle{line_at(b, 1), b.u16(3), b.s16(4), b.rect(5)};
    return 18;
}

std::size_t decode_rounded_rectangle(Body& b, Item& out) {
    if (b.size() < 22) return b.needs(22);
    out = RoundedRectangle{line_at(b, 1), b.u16(3), b.s16(4), b.s16(5), b.s16(6), b.rect(7)};
    return 22;
}

std::size_t decode_ellipse(Body& b, Item& out) {
    if (b.size() < 18) return b.needs(18);
    out = Ellipse{line_at(b, 1), b.u16(3), b.s16(4), b.rect(5)};
    return 18;
}

std::size_t decode_arc(Body& b, Item& out) {
    if (b.size() < 26) return b.needs(26);
    // The sub-ID sets only the first member; the layout is the same either way, the two points
    // filling words 9 to 12.
    out =
        Arc{b.subid() == 4, line_at(b, 1), b.u16(3), b.s16(4), b.rect(5), b.point(9), b.point(11)};
    return 26;
}

std::size_t decode_polygon(Body& b, Item& out) {
    // Twelve bytes reach through word 5, the count that counted_points reads before it checks
    // anything itself.
    if (b.size() < 12) return b.needs(12);
    Polygon p{line_at(b, 1), b.u16(3), b.u16(4), {}};
    const std::size_t end = counted_points(b, 6, p.points);
    // When the points don't fit, out keeps its old value.
    if (end != kMalformed) out = p;
    return end;
}

// The points run to the end of the body; there is no count.
std::size_t decode_line(Body& b, Item& out) {
    if (b.size() < 6) return b.needs(6);
    // Halving rounds down to whole points: a 16-byte body has 8 words, (8 - 3) / 2 = 2 points, and
    // the end returned is 14, leaving 2 bytes as extra.
    const Points points{b.bytes(6), (b.words() - 3) / 2};
    out = Line{line_at(b, 1), points};
    return 6 + 4 * points.count;
}

std::size_t decode_elliptical_arc(Body& b, Item& out) {
    if (b.size() < 24) return b.needs(24);
    out = EllipticalArc{line_at(b, 1), b.s16(3), b.rect(4), b.point(8), b.point(10)};
    return 24;
}

std::size_t decode_polyline(Body& b, Item& out) {
    if (b.size() < 10) return b.needs(10);
    Polyline p{line_at(b, 1), b.u16(3), {}};
    const std::size_t end = counted_points(b, 5, p.points);
    if (end != kMalformed) out = p;
    return end;
}

std::size_t decode_curve(Body& b, Item& out) {
    if (b.size() < 12) return b.needs(12);
    Curve c{b.attr(), line_at(b, 1), b.u16(3), b.u16(4), {}};
    const std::size_t end = counted_points(b, 6, c.points);
    if (end != kMalformed) out = c;
    return end;
}

std::size_t decode_marker(Body& b, Item& out) {
    if (b.size() < 6) return b.needs(6);
    Marker m{b.attr(), b.u16(1), {}};
    const std::size_t end = counted_points(b, 3, m.points);
    if (end != kMalformed) out = m;
    return end;
}

std::size_t decode_free_figure(Body& b, Item& out) {
    if (b.size() < 12) return b.needs(12);
    const std::size_t nh = b.u16(5);
    const std::size_t end = 12 + 2 * nh;
    if (b.size() < end) return b.needs(end);
    out = FreeFigure{b.attr(), b.u16(1), b.u16(2), b.u16(3), b.u16(4), b.words_from(6, nh)};
    return end;
}

std::size_t decode_color_map(Body& b, Item& out) {
    if (b.size() < 4) return b.needs(4);
    const std::size_t n = b.u16(1);
    // An entry is 32 bits, so 16 colours end at 4 + 64 = 68 bytes.
    const std::size_t end = 4 + 4 * n;
    if (b.size() < end) return b.needs(end);
    out = ColorMap{{b.bytes(4), n}};
    return end;
}

std::size_t decode_mask(Body& b, Item& out) {
    if (b.size() < 8) return b.needs(8);
    // Made before the full size check because row_bytes() is asked of the mask itself; bytes(8)
    // only forms a pointer, and out is set after the check.
    Mask m{b.attr(), b.u16(1), b.u16(2), b.u16(3), b.bytes(8)};
    const std::size_t end = 8 + m.row_bytes() * m.vsize;
    if (b.size() < end) return b.needs(end);
    out = m;
    return end;
}

std::size_t decode_color_pattern(Body& b, Item& out) {
    if (b.size() < 10) return b.needs(10);
    const std::size_t ncol = b.u16(4);
    // ncol colours, one background colour, then one word per colour. With ncol 2 the end is 10 + 8
    // + 4 + 4 = 26, the background is at word 9 and the last words start at word 11.
    const std::size_t end = 10 + 4 * ncol + 4 + 2 * ncol;
    if (b.size() < end) return b.needs(end);
    const std::size_t bg = 5 + 2 * ncol;
    out = ColorPattern{
        b.u16(1), b.u16(2), b.u16(3), {b.bytes(10), ncol}, b.color(bg), b.words_from(bg + 2, ncol)};
    return end;
}

std::size_t decode_line_type(Body& b, Item& out) {
    if (b.size() < 6) return b.needs(6);
    const std::size_t count = b.u16(2);
    const std::size_t end = 6 + 2 * count;
    if (b.size() < end) return b.needs(end);
    out = LineType{b.u16(1), b.words_from(3, count)};
    return end;
}

std::size_t decode_marker_definition(Body& b, Item& out) {
    if (b.size() < 10) return b.needs(10);
    // The mask word is optional and only the body's length tells whether it is there: six words
    // have it, five don't.
    MarkerDefinition m{b.attr(), b.u16(1), b.u16(2), b.color(3), b.has_words(6), 0};
    if (m.has_mask) m.mask = b.u16(5);
    out = m;
    return m.has_mask ? 12 : 10;
}

std::size_t decode_group(Body& b, Item& out) {
    // Sub-ID 1 carries no fields, so it is accepted without a size check; any other sub-ID must
    // bring one more word.
    if (b.subid() == 1) {
        out = Group{false, 0};
        return 2;
    }
    if (b.size() < 4) return b.needs(4);
    out = Group{true, b.u16(1)};
    return 4;
}

std::size_t decode_arrows(Body& b, Item& out) {
    if (b.size() < 4) return b.needs(4);
    out = Arrows{b.u16(1)};
    return 4;
}

std::size_t decode_transform(Body& b, Item& out) {
    if (b.size() < 6) return b.needs(6);
    // Both trailing words are optional and go by position: shear at word 4 can't be present
    // without rotation at word 3, so the fields end at 6, 8 or 10 bytes.
    Transform t{b.s16(1), b.s16(2), b.has_words(4), b.has_words(5), 0, 0};
    if (t.has_rotation) t.rotation = b.s16(3);
    if (t.has_shear) t.shear = b.s16(4);
    out = t;
    return 6 + (t.has_rotation ? 2 : 0) + (t.has_shear ? 2 : 0);
}

} // namespace morvel::tad
