// The lines of the source view and the spellings of its values. morvel reads a number held at
// 2^31 - 1 and a bracket list without signs, so a 32-bit value of 2^31 or more is written as the
// negative decimal of its pattern and a negative coordinate as its 16-bit complement; the remark
// then gives the value meant.
#include "tad/source_rows.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "src/sjis.h"
#include "src/sptable.h"
#include "src/tad_format.h"
#include "src/tcode.h"

namespace morvel::dump::source_view {

namespace {

// Turns the bytes of a segment body into lines of source text. Rows walks the body with one cursor
// and hands each field to Sink, which writes it as a row, a text block or a number block. A field
// that finds no room stops the walk, and finish() must come last to write the bytes no field took.
// Sink keeps one kind of block open at a time, so a row, a header or the opening of the other kind
// closes it first. Text waits in a line buffer until its line ends, and an odd byte waits until
// its number block closes.
constexpr int kWordsPerLine = 8;
constexpr std::uint16_t kMultiLanguage = 0xFEFE;

using tad_format::load_le16;
using tad_format::load_le32;

// Appends after the string already in buf, which must therefore be terminated. Text that does not
// fit is cut without a sign, and a full buffer is left as it is.
void vappend(char* buf, std::size_t size, const char* fmt, va_list ap) {
    const std::size_t used = std::strlen(buf);
    if (used + 1 < size) std::vsnprintf(buf + used, size - used, fmt, ap);
}

// Whether a code is written by its mnemonic. NUL and SEP never are, nor JAP, JPX and ENG but as
// the last word of a language specifier (after 0xFEFE): elsewhere a reader takes the mnemonic
// for a mistake.
bool by_mnemonic(std::uint16_t code, std::uint16_t prev) {
    switch (code) {
    case 0x0009:
    case 0x000A:
    case 0x000B:
    case 0x000C:
    case 0x000D:
        return true;
    case 0x0021:
    case 0x0022:
    case 0x0080:
        return prev == kMultiLanguage;
    default:
        return false;
    }
}

// One code as a text block item: a Shift_JIS character, a mnemonic, a reference, or a
// hexadecimal token. Tokens are followed by a blank; characters need none.
std::size_t text_item(std::uint16_t code, std::uint16_t prev, char* out) {
    // The character form wins, so by_mnemonic is asked only about codes that have no Shift_JIS
    // character. This branch writes no terminator: the caller must go by the returned length.
    if (const std::uint16_t sjis = jistojms(code); sjis != 0) {
        out[0] = static_cast<char>(sjis >> 8);
        out[1] = static_cast<char>(sjis & 0xFF);
        return 2;
    }
    const char* name = by_mnemonic(code, prev) ? mnemonic_of(code) : reference_of(code);
    // snprintf returns the length it wanted, not what it wrote, so a name may have at most 14
    // characters for the blank and the terminator to fit in the 16 bytes of the caller's item.
    if (name != nullptr) return static_cast<std::size_t>(std::snprintf(out, 16, "%s ", name));
    return static_cast<std::size_t>(std::snprintf(out, 16, "0x%04X ", code));
}

bool ends_line(std::uint16_t code) {
    return code == 0x000A || code == 0x000C || code == 0x000D; // PAR, PAG, LIN
}

} // namespace

void Note::set(const char* fmt, ...) {
    // The old text goes before the arguments are read, so a note must not be passed its own text.
    text[0] = '\0';
    va_list ap;
    va_start(ap, fmt);
    vappend(text, sizeof text, fmt, ap);
    va_end(ap);
}

void Note::add(const char* fmt, ...) {
    if (!empty()) std::strncat(text, "; ", sizeof text - std::strlen(text) - 1);
    va_list ap;
    va_start(ap, fmt);
    vappend(text, sizeof text, fmt, ap);
    va_end(ap);
}

// ---- Sink -----------------------------------------------------------------------------------

void Sink::comment(const char* fmt, ...) {
    // The text follows the three bytes of the comment sign, which leaves it 115 of the 118 bytes
    // of a line; the rest is cut.
    char buf[kLineMax + 1] = "// ";
    va_list ap;
    va_start(ap, fmt);
    vappend(buf, sizeof buf, fmt, ap);
    va_end(ap);
    // A line feed inside the text would end the comment and leave its tail standing as source. The
    // cast keeps bytes from 0x80 up, such as those of Shift_JIS, from counting as negative and
    // turning into question marks.
    for (char* p = buf; *p != '\0'; p++)
        if (static_cast<unsigned char>(*p) < 0x20) *p = '?';
    put_format(out_, "%s\n", buf);
}

namespace {

// The line so far, padded to the remark column, the remark, cut at the line limit. A remark too
// long for the room after position 80 starts earlier, two blanks after the value: morvel's
// reading of a number or a bracket list stops at the blank.
void put_with_remark(Writer& out, char* line, std::size_t cap, const char* remark) {
    std::size_t n = std::strlen(line);
    if (remark != nullptr && remark[0] != '\0') {
        const std::size_t need = 3 + std::strlen(remark);
        std::size_t column = kRemarkColumn;
        // A remark of 50 bytes needs 53 with its sign; 80 + 53 is over 118, so it starts after 65
        // bytes. If the value already fills 70, the next line moves it to 72 and the end of the
        // remark is cut.
        if (column + need > kLineMax) column = need < kLineMax ? kLineMax - need : 0;
        if (column < n + 2) column = n + 2;
        while (n < column && n + 1 < cap) line[n++] = ' ';
        line[n] = '\0';
        std::snprintf(line + n, cap - n, "// %s", remark);
        n = std::strlen(line);
        if (n > kLineMax) n = kLineMax;
        while (n > 0 && line[n - 1] == ' ') n--;
    }
    out.put(line, n);
    out.put("\n", 1);
}

// A last byte that makes no word, in a segment of its own when none is open.
void byte_row(Writer& out, unsigned char b, bool in_segment) {
    if (!in_segment) put_format(out, "BEGIN SEGMENT\n"); // writes nothing itself
    char line[kLineMax + 48], remark[8];
    std::snprintf(line, sizeof line, "        %-10s%-15s%u", "BYTE", tad::field::last_byte.name, b);
    std::snprintf(remark, sizeof remark, "0x%02X", b);
    put_with_remark(out, line, sizeof line, remark);
    if (!in_segment) put_format(out, "END SEGMENT\n");
}

} // namespace

void Sink::header(const char* keyword, const char* value, const char* remark) {
    // Passing true takes the open block as lying within a segment. A caller that leaves a number
    // block open outside one must close it with false first, or its odd byte would become a BYTE
    // row with no segment round it.
    close_blocks(true);
    char line[kLineMax + 48];
    std::snprintf(line, sizeof line, "%-33s%s", keyword, value);
    put_with_remark(out_, line, sizeof line, remark);
}

void Sink::row(const char* type, const char* name, const char* value, const char* remark) {
    close_blocks(true);
    char line[kLineMax + 48];
    // The widths 8 + 10 + 15 make 33, the width of the keyword in header(), so both kinds of row
    // start their values at position 34.
    std::snprintf(line, sizeof line, "        %-10s%-15s%s", type, name, value);
    put_with_remark(out_, line, sizeof line, remark);
}

void Sink::open_text(const char* heading) {
    // A call inside an open block changes nothing, so it can precede each code; the heading of the
    // first call stands.
    if (text_) return;
    close_words(true);
    put_format(out_, "// %s\nBEGIN TCODE\n", heading);
    text_ = true;
    // A 0xFEFE that ended an earlier block must not make the first code here the end of a language
    // specifier.
    prev_ = 0;
}

void Sink::code(std::uint16_t c) {
    char item[16];
    const std::size_t n = text_item(c, prev_, item);
    // The item goes over whole to the next line, so no character or token is split. With 112 bytes
    // held, a 7-byte hexadecimal token would make 119 and starts a new line. prev_ outlives the
    // break, so a specifier may span two lines.
    if (len_ + n > kLineMax) flush_line();
    std::memcpy(line_ + len_, item, n);
    len_ += n;
    prev_ = c;
    if (ends_line(c)) flush_line();
}

void Sink::text_note(const char* fmt, ...) {
    if (!line_note_.empty())
        std::strncat(line_note_.text, "; ",
                     sizeof line_note_.text - 1 - std::strlen(line_note_.text));
    va_list ap;
    va_start(ap, fmt);
    vappend(line_note_.text, sizeof line_note_.text, fmt, ap);
    va_end(ap);
}

void Sink::flush_line() {
    // With no codes held nothing is written, and a waiting note stays for the next line that has
    // some.
    if (len_ == 0) return;
    if (!line_note_.empty()) {
        // The note can still come before its line because the codes are held in line_ and not yet
        // written.
        comment("%s", line_note_.text);
        line_note_.text[0] = '\0';
    }
    std::size_t n = len_;
    if (line_[n - 1] == ' ') n--; // a token's blank; no second byte of a character is a blank
    out_.put(line_, n);
    out_.put("\n", 1);
    len_ = 0;
}

void Sink::close_text() {
    if (!text_) return;
    flush_line();
    put_format(out_, "END TCODE\n");
    text_ = false;
}

void Sink::open_words(const char* why) {
    close_text();
    // A block already open goes on, and the new reason is not written.
    if (array_) return;
    if (why != nullptr && why[0] != '\0') comment("%s", why);
    put_format(out_, "BEGIN ARRAY\n");
    array_ = true;
}

void Sink::words(const unsigned char* p, std::size_t n) {
    // Five bytes give two words and leave p[4] in last_. Only the last piece of a block may have
    // an odd length: last_ holds one byte, which is written after all the words.
    for (std::size_t i = 0; i + 1 < n; i += 2) {
        // The line feed comes before the ninth word, not after the eighth, and column_ lasts
        // across calls, so pieces join into full lines. close_words ends the last one.
        if (column_ == kWordsPerLine) {
            out_.put("\n", 1);
            column_ = 0;
        }
        put_format(out_, column_ == 0 ? "0x%04X" : " 0x%04X", load_le16(p + i));
        column_++;
    }
    if (n % 2 != 0) {
        odd_ = true;
        last_ = p[n - 1];
    }
}

void Sink::close_words(bool in_segment) {
    if (array_) {
        if (column_ > 0) out_.put("\n", 1);
        put_format(out_, "END ARRAY\n");
    }
    // The BYTE row has to follow END ARRAY, so the byte is held until here. With nothing open or
    // held the whole method writes nothing, which lets close_blocks call it before each row.
    if (odd_) byte_row(out_, last_, in_segment);
    array_ = odd_ = false;
    column_ = 0;
}

void Sink::last_byte(unsigned char b, bool in_segment) {
    close_blocks(in_segment);
    byte_row(out_, b, in_segment);
}

// ---- Rows -----------------------------------------------------------------------------------

const unsigned char* Rows::take(std::size_t bytes) {
    // Once a field finds no room, no later one is written: the rest goes to words at finish.
    if (stuck_ || !has(bytes)) {
        // With 5 bytes, a 4-byte field leaves 1 and a 2-byte field then fails. A later one-byte
        // field would fit, but it would show that byte under the wrong name.
        stuck_ = true;
        return nullptr;
    }
    const unsigned char* p = p_ + at_;
    at_ += bytes;
    return p;
}

void Rows::put(const char* type, const tad::FieldName& f, const char* value, const char* remark) {
    sink_.row(type, f.name, value, remark);
}

// The field methods share this form: take the bytes, write no row if there are none, spell the
// value into a buffer sized for its longest form, and pass it to put.
void Rows::byte(const tad::FieldName& f, const char* remark) {
    const unsigned char* p = take(1);
    if (p == nullptr) return;
    char v[8];
    std::snprintf(v, sizeof v, "%u", p[0]);
    put("BYTE", f, v, remark);
}

void Rows::sbyte(const tad::FieldName& f, const char* remark) {
    const unsigned char* p = take(1);
    if (p == nullptr) return;
    char v[8];
    std::snprintf(v, sizeof v, "%d", static_cast<signed char>(p[0]));
    put("SBYTE", f, v, remark);
}

void Rows::dbyte(const tad::FieldName& f, const char* remark) {
    const unsigned char* p = take(2);
    if (p == nullptr) return;
    char v[8];
    std::snprintf(v, sizeof v, "%d", tad_format::load_le16s(p));
    put("DBYTE", f, v, remark);
}

void Rows::udbyte(const tad::FieldName& f, const char* remark) {
    const unsigned char* p = take(2);
    if (p == nullptr) return;
    char v[8];
    std::snprintf(v, sizeof v, "%u", load_le16(p));
    put("UDBYTE", f, v, remark);
}

void Rows::hex16(const tad::FieldName& f, const char* remark) {
    const unsigned char* p = take(2);
    if (p == nullptr) return;
    char v[8];
    std::snprintf(v, sizeof v, "0x%04X", load_le16(p));
    put("UDBYTE", f, v, remark);
}

void Rows::units(const tad::FieldName& f) {
    const unsigned char* p = take(2);
    if (p == nullptr) return;
    const tad::Units u{tad_format::load_le16s(p)};
    char v[8];
    std::snprintf(v, sizeof v, "%d", u.raw);
    Note note;
    // The row carries the raw value alone; these cases shape only the remark, so what is read back
    // does not depend on them.
    if (u.per_inch()) {
        note.set("%d dpi", u.dots());
    } else if (u.inherited()) {
        note.set("inherited");
    } else {
        note.set("%d dots per cm", u.dots());
    }
    put("UNITS", f, v, note.text);
}

void Rows::chsize(const tad::FieldName& f, const char* remark) {
    const unsigned char* p = take(2);
    if (p == nullptr) return;
    char v[8];
    std::snprintf(v, sizeof v, "0x%04X", load_le16(p));
    put("CHSIZE", f, v, remark);
}

void Rows::scale(const tad::FieldName& f, const char* remark) {
    const unsigned char* p = take(2);
    if (p == nullptr) return;
    const tad::Scale s{load_le16(p)};
    char v[8];
    std::snprintf(v, sizeof v, "0x%04X", s.raw);
    Note note;
    if (s.absolute()) {
        note.set("%u units", s.value());
    } else if (s.denominator() == 0) {
        note.set("%u/0: meaning not settled", s.numerator());
    } else {
        note.set("%u/%u of the character size", s.numerator(), s.denominator());
    }
    // The first byte of the remark is read here, so a caller with nothing to say passes an empty
    // string, not null.
    if (remark[0] != '\0') note.add("%s", remark);
    put("SCALE", f, v, note.text);
}

void Rows::ratio(const tad::FieldName& f) {
    const unsigned char* p = take(2);
    if (p == nullptr) return;
    const tad::Ratio r{load_le16(p)};
    char v[8];
    std::snprintf(v, sizeof v, "0x%04X", r.raw);
    Note note;
    // The low byte is shown as stored, so a zero appears as /0 and the next line explains it.
    note.set("%u/%u", r.numerator(), r.raw & 0xFFu);
    if ((r.raw & 0xFF) == 0) note.add("B = 0 means 1");
    put("RATIO", f, v, note.text);
}

namespace {

// A 32-bit value: as it is below 2^31, else the negative decimal of its pattern, the pattern in
// the remark.
void spell32(std::uint32_t u, bool hex, char (&v)[16], Note& note, const char* remark) {
    if (u <= 0x7FFFFFFFu) {
        std::snprintf(v, sizeof v, hex ? "0x%08X" : "%u", u);
    } else {
        // 0x80000000 becomes -2147483648 and 0xFFFFFFFE becomes -2, each with its pattern in the
        // remark. The hex choice counts only for values below 2^31.
        std::snprintf(v, sizeof v, "%d", static_cast<std::int32_t>(u));
        note.set("0x%08X", u);
    }
    if (remark[0] != '\0') note.add("%s", remark);
}

} // namespace

void Rows::qbyte(const tad::FieldName& f, const char* remark) {
    const unsigned char* p = take(4);
    if (p == nullptr) return;
    char v[16];
    // The field is signed, so a negative decimal is the value itself and needs no pattern in the
    // remark.
    std::snprintf(v, sizeof v, "%d", static_cast<std::int32_t>(load_le32(p)));
    put("QBYTE", f, v, remark);
}

void Rows::uqbyte(const tad::FieldName& f, const char* remark) {
    const unsigned char* p = take(4);
    if (p == nullptr) return;
    char v[16];
    Note note;
    spell32(load_le32(p), false, v, note, remark);
    put("UQBYTE", f, v, note.text);
}

void Rows::colorval(const tad::FieldName& f, const char* remark) {
    const unsigned char* p = take(4);
    if (p == nullptr) return;
    const tad::Color c{load_le32(p)};
    char v[16];
    Note note;
    // Built apart from note because spell32 may set note to the pattern, which would wipe a
    // meaning already there; it then adds this one after it.
    Note meaning;
    if (c.is_rgb()) {
        meaning.set("#%06x", c.rgb());
    } else if (c.is_index()) {
        meaning.set("map index %u", c.index());
    } else {
        meaning.set("mode %u", c.mode()); // no meaning described
    }
    if (c.transparent()) meaning.add("transparent");
    if (remark[0] != '\0') meaning.add("%s", remark);
    spell32(c.raw, true, v, note, meaning.text);
    put("COLORVAL", f, v, note.text);
}

void Rows::point(const tad::FieldName& f, const char* remark) {
    const unsigned char* p = take(4);
    if (p == nullptr) return;
    const std::int16_t h = tad_format::load_le16s(p), vv = tad_format::load_le16s(p + 2);
    char v[24];
    std::snprintf(v, sizeof v, "{%u,%u}", load_le16(p), load_le16(p + 2));
    Note note;
    // The bytes FE FF 05 00 give the value {65534,5} and the remark {-2,5}. When neither is
    // negative the value says it all.
    if (h < 0 || vv < 0) note.set("{%d,%d}", h, vv);
    if (remark[0] != '\0') note.add("%s", remark);
    put("POINT", f, v, note.text);
}

void Rows::rect(const tad::FieldName& f, const char* remark) {
    const unsigned char* p = take(8);
    if (p == nullptr) return;
    std::int16_t s[4];
    for (int i = 0; i < 4; i++) s[i] = tad_format::load_le16s(p + 2 * i);
    char v[32];
    std::snprintf(v, sizeof v, "{%u,%u,%u,%u}", load_le16(p), load_le16(p + 2), load_le16(p + 4),
                  load_le16(p + 6));
    Note note;
    // One negative coordinate is enough to repeat all four, so the remark reads as a whole
    // rectangle.
    if (s[0] < 0 || s[1] < 0 || s[2] < 0 || s[3] < 0)
        note.set("{%d,%d,%d,%d}", s[0], s[1], s[2], s[3]);
    if (remark[0] != '\0') note.add("%s", remark);
    put("RECT", f, v, note.text);
}

void Rows::tc(const tad::FieldName& f, std::size_t count) {
    if (count == 0) return;
    // All or nothing: if the body has fewer than count codes, none is written as text and the rest
    // goes to words at finish.
    const unsigned char* p = take(2 * count);
    if (p == nullptr) return;
    char heading[48];
    std::snprintf(heading, sizeof heading, "%s: %zu code%s", f.name, count, count == 1 ? "" : "s");
    sink_.close_words(true);
    // open_text ignores a call while a block is open, so without this the field's heading would be
    // lost and its codes would run on from the earlier text.
    sink_.close_text();
    sink_.open_text(heading);
    for (std::size_t i = 0; i < count; i++) sink_.code(load_le16(p + 2 * i));
    sink_.close_text();
}

void Rows::rest_as_words(const char* why) {
    if (at_ >= n_) return;
    // An open number block would make open_words drop the reason, so it is closed first.
    sink_.close_blocks(true);
    char reason[96];
    std::snprintf(reason, sizeof reason, "%s, %zu byte%s", why, n_ - at_, n_ - at_ == 1 ? "" : "s");
    sink_.open_words(reason);
    sink_.words(p_ + at_, n_ - at_);
    sink_.close_words(true);
    // Marks the body as used up, so a later finish writes nothing twice.
    at_ = n_;
}

void Rows::finish(const char* why) {
    // A field that found no room overrides the caller's reason. If the body ended exactly between
    // two fields, or leave_rest was called, no bytes remain and nothing is written.
    rest_as_words(stuck_ ? "fields cut short by the end of the body" : why);
}

} // namespace morvel::dump::source_view
