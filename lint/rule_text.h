// [text]: bytes of a text block that morvel drops (half-width katakana, letters that form no
// mnemonic, reference or code, what follows a mnemonic or reference in its token), codes that do
// not fit, and a double-byte character cut by the 119-character limit. Tokens that come close to
// a mnemonic or a reference are reported as [keyword].
#pragma once

#include "lint/checks.h"

namespace morvel::lint {

class TextCheck : public Check {
  public:
    // Only the first piece of a text line is looked at; the test is made where the engine calls.
    void line(Context& ctx) {
        const Line& l = ctx.line();
        if (l.kind == Kind::text && l.piece == 0 && !l.explained) look(ctx);
    }

  private:
    void look(Context& ctx);
    void run(Context& ctx, int a, int e);
    void items(Context& ctx);

    int owner_[kLineMax + 1];
};

} // namespace morvel::lint
