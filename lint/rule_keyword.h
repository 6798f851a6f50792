// [keyword]: a line that is none of morvel's statements but close to one: a directive, a header
// keyword, a SET name, a type name, a segment identifier name (mnemonics and character
// references in text blocks are the text check's).
#pragma once

#include "lint/checks.h"

namespace morvel::lint {

class KeywordCheck : public Check {
  public:
    void line(Context& ctx);

  private:
    bool statement(Context& ctx);
    void set_name(Context& ctx);
    void type_name_row(Context& ctx);
    void segment_symbol(Context& ctx);

    std::string no_type_word_; // the latest type word that is near no type name
};

} // namespace morvel::lint
