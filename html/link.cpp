// Virtual objects (TS_VOBJ) as framed boxes in their colours, with the name of the object they
// link to; a box is a link when the page knows where that object's page is.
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

// A closed virtual object is its title: the name in the character colour on the title's
// background colour, in the frame colour's border (the background colour is that of an opened
// one, which the page does not show). A name in the colour of its background is shown in black
// or white, whichever stands out. chsz, the title's character size, is taken in coordinate
// units; 0 fits the name to the box.
void View::vobj_box(const tad::VirtualObject& v, double w, double h) {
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
    Attrs a;
    a.add("class", "vobj");
    if (linked) a.add("href", link.href);
    a.add("style", style);
    m_.open(linked ? "a" : "span", a);
    m_.open("span", Attrs().add("class", "add vobj-name"));
    m_.text(name);
    m_.close();
    m_.close();
}

} // namespace morvel::html
