// [length]: a declared length that differs from what the segment holds, and LEN: AUTO, with the
// length morvel counted (the assembly runs in memory: nothing is written).
#include <cstdio>
#include <string>

#include "lint/engine.h"
#include "lint/realign.h"
#include "lint/rule_length.h"
#include "src/keywords.h"

namespace morvel::lint {

// Judges a LEN: row only once the count that started from it has ended. len_row() keeps the latest
// row in len_, checked() compares it with the count at END SEGMENT, and unchecked() reports a
// count given up at a later BEGIN SEGMENT or at the end of the input. Both match len_ to the
// length record by morvel's line number, so a message never quotes a row that the count did not
// start from. begin_line_ comes from segment_end(), which has to run before the END SEGMENT line
// arrives here.
void LengthCheck::look(Context& ctx) {
    const Line& l = ctx.line();
    if (l.kind == Kind::header && l.header == kLen) len_row(ctx);
    if (l.kind == Kind::directive && l.directive == kEndSegment && l.length.checked) checked(ctx);
    if (l.kind == Kind::directive && l.directive == kBeginSegment && l.length.dropped) {
        char until[64];
        std::snprintf(until, sizeof until, "the BEGIN SEGMENT on line %lld",
                      static_cast<long long>(l.phys));
        unchecked(ctx, l.length, until);
    }
}

void LengthCheck::len_row(Context& ctx) {
    const Line& l = ctx.line();
    if (!l.armed) return; // a LEN: row read as a drawing mode
    // Starts from a blank row: one without a value sets only some of the fields, and would
    // otherwise keep is_auto or shown from the row before.
    len_ = LenRow{};
    len_.valid = true;
    len_.number = l.number;
    len_.phys = l.phys;
    len_.line_len = l.body;
    const Context::Words& split = ctx.words();
    const Word* w = split.at;
    const int n = split.count;
    int k = 0;
    while (k < n && w[k].end < kValueAt) k++;
    // A word that starts left of the value column but reaches into it moves nothing: the position
    // is held at kValueAt, and the test below does not take the word as the value.
    const int value_at = k < n ? (w[k].start > kValueAt ? w[k].start : kValueAt) : kValueAt;
    len_.at = ctx.at(value_at);
    if (k < n && w[k].start >= kValueAt) {
        const std::string_view v = word_text(l, w[k]);
        len_.shown = std::string(v);
        // The size test is needed because the match is on the beginning: AUTOX has 5 characters
        // and is no AUTO. It also lets checked() replace exactly 4 bytes.
        len_.is_auto = v.size() == 4 && begins_with_keyword(len_.shown.c_str(), "AUTO");
        len_.repairable = l.piece == 0 && !l.cut && !l.has_cr && !l.has_tab;
        // Columns count from 1 and offsets from 0, so a value in column 10 lies 9 bytes after the
        // line's start.
        len_.auto_offset = l.start + static_cast<std::uint64_t>(w[k].start - 1);
        len_.auto_len = static_cast<int>(v.size());
        // Starts true and falls at the first character that is no digit, so 120 passes while -5
        // and 12A do not.
        len_.number_word = true;
        for (char c : v) len_.number_word = len_.number_word && c >= '0' && c <= '9';
    }
}

void LengthCheck::checked(Context& ctx) {
    const Line& l = ctx.line();
    const auto given = static_cast<QBYTE>(l.length.given);
    const std::int64_t counted = l.length.counted;
    const bool known = len_.valid && len_.number == l.length.line;
    // Without a matching row the message goes to the END SEGMENT line itself.
    const Position at = known ? len_.at : ctx.at(1);
    const bool is_auto = known && len_.is_auto;
    // The count written in place of the value must leave the row within the line limit.
    const std::string digits = std::to_string(counted);
    // A line of kLineMax characters already pushes its line feed into a further line, so one less
    // is the most allowed. With a limit of 118, a row of 117 with AUTO and the count 123456 would
    // become 117 - 4 + 6 = 119 and is left alone.
    const bool fits =
        known && len_.repairable &&
        len_.line_len - len_.auto_len + static_cast<int>(digits.size()) <= kLineMax - 1;
    LengthFact fact;
    fact.begin_line = begin_line_;
    fact.end_line = l.phys;
    fact.len_line = known ? len_.phys : 0;
    fact.is_auto = is_auto;
    fact.recountable = fits && (is_auto || len_.number_word) && l.before.seg_on == 1;
    fact.given = given;
    fact.counted = counted;
    // Handed over before the return below, so lengths that agree are recorded too.
    ctx.length_checked(fact);
    // A number recounted by --fix, since the rows it repaired changed what the segment holds.
    if (!is_auto && fact.recountable && given != counted && ctx.recounting(len_.phys)) {
        ctx.repair(
            Code::ML131, len_.auto_offset, static_cast<std::uint64_t>(len_.auto_len), digits, at,
            "LEN: " + len_.shown + " recounted to " + digits + " after the rows were repaired");
    }
    Text t = ctx.text();
    // AUTO goes on even when both values are 0, since the word still has to be replaced by a
    // number.
    if (given == counted && !is_auto) {
        len_.valid = false;
        return;
    }
    // A given length of 0 stands for AUTO, a written 0 or a value that gave no number, which is
    // why the wording below splits three ways.
    const Event e = given != 0 ? Event::given_len : Event::auto_len;
    const long long end_line = static_cast<long long>(l.phys);
    // Built piece by piece: a source of many segments draws this message often.
    const char* bytes = counted == 1 ? " byte" : " bytes";
    if (given != 0) {
        t.add("LEN: declares ").num(given).add(" bytes, but the segment holds ").num(counted);
    } else if (is_auto) {
        t.add("LEN: AUTO: the segment holds ").num(counted).add(bytes);
    } else {
        t.add("LEN: reads 0");
        if (known && !len_.shown.empty() && len_.shown != "0")
            t.add(" ('").source(len_.shown).add("' holds no number)");
        t.add(", but the segment holds ").num(counted).add(bytes);
    }
    t.add(" (counted up to END SEGMENT on line ").num(end_line).add(")");
    if (given == 0 && is_auto) t.add("; write ").num(counted);
    ctx.report_for(e, Code::ML131, at, t.view());
    // LEN: AUTO of a closed segment has one right answer: the count.
    if (is_auto && fits && l.before.seg_on == 1)
        ctx.repair(Code::ML131, len_.auto_offset, 4, digits, at,
                   "LEN: AUTO replaced by the counted length " + digits);
    len_.valid = false;
}

void LengthCheck::unchecked(Context& ctx, const LengthEnd& s, const char* until) {
    const bool known = len_.valid && len_.number == s.line;
    // A number that happens to agree with the count stays quiet although morvel did not compare
    // it; AUTO is reported in either case.
    if (!known || (s.given == s.counted && !len_.is_auto)) return;
    Text t = ctx.text();
    if (len_.is_auto) {
        t.addf("LEN: AUTO: the segment holds %lld bytes up to %s; morvel never checks it, since "
               "the segment is not closed",
               static_cast<long long>(s.counted), until);
    } else {
        t.addf("LEN: declares %d bytes and the segment holds %lld up to %s; morvel never checks "
               "it, since the segment is not closed",
               static_cast<int>(s.given), static_cast<long long>(s.counted), until);
    }
    ctx.report(Code::ML132, Severity::warning, len_.at, t.view());
    len_.valid = false;
}

void LengthCheck::finish(Context& ctx) {
    const Line& l = ctx.line();
    // The last line read carries the count that was still running when the input ended.
    if (l.length.dropped) unchecked(ctx, l.length, "the end of the file");
}

} // namespace morvel::lint
