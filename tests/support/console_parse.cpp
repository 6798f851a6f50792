#include "tests/support/console_parse.h"

#include <cstring>

namespace {

// Messages whose text after "err NNNNN:" is fixed.
const char* const kFixed[] = {
    "not end tad?",
    "not start tad?",
    "not end segment?",
    "not start segment?\n",
    "def seg in DATA?\n",
    "duplicate def seg?\n",
    "def subid and attr in DATA?\n",
    "duplicate def subid and fusen?\n",
    "not found segment id symbol?\n",
    "not found type?\n",
};

struct Cursor {
    const std::string& s;
    std::size_t p = 0;

    bool take(const char* lit) {
        std::size_t n = std::strlen(lit);
        if (s.compare(p, n, lit) != 0) return false;
        p += n;
        return true;
    }
    // At least five digits; returns -1 when there are none.
    std::int64_t line_number() {
        std::size_t start = p;
        std::int64_t v = 0;
        while (p < s.size() && s[p] >= '0' && s[p] <= '9' && p - start < 19)
            v = v * 10 + (s[p++] - '0');
        return p - start >= 5 ? v : -1;
    }
    // A %10d field: right-aligned in ten characters, or longer when the number is.
    bool number_field() {
        std::size_t start = p;
        while (p < s.size() && s[p] == ' ') p++;
        if (p < s.size() && s[p] == '-') p++;
        std::size_t digits = p;
        while (p < s.size() && s[p] >= '0' && s[p] <= '9') p++;
        return p > digits && p - start >= 10 && (p - start == 10 || s[start] != ' ');
    }
    // Echoed source text up to its line end: one LF, or two when the text kept its own.
    bool echoed_text(std::size_t min_len) {
        std::size_t lf = s.find('\n', p);
        if (lf == std::string::npos || lf - p < min_len) return false;
        p = lf + 1;
        if (p < s.size() && s[p] == '\n') p++;
        return true;
    }
};

bool err_message(Cursor& c) {
    for (const char* fixed : kFixed)
        if (c.take(fixed)) return true;
    if (c.take(" in a segment , mis set ")) return c.echoed_text(0);
    if (c.take("no support character symbol? ")) return c.echoed_text(1);
    if (c.take("given LEN:"))
        return c.number_field() && c.take("? correct LEN:") && c.number_field() && c.take("\n");
    return false;
}

} // namespace

ConsoleParse parse_console(const std::string& console) {
    ConsoleParse r;
    Cursor c{console};
    while (c.p < console.size()) {
        bool err = c.take("err ");
        if (!err && !c.take("auto ")) break;
        std::int64_t line = c.line_number();
        if (line < 1) break;
        bool good = err ? c.take(":") && err_message(c)
                        : c.take(": LEN:") && c.number_field() && c.take("\n");
        if (!good) break;
        r.messages++;
        if (line > r.max_line) r.max_line = line;
    }
    r.ok = c.p == console.size();
    r.bad_offset = c.p;
    return r;
}
