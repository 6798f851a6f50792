// [tab]: a tab before or inside the value column of a header or data row. morvel reads each tab
// as one position; an editor shows it up to the next tab stop, so the row the writer saw is not
// the row morvel reads.
#pragma once

#include "lint/checks.h"

namespace morvel::lint {

class TabCheck : public Check {
  public:
    // Most lines hold no tab: the test is made where the engine calls.
    void line(Context& ctx) {
        const Line& l = ctx.line();
        if (l.has_tab && l.piece == 0 && (l.kind == Kind::header || l.kind == Kind::data))
            look(ctx);
    }

  private:
    void look(Context& ctx);
};

} // namespace morvel::lint
