// morvel-lint's engine: assembles a source in memory with morvel's own reader, dispatcher and
// encoders, line by line, and runs the checks of every rule over what each line did.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lint/codes.h"
#include "lint/finding.h"
#include "src/stream.h"
#include "src/writer.h"

namespace morvel::lint {

// A length that END SEGMENT checked: the segment's lines, its LEN: row and what it held.
struct LengthFact {
    std::int64_t begin_line = 0, end_line = 0; // the file's lines of BEGIN and END SEGMENT
    std::int64_t len_line = 0;                 // the LEN: row's, 0 when it is not known
    bool is_auto = false;                      // its value is AUTO
    bool recountable = false; // its value is AUTO or one number, which its count can replace
    std::int64_t given = 0, counted = 0;
};

// The bytes a line of the file wrote.
struct LineSize {
    std::int64_t line = 0;
    std::uint64_t bytes = 0;
};

// A repair that --fix does not make, and why: the finding of that code on that line says so.
struct Withheld {
    Code code{};
    std::int64_t line = 0;
    std::string why;
};

struct Options {
    RuleSet rules = RuleSet::all();         // the rules whose findings are shown
    bool utf8_console = false;              // source fragments in messages and the listing in UTF-8
    Writer* listing = nullptr;              // the listing is written here when set
    std::vector<Repair>* repairs = nullptr; // repairs are collected here when set ...
    RuleSet repair_rules = RuleSet::none(); // ... for these rules
    // What --fix needs to keep its repairs from making a declared length wrong (lint/fix.cpp):
    std::vector<LengthFact>* lengths = nullptr;       // each checked length, when set
    const std::vector<std::int64_t>* sized = nullptr; // these lines (sorted) ...
    std::vector<LineSize>* sizes = nullptr;           // ... with what they wrote
    // The lines of the LEN: rows (sorted) whose number is repaired to the count, and the repairs
    // not made (by line).
    const std::vector<std::int64_t>* recount = nullptr;
    const std::vector<Withheld>* withheld = nullptr;
};

struct Summary {
    std::int64_t errors = 0, warnings = 0, notes = 0; // of the findings shown
    std::uint64_t output_bytes = 0;                   // what morvel would write
    int read_error = 0;                               // errno-style, when reading failed
};

// Lints the whole of in, reporting to sink. Memory stays the same whatever the input's size
// (repairs aside).
Summary lint(Input& in, const Options& options, Sink& sink);

} // namespace morvel::lint
