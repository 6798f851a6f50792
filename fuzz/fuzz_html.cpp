// libFuzzer target for the HTML view: the page of arbitrary bytes, with bodies held whole and
// with bodies over 16 bytes read in pieces, is well formed (every element closed in order, all
// text and values escaped, valid UTF-8), is built by an HTML5 parser (gumbo) as it is written,
// and holds exactly the text view's text (Latin as the page draws it).
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "html/html.h"
#include "src/stream.h"
#include "src/writer.h"
#include "tad/views.h"
#include "tests/support/html_check.h"

namespace {

[[noreturn]] void fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "invariant broken: %s: %s\n", what, detail.c_str());
    std::abort();
}

// The text view with the same walk: a body read in pieces sets no plane.
std::string text(const std::uint8_t* data, std::size_t size, std::size_t body_limit) {
    morvel::MemoryInput in(data, size);
    morvel::StringOutput out;
    morvel::Writer w(out);
    morvel::tad::WalkOptions walk;
    walk.body_limit = body_limit;
    morvel::dump::Options options;
    options.latin_ascii = true; // as the page draws Latin in a proportional font
    morvel::dump::text(in, options, w, walk);
    w.flush();
    return out.bytes;
}

std::string page(const std::uint8_t* data, std::size_t size, std::size_t body_limit) {
    morvel::MemoryInput in(data, size);
    morvel::StringOutput out;
    morvel::Writer w(out);
    morvel::tad::WalkOptions walk;
    walk.body_limit = body_limit;
    morvel::html::Options options;
    options.title = "fuzz<&\">";
    options.own_name = "fuzz";
    options.has_date = true;
    options.date = static_cast<std::int64_t>(size) * 86400 * 97;
    options.link = [](std::size_t index, morvel::html::Link& link) {
        if (index % 2 == 1) return false;
        link.href = "../" + std::to_string(index) + "/index.html";
        link.name = "<&\"" + std::to_string(index);
        return true;
    };
    morvel::html::page(in, options, w, walk);
    w.flush();
    return out.bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (const std::size_t limit : {morvel::tad::kBodyLimit, std::size_t{16}}) {
        const std::string expected = comparable_text(text(data, size, limit));
        const std::string html = page(data, size, limit);
        if (const std::string fault = parse_fault(html); !fault.empty())
            fail("the page is not well formed", fault);
        if (const std::string got = document_text(html); got != expected)
            fail("the page's text is not the text view's",
                 "page \"" + got + "\", text view \"" + expected + "\"\n" + html);
    }
    return 0;
}
