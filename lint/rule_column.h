// [column]: in a segment, a type name, a header keyword or a value that starts off its column, a
// name that runs into the value column, text between the columns that morvel ignores; and a
// directive, header keyword or comment that does not start at position 1.
#pragma once

#include "lint/checks.h"

namespace morvel::lint {

class ColumnCheck : public Check {
  public:
    // Directives and skipped lines have nothing to look at, nor later pieces, lines with a tab
    // (the tab check's) and explained ones; the test is made where the engine calls.
    void line(Context& ctx) {
        const Line& l = ctx.line();
        if (l.piece == 0 && !l.has_tab && !l.explained && l.kind != Kind::directive &&
            l.kind != Kind::skipped)
            look(ctx);
    }

  private:
    void look(Context& ctx);
    void data_row(Context& ctx);
    void header_row(Context& ctx);
    void statement(Context& ctx);
    // Adds what --fix does with the row, and collects the repair.
    void realigned(Context& ctx, Text& t, Code code, bool header, Position at, bool bytes);
};

} // namespace morvel::lint
