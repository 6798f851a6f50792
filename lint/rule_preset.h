// [preset]: a SET name that selects a preset it only begins, an empty name after more than one
// blank (it selects the first preset), and a name that selects nothing.
#pragma once

#include "lint/checks.h"

namespace morvel::lint {

class PresetCheck : public Check {
  public:
    void line(Context& ctx) {
        if (ctx.line().conversion_count > 0 && ctx.line().kind == Kind::directive) look(ctx);
    }

  private:
    void look(Context& ctx);
};

} // namespace morvel::lint
