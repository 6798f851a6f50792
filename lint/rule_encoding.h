// [encoding]: a file in UTF-8 rather than Shift_JIS, or one that starts with a UTF-8 byte-order
// mark.
#pragma once

#include "lint/checks.h"

namespace morvel::lint {

class EncodingCheck : public Check {
  public:
    void line(Context& ctx);
    void finish(Context& ctx);

  private:
    bool located_ = false;
    Position first_;
};

} // namespace morvel::lint
