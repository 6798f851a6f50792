// Figure definitions: the colour map, masks, colour patterns, line types and markers, and the
// paint of a pattern id. A pattern whose cells are all one colour is that colour; any other is
// an SVG pattern of its cells, defined once in each SVG that uses it.
#include "html/view.h"

namespace morvel::html {

namespace {

constexpr std::size_t kMaxDefinitions = 256;
constexpr unsigned kMaxCell = 64; // cells wider or taller are cut to this

// The built-in masks 2 to 6 as fill ratios over a 4 x 4 ordered dither.
constexpr unsigned kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

template <typename T>
void keep(std::vector<T>& table, const T& entry, std::uint16_t id) {
    for (T& t : table) {
        if (t.id == id) {
            t = entry;
            return;
        }
    }
    if (table.size() < kMaxDefinitions) table.push_back(entry);
}

} // namespace

// Built-in masks: 1 empty, 2-6 12.5 % to 87.5 %, 7 solid, 8 vertical lines, 9 horizontal lines,
// 10 and 11 the diagonals, 12 and above a cross-hatch; 0 is taken as solid.
bool View::mask_bit(std::uint16_t mask, unsigned x, unsigned y) const {
    for (const MaskBits& m : defs_.masks) {
        if (m.id != mask || m.hsize == 0 || m.vsize == 0) continue;
        return m.bits[(y % m.vsize) * m.hsize + x % m.hsize];
    }
    static const unsigned eighths[] = {0, 0, 2, 4, 8, 12, 14, 16};
    if (mask == 0 || mask == 7) return true;
    if (mask < 7) return kBayer[y % 4][x % 4] < eighths[mask];
    switch (mask) {
    case 8:
        return x % 4 == 0;
    case 9:
        return y % 4 == 0;
    case 10:
        return (x + y) % 4 == 0;
    case 11:
        return (x + 4 - y % 4) % 4 == 0;
    default:
        return x % 4 == 0 || y % 4 == 0;
    }
}

// A cell of a pattern: the background, then each foreground where its mask has 1 (a
// transparent foreground clears where its mask is 0). False when the cell is transparent.
bool View::cell(const Pattern& p, unsigned x, unsigned y, std::uint32_t* rgb) const {
    bool visible = palette_.rgb({p.bg}, rgb);
    for (std::size_t i = 0; i < p.fg.size(); i++) {
        const bool bit = mask_bit(i < p.masks.size() ? p.masks[i] : 7, x, y);
        std::uint32_t c;
        const bool opaque = palette_.rgb({p.fg[i]}, &c);
        if (bit && opaque) {
            *rgb = c;
            visible = true;
        } else if (!opaque && !bit) {
            visible = false;
        }
    }
    return visible;
}

// Pattern 0 paints nothing; an id no definition gives paints black.
std::string View::paint(std::uint16_t id) {
    if (id == 0) return "none";
    Pattern* p = nullptr;
    for (Pattern& q : defs_.patterns)
        if (q.id == id) p = &q;
    if (p == nullptr) return "#000000";
    const unsigned w = std::min<unsigned>(p->hsize == 0 ? 1 : p->hsize, kMaxCell);
    const unsigned h = std::min<unsigned>(p->vsize == 0 ? 1 : p->vsize, kMaxCell);
    if (!p->analysed) {
        p->analysed = p->flat = true;
        p->visible = cell(*p, 0, 0, &p->color);
        for (unsigned y = 0; y < h && p->flat; y++) {
            for (unsigned x = 0; x < w && p->flat; x++) {
                std::uint32_t c = 0;
                const bool v = cell(*p, x, y, &c);
                p->flat = v == p->visible && (!v || c == p->color);
            }
        }
    }
    if (p->flat) return p->visible ? hex_color(p->color) : "none";
    Block& owner = svg_owner();
    const std::string ref = "p" + std::to_string(owner.svg.index) + "-" + std::to_string(id);
    bool defined = false;
    for (const std::uint16_t d : owner.svg.patterns) defined = defined || d == id;
    if (!defined) {
        owner.svg.patterns.push_back(id);
        m_.raw("<defs><pattern id=\"" + ref + "\" width=\"" + std::to_string(w) + "\" height=\"" +
               std::to_string(h) + "\" patternUnits=\"userSpaceOnUse\">");
        for (unsigned y = 0; y < h; y++) {
            unsigned x = 0;
            while (x < w) {
                std::uint32_t c = 0;
                const bool v = cell(*p, x, y, &c);
                unsigned end = x + 1;
                std::uint32_t c2 = 0;
                while (end < w && cell(*p, end, y, &c2) == v && (!v || c2 == c)) end++;
                if (v)
                    m_.raw("<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
                           "\" width=\"" + std::to_string(end - x) + "\" height=\"1\" fill=\"" +
                           hex_color(c) + "\"/>");
                x = end;
            }
        }
        m_.raw("</pattern></defs>");
    }
    return "url(#" + ref + ")";
}

void View::on(const tad::Segment&, const tad::ColorMap& x) {
    palette_.set(x.entries);
    for (Pattern& p : defs_.patterns) p.analysed = false;
}

void View::on(const tad::Segment&, const tad::Mask& x) {
    MaskBits m{x.id,
               static_cast<std::uint16_t>(std::min<unsigned>(x.hsize, kMaxCell)),
               static_cast<std::uint16_t>(std::min<unsigned>(x.vsize, kMaxCell)),
               {}};
    m.bits.resize(static_cast<std::size_t>(m.hsize) * m.vsize);
    for (unsigned y = 0; y < m.vsize; y++)
        for (unsigned x0 = 0; x0 < m.hsize; x0++) m.bits[y * m.hsize + x0] = x.bit(x0, y);
    keep(defs_.masks, m, x.id);
    for (Pattern& p : defs_.patterns) p.analysed = false;
}

void View::on(const tad::Segment&, const tad::ColorPattern& x) {
    Pattern p;
    p.id = x.id;
    p.hsize = x.hsize;
    p.vsize = x.vsize;
    for (std::size_t i = 0; i < x.foregrounds.count && i < 16; i++) {
        p.fg.push_back(x.foregrounds.at(i).raw);
        p.masks.push_back(i < x.masks.count ? x.masks.at(i) : 7);
    }
    p.bg = x.background.raw;
    keep(defs_.patterns, p, x.id);
}

void View::on(const tad::Segment&, const tad::LineType& x) {
    std::vector<std::uint16_t> dashes;
    for (std::size_t i = 0; i < x.dashes.count && i < 32; i++) dashes.push_back(x.dashes.at(i));
    bool all_zero = true;
    for (const std::uint16_t d : dashes) all_zero = all_zero && d == 0;
    if (all_zero) dashes.clear(); // an all-zero dash array would hide the line
    for (auto& [number, d] : defs_.line_types) {
        if (number == x.number) {
            d = dashes;
            return;
        }
    }
    if (defs_.line_types.size() < kMaxDefinitions) defs_.line_types.emplace_back(x.number, dashes);
}

void View::on(const tad::Segment&, const tad::MarkerDefinition& x) {
    keep(defs_.markers, x, x.id);
}

} // namespace morvel::html
