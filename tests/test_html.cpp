// The HTML view: the page keeps every character of the text view, is well formed and escaped,
// marks what it adds with classes, and follows the TAD units, pages and fusen.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <regex>

#include "html/csp.h"
#include "html/html.h"
#include "src/stream.h"
#include "src/writer.h"
#include "tad/views.h"
#include "tests/support/expect.h"
#include "tests/support/fixture.h"
#include "tests/support/harness.h"
#include "tests/support/html_check.h"

using namespace morvel;

namespace {

// A source of the repository (tests/html/NAME or examples/NAME) assembled.
std::string fixture(const std::string& path) {
    return assemble_text(repo_file(path)).out;
}

struct Page {
    std::string html;
    dump::Result r;
};

Page page_of(const std::string& tad, const html::Options& options = {}) {
    StringOutput out;
    Writer w(out);
    Page p;
    p.r = html::page(reinterpret_cast<const unsigned char*>(tad.data()), tad.size(), options, w);
    w.flush();
    p.html = out.bytes;
    return p;
}

std::string text_of(const std::string& tad) {
    StringOutput out;
    Writer w(out);
    dump::text(reinterpret_cast<const unsigned char*>(tad.data()), tad.size(), w, true);
    w.flush();
    return out.bytes;
}

// The page is well formed, and its document text is the text view's.
void expect_sound(const std::string& tad, const std::string& what) {
    const Page p = page_of(tad);
    EXPECT_EQ(parse_fault(p.html), "") << what;
    EXPECT_EQ(document_text(p.html), comparable_text(text_of(tad))) << what;
}

std::vector<Element> with_class(const std::string& html, const std::string& cls) {
    std::vector<Element> out;
    for (const Element& e : elements(html))
        if (e.has_class(cls)) out.push_back(e);
    return out;
}

std::string text_block(int h_unit, int v_unit) {
    return segment(0xE1, {0, 0, 0, 0, 0, 0, 0, 0, static_cast<unsigned>(h_unit & 0xFFFF),
                          static_cast<unsigned>(v_unit & 0xFFFF), 0x21, 0});
}

std::string paper(unsigned length, unsigned width, unsigned margin) {
    return segment(0xA0, {length, width, margin, margin, margin, margin}, 0, 0);
}

std::string fusen(int id, int sub, int attr, const std::vector<unsigned>& words = {}) {
    return segment(id, words, attr, sub);
}

int count(const std::string& s, const std::string& what) {
    int n = 0;
    for (std::size_t i = s.find(what); i != std::string::npos; i = s.find(what, i + 1)) n++;
    return n;
}

const char* const kFixtures[] = {
    "tests/html/text.src", "tests/html/figure.src", "tests/html/image.src", "tests/html/links.src",
    "examples/hello.src",  "examples/segments.src", "examples/mistakes.src"};

} // namespace

TEST(HtmlPage, KeepsTheTextOfEveryFixture) {
    for (const char* name : kFixtures) {
        const std::string tad = fixture(name);
        ASSERT_FALSE(tad.empty()) << name;
        expect_sound(tad, name);
        StringOutput ignored;
        Writer w(ignored);
        MemoryInput in(tad);
        EXPECT_EQ(page_of(tad).r.unmapped, dump::text(in, {}, w).unmapped) << name;
    }
}

TEST(HtmlPage, IsOneStandalonePage) {
    html::Options o;
    o.title = "a<b>&\"c\".tad";
    const std::string h = page_of(fixture("examples/hello.src"), o).html;
    EXPECT_EQ(h.rfind("<!DOCTYPE html>\n<html lang=\"ja\">", 0), 0u);
    EXPECT_NE(h.find("<meta charset=\"utf-8\">"), std::string::npos);
    EXPECT_NE(h.find("<title>a&lt;b&gt;&amp;\"c\".tad</title>"), std::string::npos);
    EXPECT_EQ(with_class(h, "page").size(), 1u);
    // Nothing to fetch, and one script, which the policy first in the head names by its hash.
    for (const char* outside : {"<link", "http:", "https:", "@import", "@font-face"})
        EXPECT_EQ(h.find(outside), std::string::npos) << outside;
    EXPECT_EQ(count(h, "<script"), 1);
    EXPECT_NE(h.find(std::string("<script>") + html::page_script() + "</script>\n</body>"),
              std::string::npos);
    EXPECT_NE(h.find("<head>" + html::csp_meta() + "\n<meta charset"), std::string::npos);
    const std::string csp = html::csp_meta();
    const std::size_t script = csp.find("script-src 'sha256-");
    ASSERT_NE(script, std::string::npos) << csp;
    EXPECT_EQ(csp.substr(script, csp.find(';', script) - script).find("unsafe"), std::string::npos);
    // Four paragraphs, every code with a character.
    EXPECT_EQ(with_class(h, "par").size(), 4u);
    EXPECT_EQ(with_class(h, "nomap").size(), 0u);
}

// A code without a character (0x0021, a language code written as one) shows as 〓 with its code
// in the tooltip.
TEST(HtmlPage, UnmappedCodeIsMarked) {
    const std::string h =
        page_of(text_block(-120, -120) + le16(0x0021) + le16(0x2422) + segment(0xE2, {})).html;
    const std::vector<Element> nomap = with_class(h, "nomap");
    ASSERT_EQ(nomap.size(), 1u);
    EXPECT_EQ(nomap[0].attr("title"), "plane 1, code 0x0021");
}

// One coordinate unit is 96/dpi px; positive units are dots per centimetre; 0 inherits, and a
// stream without a block is at 120 dpi like every real document.
TEST(HtmlPage, PageSizeFollowsTheUnits) {
    struct Case {
        int units;
        const char* width;
        const char* height;
    } cases[] = {
        {-120, "793.6px", "1122.4px"},   {-96, "992px", "1403px"},   {-240, "396.8px", "561.2px"},
        {40, "937.323px", "1325.669px"}, {0, "793.6px", "1122.4px"},
    };
    for (const Case& c : cases) {
        const std::string tad = text_block(c.units, c.units) + paper(1403, 992, 0) +
                                code_bytes("本文") + segment(0xE2, {});
        const std::vector<Element> pages = with_class(page_of(tad).html, "page");
        ASSERT_EQ(pages.size(), 1u) << c.units;
        const std::string style = pages[0].attr("style");
        EXPECT_NE(style.find(std::string("width:") + c.width), std::string::npos) << style;
        EXPECT_NE(style.find(std::string("min-height:") + c.height), std::string::npos) << style;
    }
    // Margins from the margin fusen, the gutter on the binding side.
    const std::string left = text_block(-96, -96) + paper(1403, 992, 10) +
                             fusen(0xA0, 1, 0, {20, 30, 40, 50}) + code_bytes("本");
    EXPECT_NE(page_of(left).html.find("padding:20px 50px 30px 40px"), std::string::npos);
    const std::string right = text_block(-96, -96) + fusen(0xA0, 0, 2, {1403, 992, 0, 0, 0, 0}) +
                              fusen(0xA0, 1, 0, {20, 30, 40, 50}) + code_bytes("本");
    EXPECT_NE(page_of(right).html.find("padding:20px 40px 30px 50px"), std::string::npos);
}

TEST(HtmlPage, BreaksPagesWhereTheDocumentSays) {
    const std::string start = text_block(-120, -120);
    const std::string one_column = fusen(0xA0, 2, 1, {24});
    const std::string two_columns = fusen(0xA0, 2, 2, {24});
    struct Case {
        const char* what;
        std::string tad;
        std::size_t pages;
    } cases[] = {
        {"no break: a long text is one page", start + code_bytes("長い文。長い文。長い文。"), 1},
        {"a page break code", start + code_bytes("一") + le16(0x0C) + code_bytes("二"), 2},
        {"a page break first", start + le16(0x0C) + code_bytes("二"), 2},
        {"two page breaks", start + code_bytes("一") + le16(0x0C) + le16(0x0C) + code_bytes("三"),
         3},
        {"a page break last", start + code_bytes("一") + le16(0x0C), 1},
        {"a column break in one column",
         start + one_column + code_bytes("一") + le16(0x0B) + code_bytes("二"), 2},
        {"a column break in two columns",
         start + two_columns + code_bytes("一") + le16(0x0B) + code_bytes("二"), 1},
        {"break if the page count is odd",
         start + code_bytes("一") + fusen(0xA0, 7, 1) + code_bytes("二"), 2},
        {"break if the page count is even",
         start + code_bytes("一") + fusen(0xA0, 7, 0) + code_bytes("二"), 1},
        {"break on the space left",
         start + code_bytes("一") + fusen(0xA0, 7, 2, {0x8010}) + code_bytes("二"), 1},
        {"no text at all", "", 1},
    };
    for (const Case& c : cases) {
        const Page p = page_of(c.tad);
        EXPECT_EQ(with_class(p.html, "page").size(), c.pages) << c.what;
        EXPECT_EQ(parse_fault(p.html), "") << c.what;
    }
    // For the page script: the box a conditional break began says so, a break on the space left
    // is a mark with its length in px (16 units of 0.8 px), and the first box has its number.
    const std::string odd = page_of(start + code_bytes("一") + fusen(0xA0, 7, 1) +
                                    code_bytes("二") + fusen(0xA0, 7, 2, {0x8010}))
                                .html;
    const std::vector<Element> boxes = with_class(odd, "page");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].attr("data-number"), "1");
    EXPECT_EQ(boxes[1].attr("data-cbreak"), "1");
    const std::vector<Element> marks = with_class(odd, "cbreak");
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].attr("data-if"), "2");
    EXPECT_EQ(marks[0].attr("data-space"), "12.8");
    // A paragraph cut by a page break goes on as a continuation, without its first-line indent.
    const std::string indent = fusen(0xA1, 2, 0, {0, 0, 0, 0, 20, 0});
    const std::string h =
        page_of(start + indent + code_bytes("一") + le16(0x0C) + code_bytes("二")).html;
    ASSERT_EQ(with_class(h, "cont").size(), 1u);
    EXPECT_EQ(with_class(h, "cont")[0].attr("style").find("text-indent"), std::string::npos);
    EXPECT_NE(with_class(h, "par")[0].attr("style").find("text-indent:16px"), std::string::npos);
}

// The line pitch comes from the line-spacing fusen alone (default 1.75); words 1 and 2 of the
// tab and the field format are the spaces before and after a paragraph, a ratio of its character
// size (7.68 px at 120 dpi) or units (0.8 px), above the paragraph that follows.
TEST(HtmlPage, ParagraphSpacing) {
    struct Case {
        const char* what;
        std::string rulers;
        const char* line_height; // nullptr: the page's own
        double space;            // px above the second paragraph
    } cases[] = {
        {"no ruler", "", nullptr, 0},
        {"tab format 3/4 before", fusen(0xA1, 2, 0, {0x0304, 0, 0, 0, 0, 0}), nullptr, 5.76},
        {"tab format 1/2 after", fusen(0xA1, 2, 0, {0, 0x0102, 0, 0, 0, 0}), nullptr, 3.84},
        {"tab format, absolute", fusen(0xA1, 2, 0, {0x800A, 0x8005, 0, 0, 0, 0}), nullptr, 12},
        {"field format", fusen(0xA1, 3, 0, {0x0304, 0x0104, 0, 0}), nullptr, 7.68},
        {"line spacing 1/4", fusen(0xA1, 0, 1, {0x0104}), "line-height:1.25", 0},
        {"line spacing 1/4, tab format 3/4",
         fusen(0xA1, 0, 1, {0x0104}) + fusen(0xA1, 2, 0, {0x0304, 0, 0, 0, 0, 0}),
         "line-height:1.25", 5.76},
    };
    for (const Case& c : cases) {
        const std::string h = page_of(text_block(-120, -120) + c.rulers + code_bytes("一") +
                                      le16(0x0A) + code_bytes("二"))
                                  .html;
        const std::vector<Element> pars = with_class(h, "par");
        ASSERT_EQ(pars.size(), 2u) << c.what;
        for (const Element& p : pars) {
            const std::string style = p.attr("style");
            if (c.line_height == nullptr) {
                EXPECT_EQ(style.find("line-height"), std::string::npos) << c.what << ": " << style;
            } else {
                EXPECT_NE(style.find(c.line_height), std::string::npos) << c.what << ": " << style;
            }
        }
        EXPECT_EQ(pars[0].attr("style").find("margin-top"), std::string::npos) << c.what;
        const std::string second = pars[1].attr("style");
        const std::size_t at = second.find("margin-top:");
        if (c.space == 0) {
            EXPECT_EQ(at, std::string::npos) << c.what << ": " << second;
        } else {
            ASSERT_NE(at, std::string::npos) << c.what << ": " << second;
            EXPECT_NEAR(std::stod(second.substr(at + 11)), c.space, 1e-9) << c.what;
        }
    }
}

// Full-width forms of ASCII in a proportional font (the default) are drawn as ASCII; in a fixed
// pitch font they stay, as do the ideographic space and the minus sign of JIS X 0208. The text
// view with latin_ascii maps the same.
TEST(HtmlPage, LatinInAProportionalFontIsAscii) {
    const std::string text = "ＴＡＤ　ｉｓ　２−ｗａｙ！−〜";
    struct Case {
        const char* what;
        std::string font;
        const char* shown;
    } cases[] = {
        {"no font type", "", "TAD　is　2−way!−〜"},
        {"proportional", fusen(0xA2, 1, 0, {0x8028}), "TAD　is　2−way!−〜"},
        {"fixed pitch", fusen(0xA2, 1, 0, {0x0000}), "ＴＡＤ　ｉｓ　２−ｗａｙ！−〜"},
    };
    for (const Case& c : cases) {
        const std::string tad = text_block(-120, -120) + c.font + code_bytes(text);
        const Page p = page_of(tad);
        std::string shown = document_text(p.html);
        EXPECT_EQ(shown, comparable_text(c.shown)) << c.what;
        EXPECT_EQ(shown, comparable_text(text_of(tad))) << c.what;
    }
}

// text.src: overlay 0 (a centred footer with the page number after a fill line) on every page,
// overlay 1 (a header with the page count) on odd pages only: on page 2 it is there hidden, for
// the script to show on the pages that become odd.
TEST(HtmlPage, RepeatsOverlaysOnEveryPage) {
    const std::string h = page_of(fixture("tests/html/text.src")).html;
    EXPECT_EQ(with_class(h, "page").size(), 3u);
    EXPECT_EQ(class_texts(h, "overlay"),
              (std::vector<std::string>{"−1−", "見本文書", "−2−", "見本文書", "−3−", "見本文書"}));
    std::vector<std::string> on;
    std::vector<bool> hidden;
    for (const Element& o : with_class(h, "overlay")) {
        EXPECT_TRUE(o.has_class("add"));
        on.push_back(o.attr("data-on"));
        hidden.push_back(std::any_of(o.attrs.begin(), o.attrs.end(),
                                     [](const auto& a) { return a.first == "hidden"; }));
    }
    EXPECT_EQ(hidden, (std::vector<bool>{false, false, false, true, false, false}));
    EXPECT_EQ(on, (std::vector<std::string>{"", "odd", "", "odd", "", "odd"}));
}

// A page bomb: sixteen overlays and thousands of page breaks. What the overlays and their marks
// add stays within 1 MiB and 16 bytes per byte of input; an overlay's image is the same on
// every page.
TEST(HtmlPage, OverlaysStayWithinTheirBound) {
    auto words_of = [](const std::string& bytes) {
        std::vector<unsigned> w;
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
            w.push_back(static_cast<unsigned char>(bytes[i]) |
                        static_cast<unsigned char>(bytes[i + 1]) << 8);
        return w;
    };
    std::string body;
    for (int i = 0; i < 500; i++) body += code_bytes("頭");
    std::string overlays;
    for (int n = 0; n < 16; n++) overlays += fusen(0xA0, 3, n, words_of(body));
    std::string breaks;
    for (int i = 0; i < 5000; i++) breaks += code_bytes("字") + le16(0x0C);
    const std::string bomb = text_block(-120, -120) + overlays + breaks;
    const std::string plain = text_block(-120, -120) + breaks;
    const Page p = page_of(bomb), q = page_of(plain);
    EXPECT_EQ(parse_fault(p.html), "");
    ASSERT_GT(p.html.size(), q.html.size());
    EXPECT_LE(p.html.size() - q.html.size(), (1u << 20) + 16 * bomb.size() + 1024);
    // Some pages have their overlays, the rest one mark for each page, then one for all.
    EXPECT_GT(count(p.html, "class=\"add overlay\""), 16);
    const int marks = count(p.html, "class=\"add unrendered overlay\"");
    EXPECT_GE(marks, 1);
    EXPECT_LT(marks, 5000);
    EXPECT_EQ(count(p.html, "the pages after it"), 1);

    // The first image of image.src as the body of an overlay: the same data on every page.
    const std::string images = fixture("tests/html/image.src");
    const std::size_t at = images.find("\xE5\xFF");
    ASSERT_NE(at, std::string::npos);
    const std::size_t length = static_cast<unsigned char>(images[at + 2]) |
                               static_cast<unsigned char>(images[at + 3]) << 8;
    ASSERT_NE(length, 0xFFFFu);
    const std::string overlay = fusen(0xA0, 3, 0, words_of(images.substr(at, 4 + length)));
    const std::string three = code_bytes("一") + le16(0x0C) + code_bytes("二") + le16(0x0C);
    const std::string h = page_of(text_block(-120, -120) + overlay + three + code_bytes("三")).html;
    const std::vector<Element> shown = with_class(h, "image");
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_NE(shown[0].attr("src"), "");
    for (const Element& e : shown) EXPECT_EQ(e.attr("src"), shown[0].attr("src"));
}

// Mesh is drawn as its cell repeated: a checkerboard (pattern 0), vertical or horizontal lines,
// its ink stronger with the density.
TEST(HtmlPage, MeshIsAPattern) {
    struct Case {
        unsigned attr;
        const char* css;
    } cases[] = {
        {0x20, "background-image:repeating-conic-gradient(rgba(0,0,0,0.6) 0 25%,transparent 0 "
               "50%);background-size:2px 2px"},
        {0x41, "background-image:repeating-linear-gradient(90deg,rgba(0,0,0,0.2) 0 1px,"
               "transparent 1px 4px)"},
        {0x32, "background-image:repeating-linear-gradient(0deg,rgba(0,0,0,0.8) 0 1px,"
               "transparent 1px 2px)"},
    };
    for (const Case& c : cases) {
        const std::string h = page_of(text_block(-120, -120) + fusen(0xA5, 0x0E, c.attr) +
                                      code_bytes("網") + fusen(0xA5, 0x0F, 0))
                                  .html;
        EXPECT_NE(h.find(c.css), std::string::npos) << std::hex << c.attr << "\n" << h;
    }
}

TEST(HtmlPage, AdditionsCarryTheirClasses) {
    html::Options o;
    o.own_name = "見本";
    o.has_date = true;
    o.date = 1767225600; // 2026-01-01 00:00 UTC
    const std::string h = page_of(fixture("tests/html/text.src"), o).html;
    EXPECT_EQ(class_texts(h, "ruby"), (std::vector<std::string>{"めんどう", "よみ"}));
    for (const Element& e : with_class(h, "ruby")) EXPECT_TRUE(e.has_class("add"));
    // In document order: the footer and header of page 1, the variables of the text, then the
    // footers and headers of pages 2 (hidden there) and 3. The page count comes from the style
    // sheet at the end, which knows it.
    EXPECT_EQ(class_texts(h, "var"),
              (std::vector<std::string>{"1", "", "見本", "26", "令和", "1", "01", "jan", "JAN", "1",
                                        "01", "1", "", "2", "", "3", ""}));
    EXPECT_EQ(class_texts(h, "unrendered"), (std::vector<std::string>{"[variable999]"}));
    EXPECT_EQ(count(h, "class=\"add var tp250\""), 4);
    EXPECT_NE(h.find(".tp250::before{content:\"3\"}"), std::string::npos);
    EXPECT_EQ(with_class(h, "lead").size(), 1u);
    EXPECT_EQ(with_class(h, "rest").size(), 1u);
    EXPECT_EQ(with_class(h, "noprint").size(), 1u);
}

// Characters from the Unicode plane (language 0xFE30), font names, titles and link names are
// escaped wherever they go.
TEST(HtmlPage, EscapesEverything) {
    // ASCII through the Unicode plane: the zone-linear index of a character is its code point.
    auto unicode = [](const std::string& ascii) {
        std::vector<unsigned> out;
        for (const char c : ascii) {
            const int linear = static_cast<unsigned char>(c);
            out.push_back(static_cast<unsigned>((0x21 + linear / 94) << 8 | (0x21 + linear % 94)));
        }
        return out;
    };
    std::string text = le16(0xFE30);
    for (const unsigned c : unicode("<script>&\"'</p>")) text += le16(c);
    std::vector<unsigned> name = {0, 0xFE30};
    for (const unsigned c : unicode("\";}<")) name.push_back(c);
    const std::string tad = text_block(-120, -120) + fusen(0xA2, 0, 0, name) + text + le16(0xFE21) +
                            segment(0xE6, std::vector<unsigned>(15, 0));
    html::Options o;
    o.link = [](std::size_t, html::Link& l) {
        l.href = "../01-%3C%22%3E/index.html";
        l.name = "<\"名前\">&";
        return true;
    };
    const Page p = page_of(tad, o);
    EXPECT_EQ(parse_fault(p.html), "");
    EXPECT_EQ(document_text(p.html), "<script>&\"'</p>");
    EXPECT_EQ(count(p.html, "<script"), 1); // the page's own
    EXPECT_NE(p.html.find("&lt;script&gt;&amp;\"'&lt;/p&gt;"), std::string::npos);
    EXPECT_NE(p.html.find("&lt;\"名前\"&gt;&amp;"), std::string::npos);
    EXPECT_NE(p.html.find("font-family:&quot;\\22 \\3b \\7d \\3c &quot;,serif"), std::string::npos);
    const std::vector<Element> links = with_class(p.html, "vobj");
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].tag, "a");
    EXPECT_EQ(links[0].attr("href"), "../01-%3C%22%3E/index.html");
}

// Font sizes: selector 2 as twentieths of a coordinate unit of the text block (the default 9.6
// units at 120 dpi is the page's size and not written), selector 1 as twentieths of a
// millimetre; the others leave the size.
TEST(HtmlPage, FontSizesInCoordinateUnits) {
    struct Case {
        int dpi;
        unsigned raw;
        const char* css; // nullptr: no font-size of its own
    } cases[] = {
        {120, 0x80C0, nullptr},
        {120, 0x8180, "font-size:15.36px"},
        {120, 0x8300, "font-size:30.72px"},
        {96, 0x8300, "font-size:38.4px"},
        {96, 0x80C0, "font-size:9.6px"},
        {120, 0x4000 | 200, "font-size:37.795px"},
        {120, 0x0100, nullptr},
        {120, 0xC100, nullptr},
        {120, 0x8000, nullptr},
    };
    for (const Case& c : cases) {
        const std::string tad =
            text_block(-c.dpi, -c.dpi) + fusen(0xA2, 2, 0, {c.raw}) + code_bytes("字");
        const std::string h = page_of(tad).html;
        const std::size_t at = h.find("font-size:", h.find("<section"));
        if (c.css == nullptr) {
            EXPECT_EQ(at, std::string::npos) << std::hex << c.raw;
        } else {
            EXPECT_EQ(h.compare(at, std::strlen(c.css), c.css), 0) << std::hex << c.raw << h;
        }
    }
}

// Streams no reader would write still give a well-formed page that keeps the text.
TEST(HtmlPage, SurvivesAwkwardStreams) {
    std::string deep;
    for (int i = 0; i < 5000; i++)
        deep += segment(i % 2 ? 0xE1 : 0xE3, std::vector<unsigned>(12, 0)) + code_bytes("字");
    std::string overlays = text_block(-120, -120);
    for (int i = 0; i < 16; i++) overlays += fusen(0xA0, 3, i, {0x2422, 0x2424});
    for (int i = 0; i < 2000; i++) overlays += le16(0x0C);
    struct Case {
        const char* what;
        std::string tad;
    } cases[] = {
        {"deeply nested blocks", deep},
        {"ends without starts", segment(0xE2, {}) + segment(0xE4, {}) + code_bytes("字")},
        {"figure elements in a text",
         text_block(-120, -120) + fusen(0xB0, 0, 0, {1, 1, 0, 0, 0, 0, 10, 10}) + code_bytes("後")},
        {"text in a figure", segment(0xE3, std::vector<unsigned>(12, 0)) + code_bytes("中") +
                                 fusen(0xA2, 2, 0, {0x8180}) + code_bytes("大")},
        {"a cut segment", text_block(-120, -120) + code_bytes("字") +
                              "\xE5\xFF\x40\x00"
                              "abc"},
        {"an odd byte", code_bytes("字") + "A"},
        {"many pages with overlays", overlays},
        {"a ruby over a paragraph end",
         fusen(0xA4, 6, 0, {0x2422}) + code_bytes("字") + le16(0x0A) + code_bytes("次")},
        {"a line-start move and a figure", code_bytes("一") + fusen(0xA1, 5, 0) +
                                               segment(0xE3, std::vector<unsigned>(12, 0)) +
                                               segment(0xE4, {}) + code_bytes("二")},
    };
    for (const Case& c : cases) expect_sound(c.tad, c.what);
    // Nesting stays bounded: the deep stream's page is not thousands of elements deep.
    const std::string h = page_of(deep).html;
    EXPECT_LT(count(h, "<svg"), 30) << "svg elements";

    std::mt19937 rng(15);
    auto engine = [&rng] { return static_cast<unsigned>(rng()); };
    for (int round = 0; round < 2000; round++) {
        std::string tad;
        for (int n = static_cast<int>(engine() % 8); n > 0; n--) {
            switch (engine() % 4) {
            case 0:
                tad += le16(0xFF80 + engine() % 0x80) + le16(engine() % 40);
                break;
            case 1:
                tad += code_bytes("字") + le16(engine() % 16);
                break;
            case 2:
                tad += le16(0xFE00 | (engine() % 256));
                break;
            default:
                for (int k = static_cast<int>(engine() % 30); k > 0; k--)
                    tad += static_cast<char>(engine());
            }
        }
        expect_sound(tad, "random stream " + std::to_string(round));
    }
}
