// What the assembler reports while it works: its messages about source lines, what it took each
// line for, and the details of what it wrote and read. The console is one listener of them.
#pragma once

#include <cstdint>

#include "src/types.h"

namespace morvel {

// The messages about source lines, each with the word that begins it, the values it shows and
// its text after the line number and the colon (a printf format of those values):
//   plain: no value;  text: the token or the rest of the line (%s);
//   lengths: the given and the counted length (%10d, %10lld);  counted: the counted length.
#define MORVEL_MESSAGES(X)                                                                         \
    X(not_end_tad, "err", plain, "not end tad?")                                                   \
    X(not_start_tad, "err", plain, "not start tad?")                                               \
    X(not_end_segment, "err", plain, "not end segment?")                                           \
    X(not_start_segment, "err", plain, "not start segment?\n")                                     \
    X(mis_set, "err", text, " in a segment , mis set %s\n")                                        \
    X(seg_in_data, "err", plain, "def seg in DATA?\n")                                             \
    X(duplicate_seg, "err", plain, "duplicate def seg?\n")                                         \
    X(fusen_in_data, "err", plain, "def subid and attr in DATA?\n")                                \
    X(duplicate_fusen, "err", plain, "duplicate def subid and fusen?\n")                           \
    X(no_segment_symbol, "err", plain, "not found segment id symbol?\n")                           \
    X(no_type, "err", plain, "not found type?\n")                                                  \
    X(no_character, "err", text, "no support character symbol? %s\n")                              \
    X(given_len, "err", lengths, "given LEN:%10d? correct LEN:%10lld\n")                           \
    X(auto_len, "auto", counted, " LEN:%10lld\n")

enum class MessageId : std::uint8_t {
#define MORVEL_MESSAGE_ID(id, kind, shape, format) id,
    MORVEL_MESSAGES(MORVEL_MESSAGE_ID)
#undef MORVEL_MESSAGE_ID
};

enum class MessageShape : std::uint8_t { plain, text, lengths, counted };

struct MessageInfo {
    const char* name;   // the identifier, as a word
    const char* kind;   // "err" or "auto"
    MessageShape shape; // the values it shows
    const char* format; // the text after "KIND NNNNN:"
};

inline constexpr MessageInfo kMessages[] = {
#define MORVEL_MESSAGE_INFO(id, kind, shape, format) {#id, kind, MessageShape::shape, format},
    MORVEL_MESSAGES(MORVEL_MESSAGE_INFO)
#undef MORVEL_MESSAGE_INFO
};
inline constexpr int kMessageCount = static_cast<int>(sizeof kMessages / sizeof kMessages[0]);

constexpr const MessageInfo& message_info(MessageId id) {
    return kMessages[static_cast<int>(id)];
}

// A run of bytes of a source line's text: 0-based offsets, end exclusive. It lies inside the
// line's text without its line feed.
struct Span {
    int begin = 0;
    int end = 0;
};

struct MessageEvent {
    MessageId id;
    std::int64_t line = 0;      // the line number shown (for the lengths, that of the LEN: row)
    Span span;                  // the token, column or keyword it is about, in that line
    std::int64_t given = 0;     // given_len: the declared length
    std::int64_t counted = 0;   // given_len, auto_len: the counted length
    const char* text = nullptr; // text: the token's kept bytes or the rest of the line, ended
};

// What the dispatcher took a line for, in its order of tests.
enum class LineKind : std::uint8_t {
    skipped,   // empty, blank or a comment
    directive, // one of the directive keywords (SET included)
    text,      // a line of an open text block
    numbers,   // a line of an open number block
    header,    // ID:, LEN:, SUBID: or ATTR:
    data,      // a data row of a segment
    ignored,   // outside any segment and none of the above: nothing is done with it
};

// What is open after a line: bits of LineEvent::open.
enum OpenFlag : unsigned {
    kOpenTad = 1,        // BEGIN TAD ... END TAD
    kOpenSegment = 2,    // BEGIN SEGMENT ... END SEGMENT
    kOpenData = 4,       // DATA: in the segment
    kOpenText = 8,       // BEGIN TCODE ... END TCODE
    kOpenNumbers = 16,   // BEGIN ARRAY ... END ARRAY
    kHeaderWritten = 32, // the segment's header has been written
    kFusenWritten = 64,  // its fusen word has been written
    kCounting = 128,     // a LEN: row has switched the count on
};

struct LineEvent {
    std::int64_t line = 0;
    LineKind kind = LineKind::skipped;
    int keyword = -1; // directive: index in kDirectiveKeywords; header: in kHeaderKeywords
    const char* text = nullptr; // the line as the dispatcher holds it, ended by a NUL
    int len = 0;                // its length up to the NUL, the line feed included
    bool tab = false;           // the line as read held a tab (now a blank)
    unsigned open = 0;          // OpenFlag bits after the line
};

// The details a listener sees only when it asks for them. Each names its line, a span of it
// and the values below (their meaning is given at each kind).
#define MORVEL_DETAILS(X)                                                                          \
    /* A header or data row's value as read: number = the type code (99: none; the header rows */  \
    /* give -1), value = its first eight bytes as written, little-endian.                     */   \
    X(row)                                                                                         \
    /* A segment header written: number = the identifier byte, value = the length. */              \
    X(header_written)                                                                              \
    /* A fusen word written: number = the sub-identifier, value = the attribute. */                \
    X(fusen_written)                                                                               \
    /* A preset segment written by SET: number = the preset (revf.h). */                           \
    X(preset_written)                                                                              \
    /* A LEN: row switched the count on: value = the given length. */                              \
    X(length_armed)                                                                                \
    /* END SEGMENT compared the count: value = given, meant = counted; line = the LEN: row's. */   \
    X(length_checked)                                                                              \
    /* A count switched off unchecked, by BEGIN SEGMENT or the end of the input; as above. */      \
    X(length_dropped)                                                                              \
    /* The silent conversions. value: what is taken; meant: what the text says, where known. */    \
    /* An empty value column: the row takes 0. */                                                  \
    X(empty_value)                                                                                 \
    /* A number whose reading stops at a character that is not a blank (span: the number up */     \
    /* to and with that character; number = the offset of that character). */                      \
    X(number_stops)                                                                                \
    /* A number with a leading 0, read as octal (meant: the digits read as decimal, or -1). */     \
    X(octal)                                                                                       \
    /* A number past the 32-bit limits, held at them (meant: the number, capped at 2^40). */       \
    X(clamped)                                                                                     \
    /* A number that does not fit its field: number = the field's width in bytes. */               \
    X(truncated)                                                                                   \
    /* A minus sign in a bracket list, which the list's reading passes over. */                    \
    X(minus_dropped)                                                                               \
    /* A bracket list of another count of numbers: value = the count, meant = the type's. */       \
    X(bracket_count)                                                                               \
    /* A SET name that selects a preset whose name it only begins (number = the preset). */        \
    X(preset_prefix)                                                                               \
    /* A SET name after more than one blank: the empty name selects the first preset. */           \
    X(preset_blank)                                                                                \
    /* A SET name that selects nothing: nothing is written. */                                     \
    X(preset_none)                                                                                 \
    /* A mnemonic in text that writes a code readers show as no character: value = the code, */    \
    /* meant = the code of text written before it (-1: none). */                                   \
    X(invisible_code)

enum class DetailKind : std::uint8_t {
#define MORVEL_DETAIL_ID(id) id,
    MORVEL_DETAILS(MORVEL_DETAIL_ID)
#undef MORVEL_DETAIL_ID
};

inline constexpr const char* kDetailNames[] = {
#define MORVEL_DETAIL_NAME(id) #id,
    MORVEL_DETAILS(MORVEL_DETAIL_NAME)
#undef MORVEL_DETAIL_NAME
};

struct Detail {
    DetailKind kind;
    std::int64_t line = 0;
    Span span;
    int number = 0;
    std::int64_t value = 0;
    std::int64_t meant = -1;
};

class Writer;

// Receives the events of an assembly. message() comes for every message; line() and detail()
// only when wants_details is set at construction (the assembler then does the extra work that
// they take; without it, none). console is the writer the listener writes the messages to, if
// any: the assembler does not write its output into that writer's buffer directly.
class Listener {
  public:
    explicit Listener(bool details, const Writer* writes_to = nullptr)
        : wants_details(details), console(writes_to) {}
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;
    virtual void message(const MessageEvent& e) = 0;
    virtual void line(const LineEvent&) {}
    virtual void detail(const Detail&) {}
    const bool wants_details;
    const Writer* const console;

  protected:
    ~Listener() = default;
};

// Writes each message to a console: the kind, the line number in five digits or more, a colon,
// and the message's text with its values.
class ConsoleListener final : public Listener {
  public:
    explicit ConsoleListener(Writer& writer) : Listener(false, &writer), con_(writer) {}
    void message(const MessageEvent& e) override;
    Writer& writer() const { return con_; }

  private:
    Writer& con_;
};

} // namespace morvel
