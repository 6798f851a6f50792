// The view's dispatch of the walker's calls, and its blocks: a text block in a figure is a box of
// HTML over the figure (a foreignObject), a figure in a text is an inline SVG, and content of
// the other kind without a block of its own opens one implicitly until content of the first
// kind returns.
#include "html/view.h"

#include <algorithm>

#include "src/segsym.h"

namespace morvel::html {

namespace {

tad::Rect normal(const tad::Rect& r) {
    return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
            std::max(r.top, r.bottom)};
}

bool empty(const tad::Rect& r) {
    return r.right == r.left || r.bottom == r.top;
}

// The frame of a block whose draw rectangle is shown in its view rectangle, the view being in
// the coordinates of parent. Without both rectangles the units' ratio scales (rx, ry).
Frame child_frame(const Frame& parent, const tad::Rect& view, const tad::Rect& draw, double rx,
                  double ry) {
    const double vw = view.right - view.left, vh = view.bottom - view.top;
    const double dw = draw.right - draw.left, dh = draw.bottom - draw.top;
    const double sx = vw != 0 && dw != 0 ? vw / dw : rx;
    const double sy = vh != 0 && dh != 0 ? vh / dh : ry;
    Frame f;
    f.sx = parent.sx * sx;
    f.sy = parent.sy * sy;
    f.tx = parent.tx + parent.sx * (view.left - draw.left * sx);
    f.ty = parent.ty + parent.sy * (view.top - draw.top * sy);
    return f;
}

bool text_fusen(std::uint16_t id) {
    return id >= 0xFFA1 && id <= 0xFFAF;
}
bool figure_fusen(std::uint16_t id) {
    return id >= 0xFFB0 && id <= 0xFFB4;
}

} // namespace

View::View(Markup& m, const Options& options, Shared& shared, long overlay_page)
    : m_(m), options_(options), shared_(shared), map_(options.charset),
      overlay_page_(overlay_page) {
    blocks_.emplace_back();
    blocks_[0].depth = m_.depth();
    flows_.emplace_back();
}

void View::begin() {
    if (overlay_page_ == 0) head();
}

void View::finish() {
    while (blocks_.size() > 1) pop_block();
    end_par(flows_[0]);
    if (overlay_page_ != 0) {
        m_.close_to(blocks_[0].depth);
        return;
    }
    if (pages_ == 0) ensure_page();
    close_page();
    tail();
}

void View::characters(const tad::Chars& c) {
    if (c.depth > 0) return; // overlay bodies are shown through overlays()
    if (overlay_page_ == 0) shared_.read = std::max(shared_.read, c.offset + 2 * c.count);
    text_context();
    for (std::size_t i = 0; i < c.count && !m_.failed(); i++) put_code(c.plane, c.codes[i]);
}

void View::segment_begin(const tad::Segment& seg) {
    if (seg.depth == 0) item_seen_ = false;
    if (overlay_page_ == 0) shared_.read = std::max(shared_.read, seg.offset + seg.header_size);
}

void View::item(const tad::Segment& seg, const tad::Item& item) {
    if (seg.depth > 0) return;
    item_seen_ = true;
    if (text_fusen(seg.id)) text_context();
    if (figure_fusen(seg.id)) figure_context();
    std::visit([&](const auto& x) { on(seg, x); }, item);
}

void View::raw(const tad::Segment&, const tad::Raw&) {}

// A visible segment that could not be decoded is marked where it stands.
void View::segment_end(const tad::Segment& seg) {
    if (seg.depth > 0 || item_seen_) return;
    const char* what = nullptr;
    if (seg.id == seg_word(seg_id::TS_IMAGE)) what = "image";
    if (seg.id == seg_word(seg_id::TS_VOBJ)) what = "virtual object";
    if (seg.id == seg_word(seg_id::TS_FPRIM)) what = "figure element";
    if (seg.id == seg_word(seg_id::TS_FMAC)) what = "figure macro";
    if (seg.id == seg_word(seg_id::TS_FIG)) what = "figure";
    if (what == nullptr) return;
    const char* why = seg.truncated ? "cut short"
                      : seg.whole   ? "malformed or not described"
                                    : "too large to decode";
    const std::string note = std::string(what) + " not rendered: " + why;
    if (seg.id == seg_word(seg_id::TS_FPRIM) || seg.id == seg_word(seg_id::TS_FMAC)) {
        figure_context();
        mark(note);
    } else if (blocks_.back().kind == Block::figure) {
        mark(note);
    } else {
        mark_in_text(note);
    }
}

// ---- Blocks ---------------------------------------------------------------------------------

Flow& View::text_context() {
    const Block& b = blocks_.back();
    if (b.kind == Block::figure) {
        if (b.implicit) {
            pop_block();
        } else {
            push_text(nullptr, true);
        }
    }
    return flow();
}

Block& View::figure_context() {
    const Block& b = blocks_.back();
    if (b.kind == Block::text) {
        if (b.implicit) {
            pop_block();
        } else {
            push_figure(nullptr, true);
        }
    }
    return blocks_.back();
}

void View::pop_implicit() {
    while (blocks_.size() > 1 && blocks_.back().implicit) pop_block();
}

Block& View::svg_owner() {
    for (std::size_t i = blocks_.size(); i-- > 0;)
        if (blocks_[i].owns_svg) return blocks_[i];
    return blocks_.back(); // not reached: a figure block always has an owner below it
}

void View::push_text(const tad::TextBlock* t, bool implicit) {
    Block& parent = blocks_.back();
    Block b;
    b.kind = Block::text;
    b.implicit = implicit;
    b.ux = t != nullptr ? unit_px(t->h_unit, parent.ux) : parent.ux;
    b.uy = t != nullptr ? unit_px(t->v_unit, parent.uy) : parent.uy;
    b.depth = m_.depth();
    if (parent.kind == Block::text) {
        // The document's text block, or a text block inside a text: the text flows on.
        if (blocks_.size() == 1 && !root_text_ && t != nullptr) {
            root_text_ = true;
            flows_[0].ux = parent.ux = b.ux;
            flows_[0].uy = parent.uy = b.uy;
            if (!flows_[0].started) flows_[0].chars.size_px = kDefaultFontUnits * b.uy;
        }
        b.shared = true;
        b.flow = parent.flow;
        blocks_.push_back(b);
        return;
    }
    // A box of HTML over the figure, at the view rectangle mapped through the figure's frame;
    // the group of the shapes before it is closed first, so that the box ends where it began.
    Block& owner = svg_owner();
    end_group(owner);
    b.depth = m_.depth();
    const Frame& fr = parent.frame;
    tad::Rect view = t != nullptr ? normal(t->view) : tad::Rect{};
    const tad::Rect draw = t != nullptr ? normal(t->draw) : tad::Rect{};
    double x = fr.x(view.left), y = fr.y(view.top);
    double w = fr.sx * (view.right - view.left), h = fr.sy * (view.bottom - view.top);
    if (empty(view)) {
        x = fr.tx;
        y = fr.ty;
        w = std::max(0.0, owner.svg.width - x);
        h = std::max(0.0, owner.svg.height - y);
    }
    const double natural_w = (draw.right - draw.left) * b.ux;
    const double natural_h = (draw.bottom - draw.top) * b.uy;
    const bool scaled = !empty(view) && !empty(draw) && natural_w > 0 && natural_h > 0;
    const double box_w = scaled ? natural_w : w, box_h = scaled ? natural_h : h;
    m_.open("foreignObject", Attrs()
                                 .add("x", num(x))
                                 .add("y", num(y))
                                 .add("width", num(w))
                                 .add("height", num(h))
                                 .add("style", "overflow:visible"));
    std::string style = "width:" + num(box_w) + "px;height:" + num(box_h) + "px";
    if (scaled)
        style += ";transform-origin:0 0;transform:scale(" + num(w / natural_w) + "," +
                 num(h / natural_h) + ")";
    m_.open("div", Attrs().add("class", "tb").add("style", style));
    Flow f;
    f.ux = b.ux;
    f.uy = b.uy;
    f.chars.size_px = kDefaultFontUnits * b.uy;
    f.area_height = box_h;
    flows_.push_back(std::move(f));
    b.flow = flows_.size() - 1;
    blocks_.push_back(b);
}

void View::push_figure(const tad::FigureBlock* fb, bool implicit) {
    Block& parent = blocks_.back();
    Block b;
    b.kind = Block::figure;
    b.implicit = implicit;
    b.ux = fb != nullptr ? unit_px(fb->h_unit, parent.ux) : parent.ux;
    b.uy = fb != nullptr ? unit_px(fb->v_unit, parent.uy) : parent.uy;
    tad::Rect view = fb != nullptr ? normal(fb->view) : tad::Rect{};
    const tad::Rect draw = fb != nullptr ? normal(fb->draw) : tad::Rect{};
    if (parent.kind == Block::figure) {
        b.frame = child_frame(parent.frame, view, draw, b.ux / parent.ux, b.uy / parent.uy);
        b.depth = m_.depth();
        blocks_.push_back(b);
        return;
    }
    // The outermost figure of a text: an SVG of its own, its box the view rectangle. A stream
    // that starts with a figure places it on the page where its view says.
    Flow& pf = flows_[parent.flow];
    const bool absolute =
        blocks_.size() == 1 && !root_text_ && !pf.started && overlay_page_ == 0 && fb != nullptr;
    const bool own = empty(view);
    if (own) view = draw;
    const double pux = absolute || own ? b.ux : pf.ux, puy = absolute || own ? b.uy : pf.uy;
    const Frame origin{pux, puy, -view.left * pux, -view.top * puy};
    b.frame = child_frame(origin, view, draw, b.ux / pux, b.uy / puy);
    std::string style = "overflow:visible";
    if (absolute) {
        ensure_page();
        style += ";position:absolute;left:" + num(view.left * pux) +
                 "px;top:" + num(view.top * puy) + "px";
    } else {
        inline_begin(pf);
    }
    b.depth = m_.depth();
    b.owns_svg = true;
    svg_open(b, (view.right - view.left) * pux, (view.bottom - view.top) * puy, style);
    blocks_.push_back(b);
}

void View::pop_block() {
    const Block b = blocks_.back();
    if (b.kind == Block::text) {
        if (!b.shared) {
            end_par(flows_.back());
            flows_.pop_back();
            m_.close_to(b.depth);
        }
    } else {
        m_.close_to(b.depth);
        if (b.owns_svg) write_marks(b.svg);
    }
    blocks_.pop_back();
    // A group of the enclosing SVG opened inside the block is closed with it.
    if (blocks_.back().kind == Block::figure) {
        Block& owner = svg_owner();
        if (owner.svg.group && owner.svg.group_depth >= m_.depth()) owner.svg.group = false;
    }
}

void View::on(const tad::Segment&, const tad::TextBlock& t) {
    pop_implicit();
    if (blocks_.size() >= kMaxBlocks) {
        deep_++;
        return;
    }
    push_text(&t, false);
}

void View::on(const tad::Segment&, const tad::TextEnd&) {
    if (deep_ > 0) {
        deep_--;
        return;
    }
    pop_implicit();
    if (blocks_.size() > 1 && blocks_.back().kind == Block::text) pop_block();
}

void View::on(const tad::Segment&, const tad::FigureBlock& f) {
    pop_implicit();
    if (blocks_.size() >= kMaxBlocks) {
        deep_++;
        return;
    }
    push_figure(&f, false);
}

void View::on(const tad::Segment&, const tad::FigureEnd&) {
    if (deep_ > 0) {
        deep_--;
        return;
    }
    pop_implicit();
    if (blocks_.size() > 1 && blocks_.back().kind == Block::figure) pop_block();
}

} // namespace morvel::html
