// taddump --html checked in a real browser: Debian's headless Chromium loads each page, its DOM
// holds the document's text exactly as taddump --text gives it (the additions left out), every
// element stands where the page put it, and its screenshot shows a page box that is not blank,
// with the paper's aspect ratio; a packed archive unpacked with its pages is a site whose every
// link Chromium follows to a page.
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

#include "tests/support/bpk.h"
#include "tests/support/commands.h"
#include "tests/support/fixture.h"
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
    std::vector<std::string> args = {"120",
                                     chromium,
                                     "--headless",
                                     "--user-data-dir=" + profile,
                                     "--disable-gpu",
                                     "--disable-background-networking",
                                     "--disable-component-update",
                                     "--disable-sync",
                                     "--no-first-run",
                                     "--disable-quic",
                                     "--disable-dev-shm-usage",
                                     "--hide-scrollbars",
                                     "--force-device-scale-factor=1"};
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

// The source assembled, its page and its text by taddump, and the page's DOM by Chromium.
Rendered render(const TempDir& dir, const std::string& chromium, const std::string& source) {
    const std::string name = std::filesystem::path(source).stem().string();
    dir.write(name + ".src", repo_file(source));
    run_in(dir, kMorvel, {name + ".src", name + ".tad"});
    Rendered r;
    const CliResult page = run_in(dir, kTaddump, {"--html", name + ".tad"}, {.locale = "C.UTF-8"});
    EXPECT_NE(page.status, 1) << page.err;
    r.html = page.out;
    dir.write(name + ".html", r.html);
    r.text = run_in(dir, kTaddump, {"--text", "--latin=ascii", name + ".tad"}, {.locale = "C.UTF-8"}).out;
    const CliResult dom = browse(dir, chromium, {"--dump-dom", file_url(dir.file(name + ".html"))});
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
                                "tests/html/links.src"};

} // namespace

TEST(Browser, DomKeepsTheTextAndTheStructure) {
    REQUIRE_CHROMIUM(chromium);
    for (const char* source : kSources) {
        TempDir dir;
        const Rendered r = render(dir, chromium, source);
        ASSERT_FALSE(r.dom.empty()) << source;
        EXPECT_EQ(document_text(r.dom), comparable_text(r.text)) << source;
        // The parser put every element where the page wrote it: the same elements in the
        // same order (the browser's serialisation adds none for these pages).
        EXPECT_EQ(tags(r.dom), tags(r.html)) << source;
    }
}

// A page box of every fixture shows something; the one-page documents have the paper's
// aspect ratio (A4 at 120 dpi: 992 x 1403 units, 793.6 x 1122.4 px).
TEST(Browser, PagesAreDrawnToTheirPaper) {
    REQUIRE_CHROMIUM(chromium);
    for (const char* source : kSources) {
        TempDir dir;
        const Rendered r = render(dir, chromium, source);
        const std::string name = std::filesystem::path(source).stem().string();
        const Pixels s = screenshot(dir, chromium, dir.file(name + ".html"), 900, 1200);
        ASSERT_GT(s.width, 0u) << source;
        const Box b = page_box(s);
        ASSERT_LT(b.left, b.right) << source << ": no page box";
        EXPECT_GT(inked(s, b), 200u) << source << ": a blank page";
        const bool one_page = r.html.find("class=\"page\"") == r.html.rfind("class=\"page\"");
        if (!one_page) continue;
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
                    text += run_in(dir, kTaddump, {"--text", "--latin=ascii", e.path().string()}).out;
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
