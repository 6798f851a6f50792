#include "valtype.h"

#include <cstring>

#include "asm.h"

namespace morvel {

void Asm::get_type_code() {
    for (const ValueType& t : kValueTypes) {
        if (std::strcmp(vtype, t.column) == 0) {
            type_code = t.code;
            return;
        }
    }
    type_code = kUnknownType;
    error("err %05lld:not found type?\n", static_cast<long long>(line_no));
}

void Asm::write_value() {
    int width = type_width(type_code);
    if (width > 0) writeV(width);
}

} // namespace morvel
