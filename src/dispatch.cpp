// The main loop: what each source line is, in a fixed order of tests.
#include "src/asm.h"
#include "src/keywords.h"

namespace morvel {

namespace {

// The first characters that can begin one of the keywords, in either case: most lines (data
// rows, text, numbers) are told apart by their first byte alone.
template <int N>
struct FirstChars {
    // Indexed by the byte taken as unsigned, so 256 entries cover every possible first character.
    bool can_begin[256]{};
    constexpr explicit FirstChars(const std::string_view (&keywords)[N]) {
        for (std::string_view k : keywords) {
            // Reading k[0] requires that no keyword in the table is empty.
            auto c = static_cast<unsigned char>(k[0]);
            can_begin[c] = true;
            // In ASCII a capital and its small letter are 32 apart: a keyword beginning with B
            // (66) also marks b (98).
            if (c >= 'A' && c <= 'Z') can_begin[c + 32] = true;
        }
    }
};
constexpr FirstChars<kDirectiveCount> kDirectiveStart{kDirectiveKeywords};
constexpr FirstChars<kHeaderCount> kHeaderStart{kHeaderKeywords};

// The index of the first keyword that begins line, or N.
template <int N>
int match_keyword(const char* line, const std::string_view (&keywords)[N],
                  const FirstChars<N>& start) {
    // The cast keeps bytes from 0x80 up from becoming negative indices where char is signed. An
    // empty line looks up entry 0, its NUL.
    if (!start.can_begin[static_cast<unsigned char>(line[0])]) return N;
    // The first match wins, so table order decides between keywords that begin alike, and the
    // index must agree with the case labels in _decode().
    for (int i = 0; i < N; i++) {
        if (begins_with_keyword(line, keywords[i])) return i;
    }
    return N;
}

} // namespace

Span Asm::keyword_span(int directive) const {
    return span_of(0, static_cast<int>(kDirectiveKeywords[directive].size()));
}

// Handles the whole input: end_input() runs once, after _decode() has returned 0.
void Asm::decode() {
    init();
    while (_decode() != 0) {
        if (watch != nullptr) [[unlikely]]
            tell_line();
    }
    end_input();
}

// Handles one line per call and returns 0 at the end of the input. Unlike decode(), it runs
// neither init() nor end_input().
int Asm::step() {
    if (_decode() == 0) return 0;
    if (watch != nullptr) tell_line();
    return 1;
}

void Asm::tell_line() {
    // The tests of _decode() in its order, made again on the line it has just processed: only a
    // directive changes the block and segment flags that they look at.
    LineKind kind;
    int keyword = -1;
    const bool tab = buf_tab;
    if (check_line(buf.b, buf_len) == 0) {
        kind = LineKind::skipped;
    } else if ((keyword = match_keyword(buf.b, kDirectiveKeywords, kDirectiveStart)) !=
               kDirectiveCount) {
        kind = LineKind::directive;
    } else if (tcode_on == 1) {
        kind = LineKind::text;
    } else if (array_on == 1) {
        kind = LineKind::numbers;
    } else if ((keyword = match_keyword(buf.b, kHeaderKeywords, kHeaderStart)) != kHeaderCount) {
        kind = LineKind::header;
    } else {
        kind = seg_on == 1 ? LineKind::data : LineKind::ignored;
    }
    // A failed match leaves the table's count in keyword, so a text line would otherwise carry
    // kDirectiveCount as if it were an index.
    if (kind != LineKind::directive && kind != LineKind::header) keyword = -1;
    // The flags are read after _decode() has acted: a BEGIN SEGMENT line already shows
    // kOpenSegment, and an END SEGMENT line no longer does.
    unsigned open = 0;
    if (tad_on == 1) open |= kOpenTad;
    if (seg_on == 1) open |= kOpenSegment;
    if (data_on == 1) open |= kOpenData;
    if (tcode_on == 1) open |= kOpenText;
    if (array_on == 1) open |= kOpenNumbers;
    if (write_seg == 1) open |= kHeaderWritten;
    if (write_fusen == 1) open |= kFusenWritten;
    if (auto_op == 1) open |= kCounting;
    // The line event precedes the row details below, but details told during _decode(), such as
    // header_written, have already gone out.
    watch->line({line_no, kind, keyword, buf.b, buf_len, tab, open});
    if (kind == LineKind::header) inspect_row(keyword);
    if (kind == LineKind::data) inspect_row(-1);
}

int Asm::_decode() {
    // Counted before the read, so the failed read at the end of the input advances it too.
    line_no++;
    if (fp2.failed() || !read_line()) return 0;
    // A skipped line returns 1, because 0 would end the loop in decode().
    if (check_line(buf.b, buf_len) == 0) return 1;
    if (buf_tab) unique_line(buf.b);

    // Directives are tested before the open blocks, otherwise END TCODE would be taken as text and
    // the block could not close. In turn, a text line that begins with a directive keyword acts as
    // that directive.
    switch (match_keyword(buf.b, kDirectiveKeywords, kDirectiveStart)) {
    case kBeginTad:
        // The message does not stop the directive: the flag is set either way, and since it is no
        // counter, one END TAD closes repeated BEGINs.
        if (tad_on == 1) report(MessageId::not_end_tad, line_no, keyword_span(kBeginTad));
        tad_on = 1;
        return 1;
    case kEndTad:
        if (tad_on == 0) report(MessageId::not_start_tad, line_no, keyword_span(kEndTad));
        tad_on = 0;
        return 1;
    case kData:
        // From here on, a completed pair of header rows is reported instead of written, until END
        // SEGMENT clears the flag.
        data_on = 1;
        return 1;
    case kBeginTcode:
        tcode_on = 1;
        return 1;
    case kEndTcode:
        tcode_on = 0;
        return 1;
    case kBeginArray:
        array_on = 1;
        return 1;
    case kEndArray:
        array_on = 0;
        return 1;
    case kBeginSegment:
        if (seg_on == 1) report(MessageId::not_end_segment, line_no, keyword_span(kBeginSegment));
        // Must come before auto_op and auto_count are reset below, as it passes on the count that
        // is being dropped.
        if (watch != nullptr && auto_op == 1)
            tell_at(auto_line, DetailKind::length_dropped, auto_span, 0, auto_given, auto_count);
        seg_on = 1;
        // Cleared so that the new segment can write one header and one fusen word of its own.
        write_seg = write_fusen = 0;
        auto_op = 0;
        auto_count = 0;
        return 1;
    case kEndSegment:
        if (seg_on == 0) report(MessageId::not_start_segment, line_no, keyword_span(kEndSegment));
        seg_on = data_on = write_seg = write_fusen = 0;
        check_length();
        return 1;
    case kSet: {
        // The name starts at position 5; position 4 is a separator nobody looks at.
        const char* name = buf.b + (buf_len < kSetNameOffset ? buf_len : kSetNameOffset);
        if (seg_on == 1) {
            report(MessageId::mis_set, line_no, span_of(kSetNameOffset, buf_len), name);
        } else {
            if (watch != nullptr) [[unlikely]]
                inspect_set(name);
            write_rev_fusen(name);
        }
        return 1;
    }
    default:
        break;
    }

    // An open text block takes the line before an open number block does, and neither reaches the
    // column handling below.
    if (tcode_on == 1) {
        decode_tcode();
        return 1;
    }
    if (array_on == 1) {
        decode_array();
        return 1;
    }

    select_val();
    switch (match_keyword(buf.b, kHeaderKeywords, kHeaderStart)) {
    case kId:
        get_value();
        seg_id = value.w_byte();
        id_on = 1;
        // ID: and LEN: may come in either order: the first sets its flag and the check returns at
        // once, the second finds both flags set and the header is written.
        check_write_tadseg();
        return 1;
    case kLen:
        get_value();
        seg_length = value.w_qbyte();
        length_on = 1;
        check_write_tadseg();
        return 1;
    case kSubid:
        get_value();
        fusen.subid = value.w_byte();
        subid_on = 1;
        // SUBID: and ATTR: pair up in the same way, with flags separate from those of ID: and
        // LEN:.
        check_write_fusen();
        return 1;
    case kAttr:
        get_value();
        fusen.attr = value.w_byte();
        attr_on = 1;
        check_write_fusen();
        return 1;
    default:
        break;
    }

    // Outside a segment, a row that is no header falls through and still returns 1, so reading
    // goes on.
    if (seg_on == 1) {
        // The type code must be known before the value is decoded and written; tell_line() later
        // reads the same type_code and value for its row detail.
        get_type_code();
        decode_value();
        write_value();
    }
    return 1;
}

} // namespace morvel
