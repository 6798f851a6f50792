// [mnemonic]: mnemonics in text that write codes TAD readers show as no character.
#include "lint/rule_mnemonic.h"

#include "src/tcode.h"

namespace morvel::lint {

// Goes through the conversions of a text line and reports each invisible code as ML221, except a
// language code that already stands after 0xFEFE. The message is put together in three steps: what
// was typed and the code it writes, what readers make of that code, and the number to write if the
// code is wanted.
void MnemonicCheck::look(Context& ctx) {
    const Line& l = ctx.line();
    for (int i = 0; i < l.conversion_count; i++) {
        const Conversion& c = l.conversions[i];
        if (c.kind != DetailKind::invisible_code) continue;
        const auto code = static_cast<TCODE>(c.value);
        const bool language = code == mnemonic_code("JAP") || code == mnemonic_code("JPX") ||
                              code == mnemonic_code("ENG");
        // The second word of a language specifier, as it should be.
        if (language && c.meant == 0xFEFE) continue;
        const char* name = mnemonic_of(code);
        const std::string_view token(l.text + c.span.begin,
                                     static_cast<std::size_t>(c.span.end - c.span.begin));
        Text t = ctx.text();
        // A longer token is not the mnemonic itself, so both are named: NULL, for one, is quoted
        // as read for NUL. A token of three characters needs only the name.
        if (token.size() > 3) {
            t.add("'").source(token).add("' is read as the mnemonic ").add(name);
            t.addf(", which writes the code 0x%04X, ", code);
        } else {
            t.add(name).addf(" writes the code 0x%04X, ", code);
        }
        if (code == mnemonic_code("NUL")) {
            t.add("which TAD readers show as nothing or take for the end of the text");
        } else if (code == mnemonic_code("SEP")) {
            t.add("which TAD readers show as no character; for a space write a blank or ");
            t.add("the double-byte space");
        } else {
            // Takes whatever is neither NUL nor SEP for a language code, so a further mnemonic of
            // this kind would need a branch of its own.
            t.add("the second word of a language specifier, which TAD readers show as no ");
            t.add("character; write 0xFEFE ").add(name).add(" to select the language");
        }
        t.addf("; write 0x%04X if the code itself is meant", code);
        // The span counts from 0 and columns from 1.
        ctx.report(Code::ML221, Severity::warning, ctx.at(c.span.begin + 1), t.view());
    }
}

} // namespace morvel::lint
