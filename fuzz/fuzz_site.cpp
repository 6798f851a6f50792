// libFuzzer target for the web site of a packed archive: a TS_DFUSEN body of arbitrary bytes
// (and, for a stored stream, the same with its CRC made right, so that the contents are
// reached) is read as an archive, and when it reads, its index page and every object's page are
// made in memory and checked: well formed and parsed as written, each object's page holding
// exactly its records' text, and every link leading to a page of the site or to its
// index.json.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "fuzz/stored_crc.h"
#include "html/site.h"
#include "src/stream.h"
#include "src/writer.h"
#include "tad/views.h"
#include "tests/support/html_check.h"

namespace {

constexpr std::uint32_t kLimit = 4u << 20; // smaller than the command's, for speed

[[noreturn]] void fail(const char* what, const std::string& detail = {}) {
    std::fprintf(stderr, "invariant broken: %s %s\n", what, detail.c_str());
    std::abort();
}

std::string records_text(const morvel::tad::ArchiveObject& o) {
    std::string text;
    for (const morvel::tad::ArchiveRecord& r : o.records) {
        if (r.type != 1) continue;
        morvel::StringOutput out;
        morvel::Writer w(out);
        morvel::dump::text(r.bytes, r.size, w, true);
        w.flush();
        text += out.bytes;
    }
    return text;
}

// Every href of a page leads to the index or to an object's page (root: the site's folder
// as the page sees it, "site" here).
void check_links(const std::string& html, const std::string& dir,
                 const std::vector<std::string>& pages) {
    for (const Element& e : elements(html)) {
        const std::string href = e.attr("href");
        if (href.empty()) continue;
        const std::string target = link_target("site", dir, href);
        bool found = false;
        for (const std::string& p : pages) found = found || p == target;
        if (!found) fail("a link to no page:", href);
    }
}

void site_of(const std::uint8_t* data, std::size_t size) {
    morvel::tad::Archive a;
    std::string error;
    if (!morvel::tad::read_archive(data, size, a, error, kLimit)) return;
    std::vector<std::string> pages = {"site/index.html", "site/index.json"};
    for (const auto& o : a.objects)
        pages.push_back("site/" + morvel::tad::object_folder(o) + "/index.html");
    const std::string index = morvel::html::index_page(a);
    if (const std::string f = parse_fault(index); !f.empty()) fail("the index:", f);
    check_links(index, "site", pages);
    for (const auto& o : a.objects) {
        std::uint64_t unmapped = 0;
        const std::string page =
            morvel::html::object_page(a, o, morvel::tad::Charset::jis, unmapped);
        if (const std::string f = parse_fault(page); !f.empty()) fail("an object's page:", f);
        if (document_text(page) != comparable_text(records_text(o)))
            fail("an object's page does not hold its records' text");
        check_links(page, "site/" + morvel::tad::object_folder(o), pages);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    site_of(data, size);
    // A stored stream: again with its CRC made right.
    if (const std::vector<std::uint8_t> copy = fuzz::with_crc_made_right(data, size); !copy.empty())
        site_of(copy.data(), copy.size());
    return 0;
}
