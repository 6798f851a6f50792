// [text]: bytes of a text block that morvel drops (half-width katakana, letters that form no
// mnemonic, reference or code, what follows a mnemonic or reference in its token), codes that do
// not fit, and a double-byte character cut by the 119-character limit. Tokens that come close to
// a mnemonic or a reference are reported as [keyword].
#pragma once

#include "lint/checks.h"

namespace morvel::lint {

class TextCheck : public Check {
  public:
    void line(Context& ctx);

  private:
    void run(Context& ctx, int a, int e);
    void items(Context& ctx);

    int owner_[kLineMax + 1];
};

} // namespace morvel::lint
