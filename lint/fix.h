// --fix and --diff: the repairs that have one right answer, made in memory. Only their bytes
// change: line ends, what follows a Ctrl-Z or a NUL, a missing last line feed stay as they were.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lint/codes.h"
#include "lint/engine.h"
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
    // The same changes as ranges of the original bytes, in order and apart: apply_repairs of
    // the original and these gives text. Each has the code and line of the finding it repairs;
    // a recounted LEN: and the rows that changed its segment form one.
    std::vector<Repair> edits;
    std::vector<Withheld> withheld; // the repairs not made, and why
    bool changed() const { return !applied.empty(); }
};

// The repairs, in this order: a UTF-8 byte-order mark removed and a UTF-8 file converted to
// Shift_JIS; rows realigned and tabs expanded; LEN: AUTO replaced by the counted length (counted
// after the rows are repaired). A UTF-8 file that holds a character Shift_JIS cannot hold is left
// as it was, entirely. Only the repairs of the selected codes are made.
//
// A repaired row never brings a new message of morvel: where rows change what a segment holds
// and its LEN: number held before, that number is recounted when ML131 is selected; otherwise,
// and where a repaired line itself draws a message, the repair is not made (withheld).
FixResult fix_source(std::string_view original, bool utf8_console,
                     const RuleSet& selected = RuleSet::all());

// The bytes with each repair's range replaced; the repairs must not overlap.
std::string apply_repairs(std::string_view text, std::vector<Repair> repairs);

} // namespace morvel::lint
