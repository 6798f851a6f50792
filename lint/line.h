// One line as morvel read and processed it: the reader's piece of a line of the file, what kind
// of statement it was, the state before it, the bytes it wrote and the messages it drew.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "src/asm.h"

namespace morvel::lint {

// What the dispatcher took the line for, in its order of tests.
enum class Kind : std::uint8_t {
    skipped,   // empty, blank or a comment
    directive, // one of the directive keywords (SET included)
    text,      // a line of an open text block
    numbers,   // a line of an open number block
    header,    // ID:, LEN:, SUBID: or ATTR:
    data,      // a data row of a segment
    ignored,   // outside any segment, none of the above: morvel does nothing with it
};

// The assembler state that the rules compare before and after a line.
struct Snapshot {
    DBYTE tad_on, seg_on, data_on, tcode_on, array_on;
    DBYTE id_on, length_on, subid_on, attr_on, write_seg, write_fusen, auto_op;
    std::int64_t auto_count, auto_line;
    QBYTE auto_given;
    static Snapshot of(const Asm& a);
};

// A console message of morvel.
enum class Event : std::uint8_t {
    not_end_tad,
    not_start_tad,
    not_end_segment,
    not_start_segment,
    mis_set,
    seg_in_data,
    duplicate_seg,
    fusen_in_data,
    duplicate_fusen,
    no_segment_symbol,
    no_type,
    given_len,
    auto_len,
    no_character,
    unknown, // a text the assembler does not print: kept, reported as it is
    none,    // no message: what a check passes when the line has none to explain
};

struct Message {
    Event event = Event::unknown;
    std::int64_t line = 0;    // morvel's line number in the message
    std::int64_t given = 0;   // given_len: the declared length
    std::int64_t counted = 0; // given_len, auto_len: the counted length
    bool claimed = false;     // a rule has explained it
};

// Splits the console text of one line into its messages; returns how many (at most max).
int parse_messages(std::string_view console, Message* out, int max);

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

// The kind of a line that morvel has just processed, from the state before it.
void classify(Line& line);

} // namespace morvel::lint
