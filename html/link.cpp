// Virtual objects (TS_VOBJ) as framed boxes in their colours, with the name of the object they
// link to; a box is a link when the page knows where that object's page is. An opened one shows
// the start of that object's content under its title bar.
#include <algorithm>
#include <cstdlib>

#include "html/view.h"

namespace morvel::html {

void View::on(const tad::Segment&, const tad::VirtualObject& v) {
    const double vw = std::abs(v.view.right - v.view.left);
    const double vh = std::abs(v.view.bottom - v.view.top);
    if (blocks_.back().kind == Block::figure) {
        Block& b = blocks_.back();
        Block& owner = svg_owner();
        end_group(owner);
        const Frame& fr = b.frame;
        const double x = fr.x(std::min(v.view.left, v.view.right));
        const double y = fr.y(std::min(v.view.top, v.view.bottom));
        m_.open("foreignObject", Attrs()
                                     .add("x", num(x))
                                     .add("y", num(y))
                                     .add("width", num(fr.sx * vw))
                                     .add("height", num(fr.sy * vh))
                                     .add("style", "overflow:visible"));
        vobj_box(v, fr.sx * vw, fr.sy * vh);
        m_.close();
        return;
    }
    Flow& f = flow();
    inline_begin(f);
    vobj_box(v, vw * f.ux, vh * f.uy);
}

namespace {

// The title bar's height in coordinate units: the title's character size (24 when it is 0)
// with 4 units above and below it.
double title_bar(const tad::VirtualObject& v) {
    return (v.chsz != 0 ? v.chsz : 24) + 8.0;
}

} // namespace

// A virtual object is opened when both its frame (the view rectangle) and its opened height
// (word 4) are taller than its title bar; inside an opened one every virtual object is closed.
bool View::opened(const tad::VirtualObject& v) const {
    const double vh = std::abs(v.view.bottom - v.view.top);
    return !options_.nested && vh > title_bar(v) && v.height > title_bar(v);
}

// An opened virtual object: the frame in its colour on its background colour, the title bar
// with the name, and below it the start of the linked object's content at that document's own
// scale, cut off at the frame. The content counts towards the bound of what overlays add.
void View::vobj_open(const tad::VirtualObject& v, double w, double h) {
    Link link;
    const bool linked = options_.link && options_.link(v.index, link);
    const std::string number = "virtual object " + std::to_string(v.index + 1);
    const std::string name = linked && !link.name.empty() ? link.name : number;
    const double unit = blocks_.back().uy;
    const double bar = std::min(h, title_bar(v) * unit);
    const double size = std::max(1.0, (v.chsz != 0 ? v.chsz : 24) * unit);
    std::uint32_t back = 0xFFFFFF, text = 0;
    const bool opaque = palette_.rgb(v.title, &back);
    if (!palette_.rgb(v.text, &text) || (opaque && text == back)) {
        const unsigned luma = (back >> 16 & 255u) * 3 + (back >> 8 & 255u) * 6 + (back & 255u);
        text = luma > 1280 ? 0x000000 : 0xFFFFFF;
    }
    Attrs a;
    a.add("class", "vobj open");
    if (linked && !link.href.empty()) a.add("href", link.href);
    a.add("style", "width:" + num(w) + "px;height:" + num(h) + "px;border-color:" +
                       palette_.css(v.frame) + ";background-color:" + palette_.css(v.background));
    m_.open(linked && !link.href.empty() ? "a" : "span", a);
    m_.open("span", Attrs()
                        .add("class", "vobj-title")
                        .add("style", "height:" + num(bar) + "px;font-size:" + num(size) +
                                          "px;background-color:" + palette_.css(v.title) +
                                          ";color:" + hex_color(text)));
    m_.open("span", Attrs().add("class", "add vobj-name"));
    m_.text(name);
    m_.close();
    m_.close();
    Content content;
    if (!options_.content || !options_.content(v.index, content)) {
        m_.open("span", Attrs().add("class", "add vobj-note"));
        m_.text(number + ": its content is another object, not in this file");
        m_.close();
        m_.close();
        return;
    }
    std::uint64_t size_in = 0;
    for (const Bytes& b : content.records) size_in += b.size;
    const std::uint64_t bound = kOverlayBase + kOverlayRatio * shared_.read;
    if (shared_.overlay_cost + size_in > bound) {
        const std::uint64_t before = m_.writer().written();
        m_.open("span", Attrs().add("class", "add unrendered"));
        m_.text("content not shown: too large for the size of the document");
        m_.close();
        m_.close();
        shared_.overlay_cost += m_.writer().written() - before;
        return;
    }
    const std::uint64_t before = m_.writer().written();
    m_.open("span", Attrs()
                        .add("class", "add vobj-content")
                        .add("style", "height:" + num(std::max(0.0, h - bar - 2)) + "px"));
    Options inner = options_;
    inner.nested = true;
    inner.link = content.link;
    inner.content = nullptr;
    inner.up = {};
    View sub(m_, inner, shared_, overlay_page_ != 0 ? overlay_page_ : std::max(1L, page_no_));
    sub.embedded_ = true;
    for (const Bytes& b : content.records) {
        if (m_.failed()) break;
        tad::walk(b.data, b.size, sub);
    }
    sub.finish();
    m_.close();
    m_.close();
    shared_.overlay_cost += size_in + (m_.writer().written() - before);
}

// A closed virtual object is its title: the name in the character colour on the title's
// background colour, in the frame colour's border (the background colour is that of an opened
// one, which the page does not show). A name in the colour of its background is shown in black
// or white, whichever stands out. chsz, the title's character size, is taken in coordinate
// units; 0 fits the name to the box.
void View::vobj_box(const tad::VirtualObject& v, double w, double h) {
    if (opened(v)) {
        vobj_open(v, w, h);
        return;
    }
    Link link;
    const bool linked = options_.link && options_.link(v.index, link);
    const std::string name =
        linked && !link.name.empty() ? link.name : "virtual object " + std::to_string(v.index + 1);
    const double unit = blocks_.back().ux;
    double size = v.chsz != 0 ? v.chsz * unit : h * 0.7;
    size = std::clamp(size, 1.0, std::max(1.0, h * 0.8));
    std::uint32_t back = 0xFFFFFF, text = 0;
    const bool opaque = palette_.rgb(v.title, &back);
    if (!palette_.rgb(v.text, &text) || (opaque && text == back)) {
        const unsigned luma = (back >> 16 & 255u) * 3 + (back >> 8 & 255u) * 6 + (back & 255u);
        text = luma > 1280 ? 0x000000 : 0xFFFFFF;
    }
    const std::string style =
        "width:" + num(w) + "px;height:" + num(h) + "px;font-size:" + num(size) +
        "px;border-color:" + palette_.css(v.frame) + ";background-color:" + palette_.css(v.title) +
        ";color:" + hex_color(text);
    const bool href = linked && !link.href.empty();
    Attrs a;
    a.add("class", "vobj");
    if (href) a.add("href", link.href);
    a.add("style", style);
    m_.open(href ? "a" : "span", a);
    m_.open("span", Attrs().add("class", "add vobj-name"));
    m_.text(name);
    m_.close();
    m_.close();
}

} // namespace morvel::html
