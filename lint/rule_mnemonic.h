// [mnemonic]: a mnemonic in text that writes a code TAD readers show as no character: NUL, SEP,
// JAP, JPX and ENG (the last three are right after 0xFEFE, as the second word of a language
// specifier).
#pragma once

#include "lint/checks.h"

namespace morvel::lint {

class MnemonicCheck : public Check {
  public:
    void line(Context& ctx) {
        if (ctx.line().conversion_count > 0 && ctx.line().kind == Kind::text) look(ctx);
    }

  private:
    void look(Context& ctx);
};

} // namespace morvel::lint
