// Number blocks: every blank-separated token with a digit in it becomes one 16-bit word.
#include "src/asm.h"
#include "src/kernels.h"
#include "src/number.h"

namespace morvel {

BOOL Asm::check_number_string(const char* str) {
    for (const char* p = str; *p != '\0'; p++) {
        if (is_digit(*p)) return 1;
    }
    return 0;
}

void Asm::decode_array() {
    // The text ends at buf_len with its NUL, which stops every scan below.
    char* p = buf.b;
    LineWords words(*this);
    BYTE* out = words.bytes;
    const auto plain_words = kernels::active().decimal_run;
    for (;;) {
        while (*p == ' ') p++;
        // The plain decimal words, many at a time, from a token that can begin one; the others
        // one by one below.
        if (*p >= '1' && *p <= '9') {
            p = const_cast<char*>(plain_words(p, buf.b + buf_len, &out));
            while (*p == ' ') p++;
        }
        if (*p == '\0') break;
        char* const token = p;
        QBYTE n;
        bool digit;
        if (!is_space(*token)) {
            // The reading cannot run past the blank that ends the token, so it is read in
            // place; a token that begins with a number holds a digit.
            const char* stop;
            n = read_number(token, &stop);
            digit = stop != token;
            p = const_cast<char*>(stop);
            for (; *p != ' ' && *p != '\0'; p++) digit = digit || is_digit(*p);
        } else {
            // White space other than the blank would be skipped by the number reading, across
            // the token's end: cut the token out first.
            while (*p != ' ' && *p != '\0') p++;
            const char saved = *p;
            *p = '\0';
            n = read_number(token);
            digit = check_number_string(token) != 0;
            *p = saved;
        }
        if (digit) out = words.add(out, static_cast<std::uint16_t>(n));
    }
    words.write(*this, out);
}

} // namespace morvel
