#include "src/valtype.h"

#include <cstring>

#include "src/asm.h"

namespace morvel {

void Asm::get_type_code() {
    // The terminators are compared too: the copy must be the whole name, no more, no less.
    for (const ValueType& t : kValueTypes) {
        if (std::memcmp(vtype, t.column, sizeof vtype) == 0) {
            type_code = t.code;
            return;
        }
    }
    type_code = kUnknownType;
    error(line_no, "not found type?\n");
}

void Asm::write_value() {
    int width = type_width(type_code);
    if (width > 0) writeV(width);
}

} // namespace morvel
