/*
 * Resets the assembler's state and passes its events on. An error goes through report() to the
 * listener, and ConsoleListener prints it as a prefix and a formatted text. Details go to watch
 * through tell() or tell_at().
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
    // decode_tcode_symbol compares this with line_no to report a line at most once.
    last_err_line_no = 0;
    err_cnt = 0;
}

void ConsoleListener::message(const MessageEvent& e) {
    const MessageInfo& m = message_info(e.id);
    if (e.line >= 0) {
        // "%s %05lld:" by hand: a text block can report every one of its lines.
        char prefix[32];
        // The kind may take at most 11 of the 32 bytes, beside a blank, up to 19 digits and the
        // colon.
        std::size_t n = std::strlen(m.kind);
        std::memcpy(prefix, m.kind, n);
        prefix[n++] = ' ';
        char digits[20];
        int k = 0;
        // Digits come out lowest first, padded to five: 42 is stored as 2, 4, 0, 0, 0 and copied
        // backwards as 00042.
        for (auto v = static_cast<std::uint64_t>(e.line); v != 0 || k < 5; v /= 10)
            digits[k++] = static_cast<char>('0' + v % 10);
        while (k > 0) prefix[n++] = digits[--k];
        prefix[n++] = ':';
        con_.put(prefix, n);
    } else {
        // A negative line keeps its sign here; the unsigned loop above would lose it.
        put_format(con_, "%s %05lld:", m.kind, static_cast<long long>(e.line));
    }
    switch (m.shape) {
    case MessageShape::plain:
        con_.put(m.format, std::strlen(m.format));
        break;
    case MessageShape::text:
        put_format(con_, m.format, e.text != nullptr ? e.text : "");
        break;
    case MessageShape::lengths:
        put_format(con_, m.format, static_cast<int>(e.given), static_cast<long long>(e.counted));
        break;
    case MessageShape::counted:
        put_format(con_, m.format, static_cast<long long>(e.counted));
        break;
    }
}

void Asm::report(MessageId id, std::int64_t line, Span span, const char* text, std::int64_t given,
                 std::int64_t counted) {
    err_cnt++;
    MessageEvent e{id, line, span, given, counted, text};
    listener.message(e);
}

// watch is used without a test, so callers check it for null first.
void Asm::tell(DetailKind kind, Span span, int number, std::int64_t taken, std::int64_t meant) {
    watch->detail({kind, line_no, span, number, taken, meant});
}

void Asm::tell_at(std::int64_t line, DetailKind kind, Span span, int number, std::int64_t taken,
                  std::int64_t meant) {
    watch->detail({kind, line, span, number, taken, meant});
}

void Asm::end_input() {
    // A length still pending at the end is told at auto_line, not at the current line.
    if (watch != nullptr && auto_op == 1)
        tell_at(auto_line, DetailKind::length_dropped, auto_span, 0, auto_given, auto_count);
}

} // namespace morvel
