// [value]: values that morvel reads as something other than what they say, without a message.
#include "lint/rule_value.h"

#include <cstdint>
#include <string>

#include "src/keywords.h"
#include "src/valtype.h"

namespace morvel::lint {

namespace {

// The word of the line that begins at the 0-based offset: up to a blank or the text's end.
std::string_view word_at(const Line& l, int begin) {
    int end = begin;
    while (end < l.body && l.text[end] != ' ') end++;
    return {l.text + begin, static_cast<std::size_t>(end - begin)};
}

// At least one letter is required: 'FF' and '1A' pass, '12' is an ordinary decimal and '0x1A'
// fails at the x.
bool is_hex_word(std::string_view w) {
    bool letter = false;
    for (char c : w) {
        const bool digit = c >= '0' && c <= '9';
        const bool hex = (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
        if (!digit && !hex) return false;
        letter = letter || hex;
    }
    return letter && !w.empty();
}

// The field a row's number goes into, for the messages: "CHAR", "SUBID:".
std::string field_name(const Line& l) {
    if (l.kind == Kind::header) {
        std::string_view k = kHeaderKeywords[l.header];
        return std::string(k);
    }
    // type_code is checked against both ends of the table, so a row without a valid type gets the
    // neutral name below instead of a read outside kValueTypes.
    if (l.type_code >= 0 && l.type_code < static_cast<int>(std::size(kValueTypes))) {
        std::string name = kValueTypes[l.type_code].column;
        while (!name.empty() && name.back() == ' ') name.pop_back();
        return name;
    }
    return "the field";
}

// c.number is the offset at which the reading stopped. Equal to span.begin it means that no digit
// was taken; otherwise the character found there picks the advice.
void stops(Text& t, const Line& l, const Conversion& c) {
    const std::string_view w = word_at(l, c.span.begin);
    const char stop = c.number < l.body ? l.text[c.number] : ' ';
    if (c.number == c.span.begin) { // no digit taken
        t.add("'").source(w).add("' holds no number and is read as 0");
        if (is_hex_word(w)) t.add("; write 0x").source(w).add(" for a hexadecimal number");
        return;
    }
    t.add("'").source(w).add("' is read as ").num(c.value).add(": morvel stops at '");
    t.source(&stop, 1).add("'");
    if (stop == ',') {
        // For '1,000' the value read is 1 and the advice is 1000. A word with anything but digits
        // and commas, such as '1,5x', gets no advice.
        std::string digits;
        bool only = true;
        for (char ch : w) {
            if (ch >= '0' && ch <= '9') {
                digits += ch;
            } else if (ch != ',') {
                only = false;
            }
        }
        if (only && !digits.empty()) t.add("; write ").add(digits);
    } else if (stop == '.') {
        t.add("; values are whole numbers");
    }
}

// The advice is the number without its leading zeros: '010' is written as 8 and the advice is 10.
// If no digit from 1 to 9 is present, the advice is 0.
void octal(Text& t, const Line& l, const Conversion& c) {
    const std::string_view w = word_at(l, c.span.begin);
    std::string digits(l.text + c.span.begin, static_cast<std::size_t>(c.span.end - c.span.begin));
    std::size_t first = digits.find_first_of("123456789");
    const bool sign = !digits.empty() && (digits[0] == '-' || digits[0] == '+');
    std::string decimal = first == std::string::npos ? "0" : digits.substr(first);
    // The search for the first nonzero digit skipped the sign, so a minus is put back: '-010'
    // gives -10. A plus is put in and taken out again by the next line, so '+010' gives 10.
    if (sign && decimal != "0") decimal.insert(decimal.begin(), digits[0] == '-' ? '-' : '+');
    if (sign && decimal[0] == '+') decimal.erase(decimal.begin());
    if (digits.find_first_of("89") != std::string::npos) {
        t.add("'").source(w).add("' begins with 0, so it is read as octal, and the reading ");
        t.add("stops at the first 8 or 9: morvel writes ").num(c.value);
    } else {
        t.add("'").source(w).add("' begins with 0, so it is read as octal: morvel writes ");
        t.num(c.value);
    }
    t.add("; write ").add(decimal).add(" for the decimal number");
}

void clamped(Text& t, const Line& l, const Conversion& c) {
    const std::string_view w = word_at(l, c.span.begin);
    t.add("'").source(w).add("' is past the 32-bit signed limits and is read as ").num(c.value);
    // Going through uint32_t keeps a negative value at eight digits: -2147483648 prints as
    // 0x80000000.
    t.addf(" (0x%08X)", static_cast<unsigned>(static_cast<std::uint32_t>(c.value)));
    const std::int64_t two32 = std::int64_t{1} << 32;
    // From 2^31 up to 2^32 - 1 the number still names a 32-bit pattern, and subtracting 2^32 gives
    // the signed number with the same bits: 4294967295 becomes -1, for 0xFFFFFFFF. Outside that
    // range there is no such pattern to offer.
    if (c.meant >= (std::int64_t{1} << 31) && c.meant < two32) {
        t.add("; write ")
            .num(c.meant - two32)
            .addf(" for the bit pattern 0x%08X", static_cast<unsigned>(c.meant));
    }
}

void truncated(Text& t, const Line& l, const Conversion& c) {
    const std::string_view w = word_at(l, c.span.begin);
    // For these two types the number is one coordinate, so the message gives the size of that and
    // not of the whole field.
    const bool member =
        l.kind == Kind::data && (l.type_code == kPointCode || l.type_code == kRectCode);
    t.add("'").source(w.substr(0, static_cast<std::size_t>(c.span.end - c.span.begin)));
    if (member) {
        t.add("' does not fit a coordinate of ").add(field_name(l)).add(" (2 bytes)");
    } else {
        t.add("' does not fit ")
            .add(field_name(l))
            .addf(" (%d byte%s)", c.number, c.number == 1 ? "" : "s");
    }
    // c.number is a count of bytes here, and two hexadecimal digits go to each: 44 in a one-byte
    // field is shown as 0x2C.
    t.add(": morvel writes ")
        .num(c.value)
        .addf(" (0x%0*llX)", 2 * c.number, static_cast<unsigned long long>(c.value));
}

// span.end is where the digits after the sign begin, so they are read again from the line here.
// The bound on n keeps a long row of digits from overflowing.
void minus(Text& t, const Line& l, const Conversion& c) {
    int e = c.span.end;
    long long n = 0;
    while (e < l.body && l.text[e] >= '0' && l.text[e] <= '9' && n < 100000)
        n = n * 10 + (l.text[e++] - '0');
    t.add("the minus sign of '-").num(n).add("' is passed over in a bracket list: morvel writes ");
    t.num(n);
    // For -5 the advice is 65531, which is 0xFFFB. Past 32768 a negative number has no 16-bit
    // form, and 0 needs none.
    if (n > 0 && n <= 32768) t.add("; write ").num(65536 - n).add(", the 16-bit form of -").num(n);
}

// c.meant is the count the field takes, c.value the count found in the list.
void count(Text& t, const Line& l, const Conversion& c) {
    t.add(field_name(l)).add(" takes ").num(c.meant).add(" numbers and this list has ");
    t.num(c.value);
    if (c.value > c.meant) {
        t.add(": morvel drops the ones after the ").num(c.meant).add(c.meant == 2 ? "nd" : "th");
    } else {
        t.add(": morvel writes 0 for the missing ones");
    }
}

} // namespace

void ValueCheck::look(Context& ctx) {
    const Line& l = ctx.line();
    // A row off its columns, or with a tab, is explained by its rule: its value is read from
    // the wrong place, and the realigned row reads another.
    if (l.explained) return;
    for (int i = 0; i < l.conversion_count; i++) {
        const Conversion& c = l.conversions[i];
        // LEN: without a number: the length rule reports what the count is checked against.
        if (l.kind == Kind::header && l.header == kLen && c.kind == DetailKind::number_stops &&
            c.number == c.span.begin)
            continue;
        Text t = ctx.text();
        Code code = Code::ML201;
        switch (c.kind) {
        case DetailKind::empty_value:
            t.add("the value column is empty: morvel writes 0; write 0 if that is meant");
            break;
        case DetailKind::number_stops:
            code = Code::ML202;
            stops(t, l, c);
            break;
        case DetailKind::octal:
            code = Code::ML203;
            octal(t, l, c);
            break;
        case DetailKind::clamped:
            code = Code::ML204;
            clamped(t, l, c);
            break;
        case DetailKind::truncated:
            code = Code::ML205;
            truncated(t, l, c);
            break;
        case DetailKind::minus_dropped:
            code = Code::ML206;
            minus(t, l, c);
            break;
        case DetailKind::bracket_count:
            code = Code::ML207;
            count(t, l, c);
            break;
        default:
            // Continues the for loop, not just the switch, so a kind without a case here makes no
            // finding.
            continue;
        }
        ctx.report(code, Severity::warning, ctx.at(c.span.begin + 1), t.view());
    }
}

} // namespace morvel::lint
