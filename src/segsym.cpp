/*
 * Turns segment symbols into identifier bytes and back by scanning kSegSymbols.
 */
#include "src/segsym.h"

#include "src/asm.h"
#include "src/number.h"

namespace morvel {

void Asm::replace_seg_id() {
    for (const SegSymbol& s : kSegSymbols) {
        if (begins_with_keyword(vvalue, s.name)) {
            value.set_w_byte(s.id);
            return;
        }
    }
    // An unknown symbol counts as an error, yet its numeric reading is stored: 0x1E0 would leave
    // 0xE0.
    report(MessageId::no_segment_symbol, line_no, column_span(kValueColumn));
    value.set_w_byte(static_cast<BYTE>(read_number(vvalue)));
}

const char* seg_symbol_name(SCODE id) {
    for (const SegSymbol& s : kSegSymbols) {
        if (s.id == id) return s.name;
    }
    return nullptr;
}

} // namespace morvel
