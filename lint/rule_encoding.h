// [encoding]: a file in UTF-8 rather than Shift_JIS, or one that starts with a UTF-8 byte-order
// mark.
#pragma once

#include "lint/checks.h"

namespace morvel::lint {

class EncodingCheck : public Check {
  public:
    // After the first line, only to locate the first multi-byte UTF-8 sequence once there is
    // one; the test is made where the engine calls.
    void line(Context& ctx) {
        if (ctx.line().start == 0 || (!located_ && ctx.guess().has_multibyte())) look(ctx);
    }
    void finish(Context& ctx);

  private:
    void look(Context& ctx);
    bool located_ = false;
    Position first_;
};

} // namespace morvel::lint
