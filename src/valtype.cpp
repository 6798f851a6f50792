#include "src/valtype.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "src/asm.h"

namespace morvel {

namespace {
// For each byte, the types whose name begins with it (bit i: kValueTypes[i]); and each type's
// column as a word of its first eight bytes and one of the last two (the terminator follows).
struct TypeTable {
    std::uint16_t types[256]{};
    std::uint64_t head[std::size(kValueTypes)]{};
    std::uint16_t tail[std::size(kValueTypes)]{};
    constexpr TypeTable() {
        for (int i = 0; i < static_cast<int>(std::size(kValueTypes)); i++) {
            const char* c = kValueTypes[i].column;
            types[static_cast<unsigned char>(c[0])] |= static_cast<std::uint16_t>(1u << i);
            for (int k = 0; k < 8; k++)
                head[i] |= std::uint64_t{static_cast<unsigned char>(c[k])} << (8 * k);
            tail[i] = static_cast<std::uint16_t>(static_cast<unsigned char>(c[8]) |
                                                 static_cast<unsigned char>(c[9]) << 8);
        }
    }
};
constexpr TypeTable kTypeTable{};
static_assert(std::size(kValueTypes) <= 16);
static_assert(sizeof(Asm::vtype) == 11);
} // namespace

void Asm::get_type_code() {
    // The terminator is compared too: the copy must be the whole name, no more, no less. Only
    // the types whose name begins with the column's first byte can match; each is compared as
    // two words (little-endian loads, as the table holds them). The loads are those of the
    // column's copy (eight bytes, two, the terminator), so that each takes its bytes from one
    // store of select_val.
    std::uint64_t head;
    std::uint16_t tail;
    std::memcpy(&head, vtype, 8);
    std::memcpy(&tail, vtype + 8, 2);
    if constexpr (std::endian::native != std::endian::little) {
        head = __builtin_bswap64(head);
        tail = __builtin_bswap16(tail);
    }
    for (unsigned m = kTypeTable.types[static_cast<unsigned char>(vtype[0])]; m != 0; m &= m - 1) {
        const int i = __builtin_ctz(m);
        if (head == kTypeTable.head[i] && tail == kTypeTable.tail[i] && vtype[10] == '\0') {
            type_code = kValueTypes[i].code;
            return;
        }
    }
    type_code = kUnknownType;
    report(MessageId::no_type, line_no, column_span(kTypeColumn));
}

} // namespace morvel
