// A packed archive as a web site: the unpacked folder with an index page and a page per object,
// written safely, whose every link leads to a page of the folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "archive/archive.h"
#include "html/csp.h"
#include "html/site.h"
#include "src/stream.h"
#include "src/writer.h"
#include "tad/views.h"
#include "tests/support/bpk.h"
#include "tests/support/cli.h"
#include "tests/support/fixture.h"
#include "tests/support/harness.h"
#include "tests/support/html_check.h"
#include "unpack/archive_unpack.h"

using namespace morvel;
namespace fs = std::filesystem;

namespace {

tad::Archive read(const std::string& file) {
    // The carrier's body starts after TS_INFO, TS_FIG and the carrier's long header.
    const std::string body = file.substr(kBpkBodyOffset, file.size() - kBpkBodyOffset - 4);
    tad::Archive a;
    std::string error;
    EXPECT_TRUE(tad::read_archive(reinterpret_cast<const unsigned char*>(body.data()), body.size(),
                                  a, error))
        << error;
    return a;
}

// Every file of a folder, by its path below it, with its bytes.
std::map<std::string, std::string> files_of(const std::string& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file())
            out[fs::relative(e.path(), dir).string()] = read_file(e.path().string());
    return out;
}

std::string text_of(const tad::ArchiveObject& o) {
    std::string text;
    for (const tad::ArchiveRecord& r : o.records) {
        if (r.type != 1) continue;
        StringOutput out;
        Writer w(out);
        dump::text(r.bytes, r.size, w, true);
        w.flush();
        text += out.bytes;
    }
    return text;
}

} // namespace

TEST(HtmlSite, UnpacksWithAPagePerObject) {
    const tad::Archive archive = read(bpk_file(bpk_image(bpk_sample()), BpkMethod::stored));
    TempDir tmp;
    const std::string site = tmp.file("site"), plain = tmp.file("plain");
    std::uint64_t unmapped = 0;
    std::string error;
    ASSERT_TRUE(html::write_site(archive, site.c_str(), false, tad::Charset::jis, unmapped, error))
        << error;
    ASSERT_TRUE(tad::unpack_archive(archive, plain.c_str(), false, error)) << error;

    // Everything --unpack writes, byte for byte, and the pages beside it.
    std::map<std::string, std::string> pages = files_of(site);
    for (const auto& [name, bytes] : files_of(plain)) {
        ASSERT_EQ(pages.count(name), 1u) << name;
        EXPECT_EQ(pages[name], bytes) << name;
        pages.erase(name);
    }
    std::vector<std::string> expected = {"index.html"};
    for (const tad::ArchiveObject& o : archive.objects)
        expected.push_back(tad::object_folder(o) + "/index.html");
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> written;
    for (const auto& [name, bytes] : pages) written.push_back(name);
    EXPECT_EQ(written, expected);

    // Every page well formed, its policy the first child of its head.
    for (const auto& [name, html] : pages) {
        EXPECT_EQ(parse_fault(html), "") << name;
        EXPECT_NE(html.find("<head>" + html::csp_meta() + "\n"), std::string::npos) << name;
    }
    // Each object's page holds the text of its TAD records, and a way up to the index.
    for (const tad::ArchiveObject& o : archive.objects) {
        const std::string& page = pages[tad::object_folder(o) + "/index.html"];
        EXPECT_EQ(document_text(page), comparable_text(text_of(o))) << o.index;
        const std::string title = o.name.empty() ? "(no name)" : tad::name_utf8(o.name);
        EXPECT_NE(page.find("<title>" + title + "</title>"), std::string::npos) << o.index;
        EXPECT_EQ(class_texts(page, "nav"),
                  (std::vector<std::string>{"ＳＡＭＰＬＥ　ＡＲＣＨＩＶＥ"}));
    }
    // The index links to index.json, its entries and the objects' virtual objects to the linked
    // objects' pages, by their names.
    std::vector<std::string> index_links;
    for (const Element& e : elements(pages["index.html"]))
        if (e.tag == "a") index_links.push_back(link_target(site, site, e.attr("href")));
    ASSERT_EQ(index_links.size(), archive.objects.size() + 1);
    EXPECT_EQ(index_links[0], site + "/index.json");
    index_links.erase(index_links.begin());
    for (std::size_t i = 0; i < index_links.size(); i++)
        EXPECT_EQ(index_links[i],
                  site + "/" + tad::object_folder(archive.objects[i]) + "/index.html");
    const std::string& first = pages[tad::object_folder(archive.objects[0]) + "/index.html"];
    EXPECT_EQ(class_texts(first, "vobj-name"), (std::vector<std::string>{"．．／ｘ", "ａ／ｂ"}));
    std::vector<std::string> targets;
    for (const Element& e : elements(first))
        if (e.tag == "a" && e.has_class("vobj"))
            targets.push_back(link_target(site, site + "/00-ＩＮＤＥＸ", e.attr("href")));
    EXPECT_EQ(targets, (std::vector<std::string>{site + "/01-．．／ｘ/index.html",
                                                 site + "/03-ａ／ｂ/index.html"}));
    // The links are relative and percent-encoded.
    EXPECT_NE(first.find("href=\"../01-%EF%BC%8E%EF%BC%8E%EF%BC%8F%EF%BD%98/index.html\""),
              std::string::npos);
}

// Every link of every page of the site, the index's and the boxes', leads to a page that exists.
TEST(HtmlSite, EveryLinkResolves) {
    for (const BpkFixture& f : bpk_good_fixtures()) {
        const tad::Archive archive = read(f.file);
        TempDir tmp;
        const std::string site = tmp.file("site");
        std::uint64_t unmapped = 0;
        std::string error;
        ASSERT_TRUE(
            html::write_site(archive, site.c_str(), false, tad::Charset::jis, unmapped, error))
            << f.name << ": " << error;
        int links = 0;
        for (const auto& [name, bytes] : files_of(site)) {
            if (fs::path(name).extension() != ".html") continue;
            const std::string dir = fs::path(site + "/" + name).parent_path().string();
            for (const Element& e : elements(bytes)) {
                if (e.attr("href").empty()) continue;
                const std::string target = link_target(site, dir, e.attr("href"));
                EXPECT_TRUE(!target.empty() && fs::is_regular_file(target))
                    << f.name << ": " << name << " links to " << e.attr("href");
                links++;
            }
        }
        EXPECT_GE(links, static_cast<int>(archive.objects.size())) << f.name;
    }
}

// Written the safe way: an existing folder is kept unless forced, then replaced whole.
TEST(HtmlSite, ReplacesAFolderOnlyWhenForced) {
    const tad::Archive archive = read(bpk_file(bpk_image(bpk_sample()), BpkMethod::stored));
    TempDir tmp;
    const std::string site = tmp.file("site");
    fs::create_directory(site);
    tmp.write("site/old.txt", "old");
    std::uint64_t unmapped = 0;
    std::string error;
    EXPECT_FALSE(
        html::write_site(archive, site.c_str(), false, tad::Charset::jis, unmapped, error));
    EXPECT_EQ(error, "cannot create " + site + ": it exists (--force replaces it)");
    EXPECT_TRUE(tmp.exists("site/old.txt"));
    ASSERT_TRUE(html::write_site(archive, site.c_str(), true, tad::Charset::jis, unmapped, error))
        << error;
    EXPECT_FALSE(tmp.exists("site/old.txt"));
    EXPECT_TRUE(tmp.exists("site/index.html"));
    // Nothing is left beside it under a temporary name.
    std::vector<std::string> beside;
    for (const auto& e : fs::directory_iterator(tmp.path())) beside.push_back(e.path().filename());
    EXPECT_EQ(beside, (std::vector<std::string>{"site"}));
}

// Opened virtual objects show the object they link to within the bound of what overlays add
// (1 MiB and 16 bytes per byte of the page's own records): a page of 2000 frames onto a text
// of 40 KB holds the content several times, then marks the rest.
TEST(HtmlSite, OpenedVirtualObjectsStayWithinTheBound) {
    std::string frames = "SET TS_INFO\nSET TS_TEXT\n";
    for (int i = 0; i < 2000; i++)
        frames += "BEGIN SEGMENT\nID:                              TS_VOBJ\n"
                  "LEN:                             62\nBEGIN ARRAY\n"
                  "0 0 600 400 400 24 0 0x1000 0 0x1000 0xFFCC 0x10CC 0xFFFF 0x10FF 32\n"
                  "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\nEND ARRAY\nEND SEGMENT\n";
    frames += "SET TS_TEXTEND\n";
    const Assembled a = assemble_text(frames);
    ASSERT_EQ(a.err_cnt, 0) << a.console;
    BpkArchive archive;
    archive.name = tron("BOUND");
    BpkObject host, text;
    host.name = tron("HOST");
    for (int i = 0; i < 2000; i++) host.records.push_back(bpk_link(1));
    host.records.push_back({1, 0, a.out});
    text.name = tron("TEXT");
    text.records = {{1, 0, bpk_document(std::string(20000, 'x'))}};
    archive.objects = {host, text};
    const tad::Archive read_back = read(bpk_file(bpk_image(archive), BpkMethod::stored));
    std::uint64_t unmapped = 0;
    const std::string page =
        html::object_page(read_back, read_back.objects[0], tad::Charset::jis, unmapped);
    EXPECT_EQ(parse_fault(page), "");
    const auto count = [&page](const std::string& what) {
        std::size_t n = 0;
        for (std::size_t at = page.find(what); at != std::string::npos;
             at = page.find(what, at + 1))
            n++;
        return n;
    };
    const std::size_t shown = count("class=\"add vobj-content\"");
    EXPECT_GE(shown, 10u);
    EXPECT_LT(shown, 2000u);
    EXPECT_EQ(shown + count("content not shown: too large"), 2000u);
    EXPECT_LE(page.size(), (1u << 20) + 16 * a.out.size() + 2000 * 1024);
}
