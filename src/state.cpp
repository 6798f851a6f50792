/*
 * Resets the assembler's state and prints its messages to con. Both error kinds go through
 * line_message, which adds the prefix and raises err_cnt, so automatic ones count too.
 */
#include <cstdarg>
#include <cstdint>
#include <cstring>

#include "src/asm.h"

namespace morvel {

void Asm::init() {
    tad_on = id_on = length_on = subid_on = attr_on = 0;
    seg_on = data_on = write_seg = write_fusen = tcode_on = array_on = 0;
    auto_op = 0;
    auto_count = 0;
    auto_given = 0;
    last_err_line_no = 0;
    err_cnt = 0;
}

// Prints without a line prefix and leaves err_cnt alone.
void Asm::say(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    put_vformat(con, fmt, ap);
    va_end(ap);
}

void Asm::line_message(const char* kind, std::int64_t line, const char* fmt, va_list ap) {
    if (line >= 0) {
        // "%s %05lld:" by hand: a text block can report every one of its lines.
        char prefix[32];
        // kind may have at most 11 characters: the space, up to 19 digits and the colon take the
        // other 21.
        std::size_t n = std::strlen(kind);
        std::memcpy(prefix, kind, n);
        prefix[n++] = ' ';
        char digits[20];
        // Digits are gathered lowest first, padded to five, then copied backwards: 42 becomes
        // 00042.
        int k = 0;
        for (auto v = static_cast<std::uint64_t>(line); v != 0 || k < 5; v /= 10)
            digits[k++] = static_cast<char>('0' + v % 10);
        while (k > 0) prefix[n++] = digits[--k];
        prefix[n++] = ':';
        con.put(prefix, n);
    } else {
        put_format(con, "%s %05lld:", kind, static_cast<long long>(line));
    }
    put_vformat(con, fmt, ap);
    err_cnt++;
}

void Asm::error(std::int64_t line, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    line_message("err", line, fmt, ap);
    va_end(ap);
}

void Asm::auto_error(std::int64_t line, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    line_message("auto", line, fmt, ap);
    va_end(ap);
}

} // namespace morvel
