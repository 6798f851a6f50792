// [value]: values that morvel reads as something other than what they say, without a message:
// a number cut short by a character that is not a blank, a leading zero read as octal, a number
// held at the 32-bit limits or cut to its field, a minus sign passed over in a bracket list, a
// bracket list of the wrong count, an empty value column.
#pragma once

#include "lint/checks.h"

namespace morvel::lint {

class ValueCheck : public Check {
  public:
    // Only lines whose reading the assembler reported as converted are looked at.
    void line(Context& ctx) {
        if (ctx.line().conversion_count > 0) look(ctx);
    }

  private:
    void look(Context& ctx);
};

} // namespace morvel::lint
