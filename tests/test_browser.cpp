// taddump --html checked in a real browser: Debian's headless Chromium loads each page, its DOM
// holds the document's text exactly as taddump --text gives it (the additions left out), every
// element stands where the page put it when no script runs, and once the page script has laid
// the text onto pages every box has the paper's size, with its overlays and numbers, printing
// gives as many sheets, and no other script runs; its screenshot shows a page box that is not
// blank; a packed archive unpacked with its pages is a site whose every link Chromium follows
// to a page, and whose opened virtual objects show the objects they link to.
//
// Chromium is found as $MORVEL_CHROMIUM or as chromium on PATH. Without it the tests skip
// themselves, except under CI (CI=true), where they fail.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include <nlohmann/json.hpp>

#include "tests/support/bpk.h"
#include "tests/support/commands.h"
#include "tests/support/fixture.h"
#include "tests/support/harness.h"
#include "tests/support/html_check.h"
#include "tests/support/png_read.h"
#include "tests/support/privilege.h"

namespace {

std::string find_chromium() {
    if (const char* set = std::getenv("MORVEL_CHROMIUM"); set != nullptr && *set != '\0')
        return set;
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path != nullptr ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        const std::string candidate = (dir.empty() ? "." : dir) + "/chromium";
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

#define REQUIRE_CHROMIUM(chromium)                                                                 \
    const std::string chromium = find_chromium();                                                  \
    if (chromium.empty()) {                                                                        \
        if (under_ci()) FAIL() << "Chromium not found (MORVEL_CHROMIUM or chromium on PATH)";      \
        GTEST_SKIP() << "Chromium not found (MORVEL_CHROMIUM or chromium on PATH)";                \
    }

// One headless run on a fresh profile, stopped after two minutes; nothing fetched, nothing
// kept, and /tmp rather than a container's small /dev/shm.
CliResult browse(const TempDir& dir, const std::string& chromium,
                 const std::vector<std::string>& what) {
    static int runs = 0;
    const std::string profile = dir.file("profile-" + std::to_string(runs++));
    std::vector<std::string> args = {"120", chromium, "--headless", "--user-data-dir=" + profile,
                                     "--disable-gpu", "--disable-background-networking",
                                     "--disable-component-update", "--disable-sync",
                                     "--no-first-run", "--disable-quic", "--disable-dev-shm-usage",
                                     "--hide-scrollbars", "--force-device-scale-factor=1",
                                     // Time to run the page script, which waits for the fonts.
                                     "--virtual-time-budget=20000"};
    if (geteuid() == 0) args.push_back("--no-sandbox");
    args.insert(args.end(), what.begin(), what.end());
    return run_in(dir, "/usr/bin/timeout", args, {.locale = "C.UTF-8"});
}

std::string file_url(const std::string& path) {
    return "file://" + std::filesystem::absolute(path).string();
}

struct Rendered {
    std::string html, text, dom;
};

// The source assembled, its page and its text by taddump, and the page's DOM by Chromium, after
// the page script has run or (scripts false) as without scripts: its policy then lets none run.
Rendered render(const TempDir& dir, const std::string& chromium, const std::string& source,
                bool scripts = true) {
    const std::string name = std::filesystem::path(source).stem().string();
    dir.write(name + ".src", repo_file(source));
    run_in(dir, kMorvel, {name + ".src", name + ".tad"});
    Rendered r;
    const CliResult page = run_in(dir, kTaddump, {"--html", name + ".tad"}, {.locale = "C.UTF-8"});
    EXPECT_NE(page.status, 1) << page.err;
    r.html = page.out;
    dir.write(name + ".html", r.html);
    r.text =
        run_in(dir, kTaddump, {"--text", "--latin=ascii", name + ".tad"}, {.locale = "C.UTF-8"})
            .out;
    std::string shown = name + ".html";
    if (!scripts) {
        std::string quiet = r.html;
        const std::size_t at = quiet.find("script-src 'sha256-");
        if (at != std::string::npos)
            quiet.replace(at, quiet.find(';', at) - at, "script-src 'none'");
        shown = name + "-noscript.html";
        dir.write(shown, quiet);
    }
    const CliResult dom = browse(dir, chromium, {"--dump-dom", file_url(dir.file(shown))});
    EXPECT_EQ(dom.status, 0) << dom.err;
    r.dom = dom.out;
    return r;
}

Pixels screenshot(const TempDir& dir, const std::string& chromium, const std::string& html,
                  unsigned width, unsigned height) {
    const std::string png = dir.file("shot.png");
    const CliResult r =
        browse(dir, chromium,
               {"--window-size=" + std::to_string(width) + "," + std::to_string(height),
                "--screenshot=" + png, file_url(html)});
    EXPECT_EQ(r.status, 0) << r.err;
    Pixels s;
    std::string why;
    if (!decode_png(read_file(png), &s, &why))
        ADD_FAILURE() << "no screenshot: " << why << "\n" << r.err;
    return s;
}

// The page box: the pixels that differ from the window's background (the page's style sheet
// paints it #d4d4d4 and the page white).
struct Box {
    unsigned left = 0, top = 0, right = 0, bottom = 0; // right and bottom exclusive
    unsigned width() const { return right - left; }
    unsigned height() const { return bottom - top; }
};

Box page_box(const Pixels& s) {
    Box b{s.width, s.height, 0, 0};
    for (unsigned y = 0; y < s.height; y++) {
        for (unsigned x = 0; x < s.width; x++) {
            if (s.rgb(x, y) == 0xD4D4D4) continue;
            b.left = std::min(b.left, x);
            b.top = std::min(b.top, y);
            b.right = std::max(b.right, x + 1);
            b.bottom = std::max(b.bottom, y + 1);
        }
    }
    return b;
}

unsigned inked(const Pixels& s, const Box& b) {
    unsigned n = 0;
    for (unsigned y = b.top; y < b.bottom; y++)
        for (unsigned x = b.left; x < b.right; x++) n += s.rgb(x, y) != 0xFFFFFF;
    return n;
}

std::vector<std::string> tags(const std::string& html) {
    std::vector<std::string> out;
    for (const Element& e : elements(html)) out.push_back(e.tag);
    return out;
}

const char* const kSources[] = {"examples/hello.src",    "examples/segments.src",
                                "examples/mistakes.src", "tests/html/text.src",
                                "tests/html/figure.src", "tests/html/image.src",
                                "tests/html/links.src",  "tests/html/pages.src"};

} // namespace

TEST(Browser, DomKeepsTheTextAndTheStructure) {
    REQUIRE_CHROMIUM(chromium);
    for (const char* source : kSources) {
        TempDir dir;
        const Rendered r = render(dir, chromium, source, false);
        ASSERT_FALSE(r.dom.empty()) << source;
        EXPECT_EQ(document_text(r.dom), comparable_text(r.text)) << source;
        // The parser put every element where the page wrote it: the same elements in the
        // same order (the browser's serialisation adds none for these pages).
        EXPECT_EQ(tags(r.dom), tags(r.html)) << source;
        // The page script moves the text onto pages and keeps every character once.
        const Rendered paged = render(dir, chromium, source);
        EXPECT_NE(paged.dom.find("data-pages=\""), std::string::npos) << source;
        EXPECT_EQ(document_text(paged.dom), comparable_text(r.text)) << source;
    }
}

// The first page box of every fixture shows something and, once the script has laid the text
// onto pages, has the paper's size (A4 at 120 dpi: 992 x 1403 units, 793.6 x 1122.4 px); the
// window shows that box alone.
TEST(Browser, PagesAreDrawnToTheirPaper) {
    REQUIRE_CHROMIUM(chromium);
    for (const char* source : kSources) {
        TempDir dir;
        const Rendered r = render(dir, chromium, source);
        const std::string name = std::filesystem::path(source).stem().string();
        const Pixels s = screenshot(dir, chromium, dir.file(name + ".html"), 900, 1150);
        ASSERT_GT(s.width, 0u) << source;
        const Box b = page_box(s);
        ASSERT_LT(b.left, b.right) << source << ": no page box";
        EXPECT_GT(inked(s, b), 200u) << source << ": a blank page";
        EXPECT_NEAR(b.width(), 793.6, 1.0) << source;
        EXPECT_NEAR(b.height(), 1122.4, 1.0) << source;
        EXPECT_NEAR(static_cast<double>(b.width()) / b.height(), 992.0 / 1403.0, 0.002) << source;
    }
}

namespace {

// A file URL of an absolute path, each byte outside the unreserved set and "/" as %XX.
std::string file_url_encoded(const std::string& path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (const char ch : path) {
        const auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            url += ch;
        } else {
            url += '%';
            url += kHex[c >> 4];
            url += kHex[c & 15];
        }
    }
    return url;
}

std::string title_of(const std::string& dom) {
    const std::size_t start = dom.find("<title>"), end = dom.find("</title>");
    if (start == std::string::npos || end == std::string::npos) return {};
    return dom.substr(start + 7, end - start - 7);
}

} // namespace

// A packed archive unpacked as a site: Chromium follows every link from the index, each leads
// to the page of an object, and each object's page holds the text of its records.
TEST(Browser, ArchiveLinksLeadToPages) {
    REQUIRE_CHROMIUM(chromium);
    TempDir dir;
    dir.write("a.bpk", bpk_file(bpk_image(bpk_sample()), BpkMethod::stored));
    const CliResult made = run_in(dir, kTaddump, {"--html", "--unpack", "site", "a.bpk"});
    ASSERT_EQ(made.status, 0) << made.err;
    const std::string root = std::filesystem::absolute(dir.file("site")).string();

    std::vector<std::string> queue = {root + "/index.html"}, seen = queue;
    int links = 0;
    while (!queue.empty()) {
        const std::string page = queue.back();
        queue.pop_back();
        const std::string folder = std::filesystem::path(page).parent_path().string();
        const CliResult dom = browse(dir, chromium, {"--dump-dom", file_url_encoded(page)});
        ASSERT_EQ(dom.status, 0) << page << "\n" << dom.err;
        ASSERT_FALSE(title_of(dom.out).empty()) << page << ": not loaded\n" << dom.out;
        if (folder != root) {
            // An object's page: the text of its TAD records, as taddump --text gives it.
            std::string text;
            for (const auto& e : std::filesystem::directory_iterator(folder))
                if (e.path().extension() == ".tad")
                    text +=
                        run_in(dir, kTaddump, {"--text", "--latin=ascii", e.path().string()}).out;
            EXPECT_EQ(document_text(dom.out), comparable_text(text)) << page;
        }
        for (const Element& e : elements(dom.out)) {
            const std::string href = e.attr("href");
            if (e.tag != "a" || href.empty()) continue;
            links++;
            const std::string target = link_target(root, folder, href);
            ASSERT_FALSE(target.empty()) << page << ": " << href << " leads out of the site";
            ASSERT_TRUE(std::filesystem::is_regular_file(target)) << page << ": " << href;
            if (std::filesystem::path(target).extension() != ".html") continue; // index.json
            if (std::find(seen.begin(), seen.end(), target) != seen.end()) continue;
            // Followed as the browser resolves it, from the page's own URL.
            const CliResult next =
                browse(dir, chromium, {"--dump-dom", file_url_encoded(folder) + "/" + href});
            EXPECT_EQ(title_of(next.out), title_of(read_file(target))) << href;
            seen.push_back(target);
            queue.push_back(target);
        }
    }
    // The index, one page per object, and the links of the index (index.json among them), the
    // ways up and the boxes.
    EXPECT_EQ(seen.size(), 1 + bpk_sample().objects.size());
    EXPECT_GE(links, 6 + 5 + 4);
}

namespace {

// Functions of the measuring scripts: the rectangles of the glyphs of an element's text (the
// additions left out unless asked for), and the pairs of them that cover each other.
const char kMeasureLib[] = R"js(
function glyphs(root, additions) {
  const out = [];
  const walk = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
  for (let n = walk.nextNode(); n; n = walk.nextNode()) {
    if (n.parentElement.closest(additions ? 'style, title' : '.add, style, title')) continue;
    for (let i = 0; i < n.length; i++) {
      if (/\s/.test(n.data[i])) continue;
      const r = document.createRange();
      r.setStart(n, i);
      r.setEnd(n, i + 1);
      const b = r.getBoundingClientRect();
      if (b.width > 0 && b.height > 0)
        out.push({c: n.data[i], l: b.left, t: b.top, r: b.right, b: b.bottom});
    }
  }
  return out;
}
function covering(gs) {
  const pairs = [];
  for (let i = 0; i < gs.length; i++)
    for (let j = i + 1; j < gs.length; j++) {
      const w = Math.min(gs[i].r, gs[j].r) - Math.max(gs[i].l, gs[j].l);
      const h = Math.min(gs[i].b, gs[j].b) - Math.max(gs[i].t, gs[j].t);
      if (w > 0.5 && h > 0.5) pairs.push(gs[i].c + gs[j].c);
    }
  return pairs;
}
)js";

// A page loaded in a window width px wide, and what script (the body of a function, with
// kMeasureLib's functions) returns, as JSON, once the page's own script has laid the pages out;
// the page's policy, which would stop the measuring script, is taken out
// (Browser.OnlyThePageScriptRuns tests the policy). The page is written as dir/name.html.
nlohmann::json measure_page(const TempDir& dir, const std::string& chromium, std::string html,
                            const std::string& name, const std::string& script,
                            unsigned width = 1000) {
    const std::size_t csp = html.find("<meta http-equiv=\"Content-Security-Policy\"");
    if (csp != std::string::npos) html.erase(csp, html.find('>', csp) + 1 - csp);
    const std::size_t end = html.rfind("</body>");
    if (end == std::string::npos) {
        ADD_FAILURE() << name << ": no body";
        return {};
    }
    html.insert(end, std::string("<script>") + kMeasureLib +
                         "function report() {const result = (function() {" + script +
                         "})();\nconst pre = document.createElement('pre');\npre.id = 'measure';\n"
                         "pre.textContent = JSON.stringify(result);\n"
                         "document.body.appendChild(pre);}\n"
                         "if (document.documentElement.dataset.pages) report();\n"
                         "else document.addEventListener('paginated', report);</script>");
    const std::string source = name;
    dir.write(name + "-measure.html", html);
    const CliResult dom = browse(dir, chromium,
                                 {"--window-size=" + std::to_string(width) + ",900", "--dump-dom",
                                  file_url(dir.file(name + "-measure.html"))});
    EXPECT_EQ(dom.status, 0) << dom.err;
    const std::string open = "<pre id=\"measure\">";
    const std::size_t at = dom.out.find(open), stop = dom.out.find("</pre>", at);
    if (at == std::string::npos || stop == std::string::npos) {
        ADD_FAILURE() << source << ": the script gave nothing\n" << dom.err;
        return {};
    }
    std::string json;
    const std::string text = dom.out.substr(at + open.size(), stop - at - open.size());
    for (std::size_t i = 0; i < text.size(); i++) {
        if (text.compare(i, 5, "&amp;") == 0) {
            json += '&';
            i += 4;
        } else if (text.compare(i, 4, "&lt;") == 0) {
            json += '<';
            i += 3;
        } else if (text.compare(i, 4, "&gt;") == 0) {
            json += '>';
            i += 3;
        } else {
            json += text[i];
        }
    }
    return nlohmann::json::parse(json);
}

// The same for the page of a fixture.
nlohmann::json measure(const TempDir& dir, const std::string& chromium, const std::string& source,
                       const std::string& script, unsigned width = 1000) {
    const std::string name = std::filesystem::path(source).stem().string();
    dir.write(name + ".src", repo_file(source));
    run_in(dir, kMorvel, {name + ".src", name + ".tad"});
    const CliResult page = run_in(dir, kTaddump, {"--html", name + ".tad"}, {.locale = "C.UTF-8"});
    EXPECT_NE(page.status, 1) << page.err;
    return measure_page(dir, chromium, page.out, name, script, width);
}

} // namespace

// No two glyphs of a page cover each other: a tab format's space before the paragraph is not
// its line height, and font sizes fit their lines.
TEST(Browser, NoTwoGlyphsCoverEachOther) {
    REQUIRE_CHROMIUM(chromium);
    for (const char* source : {"tests/html/spacing.src", "tests/html/sizes.src",
                               "tests/html/latin.src", "tests/html/text.src"}) {
        TempDir dir;
        const nlohmann::json r =
            measure(dir, chromium, source,
                    "const gs = glyphs(document.querySelector('main'));"
                    "return {glyphs: gs.length, covering: covering(gs).slice(0, 10)};");
        ASSERT_TRUE(r.is_object()) << source;
        EXPECT_GT(r["glyphs"].get<int>(), 20) << source;
        EXPECT_EQ(r["covering"], nlohmann::json::array()) << source;
    }
}

// A font size of unit selector 2 is value/20 coordinate units, 96/120 px each at 120 dpi; the
// title of 38.4 units fits its line on A4 paper; a ruby's reading is half its base.
TEST(Browser, FontSizesAreCoordinateUnits) {
    REQUIRE_CHROMIUM(chromium);
    TempDir dir;
    const nlohmann::json r = measure(dir, chromium, "tests/html/sizes.src", R"js(
        const pars = [...document.querySelectorAll('.page > .par')];
        const size = e => parseFloat(getComputedStyle(e).fontSize);
        const title = glyphs(pars[0]);
        const rt = document.querySelector('rt'), base = rt.parentElement.querySelector('span');
        return {sizes: pars.map(p => size(p.querySelector('span'))),
                title_lines: new Set(title.map(g => Math.round(g.t))).size,
                ruby: size(rt) / size(base),
                ruby_glyphs: glyphs(rt, true).length === 0 ? 0 :
                    (glyphs(rt, true)[0].b - glyphs(rt, true)[0].t) /
                    (glyphs(base)[0].b - glyphs(base)[0].t)};
    )js");
    ASSERT_TRUE(r.is_object());
    const std::vector<double> expected = {768 / 20.0 * 0.8, 384 / 20.0 * 0.8, 576 / 20.0 * 0.8};
    ASSERT_EQ(r["sizes"].size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); i++)
        EXPECT_NEAR(r["sizes"][i].get<double>(), expected[i], 0.01) << i;
    EXPECT_EQ(r["title_lines"], 1);
    EXPECT_NEAR(r["ruby"].get<double>(), 0.5, 0.01);
    EXPECT_GE(r["ruby_glyphs"].get<double>(), 0.3);
}

// Full-width Latin in a proportional font is ASCII on the page and breaks only between words;
// in a fixed-pitch font it stays full-width.
TEST(Browser, LatinWordsAreAsciiAndBreakBetweenWords) {
    REQUIRE_CHROMIUM(chromium);
    TempDir dir;
    const nlohmann::json r = measure(dir, chromium, "tests/html/latin.src", R"js(
        const pars = [...document.querySelectorAll('.page > .par')];
        const gs = glyphs(pars[0]);
        const words = [];
        let word = [];
        const text = pars[0].textContent;
        let k = 0;
        for (const ch of text) {
          if (ch === '　' || ch === ' ') { if (word.length) words.push(word); word = []; continue; }
          word.push(gs[k++]);
        }
        if (word.length) words.push(word);
        return {proportional: text, fixed: pars[1].textContent,
                lines: new Set(gs.map(g => Math.round(g.t))).size,
                broken: words.filter(w => new Set(w.map(g => Math.round(g.t))).size > 1)
                             .map(w => w.map(g => g.c).join(''))};
    )js");
    ASSERT_TRUE(r.is_object());
    // ASCII words between ideographic spaces (U+3000, which stays).
    std::string p = r["proportional"];
    EXPECT_EQ(p.rfind("AN　EASY　TEST", 0), 0u) << p;
    for (std::size_t at; (at = p.find("　")) != std::string::npos;) p.erase(at, 3);
    EXPECT_TRUE(std::all_of(p.begin(), p.end(), [](char c) { return c > ' ' && c < 0x7F; })) << p;
    EXPECT_EQ(r["fixed"], "ＦＩＸＥＤ　ＰＩＴＣＨ　１２３");
    EXPECT_GE(r["lines"].get<int>(), 3);
    EXPECT_EQ(r["broken"], nlohmann::json::array());
}

// In a window narrower than the paper the page starts at the left edge or right of it, and the
// window scrolls to the rest.
TEST(Browser, ANarrowWindowScrolls) {
    REQUIRE_CHROMIUM(chromium);
    TempDir dir;
    const nlohmann::json r = measure(dir, chromium, "tests/html/spacing.src", R"js(
        const b = document.querySelector('.page').getBoundingClientRect();
        return {left: b.left, width: b.width, scroll: document.scrollingElement.scrollWidth,
                window: innerWidth};
    )js",
                                     600);
    ASSERT_TRUE(r.is_object());
    EXPECT_EQ(r["window"], 600);
    EXPECT_GE(r["left"].get<double>(), 0);
    EXPECT_NEAR(r["width"].get<double>(), 793.6, 0.5);
    EXPECT_GE(r["scroll"].get<double>(), r["left"].get<double>() + 793);
}

// Every shape of a figure with a text box between its shapes is in the figure's SVG, outside
// the box, and drawn.
TEST(Browser, EveryShapeAfterATextBoxIsDrawn) {
    REQUIRE_CHROMIUM(chromium);
    TempDir dir;
    const nlohmann::json r = measure(dir, chromium, "tests/html/textbox.src", R"js(
        const svg = 'http://www.w3.org/2000/svg';
        const shapes = [...document.querySelectorAll('rect, ellipse')];
        return {all: shapes.length,
                drawn: shapes.filter(e => e.namespaceURI === svg && !e.closest('foreignObject') &&
                                          e.getBoundingClientRect().width > 0).length,
                box: document.querySelector('foreignObject').textContent.trim()};
    )js");
    ASSERT_TRUE(r.is_object());
    EXPECT_EQ(r["all"], 4);
    EXPECT_EQ(r["drawn"], 4);
    EXPECT_EQ(r["box"], "箱の中の文。");
}

namespace {

// What a page box shows once the script has run: its size, its visible overlays' texts, and its
// flow (the elements that are not overlays).
const char kBoxes[] = R"js(
  const boxes = [...document.querySelectorAll('main > section.page')];
  const visible = e => !e.hidden && e.getBoundingClientRect().height > 0;
  return {pages: +document.documentElement.dataset.pages,
          boxes: boxes.map(b => {
            const r = b.getBoundingClientRect();
            const overlays = [...b.querySelectorAll(':scope > .overlay')].filter(visible);
            const flow = [...b.children].filter(e => !e.classList.contains('overlay'));
            const cs = getComputedStyle(b);
            const bottom = r.bottom - parseFloat(cs.paddingBottom);
            return {width: r.width, height: r.height,
                    overlays: overlays.map(o => o.textContent.replace(/\s/g, '')),
                    flow: flow.map(e => e.className + (e.querySelector('svg') ? ' svg' : '')),
                    svg_height: flow.length && flow[0].querySelector('svg') ?
                        flow[0].querySelector('svg').getBoundingClientRect().height : 0,
                    below: glyphs(b).filter(g => g.b > bottom + 1).length};
          }),
          covering: covering(glyphs(document.querySelector('main'), true)).slice(0, 10)};
)js";

} // namespace

// pages.src: a justified paragraph with an indent and a red span runs from page 1 onto page 2; a
// figure taller than a page has page 3 to itself. Every box has the paper's size, the footers
// count 1, 2, 3, the even-page header is on page 2 alone, no glyph covers another and none
// stands below its box's text area but the clipped figure's page.
TEST(Browser, TextFlowsOntoPagesOfThePaper) {
    REQUIRE_CHROMIUM(chromium);
    TempDir dir;
    const nlohmann::json r = measure(dir, chromium, "tests/html/pages.src", kBoxes);
    ASSERT_TRUE(r.is_object());
    EXPECT_EQ(r["pages"], 3);
    ASSERT_EQ(r["boxes"].size(), 3u) << r.dump();
    const std::vector<std::vector<std::string>> overlays = {{"−1−"}, {"−2−", "見本文書"}, {"−3−"}};
    for (std::size_t i = 0; i < 3; i++) {
        const nlohmann::json& b = r["boxes"][i];
        EXPECT_NEAR(b["width"].get<double>(), 793.6, 1.0) << i;
        EXPECT_NEAR(b["height"].get<double>(), 1122.4, 1.0) << i;
        EXPECT_EQ(b["overlays"], overlays[i]) << i;
        EXPECT_EQ(b["below"], 0) << i;
    }
    EXPECT_EQ(r["covering"], nlohmann::json::array());
    // The paragraph on pages 1 and 2, its rest a continuation; the figure alone on page 3, cut.
    EXPECT_EQ(r["boxes"][0]["flow"], nlohmann::json::array({"par"}));
    EXPECT_EQ(r["boxes"][1]["flow"], nlohmann::json::array({"par cont"}));
    EXPECT_EQ(r["boxes"][2]["flow"], nlohmann::json::array({"par svg"}));
    EXPECT_GT(r["boxes"][2]["svg_height"].get<double>(), 1122.4);

    // Where the paragraph is cut: the part before keeps its indent and justifies its last line;
    // the rest starts at the line after, without the indent, in the red span still open.
    const nlohmann::json cut = measure(dir, chromium, "tests/html/pages.src", R"js(
        const [first, rest] = document.querySelectorAll('.page > .par');
        const red = e => getComputedStyle(e).color === 'rgb(238, 0, 0)';
        const lastRun = first.querySelector('span:last-of-type');
        const a = glyphs(first), b = glyphs(rest);
        return {indent: getComputedStyle(first).textIndent,
                rest_indent: getComputedStyle(rest).textIndent,
                last: getComputedStyle(first).textAlignLast,
                rest_last: getComputedStyle(rest).textAlignLast,
                red_before: red(lastRun), red_after: red(rest.querySelector('span')),
                first_left: a[0].l - first.getBoundingClientRect().left,
                rest_left: b[0].l - rest.getBoundingClientRect().left,
                right_gap: first.getBoundingClientRect().right - a[a.length - 1].r};
    )js");
    ASSERT_TRUE(cut.is_object());
    EXPECT_EQ(cut["indent"], "32px");
    EXPECT_EQ(cut["rest_indent"], "0px");
    EXPECT_EQ(cut["last"], "justify");
    EXPECT_NE(cut["rest_last"], "justify");
    EXPECT_EQ(cut["red_before"], true);
    EXPECT_EQ(cut["red_after"], true);
    EXPECT_NEAR(cut["first_left"].get<double>(), 32, 1);
    EXPECT_NEAR(cut["rest_left"].get<double>(), 0, 1);
    EXPECT_LT(cut["right_gap"].get<double>(), 8); // the last line of page 1 reaches the margin
}

namespace {

std::string find_pdfinfo() {
    return access("/usr/bin/pdfinfo", X_OK) == 0 ? "/usr/bin/pdfinfo" : "";
}

} // namespace

// Printing gives the screen's pages: as many sheets as page boxes, each of the paper's size.
TEST(Browser, PrintingGivesThePages) {
    REQUIRE_CHROMIUM(chromium);
    const std::string pdfinfo = find_pdfinfo();
    if (pdfinfo.empty()) {
        if (under_ci()) FAIL() << "pdfinfo not found (Debian's poppler-utils)";
        GTEST_SKIP() << "pdfinfo not found (Debian's poppler-utils)";
    }
    for (const char* source :
         {"tests/html/pages.src", "tests/html/text.src", "examples/hello.src"}) {
        TempDir dir;
        const nlohmann::json r = measure(dir, chromium, source, kBoxes);
        ASSERT_TRUE(r.is_object()) << source;
        const std::string name = std::filesystem::path(source).stem().string();
        const CliResult printed =
            browse(dir, chromium,
                   {"--no-pdf-header-footer", "--print-to-pdf=" + dir.file(name + ".pdf"),
                    file_url(dir.file(name + "-measure.html"))});
        ASSERT_EQ(printed.status, 0) << printed.err;
        const CliResult info = run_in(dir, pdfinfo, {name + ".pdf"});
        ASSERT_EQ(info.status, 0) << info.err;
        const std::size_t at = info.out.find("Pages:");
        ASSERT_NE(at, std::string::npos) << info.out;
        EXPECT_EQ(std::stoi(info.out.substr(at + 6)), r["pages"].get<int>()) << source;
        // 793.6 x 1122.4 px, within a pixel (0.75 pt).
        const std::size_t size = info.out.find("Page size:");
        ASSERT_NE(size, std::string::npos) << info.out;
        std::istringstream in(info.out.substr(size + 10));
        double w = 0, h = 0;
        std::string by;
        in >> w >> by >> h;
        EXPECT_NEAR(w, 595.2, 0.75) << source;
        EXPECT_NEAR(h, 841.8, 0.75) << source;
    }
}

// The page's policy lets its own script run and nothing else: a script and an event handler
// added to the page do not run, though they do once the policy is taken out.
TEST(Browser, OnlyThePageScriptRuns) {
    REQUIRE_CHROMIUM(chromium);
    TempDir dir;
    dir.write("a.src", repo_file("examples/hello.src"));
    run_in(dir, kMorvel, {"a.src", "a.tad"});
    std::string html = run_in(dir, kTaddump, {"--html", "a.tad"}).out;
    const std::size_t end = html.rfind("</body>");
    ASSERT_NE(end, std::string::npos);
    html.insert(end, "<script>document.documentElement.dataset.raw = 'ran';</script>"
                     "<img src=\"data:,\" onerror=\"document.documentElement.dataset.handler = "
                     "'ran'\">");
    dir.write("a.html", html);
    const std::size_t csp = html.find("<meta http-equiv=\"Content-Security-Policy\"");
    ASSERT_NE(csp, std::string::npos);
    dir.write("open.html", std::string(html).erase(csp, html.find('>', csp) + 1 - csp));
    const std::string kept =
        browse(dir, chromium, {"--dump-dom", file_url(dir.file("a.html"))}).out;
    const std::string open =
        browse(dir, chromium, {"--dump-dom", file_url(dir.file("open.html"))}).out;
    const std::string root_kept =
        kept.substr(kept.find("<html"), kept.find('>', kept.find("<html")));
    const std::string root_open =
        open.substr(open.find("<html"), open.find('>', open.find("<html")));
    EXPECT_NE(root_kept.find("data-pages=\"1\""), std::string::npos) << root_kept;
    EXPECT_EQ(root_kept.find("data-raw"), std::string::npos) << root_kept;
    EXPECT_EQ(root_kept.find("data-handler"), std::string::npos) << root_kept;
    EXPECT_NE(root_open.find("data-raw=\"ran\""), std::string::npos) << root_open;
    EXPECT_NE(root_open.find("data-handler=\"ran\""), std::string::npos) << root_open;
}

// breaks.src: conditional breaks decided where the script has come to, not where the boxes
// stood without it: the break on an odd page is not taken (the long paragraph has made it page
// 2), the one on an even page is, and so is the one that asks for more room than is left.
TEST(Browser, ConditionalBreaksAreDecidedOnThePages) {
    REQUIRE_CHROMIUM(chromium);
    TempDir dir;
    const nlohmann::json r = measure(dir, chromium, "tests/html/breaks.src", R"js(
        return [...document.querySelectorAll('main > section.page')].map(b =>
            [...b.querySelectorAll(':scope > .par')].map(p =>
                (p.classList.contains('cont') ? '+' : '') + p.textContent.slice(0, 3)));
    )js");
    ASSERT_EQ(r.size(), 4u) << r.dump();
    EXPECT_EQ(r[0], nlohmann::json::array({"条件付"}));
    ASSERT_EQ(r[1].size(), 2u) << r.dump();
    EXPECT_EQ(r[1][0].get<std::string>().substr(0, 1), "+");
    EXPECT_EQ(r[1][1], "二つ目");
    EXPECT_EQ(r[2], nlohmann::json::array({"三つ目"}));
    EXPECT_EQ(r[3], nlohmann::json::array({"四つ目"}));
}

namespace {

// A text record with one opened virtual object (a frame of 600 x 400 units, its opened height
// 400, the title 24 units) after a line of text.
std::string opened_vobj_record(const std::string& ascii_text) {
    std::string src = "SET TS_INFO\nSET TS_TEXT\nBEGIN TCODE\n";
    for (std::uint16_t c : tron(ascii_text)) {
        char code[8];
        std::snprintf(code, sizeof code, "0x%04X ", c);
        src += code;
    }
    src += "PAR\nEND TCODE\nBEGIN SEGMENT\nID:                              TS_VOBJ\n"
           "LEN:                             62\nBEGIN ARRAY\n"
           "0 0 600 400 400 24 0 0x1000 0 0x1000 0xFFCC 0x10CC 0xFFFF 0x10FF 32\n"
           "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\nEND ARRAY\nEND SEGMENT\n"
           "BEGIN TCODE\nPAR\nEND TCODE\nSET TS_TEXTEND\n";
    const Assembled a = assemble_text(src);
    EXPECT_EQ(a.err_cnt, 0) << a.console;
    return a.out;
}

const char kOpened[] = R"js(
    const frames = [...document.querySelectorAll('.vobj.open')];
    return frames.map(f => {
      const r = f.getBoundingClientRect();
      const content = f.querySelector('.vobj-content');
      const c = content ? content.getBoundingClientRect() : r;
      const img = f.querySelector('img');
      const ib = img ? img.getBoundingClientRect() : null;
      return {href: f.getAttribute('href'), width: r.width, height: r.height,
              name: f.querySelector('.vobj-name').textContent,
              text: content ? [...content.querySelectorAll('.par')].map(p => {
                  const c = p.cloneNode(true);
                  c.querySelectorAll('.add').forEach(e => e.remove());
                  return c.textContent.replace(/\s/g, '');
                }).join('') : '',
              image: img ? {loaded: img.complete && img.naturalWidth > 0,
                            inside: ib.left >= c.left - 0.5 && ib.top >= c.top - 0.5 &&
                                    ib.left < c.right && ib.top < c.bottom} : null,
              clipped: content ? getComputedStyle(content).overflow : '',
              closed_inside: content ? [...content.querySelectorAll('.vobj')].map(v =>
                  (v.classList.contains('open') ? 'open ' : 'closed ') + v.textContent) : [],
              note: (f.querySelector('.vobj-note') || {textContent: ''}).textContent};
    });
)js";

} // namespace

// An archive of two objects that link each other, each through an opened virtual object: A
// holds a line of text and the frame; B an image and text, then its frame back to A. Each page
// shows the other object's content inside its frame, whose own frame is closed there, and the
// frame leads to the other's page. A single file has nothing to show in the frame but says so.
TEST(Browser, OpenedVirtualObjectsShowTheirContent) {
    REQUIRE_CHROMIUM(chromium);
    TempDir dir;
    dir.write("image.src", repo_file("tests/html/image.src"));
    ASSERT_EQ(run_in(dir, kMorvel, {"image.src", "image.tad"}).status, 0);
    BpkArchive archive;
    archive.name = tron("OPEN");
    BpkObject a, b;
    a.name = tron("A");
    a.records = {bpk_link(1), {1, 0, opened_vobj_record("Object A")}};
    b.name = tron("B");
    b.records = {bpk_link(0),
                 {1, 0, read_file(dir.file("image.tad"))},
                 {1, 0, opened_vobj_record("Back to A")}};
    archive.objects = {a, b};
    dir.write("open.bpk", bpk_file(bpk_image(archive), BpkMethod::stored));
    const CliResult made = run_in(dir, kTaddump, {"--html", "--unpack", "site", "open.bpk"});
    ASSERT_EQ(made.status, 0) << made.err;
    const std::string a_page = read_file(dir.file("site/00-Ａ/index.html"));
    const std::string b_page = read_file(dir.file("site/01-Ｂ/index.html"));
    EXPECT_EQ(parse_fault(a_page), "");
    EXPECT_EQ(parse_fault(b_page), "");

    const nlohmann::json in_a = measure_page(dir, chromium, a_page, "site/00-Ａ/a", kOpened);
    ASSERT_EQ(in_a.size(), 1u) << in_a.dump();
    const nlohmann::json& fa = in_a[0];
    EXPECT_EQ(fa["href"], "../01-%EF%BC%A2/index.html");
    EXPECT_NEAR(fa["width"].get<double>(), 480, 1);
    EXPECT_NEAR(fa["height"].get<double>(), 320, 1);
    EXPECT_EQ(fa["name"], "Ｂ");
    // The text of B's records, Latin drawn as ASCII as on B's own page.
    EXPECT_EQ(fa["text"].get<std::string>().rfind("画像:", 0), 0u) << fa["text"];
    EXPECT_NE(fa["text"].get<std::string>().find("画像の後。BacktoA"), std::string::npos)
        << fa["text"];
    ASSERT_TRUE(fa["image"].is_object()) << fa.dump();
    EXPECT_EQ(fa["image"]["loaded"], true);
    EXPECT_EQ(fa["image"]["inside"], true);
    EXPECT_EQ(fa["clipped"], "clip");
    EXPECT_EQ(fa["closed_inside"], nlohmann::json::array({"closed Ａ"}));

    const nlohmann::json in_b = measure_page(dir, chromium, b_page, "site/01-Ｂ/b", kOpened);
    ASSERT_EQ(in_b.size(), 1u) << in_b.dump();
    EXPECT_EQ(in_b[0]["href"], "../00-%EF%BC%A1/index.html");
    EXPECT_EQ(in_b[0]["text"], "ObjectA");
    EXPECT_EQ(in_b[0]["closed_inside"], nlohmann::json::array({"closed Ｂ"}));

    dir.write("a.tad", archive.objects[0].records[1].bytes);
    // What a frame shows is an addition: without the additions a page is its own text.
    EXPECT_EQ(document_text(a_page),
              comparable_text(run_in(dir, kTaddump, {"--text", "--latin=ascii", "a.tad"}).out));
    const CliResult single = run_in(dir, kTaddump, {"--html", "a.tad"});
    const nlohmann::json alone = measure_page(dir, chromium, single.out, "a", kOpened);
    ASSERT_EQ(alone.size(), 1u) << alone.dump();
    EXPECT_TRUE(alone[0]["href"].is_null());
    EXPECT_EQ(alone[0]["name"], "virtual object 1");
    EXPECT_NE(alone[0]["note"].get<std::string>().find("its content is another object"),
              std::string::npos);
}

// numbers.src: the page-number fusen starts at 5 with a step of 2; the footer's page number
// (small roman) and page count (capital roman) are those of the boxes the script lays out.
TEST(Browser, PageNumbersCountThePagesLaidOut) {
    REQUIRE_CHROMIUM(chromium);
    TempDir dir;
    const nlohmann::json r = measure(dir, chromium, "tests/html/numbers.src", kBoxes);
    ASSERT_TRUE(r.is_object());
    ASSERT_EQ(r["boxes"].size(), 3u) << r.dump();
    EXPECT_EQ(r["boxes"][0]["overlays"], nlohmann::json::array({"v/III"}));
    EXPECT_EQ(r["boxes"][1]["overlays"], nlohmann::json::array({"vii/III"}));
    EXPECT_EQ(r["boxes"][2]["overlays"], nlohmann::json::array({"ix/III"}));
}

// spread.src: on a spread bound on the left the gutter is on the left of odd pages and on the
// right of even ones, for the text and the footer of the pages the script adds too.
TEST(Browser, ASpreadMirrorsTheGutterOnEvenPages) {
    REQUIRE_CHROMIUM(chromium);
    TempDir dir;
    const nlohmann::json r = measure(dir, chromium, "tests/html/spread.src", R"js(
        return [...document.querySelectorAll('main > section.page')].map(b => {
          const o = b.querySelector(':scope > .overlay').getBoundingClientRect();
          const r = b.getBoundingClientRect();
          return [parseFloat(getComputedStyle(b).paddingLeft),
                  parseFloat(getComputedStyle(b).paddingRight),
                  Math.round(o.left - r.left), Math.round(r.right - o.right)];
        });
    )js");
    EXPECT_EQ(r, nlohmann::json::parse("[[120, 37.6, 120, 38], [37.6, 120, 38, 120]]")) << r.dump();
}
