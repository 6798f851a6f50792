// --fix and --diff: the repairs that have one right answer, made in memory. Only their bytes
// change: line ends, what follows a Ctrl-Z or a NUL, a missing last line feed stay as they were.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lint/codes.h"
#include "lint/finding.h"

namespace morvel::lint {

struct Refusal {
    Position at;
    std::string message;
};

struct FixResult {
    std::string text;             // the source after the repairs
    std::vector<Repair> applied;  // what was changed, in order
    std::vector<Refusal> refused; // characters that kept a UTF-8 file from being converted
    bool changed() const { return !applied.empty(); }
};

// The repairs, in this order: a UTF-8 byte-order mark removed and a UTF-8 file converted to
// Shift_JIS; rows realigned and tabs expanded; LEN: AUTO replaced by the counted length (counted
// after the rows are repaired). A UTF-8 file that holds a character Shift_JIS cannot hold is left
// as it was, entirely. Only the repairs of the selected codes are made.
FixResult fix_source(std::string_view original, bool utf8_console,
                     const RuleSet& selected = RuleSet::all());

// The bytes with each repair's range replaced; the repairs must not overlap.
std::string apply_repairs(std::string_view text, std::vector<Repair> repairs);

} // namespace morvel::lint
