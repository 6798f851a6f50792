// [column]: in a segment, a type name, a header keyword or a value that starts off its column, a
// name that runs into the value column, text between the columns that morvel ignores; and a
// directive, header keyword or comment that does not start at position 1.
#pragma once

#include "lint/checks.h"

namespace morvel::lint {

class ColumnCheck : public Check {
  public:
    void line(Context& ctx);

  private:
    void data_row(Context& ctx);
    void header_row(Context& ctx);
    void statement(Context& ctx);
    // Adds what --fix does with the row, and collects the repair.
    void realigned(Context& ctx, Text& t, bool header, Position at, bool bytes);
};

} // namespace morvel::lint
