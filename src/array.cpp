// Number blocks: every blank-separated token with a digit in it becomes one 16-bit word.
#include "asm.h"
#include "number.h"

namespace morvel {

BOOL Asm::check_number_string(const char* str) {
    for (const char* p = str; *p != '\0'; p++) {
        if (*p >= '0' && *p <= '9') return 1;
    }
    return 0;
}

void Asm::decode_array() {
    char* p = buf.b;
    char* end = buf.b + buf_len;
    while (p < end) {
        while (p < end && *p == ' ') p++;
        if (p == end) break;
        char* token = p;
        while (p < end && *p != ' ') p++;
        // Cut the token out in place; the blank it replaces is a separator nobody reads again.
        const char saved = *p;
        *p = '\0';
        if (check_number_string(token) != 0) {
            BYTE word[2];
            store_le16(word, static_cast<std::uint16_t>(read_number(token)));
            pwrite(word, 2);
        }
        *p = saved;
        if (p < end) p++;
    }
}

} // namespace morvel
