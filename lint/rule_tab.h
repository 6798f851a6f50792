// [tab]: a tab before or inside the value column of a header or data row. morvel reads each tab
// as one position; an editor shows it up to the next tab stop, so the row the writer saw is not
// the row morvel reads.
#pragma once

#include "lint/checks.h"

namespace morvel::lint {

class TabCheck : public Check {
  public:
    void line(Context& ctx);
};

} // namespace morvel::lint
