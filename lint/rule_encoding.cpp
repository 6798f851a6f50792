// [encoding]: a file in UTF-8 rather than Shift_JIS, or one that starts with a UTF-8 byte-order
// mark.
#include "lint/rule_encoding.h"

namespace morvel::lint {

namespace {

// The returned phrase completes the sentence "which it then takes for ..." in the byte-order mark
// message, so each one carries its own article where it needs one.
const char* what_morvel_takes(Kind k) {
    switch (k) {
    case Kind::skipped:
        return "a line it skips";
    case Kind::directive:
        return "a directive";
    case Kind::text:
        return "text";
    case Kind::numbers:
        return "numbers";
    case Kind::header:
        return "a header row";
    case Kind::data:
        return "a data row";
    case Kind::ignored:
        break;
    }
    return "a line it ignores";
}

} // namespace

void EncodingCheck::look(Context& ctx) {
    Line& l = ctx.line();
    const EncodingGuess& g = ctx.guess();
    if (l.start == 0 && g.bom()) {
        Text t = ctx.text();
        t.addf("UTF-8 byte-order mark: morvel reads its three bytes as the start of the first "
               "line, which it then takes for %s; --fix removes it",
               what_morvel_takes(l.kind));
        // Messages on this line that nothing has claimed yet make the finding an error; with none,
        // or all claimed already, it stays a warning. Each flag must be read before it is set.
        bool error = false;
        for (int i = 0; i < l.message_count; i++) {
            error = error || !l.messages[i].claimed;
            l.messages[i].claimed = true;
        }
        ctx.report(Code::ML001, error ? Severity::error : Severity::warning, Position{1, 1},
                   t.view());
    }
    // The line's range is half-open, so a sequence starting exactly at l.end belongs to a later
    // line.
    if (!located_ && g.has_multibyte() && g.first_multibyte() >= l.start &&
        g.first_multibyte() < l.end) {
        located_ = true;
        // Columns count bytes from 1 at phys_start, not at start: a sequence at offset 25 with
        // phys_start 20 gives column 6.
        first_ = {l.phys, static_cast<std::int64_t>(g.first_multibyte() - l.phys_start) + 1};
    }
}

void EncodingCheck::finish(Context& ctx) {
    const EncodingGuess::Verdict v = ctx.guess().verdict();
    // The verdict is asked for only here, so look() records the position without knowing whether
    // it will be reported.
    if (v == EncodingGuess::Verdict::shift_jis || !located_) return;
    Text t = ctx.text();
    if (v == EncodingGuess::Verdict::utf8) {
        t.add("the file is UTF-8, not Shift_JIS: morvel reads each of its Japanese characters "
              "as other characters; --fix converts it to Shift_JIS");
    } else {
        t.add("the file is valid UTF-8 and reads as Shift_JIS too: it is left as it is; if it "
              "is UTF-8, convert it to Shift_JIS");
    }
    ctx.report(Code::ML002, Severity::warning, first_, t.view());
}

} // namespace morvel::lint
