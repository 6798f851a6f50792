// Running morvel-lint's engine in memory, for the lint tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lint/engine.h"
#include "tests/support/fixture.h"

struct Found {
    std::int64_t line = 0, col = 0;
    std::string rule, severity, message;
    std::string code; // "ML204"
    // "LINE COL RULE SEVERITY", as the fixture tables write them.
    std::string key() const;
};

struct LintRun {
    std::vector<Found> found;
    morvel::lint::Summary summary;
    std::string listing;
};

LintRun lint_text(const std::string& source, bool utf8_console = false, bool listing = false);
// The findings but the [reader] notes and the [document] notes.
std::vector<Found> not_notes(const std::vector<Found>& found);

// The rows of a fixture table: "LINE COL RULE SEVERITY", and " CODE" with with_code, comments
// after '#' dropped.
std::vector<std::string> expect_table(const std::string& path, bool with_code = false);
