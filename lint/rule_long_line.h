// [long-line]: a line of 119 or more characters before its line feed. morvel reads at most 119
// at a time, so the rest (even a lone line feed) is read as a further line, and its line
// numbers after it run ahead of the file's.
#pragma once

#include "lint/checks.h"

namespace morvel::lint {

class LongLineCheck : public Check {
  public:
    void line(Context& ctx);
    void line_end(Context& ctx);

  private:
    int pieces_ = 0;
    std::int64_t chars_ = 0;
    Position rest_at_;
    bool error_ = false;
    std::int64_t error_line_ = 0;
    std::int64_t extra_ = 0; // pieces beyond the first, over the whole file so far
};

} // namespace morvel::lint
