#include <cstdarg>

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

void Asm::say(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    put_vformat(con, fmt, ap);
    va_end(ap);
}

void Asm::line_message(const char* kind, std::int64_t line, const char* fmt, va_list ap) {
    put_format(con, "%s %05lld:", kind, static_cast<long long>(line));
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
