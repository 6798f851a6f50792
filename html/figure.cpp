// Figure elements as SVG. Each figure block draws in the coordinates of its draw rectangle,
// mapped by a group's matrix onto the pixels of the SVG that the outermost figure opened; line
// widths, dash lengths and pattern cells are in those coordinates too.
#include <algorithm>
#include <cmath>

#include "html/view.h"

namespace morvel::html {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Ellipse {
    double cx, cy, rx, ry;
};

// Sorts the edges first, so a frame stored right to left or bottom to top still gives radii that
// are not negative: left 10, right 0, top 0, bottom 6 gives centre (5, 3) and radii 5 and 3.
Ellipse ellipse_of(const tad::Rect& f) {
    const double l = std::min(f.left, f.right), r = std::max(f.left, f.right);
    const double t = std::min(f.top, f.bottom), b = std::max(f.top, f.bottom);
    return {(l + r) / 2, (t + b) / 2, (r - l) / 2, (b - t) / 2};
}

// The point of the ellipse on the ray from its centre at angle a (screen angle, y down).
std::string on_ellipse(const Ellipse& e, double a) {
    const double c = std::cos(a), s = std::sin(a);
    // The distance from the centre along the ray is rx * ry / hypot(ry cos a, rx sin a). With
    // radii 4 and 2 it is 8 / 2 = 4 at angle 0 and 8 / 4 = 2 at a right angle. When both radii are
    // 0 the divisor is 0 too, and the centre itself is returned.
    const double d = std::hypot(e.ry * c, e.rx * s);
    const double r = d > 0 ? e.rx * e.ry / d : 0;
    return num(e.cx + r * c) + ' ' + num(e.cy + r * s);
}

// The path of an arc from the ray through start to the ray through end, anticlockwise as seen on
// the page; kind 0 the open arc, 1 a pie (closed through the centre), 2 a chord.
std::string arc_path(const tad::Rect& frame, tad::Point start, tad::Point end, int kind) {
    const Ellipse e = ellipse_of(frame);
    const double a0 = std::atan2(start.y - e.cy, start.x - e.cx);
    const double a1 = std::atan2(end.y - e.cy, end.x - e.cx);
    // With y pointing down, going anticlockwise on the page lowers the angle, so the sweep is
    // start minus end, brought into (0, 2 pi]. A start to the right (0) and an end straight up
    // (-pi/2) give a quarter turn; two equal rays give a whole turn, not an empty arc.
    double span = a0 - a1;
    while (span <= 0) span += 2 * kPi;
    while (span > 2 * kPi) span -= 2 * kPi;
    const std::string radii = num(e.rx) + ' ' + num(e.ry) + " 0 ";
    // A pie starts at the centre and runs a line out to the first point of the arc, so that the
    // closing Z draws its second side; for a chord Z joins the two ends of the arc.
    std::string d = kind == 1 ? "M" + num(e.cx) + ' ' + num(e.cy) + "L" : "M";
    d += on_ellipse(e, a0);
    // SVG draws nothing for an arc whose ends coincide. Each half spans at most pi, so the
    // large-arc flag can stay 0, and sweep flag 0 is the anticlockwise direction.
    if (span > kPi) { // two halves, so that a whole turn is drawn too
        d += "A" + radii + "0 0 " + on_ellipse(e, a0 - span / 2);
        d += "A" + radii + "0 0 " + on_ellipse(e, a1);
    } else {
        d += "A" + radii + "0 0 " + on_ellipse(e, a1);
    }
    if (kind != 0) d += 'Z';
    return d;
}

// SVG turns clockwise for positive degrees, hence the minus sign. The angle is widened to int
// before it is negated, so -32768 does not overflow.
void add_rotation(Attrs& a, std::int16_t angle, double cx, double cy) {
    if (angle != 0)
        a.add("transform", "rotate(" + num(-angle) + ' ' + num(cx) + ' ' + num(cy) + ')');
}

// SVG does not accept a negative width or height, so the corner is the smaller edge of each pair
// and the sizes are absolute differences.
void rect_attrs(Attrs& a, const tad::Rect& f) {
    a.add("x", num(std::min(f.left, f.right)))
        .add("y", num(std::min(f.top, f.bottom)))
        .add("width", num(std::abs(f.right - f.left)))
        .add("height", num(std::abs(f.bottom - f.top)));
}

// One "x,y " pair. The space at the end separates it from the next pair, so callers can write a
// list point by point; a space after the last one is allowed.
std::string points_text(const tad::Points& p, std::size_t i) {
    const tad::Point q = p.at(i);
    return std::to_string(q.x) + ',' + std::to_string(q.y) + ' ';
}

} // namespace

void View::svg_open(Block& b, double w, double h, const std::string& style) {
    b.svg.index = ++shared_.svgs;
    b.svg.width = w;
    b.svg.height = h;
    m_.open(
        "svg",
        Attrs().add("class", "fig").add("width", num(w)).add("height", num(h)).add("style", style));
}

// Makes the innermost open group carry this block's frame. Consecutive shapes with an equal frame
// share one group; another frame closes the old group and opens a new one, so groups of different
// blocks never nest. A point x lands on sx * x + tx, and y likewise.
void View::group(Block& b) {
    Block& o = svg_owner();
    if (o.svg.group && o.svg.group_frame == b.frame) return;
    end_group(o);
    const Frame& f = b.frame;
    o.svg.group_depth =
        m_.open("g", Attrs().add("transform", "matrix(" + num(f.sx, 6) + " 0 0 " + num(f.sy, 6) +
                                                  ' ' + num(f.tx) + ' ' + num(f.ty) + ')'));
    o.svg.group = true;
    o.svg.group_frame = f;
}

void View::end_group(Block& owner) {
    if (!owner.svg.group) return;
    m_.close_to(owner.svg.group_depth);
    owner.svg.group = false;
}

// Adds the stroke attributes and returns the colour for an arrowhead on this line. The result is
// empty when no line is drawn, which also makes element() leave the arrowheads out.
std::string View::stroke(Attrs& a, const tad::LineStyle& l) {
    if (l.width() == 0 || l.pattern == 0) {
        a.add("stroke", "none");
        return {};
    }
    const std::string p = paint(l.pattern);
    a.add("stroke", p).add("stroke-width", std::to_string(l.width()));
    // Indexed by line type, in multiples of the line width; the empty entry is a solid line.
    static const std::vector<std::uint16_t> kDashes[] = {
        {}, {6, 3}, {2, 2}, {8, 3, 2, 3}, {8, 3, 2, 3, 2, 3}, {12, 4}};
    // A line type defined by the document goes before the built-in table, and the last definition
    // of a number wins. A type found in neither place is drawn solid.
    const std::vector<std::uint16_t>* dashes = nullptr;
    for (const auto& [number, d] : defs_.line_types)
        if (number == l.type()) dashes = &d;
    if (dashes == nullptr && l.type() < std::size(kDashes)) dashes = &kDashes[l.type()];
    if (dashes != nullptr && !dashes->empty()) {
        std::string s;
        // Built-in type 1 at width 2 gives "12 6", once the space after the last number is taken
        // off.
        for (const std::uint16_t d : *dashes) s += std::to_string(d * l.width()) + ' ';
        s.pop_back();
        a.add("stroke-dasharray", s);
    }
    // A pattern fill reference is not a single colour, so the arrowhead is black then.
    return p.rfind("url(", 0) == 0 ? std::string("#000000") : p;
}

// Every shape drawn here ends in this call, which applies the arrows and the transform waiting on
// the block and then clears them. When given, more writes further attributes straight to the
// output, so it must begin with a space and write nothing but attributes.
void View::element(const char* tag, Attrs a, const std::string& arrow_color,
                   const std::function<void()>& more) {
    Block& b = blocks_.back();
    group(b);
    // Taken after group(), so that closing back to this depth ends the transform wrapper below but
    // leaves the shared group open for the next shape.
    const std::size_t depth = m_.depth();
    // The wrapper is a group of its own because the shape may already have a transform attribute
    // from add_rotation(). SVG applies the list from right to left: the shear first, then the
    // rotation, then the move.
    if (b.transform) {
        const tad::Transform& t = b.next;
        std::string s = "translate(" + num(t.dh) + ' ' + num(t.dv) + ')';
        if (t.has_rotation) s += " rotate(" + num(-t.rotation) + ')';
        if (t.has_shear) s += " skewX(" + num(t.shear) + ')';
        m_.open("g", Attrs().add("transform", s));
    }
    // Each arrowed element gets its own marker, as the fill is fixed in the marker, and the shared
    // counter keeps the ids apart. Marker sizes count in stroke widths, so size 5 on a line of
    // width 2 is 10 units. The auto-start-reverse value turns the same shape round for the start
    // of the line.
    if (b.arrows && !arrow_color.empty()) {
        const std::string id = "a" + std::to_string(++shared_.ids);
        m_.raw("<defs><marker id=\"" + id +
               "\" viewBox=\"0 0 10 10\" refX=\"9\" refY=\"5\" markerWidth=\"5\" "
               "markerHeight=\"5\" orient=\"auto-start-reverse\"><path d=\"M0 0L10 5L0 10z\" "
               "fill=\"" +
               arrow_color + "\"/></marker></defs>");
        if (b.arrow_bits.at_start()) a.add("marker-start", "url(#" + id + ")");
        if (b.arrow_bits.at_end()) a.add("marker-end", "url(#" + id + ")");
    }
    if (more) {
        m_.raw("<");
        m_.raw(tag);
        m_.raw(a.str());
        more();
        m_.raw("/>");
    } else {
        m_.leaf(tag, a, true);
    }
    m_.close_to(depth);
    // Cleared even when no arrowhead was drawn, so that arrows set before a closed shape do not
    // pass on to a later line.
    b.transform = b.arrows = false;
}

void View::on(const tad::Segment&, const tad::Rectangle& x) {
    Attrs a;
    rect_attrs(a, x.frame);
    a.add("fill", paint(x.fill));
    // The returned colour is dropped, because a closed outline has no ends to put arrowheads on.
    stroke(a, x.line);
    const Ellipse e = ellipse_of(x.frame);
    add_rotation(a, x.angle, e.cx, e.cy);
    element("rect", a);
}

void View::on(const tad::Segment&, const tad::RoundedRectangle& x) {
    Attrs a;
    rect_attrs(a, x.frame);
    // The radii may be stored negative, which SVG would not accept.
    a.add("rx", num(std::abs(x.h_radius))).add("ry", num(std::abs(x.v_radius)));
    a.add("fill", paint(x.fill));
    stroke(a, x.line);
    const Ellipse e = ellipse_of(x.frame);
    add_rotation(a, x.angle, e.cx, e.cy);
    element("rect", a);
}

void View::on(const tad::Segment&, const tad::Ellipse& x) {
    const Ellipse e = ellipse_of(x.frame);
    Attrs a;
    a.add("cx", num(e.cx)).add("cy", num(e.cy)).add("rx", num(e.rx)).add("ry", num(e.ry));
    a.add("fill", paint(x.fill));
    stroke(a, x.line);
    add_rotation(a, x.angle, e.cx, e.cy);
    element("ellipse", a);
}

// Sub-ID 3 has a fill and is drawn as a pie; 4 is the chord; 7 (EllipticalArc) the open arc.
void View::on(const tad::Segment&, const tad::Arc& x) {
    const Ellipse e = ellipse_of(x.frame);
    Attrs a;
    // The start and end points only give directions from the centre; they need not lie on the
    // ellipse, since arc_path() finds where their rays cross it.
    a.add("d", arc_path(x.frame, x.start, x.end, x.chord ? 2 : 1));
    a.add("fill", paint(x.fill));
    stroke(a, x.line);
    add_rotation(a, x.angle, e.cx, e.cy);
    element("path", a);
}

void View::on(const tad::Segment&, const tad::EllipticalArc& x) {
    const Ellipse e = ellipse_of(x.frame);
    Attrs a;
    a.add("d", arc_path(x.frame, x.start, x.end, 0));
    a.add("fill", "none");
    // Unlike the pie and the chord, this arc has free ends, so its line colour goes on to
    // element() for the arrowheads.
    const std::string col = stroke(a, x.line);
    add_rotation(a, x.angle, e.cx, e.cy);
    element("path", a, col);
}

void View::on(const tad::Segment&, const tad::Polygon& x) {
    Attrs a;
    a.add("fill", paint(x.fill));
    stroke(a, x.line);
    if (x.round != 0) a.add("stroke-linejoin", "round");
    // The polygon element joins the last point to the first by itself, so the points are written
    // as stored, one at a time and without first building the whole list as a string.
    element("polygon", a, {}, [&] {
        m_.raw(" points=\"");
        for (std::size_t i = 0; i < x.points.count; i++) m_.raw(points_text(x.points, i));
        m_.raw("\"");
    });
}

void View::on(const tad::Segment&, const tad::Line& x) {
    Attrs a;
    // Without this SVG would fill the area under the open line with black.
    a.add("fill", "none");
    const std::string col = stroke(a, x.line);
    element("polyline", a, col, [&] {
        m_.raw(" points=\"");
        for (std::size_t i = 0; i < x.points.count; i++) m_.raw(points_text(x.points, i));
        m_.raw("\"");
    });
}

void View::on(const tad::Segment&, const tad::Polyline& x) {
    Attrs a;
    a.add("fill", "none");
    const std::string col = stroke(a, x.line);
    // An open line has end caps as well as joins, so both are rounded; the polygon needs only the
    // joins.
    if (x.round != 0) a.add("stroke-linejoin", "round").add("stroke-linecap", "round");
    element("polyline", a, col, [&] {
        m_.raw(" points=\"");
        for (std::size_t i = 0; i < x.points.count; i++) m_.raw(points_text(x.points, i));
        m_.raw("\"");
    });
}

// Type 0 joins the points with straight lines; any other type is a uniform cubic B-spline whose
// end points are repeated so that it starts and ends on them. A filled curve is closed.
void View::on(const tad::Segment&, const tad::Curve& x) {
    Attrs a;
    const bool filled = x.fill != 0;
    a.add("fill", paint(x.fill));
    const std::string col = stroke(a, x.line);
    const tad::Points& p = x.points;
    // A filled curve is closed below, so it passes no arrow colour.
    element("path", a, filled ? std::string() : col, [&] {
        m_.raw(" d=\"");
        // With no points the path data stays empty and draws nothing, and p.at(0) is not called.
        if (p.count > 0) {
            const tad::Point first = p.at(0);
            m_.raw("M" + num(first.x) + ' ' + num(first.y));
        }
        if (x.type == 0 || p.count < 3) {
            for (std::size_t i = 1; i < p.count; i++)
                m_.raw("L" + num(p.at(i).x) + ' ' + num(p.at(i).y));
        } else {
            const std::size_t n = p.count + 4; // the points with each end three times
            // Maps an index of the lengthened list to a stored point. Three points become p0 p0 p0
            // p1 p2 p2 p2, which gives four segments. Testing i < 2 first keeps the unsigned i - 2
            // from wrapping round.
            auto q = [&](std::size_t i) {
                return p.at(i < 2 ? 0 : i - 2 >= p.count ? p.count - 1 : i - 2);
            };
            for (std::size_t k = 0; k + 3 < n; k++) {
                const tad::Point q1 = q(k + 1), q2 = q(k + 2), q3 = q(k + 3);
                auto pt = [](double x0, double y0) { return num(x0) + ' ' + num(y0); };
                // Turns one B-spline segment into a Bezier curve: the control points are at the
                // thirds between q1 and q2, and the end is (q1 + 4 q2 + q3) / 6. For x values 0, 6
                // and 12 that is 2, 4 and 6. Each segment starts where the one before ended, so
                // q(k) is not needed.
                m_.raw("C" + pt((2.0 * q1.x + q2.x) / 3, (2.0 * q1.y + q2.y) / 3) + ' ' +
                       pt((q1.x + 2.0 * q2.x) / 3, (q1.y + 2.0 * q2.y) / 3) + ' ' +
                       pt((q1.x + 4.0 * q2.x + q3.x) / 6, (q1.y + 4.0 * q2.y + q3.y) / 6));
            }
        }
        if (filled) m_.raw("Z");
        m_.raw("\"");
    });
}

// Markers 0 to 4: dot, plus, asterisk, circle, cross; a marker definition gives the size, the
// colour and (ATTR) the shape of its id.
void View::on(const tad::Segment&, const tad::Marker& x) {
    double size = 8;
    std::string col = "#000000";
    unsigned shape = x.id % 5;
    // Without a definition the id itself picks the shape, at size 8 and in black. The last
    // definition with this id wins, and a size of 0 in it keeps the size found so far.
    for (const tad::MarkerDefinition& d : defs_.markers) {
        if (d.id != x.id) continue;
        if (d.size != 0) size = d.size;
        col = palette_.css(d.color, "none");
        shape = d.type % 5;
    }
    const double h = size / 2;
    for (std::size_t i = 0; i < x.points.count; i++) {
        const tad::Point p = x.points.at(i);
        const double cx = p.x, cy = p.y;
        Attrs a;
        if (shape == 0 || shape == 3) {
            // At size 8 the dot is filled with radius 1.33, and the circle is an outline with
            // radius 4 and line width 1.
            a.add("cx", num(cx)).add("cy", num(cy)).add("r", num(shape == 0 ? size / 6 : h));
            a.add("fill", shape == 0 ? col : "none").add("stroke", shape == 0 ? "none" : col);
            a.add("stroke-width", num(size / 8));
            element("circle", a);
            continue;
        }
        std::string d;
        auto seg = [&](double x0, double y0, double x1, double y1) {
            d += "M" + num(cx + x0) + ' ' + num(cy + y0) + "L" + num(cx + x1) + ' ' + num(cy + y1);
        };
        // The asterisk, shape 2, passes both this test and the next, so it is the plus and the
        // cross together.
        if (shape == 1 || shape == 2) {
            seg(-h, 0, h, 0);
            seg(0, -h, 0, h);
        }
        if (shape == 2 || shape == 4) {
            // 0.7 is close to the cosine of 45 degrees, so the slanting arms are about as long as
            // the straight ones.
            seg(-h * 0.7, -h * 0.7, h * 0.7, h * 0.7);
            seg(-h * 0.7, h * 0.7, h * 0.7, -h * 0.7);
        }
        a.add("d", d).add("fill", "none").add("stroke", col).add("stroke-width", num(size / 8));
        element("path", a);
    }
}

void View::on(const tad::Segment&, const tad::FreeFigure&) {
    mark("free figure not rendered: its fields are not understood");
}

// A mark of what a figure does not show: kept, each kind once with its count, and written
// beside the figure when its SVG closes, so that it covers none of the shapes.
void View::mark(const std::string& what) {
    // The list belongs to the block that opened the SVG, so nested figure blocks count into the
    // same marks, in the order in which each kind first occurred.
    std::vector<std::pair<std::string, std::size_t>>& marks = svg_owner().svg.marks;
    for (auto& [text, n] : marks) {
        if (text == what) {
            n++;
            return;
        }
    }
    marks.emplace_back(what, 1);
}

// The spans are HTML, so the SVG element has to be closed before this is called. A kind met three
// times gets " (3 times)" after its text.
void View::write_marks(const SvgRoot& svg) {
    for (const auto& [text, n] : svg.marks) {
        m_.open("span", Attrs().add("class", "add unrendered"));
        m_.text(n == 1 ? text : text + " (" + std::to_string(n) + " times)");
        m_.close();
    }
}

void View::mark_in_text(const std::string& what) {
    Flow& f = text_context();
    // Opens the paragraph and the run if needed, so that the mark stands in the line at the place
    // of what it replaces. The run stays open after it.
    ensure_run(f);
    m_.open("span", Attrs().add("class", "add unrendered"));
    m_.text(what);
    m_.close();
}

// ---- Modifiers ------------------------------------------------------------------------------

void View::on(const tad::Segment&, const tad::Arrows& x) {
    // Waits on the innermost block for the next element(). Arrows with neither end set cancel
    // arrows still waiting.
    Block& b = blocks_.back();
    b.arrows = x.at_start() || x.at_end();
    b.arrow_bits = x;
}

void View::on(const tad::Segment&, const tad::Transform& x) {
    // A second transform before the next shape replaces the first; the two are not combined.
    Block& b = blocks_.back();
    b.transform = true;
    b.next = x;
}

} // namespace morvel::html
