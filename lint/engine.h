// morvel-lint's engine: assembles a source in memory with morvel's own reader, dispatcher and
// encoders, line by line, and runs the checks of every rule over what each line did.
#pragma once

#include <cstdint>
#include <vector>

#include "lint/codes.h"
#include "lint/finding.h"
#include "src/stream.h"
#include "src/writer.h"

namespace morvel::lint {

struct Options {
    RuleSet rules = RuleSet::all();         // the rules whose findings are shown
    bool utf8_console = false;              // source fragments in messages and the listing in UTF-8
    Writer* listing = nullptr;              // the listing is written here when set
    std::vector<Repair>* repairs = nullptr; // repairs are collected here when set ...
    RuleSet repair_rules = RuleSet::none(); // ... for these rules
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
