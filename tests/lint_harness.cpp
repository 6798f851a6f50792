/*
 * Runs the lint engine over a source held in memory and collects its findings as plain strings and
 * numbers. A test can join each finding with key() and compare it with the rows expect_table()
 * reads from a fixture, whose words are joined by single blanks too.
 */
#include "tests/lint_harness.h"

#include <algorithm>
#include <sstream>

#include "lint/codes.h"
#include "src/stream.h"
#include "src/writer.h"

namespace {

class Collect final : public morvel::lint::Sink {
  public:
    void finding(const morvel::lint::Finding& f) override {
        char code[8];
        morvel::lint::code_text(f.code, code);
        found.push_back({f.at.line, f.at.col, morvel::lint::rule_name(f.rule),
                         morvel::lint::severity_name(f.severity), std::string(f.message), code});
    }
    std::vector<Found> found;
};

} // namespace

std::string Found::key() const {
    return std::to_string(line) + " " + std::to_string(col) + " " + rule + " " + severity;
}

LintRun lint_text(const std::string& source, bool utf8_console, bool listing) {
    morvel::MemoryInput in(source);
    morvel::StringOutput listed;
    morvel::Writer listing_out(listed);
    morvel::lint::Options options;
    options.utf8_console = utf8_console;
    if (listing) options.listing = &listing_out;
    Collect collect;
    LintRun run;
    run.summary = morvel::lint::lint(in, options, collect);
    // The listing goes through a Writer, so it must be flushed before listed.bytes is moved out,
    // else its tail could be missing.
    listing_out.flush();
    run.found = std::move(collect.found);
    run.listing = std::move(listed.bytes);
    return run;
}

std::vector<Found> not_notes(const std::vector<Found>& found) {
    std::vector<Found> out;
    for (const Found& f : found) {
        // A reader finding is dropped whatever its severity, a document finding only when it is a
        // note.
        if (f.rule != "reader" && !(f.rule == "document" && f.severity == "note")) out.push_back(f);
    }
    return out;
}

std::vector<std::string> expect_table(const std::string& path, bool with_code) {
    std::vector<std::string> rows;
    std::istringstream in(repo_file(path));
    std::string line;
    while (std::getline(in, line)) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string a, b, c, d, code;
        // Lines left with fewer than four words, such as blank or comment-only ones, give no row.
        if (!(words >> a >> b >> c >> d)) continue;
        std::string row = a + " " + b + " " + c + " " + d;
        if (with_code) row += " " + (words >> code ? code : std::string("(no code)"));
        rows.push_back(row);
    }
    return rows;
}
