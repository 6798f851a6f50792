// Reading the value column: numbers, drawing modes, bracket lists and identifier symbols.
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "src/asm.h"
#include "src/number.h"
#include "src/valtype.h"

namespace morvel {

namespace {

struct DrawingMode {
    const char* name;
    BYTE mode;
};
// A name is tested before any shorter name that begins it.
constexpr DrawingMode kDrawingModes[] = {
    {"STORE", 0}, {"XORN", 5}, {"XOR", 1}, {"ORN", 6},
    {"OR", 2},    {"ANDN", 7}, {"AND", 3}, {"CPYN", 4},
};

// The general reading, kept out of the quick ones so that they need few registers.
[[gnu::noinline]] QBYTE read_number_apart(const char* text) {
    return read_number(text);
}

// read_number(vvalue), for the common value (a sign or none, then 1 to 10 decimal digits not
// beginning with 0) eight bytes at a time; the column has room for the loads.
QBYTE read_value_column(const char (&column)[kValueColumn.width + 1 + 8]) {
    if constexpr (std::endian::native == std::endian::little) {
        // The sign, the count of digits and the limits are taken without branches: they vary
        // from row to row, which a branch would guess wrong half of the time.
        const char* p = column;
        const bool negative = *p == '-';
        p += (*p == '-') | (*p == '+');
        static_assert(sizeof column >= 1 + 16);
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        const std::uint64_t t = w ^ 0x3030303030303030;
        const int k = digit_run(t);
        if (k > 0 && (t & 0xFF) != 0) {
            std::uint64_t magnitude;
            if (k < 8) {
                magnitude = digits_value(t, k);
            } else {
                // The bytes from p + 8 on, loaded from column + 8 (inside the first sixteen
                // bytes of the column, which select_val stores in one piece) and moved down.
                std::memcpy(&w, column + 8, 8);
                const std::uint64_t t2 = (w >> (8 * (p - column))) ^ 0x3030303030303030;
                const int k2 = digit_run(t2);
                if (k2 > 2) return read_number_apart(column); // past ten digits: at the limit
                // The ninth and tenth digits, where there are such (k2 of them).
                static constexpr std::uint64_t kMask[3] = {0, 0xFF, 0xFFFF}, kTens[3] = {0, 1, 10};
                static constexpr std::uint64_t kScale[3] = {1, 10, 100};
                const std::uint64_t u = t2 & kMask[k2];
                magnitude = digits_value(t, 8) * kScale[k2] + (u & 0xFF) * kTens[k2] + (u >> 8);
            }
            // Held at the limits, -2^31 and 2^31 - 1, and negated, by arithmetic.
            const std::uint64_t neg = negative ? 1 : 0;
            const std::uint64_t limit = (std::uint64_t{1} << 31) - 1 + neg;
            const std::uint64_t held = magnitude < limit ? magnitude : limit;
            return static_cast<QBYTE>(static_cast<std::uint32_t>((held ^ (0 - neg)) + neg));
        }
    }
    return read_number_apart(column);
}

// The common bracket list, "{" and then runs of one to eight decimal digits not beginning with
// 0, each followed by "," but the last, which "}" or the end of the column follows: its numbers
// into ans and the last run, terminated, into num, as the general reading leaves them. False
// for every other list, which the general reading then takes from the start.
bool read_bracket_list(const char (&column)[kValueColumn.width + 1 + 8], QBYTE (&ans)[kBracketMax],
                       char (&num)[kValueColumn.width + 1]) {
    if constexpr (std::endian::native == std::endian::little) {
        if (column[0] != '{') return false;
        const char* p = column + 1;
        for (int count = 0; count < kBracketMax; count++) {
            std::uint64_t w;
            std::memcpy(&w, p, 8); // a run starts inside the text, so eight bytes are there
            const std::uint64_t t = w ^ 0x3030303030303030;
            const int k = digit_run(t);
            if (k == 0 || (t & 0xFF) == 0) return false;
            // Eight digits and more, and "{", are told by the byte after the run.
            const char after = p[k];
            // Coordinates have mostly four digits or fewer.
            ans[count] = static_cast<QBYTE>(k <= 4 ? short_digits_value(t, k) : digits_value(t, k));
            if (after != ',') {
                if (after != '}' && after != '\0') return false;
                std::memcpy(num, p, 8);
                num[k] = '\0';
                return true;
            }
            p += k + 1;
        }
    }
    return false;
}

// The general reading of a bracket list: its numbers into ans (ten are kept), the last run of
// digits, terminated, into num.
[[gnu::noinline]] void read_bracket_runs(const char (&column)[kValueColumn.width + 1 + 8],
                                         QBYTE (&ans)[kBracketMax],
                                         char (&num)[kValueColumn.width + 1]) {
    int count = 0;
    // The column has room behind it, so that a run of digits is read eight bytes at a time.
    static_assert(sizeof column >= kValueColumn.width + 1 + 8);
    const auto* p = reinterpret_cast<const unsigned char*>(column);
    for (unsigned c = *p;; c = *++p) {
        // No run is open: "{" and every other character but a digit or "}" do nothing.
        for (; c - '0' > 9; c = *++p) {
            if (c == '}' || c == '\0') return;
        }
        // The common run: up to seven digits, not octal, not continued after a "{".
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        const std::uint64_t t = w ^ 0x3030303030303030;
        if (const int k = digit_run(t);
            std::endian::native == std::endian::little && k < 8 && (t & 0xFF) != 0 && p[k] != '{') {
            std::memcpy(num, p, 8);
            num[k] = '\0';
            if (count < static_cast<int>(std::size(ans)))
                // Coordinates have mostly four digits or fewer.
                ans[count] =
                    static_cast<QBYTE>(k <= 4 ? short_digits_value(t, k) : digits_value(t, k));
            count++;
            p += k;
            c = *p;
            if (c == '\0' || c == '}') return;
            continue;
        }
        // A run of digits, which a "{" does not interrupt; it is read by the number syntax:
        // octal when it begins with 0, else decimal, which is summed up on the way.
        int run = 0;
        std::uint64_t decimal = 0;
        for (;; c = *++p) {
            const unsigned d = c - '0';
            if (d <= 9) {
                num[run++] = static_cast<char>(c);
                decimal = decimal * 10 + d;
            } else if (c != '{') {
                break;
            }
        }
        num[run] = '\0';
        if (count < static_cast<int>(std::size(ans))) {
            // More than ten digits are past the limit, whatever the sum (which may wrap).
            ans[count] = num[0] == '0'                     ? read_number_apart(num)
                         : run > 10 || decimal > INT32_MAX ? INT32_MAX
                                                           : static_cast<QBYTE>(decimal);
        }
        count++;
        // The character that ended the run; "}" also ends the list.
        if (c == '\0' || c == '}') return;
    }
}

} // namespace

void Asm::get_value() {
    if (begins_with_keyword(vid, "ID:") && vvalue[0] != '0') {
        replace_seg_id();
        return;
    }
    if (keyword_equal(vtype, "BYTE", 4) && keyword_equal(vname, "mode", 4)) {
        // A LEN: row read as a drawing mode declares the mode itself as its length.
        if (begins_with_keyword(vid, "LEN:")) value.set_w_qbyte(0);
        replace_gmode();
        return;
    }
    const QBYTE n = read_value_column(vvalue);
    value.set_w_qbyte(n);
    if (begins_with_keyword(vid, "LEN:")) {
        auto_op = 1;
        auto_line = line_no;
        auto_given = n;
        auto_span = column_span(kValueColumn);
        if (watch != nullptr) [[unlikely]]
            tell(DetailKind::length_armed, auto_span, 0, n);
    }
}

void Asm::replace_gmode() {
    for (const DrawingMode& m : kDrawingModes) {
        if (begins_with_keyword(vvalue, m.name)) {
            value.set_w_byte(m.mode);
            return;
        }
    }
    value.set_w_byte(static_cast<BYTE>(read_number(vvalue)));
}

void Asm::get_bracket_value() {
    std::memset(ans, 0, sizeof ans);
    if (read_bracket_list(vvalue, ans, num)) return;
    std::memset(ans, 0, sizeof ans);
    read_bracket_runs(vvalue, ans, num);
}

void Asm::set_point() {
    get_bracket_value();
    value.set_w_point({static_cast<DBYTE>(ans[0]), static_cast<DBYTE>(ans[1])});
}

void Asm::set_rect() {
    get_bracket_value();
    value.set_w_rect({static_cast<DBYTE>(ans[0]), static_cast<DBYTE>(ans[1]),
                      static_cast<DBYTE>(ans[2]), static_cast<DBYTE>(ans[3])});
}

} // namespace morvel
