// The main loop: what each source line is, in a fixed order of tests.
#include "src/asm.h"
#include "src/keywords.h"

namespace morvel {

namespace {

// The first characters that can begin one of the keywords, in either case: most lines (data
// rows, text, numbers) are told apart by their first byte alone.
template <int N>
struct FirstChars {
    bool can_begin[256]{};
    constexpr explicit FirstChars(const std::string_view (&keywords)[N]) {
        for (std::string_view k : keywords) {
            auto c = static_cast<unsigned char>(k[0]);
            can_begin[c] = true;
            // Adding 32 gives the lower-case form, 'A' (65) to 'a' (97). A first character that is
            // not an upper-case letter is marked only as itself.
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
    // Without the cast, a byte from 0x80 up would be a negative index where char is signed.
    if (!start.can_begin[static_cast<unsigned char>(line[0])]) return N;
    // The index found is compared with enumerators such as kBeginTad, so they must follow the
    // order of the keyword table.
    for (int i = 0; i < N; i++) {
        if (begins_with_keyword(line, keywords[i])) return i;
    }
    return N;
}

} // namespace

void Asm::decode() {
    init();
    while (_decode() != 0) {
    }
}

// Handles one line and returns 1, or returns 0 when there is no line to handle, which ends the
// loop in decode().
int Asm::_decode() {
    line_no++;
    if (fp2.failed() || !read_line()) return 0;
    if (check_line(buf.b, buf_len) == 0) return 1;
    if (buf_tab) unique_line(buf.b);

    // Directives are matched before the tcode and array modes are looked at; otherwise the rows
    // that end those modes would be taken as their contents.
    switch (match_keyword(buf.b, kDirectiveKeywords, kDirectiveStart)) {
    case kBeginTad:
        if (tad_on == 1) error(line_no, "not end tad?");
        tad_on = 1;
        return 1;
    case kEndTad:
        if (tad_on == 0) error(line_no, "not start tad?");
        tad_on = 0;
        return 1;
    case kData:
        // Stays set until the segment ends; meanwhile a completed header pair is reported as an
        // error instead of written.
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
        if (seg_on == 1) error(line_no, "not end segment?");
        seg_on = 1;
        // Lets the new segment write one header and one fusen word; a second of either is reported
        // as a duplicate.
        write_seg = write_fusen = 0;
        auto_op = 0;
        auto_count = 0;
        return 1;
    case kEndSegment:
        if (seg_on == 0) error(line_no, "not start segment?\n");
        seg_on = data_on = write_seg = write_fusen = 0;
        check_length();
        return 1;
    // The offset is capped at the line's length: with buf_len 3 the name starts at buf.b + 3, not
    // beyond the line.
    case kSet: {
        // The name starts at position 5; position 4 is a separator nobody looks at.
        const char* name = buf.b + (buf_len < kSetNameOffset ? buf_len : kSetNameOffset);
        if (seg_on == 1) {
            error(line_no, " in a segment , mis set %s\n", name);
        } else {
            write_rev_fusen(name);
        }
        return 1;
    }
    default:
        break;
    }

    // Inside these modes a row that looks like a header keyword is still content, and tcode wins
    // if both are on.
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
    // The two rows of a pair may come in either order: the first check finds the other flag unset
    // and returns, the second writes the header and clears both flags.
    case kId:
        get_value();
        seg_id = value.w_byte();
        id_on = 1;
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

    // Outside a segment, a row that matched nothing above is passed over without an error.
    if (seg_on == 1) {
        get_type_code();
        decode_value();
        write_value();
    }
    return 1;
}

} // namespace morvel
