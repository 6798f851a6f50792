// Images (TS_IMAGE) as PNG data: an <img> in the text, an SVG <image> in a figure, at the view
// rectangle (or, without one, the pixel bounds in the image's own units). An image whose
// pixel format is not a described one is a marked box of the same size.
#include <cstdlib>

#include "html/png.h"
#include "html/view.h"

namespace morvel::html {

namespace {

constexpr const char kDataUri[] = "data:image/png;base64,";

bool empty(const tad::Rect& r) {
    return r.right == r.left || r.bottom == r.top;
}

} // namespace

void View::on(const tad::Segment& seg, const tad::Image& im) {
    image_at_ = seg.offset;
    if (blocks_.back().kind == Block::figure) {
        image_in_figure(im);
    } else {
        image_in_text(flow(), im);
    }
}

// An overlay's image is drawn on every page: it is encoded once and its data kept.
void View::png_data(const tad::ImagePixels& pixels, bool alpha) {
    if (overlay_page_ == 0 || embedded_) {
        png_base64(pixels, alpha, m_);
        return;
    }
    const std::uint64_t key = std::uint64_t{overlay_} << 32 | (image_at_ & 0xFFFFFFFFu);
    auto it = shared_.overlay_images.find(key);
    if (it == shared_.overlay_images.end()) {
        StringOutput out;
        Writer w(out);
        Markup data(w);
        png_base64(pixels, alpha, data);
        w.flush();
        it = shared_.overlay_images.emplace(key, std::move(out.bytes)).first;
    }
    m_.raw(it->second);
}

void View::image_in_text(Flow& f, const tad::Image& im) {
    inline_begin(f);
    double w = std::abs(im.view.right - im.view.left) * f.ux;
    double h = std::abs(im.view.bottom - im.view.top) * f.uy;
    if (empty(im.view)) {
        w = std::abs(im.width()) * unit_px(im.h_unit, f.ux);
        h = std::abs(im.height()) * unit_px(im.v_unit, f.uy);
    }
    const std::string size = "width:" + num(w) + "px;height:" + num(h) + "px";
    tad::ImagePixels pixels;
    const char* why = "";
    if (!pixels.open(im, &why)) {
        // At least the image's size, as wide as the mark needs.
        m_.open("span", Attrs()
                            .add("class", "add unrendered")
                            .add("title", why)
                            .add("style", "display:inline-block;white-space:nowrap;min-width:" +
                                              num(w) + "px;min-height:" + num(h) + "px"));
        m_.text(std::string("image not rendered: ") + why);
        m_.close();
        return;
    }
    m_.raw("<img class=\"image\" alt=\"\" style=\"" + size + "\" src=\"");
    m_.raw(kDataUri);
    png_data(pixels, im.palette());
    m_.raw("\">");
}

void View::image_in_figure(const tad::Image& im) {
    Block& b = blocks_.back();
    const tad::Rect& v = im.view;
    double x = std::min(v.left, v.right), y = std::min(v.top, v.bottom);
    double w = std::abs(v.right - v.left), h = std::abs(v.bottom - v.top);
    if (empty(v)) {
        // The pixel bounds, converted from the image's units to the figure's (in doubles: the
        // result need not fit a coordinate).
        w = std::abs(im.width()) * unit_px(im.h_unit, b.ux) / b.ux;
        h = std::abs(im.height()) * unit_px(im.v_unit, b.uy) / b.uy;
    }
    Attrs a;
    a.add("x", num(x)).add("y", num(y)).add("width", num(w)).add("height", num(h));
    tad::ImagePixels pixels;
    const char* why = "";
    if (!pixels.open(im, &why)) {
        a.add("fill", "none").add("stroke", "#a00").add("stroke-dasharray", "4 2");
        element("rect", a);
        mark(std::string("image not rendered: ") + why);
        return;
    }
    a.add("preserveAspectRatio", "none");
    element("image", a, {}, [&] {
        m_.raw(" href=\"");
        m_.raw(kDataUri);
        png_data(pixels, im.palette());
        m_.raw("\"");
    });
}

} // namespace morvel::html
