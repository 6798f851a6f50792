// [keyword]: a line that is none of morvel's statements but close to one: a directive, a header
// keyword, a SET name, a type name, a segment identifier name (mnemonics and character
// references in text blocks are the text check's).
#pragma once

#include "lint/checks.h"
#include "src/keywords.h"

namespace morvel::lint {

class KeywordCheck : public Check {
  public:
    // Directives other than SET, header rows other than ID: and skipped lines have nothing to
    // look at; the test is made where the engine calls.
    void line(Context& ctx) {
        const Line& l = ctx.line();
        if (l.piece > 0 || l.explained || l.kind == Kind::skipped) return;
        if (l.kind == Kind::directive && l.directive != kSet) return;
        if (l.kind == Kind::header && l.header != kId) return;
        look(ctx);
    }

  private:
    void look(Context& ctx);
    bool statement(Context& ctx);
    void set_name(Context& ctx);
    void type_name_row(Context& ctx);
    void segment_symbol(Context& ctx);

    std::string no_type_word_; // the latest type word that is near no type name
};

} // namespace morvel::lint
