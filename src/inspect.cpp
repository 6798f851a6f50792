// The details of a line for a listener that asks for them: the value a row read, and what the
// readings of values, SET names and text tokens did without a message. Nothing here runs unless
// the listener asks, and nothing here changes what is written.
#include <cstring>

#include "src/asm.h"
#include "src/keywords.h"
#include "src/number.h"
#include "src/revf.h"
#include "src/valtype.h"

namespace morvel {

namespace {

bool ends_word(char c) {
    return c == '\0' || c == ' ' || c == '\n' || c == '\t' || c == '\r';
}

std::int64_t row_value(const PANVAL& v) {
    std::uint64_t w = 0;
    for (int i = 7; i >= 0; i--) w = w << 8 | v.bytes[i];
    return static_cast<std::int64_t>(w);
}

} // namespace

void Asm::inspect_row(int header) {
    tell(DetailKind::row, column_span(kValueColumn), header >= 0 ? -1 : type_code,
         row_value(value));
    // An identifier symbol and a drawing mode are read by name; a name that is none is
    // reported by a message or read as a number below.
    if (header == kId && vvalue[0] != '0') return;
    if (keyword_equal(vtype, "BYTE", 4) && keyword_equal(vname, "mode", 4)) return;
    if (header < 0) {
        if (type_code == kUnknownType) return; // reported, and nothing is written
        if (type_code == kPointCode || type_code == kRectCode) {
            inspect_brackets(type_code == kPointCode ? 2 : 4);
            return;
        }
    }
    const int width = header == kLen ? 4 : header >= 0 ? 1 : type_width(type_code);
    inspect_number(vvalue, kValueColumn.offset, width, header == kLen);
}

void Asm::inspect_number(const char* text, int offset, int width, bool is_len) {
    int k = 0;
    while (text[k] == ' ' || text[k] == '\n') k++;
    if (text[k] == '\0') {
        // LEN: with no value asks for the count, as AUTO does; morvel reports the count.
        if (!is_len) tell(DetailKind::empty_value, span_of(offset + k, offset + k), 0, 0);
        return;
    }
    const NumberReading r = read_number_in_full(text);
    if (is_len && r.end == r.begin && begins_with_keyword(text + k, "AUTO") &&
        ends_word(text[k + 4]))
        return;
    const Span number = span_of(offset + r.begin, offset + r.end);
    const char stop = text[r.end];
    if (r.base == 8 && (r.end - r.digits > 1 || is_digit(stop))) {
        // The digits as a decimal number, which is what a reader of the source sees.
        int e = r.digits;
        std::int64_t decimal = 0;
        while (is_digit(text[e]) && decimal < (std::int64_t{1} << 40))
            decimal = decimal * 10 + (text[e++] - '0');
        while (is_digit(text[e])) e++;
        tell(DetailKind::octal, span_of(offset + r.begin, offset + e), 0, r.value,
             r.negative ? -decimal : decimal);
        return;
    }
    if (!ends_word(stop)) {
        tell(DetailKind::number_stops, span_of(offset + r.begin, offset + r.end + 1),
             offset + r.end, r.value);
        return;
    }
    const auto magnitude = static_cast<std::int64_t>(r.magnitude);
    const std::int64_t exact = r.negative ? -magnitude : magnitude;
    if (width >= 4) {
        if (exact != r.value) tell(DetailKind::clamped, number, 4, r.value, exact);
        return;
    }
    const std::int64_t low = -(std::int64_t{1} << (8 * width - 1));
    const std::int64_t high = (std::int64_t{1} << (8 * width)) - 1;
    if (exact < low || exact > high)
        tell(DetailKind::truncated, number, width, exact & high, exact);
}

void Asm::inspect_brackets(int expected) {
    const char* c = vvalue;
    const int offset = kValueColumn.offset;
    int count = 0;
    int i = 0;
    for (;;) {
        // No run is open: every character but a digit is passed over; "}" ends the list.
        for (; !is_digit(c[i]); i++) {
            if (c[i] == '}' || c[i] == '\0') goto done;
            if (c[i] == '-' && is_digit(c[i + 1]))
                tell(DetailKind::minus_dropped, span_of(offset + i, offset + i + 1), 0, 0);
        }
        {
            // A run of digits, which a "{" does not interrupt.
            const int start = i;
            char run[kValueColumn.width + 1];
            int n = 0;
            for (; is_digit(c[i]) || c[i] == '{'; i++) {
                if (c[i] != '{') run[n++] = c[i];
            }
            run[n] = '\0';
            const Span member = span_of(offset + start, offset + i);
            const NumberReading r = read_number_in_full(run);
            if (run[0] == '0' && n > 1) {
                std::int64_t decimal = 0;
                for (int d = 0; d < n && decimal < (std::int64_t{1} << 40); d++)
                    decimal = decimal * 10 + (run[d] - '0');
                tell(DetailKind::octal, member, 0, r.value, decimal);
            } else {
                const auto magnitude = static_cast<std::int64_t>(r.magnitude);
                if (magnitude > 0xFFFF)
                    tell(DetailKind::truncated, member, 2, r.value & 0xFFFF, magnitude);
            }
            count++;
            if (c[i] == '\0' || c[i] == '}') break;
        }
    }
done:
    if (count != expected)
        tell(DetailKind::bracket_count, column_span(kValueColumn), 0, count, expected);
}

void Asm::inspect_set(const char* name) {
    const int offset = static_cast<int>(name - buf.b);
    int n = 0;
    while (n < 39 && !ends_word(name[n])) n++;
    const int number = get_rev_fusen(name);
    if (n == 0) {
        // Blanks after the separator, or no name at all: the empty name begins every preset's.
        int e = 0;
        while (name[e] == ' ' || name[e] == '\t') e++;
        while (!ends_word(name[e])) e++;
        tell(DetailKind::preset_blank, span_of(offset, offset + e), number, 0);
        return;
    }
    if (number == 0) {
        tell(DetailKind::preset_none, span_of(offset, offset + n), 0, 0);
        return;
    }
    const Preset* p = preset_by_number(number);
    if (static_cast<int>(std::strlen(p->name)) != n)
        tell(DetailKind::preset_prefix, span_of(offset, offset + n), number, 0);
}

void Asm::inspect_code(int from, int stop, TCODE code, const BYTE* first, const BYTE* at) {
    const auto* b = reinterpret_cast<const unsigned char*>(buf.b);
    while (from < buf_len && b[from] == ' ') from++;
    if (b[from] == '0' && (b[from + 1] == 'x' || b[from + 1] == 'X')) return; // a code as such
    if (b[from] == '&') return;
    if (code != 0x0000 && code != 0x0020 && code != 0x0021 && code != 0x0022 && code != 0x0080)
        return;
    const std::int64_t before = at > first ? load_le16(at - 2) : last_code;
    tell(DetailKind::invisible_code, span_of(from, stop), 0, code, before);
}

} // namespace morvel
