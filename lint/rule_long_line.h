// [long-line]: a line of 119 or more characters before its line feed. morvel reads at most 119
// at a time, so the rest (even a lone line feed) is read as a further line, and its line
// numbers after it run ahead of the file's.
#pragma once

#include "lint/checks.h"

namespace morvel::lint {

class LongLineCheck : public Check {
  public:
    // Counts the pieces and characters of every line; the rest of a long line is looked at.
    void line(Context& ctx) {
        const Line& l = ctx.line();
        if (l.piece == 0) {
            pieces_ = 0;
            chars_ = 0;
            error_ = false;
        }
        pieces_++;
        chars_ += l.stored - (l.len > 0 && l.text[l.len - 1] == '\n' ? 1 : 0);
        if (l.piece > 0) rest(ctx);
    }
    void line_end(Context& ctx) {
        if (pieces_ >= 2) report(ctx);
    }

  private:
    void rest(Context& ctx);
    void report(Context& ctx);
    int pieces_ = 0;
    std::int64_t chars_ = 0;
    Position rest_at_;
    bool error_ = false;
    std::int64_t error_line_ = 0;
    std::int64_t extra_ = 0; // pieces beyond the first, over the whole file so far
};

} // namespace morvel::lint
