// [long-line]: a line of 119 or more characters before its line feed. morvel reads at most 119
// at a time, so the rest (even a lone line feed) is read as a further line, and its line
// numbers after it run ahead of the file's.
#include "lint/rule_long_line.h"

namespace morvel::lint {

void LongLineCheck::rest(Context& ctx) {
    Line& l = ctx.line();
    if (l.piece == 1) rest_at_ = ctx.at(1);
    // What morvel says about the rest of a long line comes from the cut.
    for (int i = 0; i < l.message_count; i++) {
        if (l.messages[i].claimed) continue;
        l.messages[i].claimed = true;
        if (!error_) error_line_ = l.messages[i].line;
        error_ = true;
    }
    l.explained = true;
}

void LongLineCheck::report(Context& ctx) {
    extra_ += pieces_ - 1;
    Text t = ctx.text();
    t.addf("line of %lld characters: morvel reads at most %d at a time, so ",
           static_cast<long long>(chars_), kLineMax);
    if (pieces_ == 2 && chars_ == kLineMax) {
        t.add("it reads the line feed after them as a line of its own");
    } else if (pieces_ <= 4) {
        t.addf("it reads this line as %d lines (characters", pieces_);
        for (int k = 0; k < pieces_; k++) {
            const long long from = static_cast<long long>(kLineMax) * k + 1;
            long long to = static_cast<long long>(kLineMax) * (k + 1);
            if (to > chars_) to = chars_;
            if (from > to) {
                t.add(", then the line feed");
                break;
            }
            t.addf(from == to ? "%s %lld" : "%s %lld-%lld", k == 0 ? "" : ",", from, to);
        }
        t.add(")");
    } else {
        t.addf("it reads this line as %d lines", pieces_);
    }
    t.addf("; morvel's line numbers after it are %lld higher than the file's",
           static_cast<long long>(extra_));
    if (error_)
        t.addf(" (its error for line %lld comes from the cut)",
               static_cast<long long>(error_line_));
    ctx.report(Code::ML041, error_ ? Severity::error : Severity::warning, rest_at_, t.view());
}

} // namespace morvel::lint
