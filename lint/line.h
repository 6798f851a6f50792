// One line as morvel read and processed it: the reader's piece of a line of the file, what kind
// of statement it was, the state before it, the bytes it wrote and the messages it drew.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "src/asm.h"
#include "src/events.h"

namespace morvel::lint {

// The 1-based positions of the columns, from the core's definition.
inline constexpr int kTypeAt = kTypeColumn.offset + 1;
inline constexpr int kTypeEnd = kTypeColumn.offset + kTypeColumn.width;
inline constexpr int kNameAt = kNameColumn.offset + 1;
inline constexpr int kNameEnd = kNameColumn.offset + kNameColumn.width;
inline constexpr int kValueAt = kValueColumn.offset + 1;

// What the dispatcher took the line for (the core's classification).
using Kind = LineKind;

// The assembler's state as its events tell it: what is open, and the header values read.
struct Snapshot {
    DBYTE tad_on = 0, seg_on = 0, data_on = 0, tcode_on = 0, array_on = 0;
    DBYTE write_seg = 0, write_fusen = 0, auto_op = 0;
    std::int64_t auto_line = 0; // the LEN: row of the count, while it is on
    QBYTE auto_given = 0;
    SCODE seg_id = 0;     // the latest ID: row's identifier
    QBYTE seg_length = 0; // the latest LEN: row's length
    FUSEN fusen{};        // the latest SUBID: and ATTR: rows' values
    void set_open(unsigned open);
};

// A console message of morvel, by its identifier in the core's table; none: no message, what a
// check passes when the line has none to explain.
enum class Event : std::uint8_t {
#define MORVEL_LINT_EVENT(id, kind, shape, format) id,
    MORVEL_MESSAGES(MORVEL_LINT_EVENT)
#undef MORVEL_LINT_EVENT
        none,
};

struct Message {
    Event event = Event::none;
    std::int64_t line = 0;    // morvel's line number in the message
    std::int64_t given = 0;   // given_len: the declared length
    std::int64_t counted = 0; // given_len, auto_len: the counted length
    Span span;                // what it is about, in its line
    bool claimed = false;     // a rule has explained it
};

// A length count that ended on this line: checked at END SEGMENT or dropped unchecked.
struct LengthEnd {
    bool checked = false, dropped = false;
    std::int64_t line = 0; // the LEN: row's morvel line number
    std::int64_t given = 0, counted = 0;
};

// A silent conversion of the line (the core's details from empty_value on).
struct Conversion {
    DetailKind kind;
    Span span;
    int number = 0;
    std::int64_t value = 0, meant = -1;
};

struct Line {
    std::int64_t number = 0;      // morvel's line number
    std::int64_t phys = 1;        // the file's line number
    int piece = 0;                // 0 for the first piece of the file's line
    bool cut = false;             // cut after 119 characters: the file's line goes on
    std::uint64_t start = 0;      // input offset of the piece
    std::uint64_t end = 0;        // input offset after it (a Ctrl-Z and what follows excluded)
    std::uint64_t phys_start = 0; // input offset where the file's line starts
    const char* text = nullptr;   // the line as morvel holds it (tabs turned into blanks)
    int len = 0;                  // its text: up to a NUL, the line feed included
    int body = 0;                 // len without the line feed
    int stored = 0;               // characters the reader stored (carriage returns dropped)
    bool has_cr = false;          // a carriage return inside the piece
    bool has_tab = false;         // a tab in it (before morvel turned it into a blank)
    Kind kind = Kind::skipped;
    int directive = -1; // index in kDirectiveKeywords
    int header = -1;    // index in kHeaderKeywords
    Snapshot before{};
    Snapshot after{};
    bool armed = false;          // a LEN: row switched the count on
    bool header_written = false; // the line completed a segment header ...
    QBYTE header_length = 0;     // ... of this length
    bool has_value = false;      // a header or data row: the value as read
    std::int64_t value = 0;      // its first eight bytes, little-endian
    int type_code = -1;          // a data row's type (99: none); -1 for a header row
    LengthEnd length;
    static constexpr int kMaxConversions = 16;
    Conversion conversions[kMaxConversions];
    int conversion_count = 0;
    std::size_t out_len = 0;      // bytes the line wrote (Context::written() gives them)
    std::uint64_t out_offset = 0; // output offset of the first of them
    static constexpr int kMaxMessages = 4;
    Message messages[kMaxMessages];
    int message_count = 0;
    bool explained = false; // a rule has reported a finding on this line

    std::string_view body_text() const { return {text, static_cast<std::size_t>(body)}; }
    // The character at 1-based position p, a blank past the text.
    char at(int p) const { return p >= 1 && p <= body ? text[p - 1] : ' '; }
};

// The text of column c of the line as the assembler copies it (cut at its width and the text's
// end).
std::string_view column_text(const Line& line, Column c);

// The four columns of a row as the assembler copies them, each terminated.
struct Columns {
    char vid[kIdColumn.width + 1];
    char vtype[kTypeColumn.width + 1];
    char vname[kNameColumn.width + 1];
    char vvalue[kValueColumn.width + 1];
};
Columns columns_of(const Line& line);

} // namespace morvel::lint
