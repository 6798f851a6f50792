#include "src/valtype.h"

#include <cstdint>
#include <cstring>
#include <iterator>

#include "src/asm.h"

namespace morvel {

namespace {
// For each byte, the types whose name begins with it (bit i: kValueTypes[i]).
struct TypesByFirstByte {
    std::uint16_t types[256]{};
    constexpr TypesByFirstByte() {
        for (int i = 0; i < static_cast<int>(std::size(kValueTypes)); i++)
            types[static_cast<unsigned char>(kValueTypes[i].column[0])] |=
                static_cast<std::uint16_t>(1u << i);
    }
};
constexpr TypesByFirstByte kTypesByFirstByte{};
static_assert(std::size(kValueTypes) <= 16);
} // namespace

void Asm::get_type_code() {
    // The terminators are compared too: the copy must be the whole name, no more, no less. Only
    // the types whose name begins with the column's first byte can match.
    for (unsigned m = kTypesByFirstByte.types[static_cast<unsigned char>(vtype[0])]; m != 0;
         m &= m - 1) {
        const ValueType& t = kValueTypes[__builtin_ctz(m)];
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
