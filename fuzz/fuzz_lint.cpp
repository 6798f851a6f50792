// libFuzzer target: morvel-lint over arbitrary bytes, as the command reads a file: no crash, every
// finding well formed (a line and column of the input, a severity, a rule, a message of one
// line), every event of the assembler about a span of a line that lies inside that line, the
// listing accounts for every byte morvel writes, and --fix is idempotent, brings no new error
// and gives its edits as ranges of the input.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "lint/engine.h"
#include "lint/fix.h"
#include "src/asm.h"
#include "src/run.h"
#include "src/stream.h"
#include "src/writer.h"

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

// Checks each finding against the lines of the input.
class Check final : public morvel::lint::Sink {
  public:
    explicit Check(const std::string& input) {
        std::size_t start = 0;
        for (std::size_t i = 0; i <= input.size(); i++) {
            if (i == input.size() || input[i] == '\n') {
                lengths_.push_back(i - start);
                start = i + 1;
            }
        }
    }
    void finding(const morvel::lint::Finding& f) override {
        if (f.at.line < 1 || f.at.line > static_cast<std::int64_t>(lengths_.size()))
            fail("finding on a line the input does not have");
        const auto len =
            static_cast<std::int64_t>(lengths_[static_cast<std::size_t>(f.at.line - 1)]);
        if (f.at.col < 1 || f.at.col > len + 1) fail("finding on a column its line does not have");
        if (f.message.empty()) fail("empty message");
        for (char c : f.message) {
            if (c == '\n' || c == '\r' || c == '\0') fail("message of more than one line");
        }
        if (f.severity != morvel::lint::Severity::note &&
            f.severity != morvel::lint::Severity::warning &&
            f.severity != morvel::lint::Severity::error)
            fail("severity");
        if (static_cast<int>(f.rule) >= morvel::lint::kRuleCount) fail("rule");
        count++;
    }
    std::int64_t count = 0;

  private:
    std::vector<std::size_t> lengths_;
};

// The errors of a lint (what morvel itself reports), by line and code.
class Errors final : public morvel::lint::Sink {
  public:
    void finding(const morvel::lint::Finding& f) override {
        if (f.severity == morvel::lint::Severity::error)
            seen.emplace_back(f.at.line, static_cast<int>(f.code));
    }
    std::vector<std::pair<std::int64_t, int>> seen;
};

Errors errors_of(const std::string& text) {
    morvel::MemoryInput in(text);
    Errors e;
    morvel::lint::lint(in, morvel::lint::Options{}, e);
    std::sort(e.seen.begin(), e.seen.end());
    return e;
}

// Checks that the span of every message and detail lies inside the text of its line (the line
// feed excluded). A message about the line being read comes before that line's event.
class Spans final : public morvel::Listener {
  public:
    Spans() : Listener(true) {}
    void message(const morvel::MessageEvent& e) override { check(e.line, e.span); }
    void detail(const morvel::Detail& e) override { check(e.line, e.span); }
    void line(const morvel::LineEvent& e) override {
        const int body = e.len > 0 && e.text[e.len - 1] == '\n' ? e.len - 1 : e.len;
        if (e.line < 1) fail("line event without a line number");
        const auto n = static_cast<std::size_t>(e.line);
        if (lengths_.size() <= n) lengths_.resize(n + 1, -1);
        lengths_[n] = body;
        for (const Pending& p : pending_) {
            if (p.line != e.line) fail("event about a line that was not read");
            within(body, p.span);
        }
        pending_.clear();
    }
    void finish() const {
        if (!pending_.empty()) fail("event about a line that was never read");
    }

  private:
    struct Pending {
        std::int64_t line;
        morvel::Span span;
    };
    void check(std::int64_t line, morvel::Span span) {
        const auto n = static_cast<std::size_t>(line);
        if (line >= 1 && n < lengths_.size() && lengths_[n] >= 0) {
            within(lengths_[n], span);
        } else {
            pending_.push_back({line, span});
        }
    }
    static void within(int body, morvel::Span s) {
        if (s.begin < 0 || s.end < s.begin || s.end > body) fail("event span outside its line");
    }
    std::vector<int> lengths_;
    std::vector<Pending> pending_;
};

// The bytes the rows of a listing show.
std::string listed(const std::string& listing) {
    std::string bytes;
    std::size_t start = 0;
    while (start < listing.size()) {
        std::size_t end = listing.find('\n', start);
        if (end == std::string::npos) fail("listing row without its line end");
        const std::string row = listing.substr(start, end - start);
        start = end + 1;
        if (row.size() < 18) fail("listing row too short");
        for (std::size_t i = 18; i + 1 < row.size() && i < 18 + 47; i += 3) {
            if (row[i] == ' ') break;
            bytes += static_cast<char>(std::stoi(row.substr(i, 2), nullptr, 16));
        }
    }
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);

    morvel::MemoryInput in(input);
    morvel::StringOutput listing_out;
    morvel::Writer listing(listing_out);
    morvel::lint::Options options;
    options.listing = &listing;
    Check check(input);
    const morvel::lint::Summary s = morvel::lint::lint(in, options, check);
    listing.flush();
    if (s.errors + s.warnings + s.notes != check.count) fail("summary counts");

    // The listing holds exactly what morvel writes.
    morvel::MemoryInput again(input);
    morvel::StringOutput out;
    morvel::StringOutput console_out;
    morvel::Writer console(console_out);
    morvel::assemble(again, out, console);
    if (s.output_bytes != out.bytes.size()) fail("output size");
    if (listed(listing_out.bytes) != out.bytes) fail("the listing does not account for the output");

    // The events' spans, and listening changes nothing of the output.
    {
        morvel::MemoryInput source(input);
        morvel::Reader reader(source);
        morvel::StringOutput events_out;
        morvel::Writer w(events_out);
        Spans spans;
        auto a = std::make_unique<morvel::Asm>(reader, w, spans);
        a->decode();
        w.flush();
        spans.finish();
        if (events_out.bytes != out.bytes) fail("a listener that asks changes the output");
    }

    // A second --fix changes nothing, unless the first withheld a repair: that is judged against
    // the file as the first found it, and the second run judges it against the repaired file.
    const morvel::lint::FixResult fixed = morvel::lint::fix_source(input, false);
    const morvel::lint::FixResult twice = morvel::lint::fix_source(fixed.text, false);
    if (fixed.withheld.empty() && twice.text != fixed.text) fail("--fix is not idempotent");
    if (!fixed.changed() && fixed.text != input) fail("--fix changed a file without repairs");
    // The edits that JSON and SARIF give are the same change as ranges of the input.
    for (std::size_t i = 1; i < fixed.edits.size(); i++) {
        if (fixed.edits[i - 1].offset + fixed.edits[i - 1].length > fixed.edits[i].offset)
            fail("the edits overlap");
    }
    if (morvel::lint::apply_repairs(input, fixed.edits) != fixed.text)
        fail("the edits do not give what --fix writes");
    // Every error of the repaired file was there before, on its line, when only rows, tabs and
    // lengths were repaired (the encoding's repairs change what the lines hold altogether).
    bool encoding = false;
    for (const morvel::lint::Repair& r : fixed.applied)
        encoding = encoding || r.rule == morvel::lint::Rule::encoding;
    if (!encoding && fixed.changed()) {
        const Errors before = errors_of(input), after = errors_of(fixed.text);
        for (const auto& e : after.seen) {
            if (!std::binary_search(before.seen.begin(), before.seen.end(), e))
                fail("--fix brought a new error");
        }
    }
    return 0;
}
