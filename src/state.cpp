#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "asm.h"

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

namespace {
void vsay(Writer& con, const char* fmt, va_list ap) {
    char text[512];
    int n = std::vsnprintf(text, sizeof text, fmt, ap);
    if (n < 0) return;
    con.put(text, static_cast<std::size_t>(n) < sizeof text ? static_cast<std::size_t>(n)
                                                            : sizeof text - 1);
}
} // namespace

void Asm::say(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    vsay(con, fmt, ap);
    va_end(ap);
}

void Asm::error(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    vsay(con, fmt, ap);
    va_end(ap);
    err_cnt++;
}

namespace {
constexpr char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}
} // namespace

bool keyword_equal(const char* a, const char* b, int n) {
    for (int i = 0; i < n; i++) {
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
        if (a[i] == '\0') return true;
    }
    return true;
}

bool begins_with_keyword(const char* text, const char* keyword) {
    return keyword_equal(text, keyword, static_cast<int>(std::strlen(keyword)));
}

} // namespace morvel
