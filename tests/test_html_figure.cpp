// The HTML view's figures, images and virtual objects: SVG elements in the figure's frame,
// PNG data that decodes to the pixels of the TS_IMAGE, and boxes that link where the page is
// told.
#include <gtest/gtest.h>

#include <cstring>

#include "html/html.h"
#include "src/stream.h"
#include "src/writer.h"
#include "tests/support/expect.h"
#include "tests/support/fixture.h"
#include "tests/support/harness.h"
#include "tests/support/html_check.h"
#include "tests/support/png_read.h"

using namespace morvel;

namespace {

std::string page_of_fixture(const std::string& name, const html::Options& options = {}) {
    const Assembled a = assemble_text(repo_file("tests/html/" + name));
    EXPECT_EQ(a.console.find("err"), std::string::npos) << a.console;
    StringOutput out;
    Writer w(out);
    html::page(reinterpret_cast<const unsigned char*>(a.out.data()), a.out.size(), options, w);
    w.flush();
    EXPECT_EQ(parse_fault(out.bytes), "") << name;
    return out.bytes;
}

std::vector<Element> tagged(const std::string& html, const std::string& tag) {
    std::vector<Element> out;
    for (const Element& e : elements(html))
        if (e.tag == tag) out.push_back(e);
    return out;
}

const Element* with_attr(const std::vector<Element>& es, const std::string& name,
                         const std::string& value) {
    for (const Element& e : es)
        if (e.attr(name) == value) return &e;
    return nullptr;
}
// Not for a temporary list, whose elements would be gone.
const Element* with_attr(std::vector<Element>&&, const std::string&, const std::string&) = delete;

bool has_attr(const std::vector<Element>& es, const std::string& name, const std::string& value) {
    return with_attr(es, name, value) != nullptr;
}

std::string unbase64(const std::string& s) {
    std::string out;
    unsigned v = 0;
    int bits = 0;
    for (const char c : s) {
        const char* const alphabet =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        const char* p = std::strchr(alphabet, c);
        if (c == '=' || p == nullptr) break;
        v = v << 6 | static_cast<unsigned>(p - alphabet);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>(v >> bits & 0xFF);
        }
    }
    return out;
}

// A data: URI of PNG, decoded into RGBA.
Pixels decode(const std::string& uri) {
    const std::string prefix = "data:image/png;base64,";
    EXPECT_EQ(uri.rfind(prefix, 0), 0u);
    Pixels d;
    std::string why;
    if (!decode_png(unbase64(uri.substr(prefix.size())), &d, &why))
        ADD_FAILURE() << "not a PNG: " << why;
    return d;
}

void expect_pixel(const Pixels& d, unsigned x, unsigned y, unsigned rgb, unsigned alpha = 255) {
    const unsigned char* p = d.at(x, y);
    EXPECT_EQ(static_cast<unsigned>(p[0] << 16 | p[1] << 8 | p[2]), rgb) << x << "," << y;
    EXPECT_EQ(p[3], alpha) << x << "," << y;
}

} // namespace

// figure.src: 600 x 420 units at 120 dpi; every element kind once, a free figure marked.
TEST(HtmlFigure, DrawsEveryElementKind) {
    const std::string h = page_of_fixture("figure.src");
    const std::vector<Element> svgs = tagged(h, "svg");
    ASSERT_EQ(svgs.size(), 1u);
    EXPECT_EQ(svgs[0].attr("width"), "480");
    EXPECT_EQ(svgs[0].attr("height"), "336");
    struct Count {
        const char* tag;
        std::size_t n;
    } counts[] = {
        {"ellipse", 2},       // the ellipse, and one in the nested figure
        {"polygon", 1},       // the pentagon
        {"polyline", 2},      // the line and the polyline
        {"circle", 3},        // three markers of definition 5
        {"marker", 1},        // the arrow heads of the line
        {"pattern", 3},       // patterns 3, 4 and 5: not one colour
        {"foreignobject", 1}, // tag names are compared in small letters
    };
    for (const Count& c : counts) {
        EXPECT_EQ(tagged(h, c.tag).size(), c.n) << c.tag;
    }
    const std::vector<Element> paths = tagged(h, "path");
    // Pie from the ray through (530,55) to the ray through (470,10), anticlockwise; the chord
    // over the upper half; the open quarter arc.
    EXPECT_TRUE(has_attr(paths, "d", "M470 55L530 55A60 45 0 0 0 470 10Z"));
    EXPECT_TRUE(has_attr(paths, "d", "M130 155A60 45 0 0 0 10 155Z"));
    EXPECT_TRUE(has_attr(paths, "d", "M530 155A60 45 0 0 0 470 110"));
    // Colour patterns of one colour are flat; the others are SVG patterns.
    const std::vector<Element> rects = tagged(h, "rect");
    const Element* first = with_attr(rects, "x", "10");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->attr("fill"), "#ee0000");
    EXPECT_EQ(first->attr("stroke"), "#000000");
    EXPECT_EQ(first->attr("stroke-width"), "2");
    const std::vector<Element> ellipses = tagged(h, "ellipse");
    EXPECT_EQ(ellipses[0].attr("fill").rfind("url(#p1-3)", 0), 0u);
    // Line types: dashed (6 3), dotted (2 2), and type 8 from its definition, by line width.
    EXPECT_TRUE(has_attr(rects, "stroke-dasharray", "6 3"));
    EXPECT_TRUE(has_attr(paths, "stroke-dasharray", "2 2"));
    EXPECT_TRUE(has_attr(tagged(h, "polyline"), "stroke-dasharray", "20 8 4 8"));
    // Modifiers: arrows on the line, the transform on the elliptical arc.
    const std::vector<Element> polylines = tagged(h, "polyline");
    const Element* line = with_attr(polylines, "points", "270,120 390,190 270,190 ");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->attr("marker-start"), line->attr("marker-end"));
    EXPECT_TRUE(has_attr(tagged(h, "g"), "transform", "translate(20 0) rotate(-15)"));
    // The frames: the figure at 0.8 px a unit, the nested one at half its size inside it.
    EXPECT_TRUE(has_attr(tagged(h, "g"), "transform", "matrix(0.8 0 0 0.8 0 0)"));
    EXPECT_TRUE(has_attr(tagged(h, "g"), "transform", "matrix(0.4 0 0 0.4 432 8)"));
    // The nested text is HTML over the figure, in px.
    const std::vector<Element> fo = tagged(h, "foreignobject");
    ASSERT_EQ(fo.size(), 1u);
    EXPECT_EQ(fo[0].attr("x") + " " + fo[0].attr("y") + " " + fo[0].attr("width") + " " +
                  fo[0].attr("height"),
              "16 272 288 56");
    EXPECT_EQ(class_texts(h, "tb"), (std::vector<std::string>{"図の中の文です。"}));
    EXPECT_EQ(class_texts(h, "unrendered"),
              (std::vector<std::string>{"freefigurenotrendered:itsfieldsarenotunderstood"}));
    // The mark stands beside the figure, over none of its shapes.
    const std::size_t mark = h.find("free figure not rendered");
    EXPECT_LT(h.rfind("</svg>", mark), mark);
    EXPECT_GT(h.rfind("</svg>", mark), h.rfind("<svg", mark));
}

// A TS_FIG that cannot be read is marked where it stands, with its text kept.
TEST(HtmlFigure, AMalformedFigureIsMarked) {
    const std::string tad = segment(0xE1, {0, 0, 0, 0, 0, 0, 0, 0, 0xFF88, 0xFF88, 0x21, 0}) +
                            segment(0xE3, {1, 2, 3}) + code_bytes("字");
    StringOutput out;
    Writer w(out);
    html::page(reinterpret_cast<const unsigned char*>(tad.data()), tad.size(), {}, w);
    w.flush();
    EXPECT_EQ(parse_fault(out.bytes), "");
    EXPECT_EQ(class_texts(out.bytes, "unrendered"),
              (std::vector<std::string>{"figurenotrendered:malformedornotdescribed"}));
}

// A text box between shapes is closed where it ends: the shapes after it are the figure's, and
// an HTML parser builds them as SVG (page_of_fixture checks the page with one).
TEST(HtmlFigure, ShapesAfterATextBoxStayInTheFigure) {
    const std::string html = page_of_fixture("textbox.src");
    const std::size_t box = html.find("<foreignObject"), end = html.find("</foreignObject>");
    ASSERT_NE(box, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    const std::string inside = html.substr(box, end - box);
    for (const char* shape : {"<rect", "<ellipse", "<g "})
        EXPECT_EQ(inside.find(shape), std::string::npos) << shape;
    EXPECT_EQ(tagged(html, "rect").size(), 3u);
    EXPECT_EQ(tagged(html, "ellipse").size(), 1u);
    EXPECT_LT(end, html.rfind("<rect"));
}

TEST(HtmlFigure, ImagesArePngOfTheirPixels) {
    const std::string h = page_of_fixture("image.src");
    const std::vector<Element> imgs = tagged(h, "img");
    ASSERT_EQ(imgs.size(), 2u);
    // The RGB565 gradient at its view, 160 x 120 units; pixels widened by bit replication.
    EXPECT_EQ(imgs[0].attr("style"), "width:128px;height:96px");
    const Pixels gradient = decode(imgs[0].attr("src"));
    ASSERT_EQ(gradient.width, 16u);
    ASSERT_EQ(gradient.height, 12u);
    expect_pixel(gradient, 0, 0, 0x0000FF);
    expect_pixel(gradient, 15, 11, 0xF7E708);
    // The palette image at its pixel bounds, 8 x 8 units, its fourth colour transparent.
    EXPECT_EQ(imgs[1].attr("style"), "width:6.4px;height:6.4px");
    const Pixels palette = decode(imgs[1].attr("src"));
    ASSERT_EQ(palette.width, 8u);
    expect_pixel(palette, 0, 0, 0xEE0000);
    expect_pixel(palette, 2, 0, 0x00AA00);
    expect_pixel(palette, 4, 0, 0x0000FF);
    EXPECT_EQ(palette.at(6, 0)[3], 0);
    // The compressed one is a marked box.
    const std::vector<std::string> marks = class_texts(h, "unrendered");
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0], "imagenotrendered:compressedpixels,amethodnotdescribed");
    // In the figure, an SVG image stretched to its view.
    const std::vector<Element> images = tagged(h, "image");
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].attr("width") + "x" + images[0].attr("height"), "280x100");
    EXPECT_EQ(images[0].attr("preserveAspectRatio"), "none");
    EXPECT_EQ(decode(images[0].attr("href")).width, 16u);
}

// An image in a figure without a view takes its pixel bounds in its own units, whatever the
// figure's: here 100 pixels of 1 dot a centimetre in a figure of 9600 dots an inch, far more
// than a coordinate holds.
TEST(HtmlFigure, ImageBoundsInAFigureOfOtherUnits) {
    auto words = [](std::initializer_list<int> ws) {
        std::string s;
        for (const int w : ws) {
            s += static_cast<char>(w & 0xFF);
            s += static_cast<char>(w >> 8 & 0xFF);
        }
        return s;
    };
    std::string image =
        words({0, 0, 0, 0, 0, 0, 100, 1, 1,      1,   0, 1, 0x0B05, 0x0506, 0x0005, 0,
               0, 0, 0, 0, 0, 0, 0,   1, 0x1010, 200, 0, 0, 100,    1,      64,     0});
    image += std::string(200, '\x1F');
    const std::string tad = std::string("\xE3\xFF\x18\x00", 4) +
                            words({0, 0, 100, 100, 0, 0, 100, 100, -9600, -9600, 0, 0}) +
                            std::string("\xE5\xFF", 2) + words({static_cast<int>(image.size())}) +
                            image + std::string("\xE4\xFF\x00\x00", 4);
    StringOutput out;
    Writer w(out);
    html::page(reinterpret_cast<const unsigned char*>(tad.data()), tad.size(), {}, w);
    w.flush();
    EXPECT_EQ(parse_fault(out.bytes), "");
    const std::vector<Element> images = tagged(out.bytes, "image");
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].attr("width"), "377952.756");
    EXPECT_EQ(images[0].attr("height"), "3779.528");
}

TEST(HtmlFigure, VirtualObjectsAreFramedBoxes) {
    // Without an archive there is nowhere to link to.
    const std::string alone = page_of_fixture("links.src");
    EXPECT_EQ(tagged(alone, "a").size(), 0u);
    EXPECT_EQ(class_texts(alone, "vobj-name"),
              (std::vector<std::string>{"virtualobject1", "virtualobject2", "virtualobject3"}));
    std::vector<Element> boxes;
    for (const Element& e : elements(alone))
        if (e.has_class("vobj")) boxes.push_back(e);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].attr("style").rfind("width:219.2px;height:17.6px;", 0), 0u);
    EXPECT_NE(boxes[0].attr("style").find("border-color:#000000"), std::string::npos);
    EXPECT_NE(boxes[1].attr("style").find("border-color:#0000ff"), std::string::npos);
    EXPECT_NE(boxes[1].attr("style").find("color:#ee0000"), std::string::npos);
    // A closed box is its title: the name's colour on the title's background.
    EXPECT_NE(boxes[0].attr("style").find("background-color:#ffff99;color:#000000"),
              std::string::npos);
    EXPECT_NE(boxes[1].attr("style").find("background-color:transparent;color:#ee0000"),
              std::string::npos);
    // A name in the colour of its background is shown in the one that stands out.
    std::string black = std::string("\xE6\xFF\x1E\x00", 4) + std::string(12, '\0');
    for (int c = 0; c < 4; c++) black += std::string("\x00\x00\x00\x10", 4);
    black += std::string(2, '\0');
    StringOutput out;
    Writer w(out);
    html::page(reinterpret_cast<const unsigned char*>(black.data()), black.size(), {}, w);
    w.flush();
    EXPECT_NE(out.bytes.find("background-color:#000000;color:#ffffff"), std::string::npos);

    html::Options o;
    std::vector<std::size_t> asked;
    o.link = [&asked](std::size_t index, html::Link& l) {
        asked.push_back(index);
        if (index == 1) return false;
        l.href = "../0" + std::to_string(index + 1) + "-OBJ/index.html";
        l.name = "対象" + std::to_string(index);
        return true;
    };
    const std::string linked = page_of_fixture("links.src", o);
    EXPECT_EQ(asked, (std::vector<std::size_t>{0, 1, 2}));
    const std::vector<Element> a = tagged(linked, "a");
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0].attr("href"), "../01-OBJ/index.html");
    EXPECT_EQ(a[1].attr("href"), "../03-OBJ/index.html");
    EXPECT_EQ(class_texts(linked, "vobj-name"),
              (std::vector<std::string>{"対象0", "virtualobject2", "対象2"}));
}
