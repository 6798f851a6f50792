// libFuzzer target for the HTML view: the page of arbitrary bytes, with bodies held whole and
// with bodies over 16 bytes read in pieces, is well formed (every element closed in order, all
// text and values escaped, valid UTF-8), is built by an HTML5 parser (gumbo) as it is written,
// and holds exactly the text view's text, full-width Latin and ASCII taken as one (the page draws
// Latin as ASCII in a proportional font; which font a text box inside a figure starts in is the
// page's own reading, checked by the unit and browser tests, not by the text view).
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
    morvel::dump::text(in, {}, w, walk);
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

// Full-width forms U+FF01-U+FF5E (UTF-8 EF BC 81 - EF BD 9E) as the ASCII they stand for.
std::string latin_folded(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); i++) {
        const auto b = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
        if (i + 2 < text.size() && b(0) == 0xEF && (b(1) == 0xBC || b(1) == 0xBD)) {
            const unsigned cp = 0xFF00u + (b(1) == 0xBD ? 0x40u : 0u) + (b(2) - 0x80u);
            if (b(2) >= 0x80 && b(2) <= 0xBF && cp >= 0xFF01 && cp <= 0xFF5E) {
                out += static_cast<char>(cp - 0xFEE0u);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (const std::size_t limit : {morvel::tad::kBodyLimit, std::size_t{16}}) {
        const std::string expected = latin_folded(comparable_text(text(data, size, limit)));
        const std::string html = page(data, size, limit);
        if (const std::string fault = parse_fault(html); !fault.empty())
            fail("the page is not well formed", fault);
        if (const std::string got = latin_folded(document_text(html)); got != expected)
            fail("the page's text is not the text view's",
                 "page \"" + got + "\", text view \"" + expected + "\"\n" + html);
    }
    return 0;
}
