// [length]: a declared length that differs from what the segment holds, and LEN: AUTO, with the
// length morvel counted (the assembly runs in memory: nothing is written).
#pragma once

#include "lint/checks.h"
#include "src/keywords.h"

namespace morvel::lint {

class LengthCheck : public Check {
  public:
    // Only LEN: rows and the directives that end a count are looked at; the test is made where
    // the engine calls.
    void line(Context& ctx) {
        const Line& l = ctx.line();
        if ((l.kind == Kind::header && l.header == kLen) ||
            (l.kind == Kind::directive && (l.length.checked || l.length.dropped) &&
             (l.directive == kEndSegment || l.directive == kBeginSegment)))
            look(ctx);
    }
    void segment_end(Context&, const Segment& s, SegmentEnd) { begin_line_ = s.begin.line; }
    void finish(Context& ctx);

  private:
    void look(Context& ctx);
    // The latest LEN: row that switched the count on.
    struct LenRow {
        bool valid = false;
        std::int64_t number = 0; // morvel's line number
        std::int64_t phys = 0;   // the file's
        Position at;             // its value
        bool is_auto = false;
        bool repairable = false;
        std::uint64_t auto_offset = 0; // input offset of the value word (AUTO or a number)
        int auto_len = 0;              // its length
        bool number_word = false;      // the word is a plain number, in place for its count
        int line_len = 0;
        std::string shown; // the value as written
    };
    void len_row(Context& ctx);
    void checked(Context& ctx);
    void unchecked(Context& ctx, const LengthEnd& s, const char* until);

    LenRow len_;
    std::int64_t begin_line_ = 0; // the file's line of the BEGIN SEGMENT that ended last
};

} // namespace morvel::lint
