// The lines of the source view: header rows, typed data rows with a remark, text blocks one line
// per paragraph, and number blocks for what nothing decodes. Rows reads a body field by field and
// writes each field in the one spelling that morvel reads back as exactly its bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "src/writer.h"
#include "tad/field_names.h"
#include "tad/items.h"

namespace morvel::dump::source_view {

// A line holds at most this many bytes before its line feed (morvel reads 119 at a time).
inline constexpr std::size_t kLineMax = 118;
// Remarks of header and data rows start here, after the value column (positions 34-80).
inline constexpr std::size_t kRemarkColumn = 80;

// A remark, built with printf; empty means none.
struct Note {
    char text[96] = {};
    void set(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    void add(const char* fmt, ...) __attribute__((format(printf, 2, 3))); // "; " between
    bool empty() const { return text[0] == '\0'; }
};

class Sink {
  public:
    explicit Sink(Writer& out) : out_(out) {}

    Writer& out() { return out_; }
    bool failed() const { return out_.failed(); }
    void comment(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    // A header row (ID:, LEN:, SUBID:, ATTR:) or a data row, the remark after position 80.
    void header(const char* keyword, const char* value, const char* remark = "");
    void row(const char* type, const char* name, const char* value, const char* remark = "");

    // A text block: opened by the first code, a line per paragraph.
    void open_text(const char* heading);
    void code(std::uint16_t c);
    // A remark on the current text line, written as a comment line before it.
    void text_note(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    void close_text();
    bool in_text() const { return text_; }

    // A number block: words across calls; an odd last byte becomes a BYTE row at close_words.
    void open_words(const char* why);
    void words(const unsigned char* p, std::size_t n);
    void close_words(bool in_segment);
    // A last byte that makes no word, as a BYTE row (in a segment of its own outside one).
    void last_byte(unsigned char b, bool in_segment);
    bool in_words() const { return array_; }

    // Closes whatever block is open, before a row or a directive.
    void close_blocks(bool in_segment) {
        close_text();
        close_words(in_segment);
    }

  private:
    void flush_line();

    Writer& out_;
    bool text_ = false;
    char line_[kLineMax + 16] = {};
    std::size_t len_ = 0;
    std::uint16_t prev_ = 0; // the code before, for JAP, JPX and ENG after 0xFEFE
    Note line_note_;
    bool array_ = false, odd_ = false;
    int column_ = 0;
    unsigned char last_ = 0;
};

// The fields of one body, read front to back. A field the body has no room for is not written
// (the rest then goes to a number block), so the rows always give the body's bytes.
class Rows {
  public:
    Rows(Sink& sink, const unsigned char* p, std::size_t n) : sink_(sink), p_(p), n_(n) {}

    std::size_t left() const { return n_ - at_; }
    bool has(std::size_t bytes) const { return left() >= bytes; }

    void byte(const tad::FieldName& f, const char* remark = "");
    void sbyte(const tad::FieldName& f, const char* remark = "");
    void dbyte(const tad::FieldName& f, const char* remark = "");
    void udbyte(const tad::FieldName& f, const char* remark = "");
    void hex16(const tad::FieldName& f, const char* remark = ""); // UDBYTE in hexadecimal
    void units(const tad::FieldName& f);
    void chsize(const tad::FieldName& f, const char* remark = "");
    void scale(const tad::FieldName& f, const char* remark = "");
    void ratio(const tad::FieldName& f);
    void qbyte(const tad::FieldName& f, const char* remark = "");
    void uqbyte(const tad::FieldName& f, const char* remark = "");
    void colorval(const tad::FieldName& f, const char* remark = "");
    void point(const tad::FieldName& f, const char* remark = "");
    void rect(const tad::FieldName& f, const char* remark = "");
    // `count` codes as a text block (TC strings: names, memos, kinsoku characters).
    void tc(const tad::FieldName& f, std::size_t count);
    // The rest as a number block, with the reason in a comment line.
    void rest_as_words(const char* why);
    // The rest belongs to nested items that follow: leave it.
    void leave_rest() { at_ = n_; }

    // After the fields: the bytes no field took, as words.
    void finish(const char* why);

  private:
    const unsigned char* take(std::size_t bytes);
    void put(const char* type, const tad::FieldName& f, const char* value, const char* remark);

    Sink& sink_;
    const unsigned char* p_;
    std::size_t n_;
    std::size_t at_ = 0;
    bool stuck_ = false;
};

// The remark of a fusen segment's ATTR: row: what its flags mean (empty when nothing to say).
void attr_note(const tad::Item& item, Note& note);
// The rows of an item's fields, from the first byte after the fusen word (or the body's start).
void item_rows(const tad::Item& item, Rows& rows);

} // namespace morvel::dump::source_view
