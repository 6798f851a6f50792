// The assembler core: one state record and the procedures that work on it.
//
// An Asm reads source lines from its Reader, writes the TAD bytes to its output Writer and reports
// its messages, and for a listener that asks, what it took each line for and the details of what
// it read and wrote (src/events.h). It allocates nothing: every buffer is a fixed member.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "src/events.h"
#include "src/reader.h"
#include "src/types.h"
#include "src/valtype.h"
#include "src/writer.h"

namespace morvel {

struct Asm {
    Asm(Reader& source, Writer& output, Listener& events)
        : fp(source), fp2(output), listener(events),
          watch(events.wants_details ? &events : nullptr), con(events.console) {}
    Asm(const Asm&) = delete;
    Asm& operator=(const Asm&) = delete;

    // Counters. 64 bits wide so that they never wrap, however long the source.
    std::int64_t line_no = 0;
    std::int64_t err_cnt = 0;
    std::int64_t last_err_line_no = 0;

    // Block and segment flags, each 0 or 1.
    DBYTE tad_on = 0;
    DBYTE seg_on = 0;
    DBYTE data_on = 0;
    DBYTE tcode_on = 0;
    DBYTE array_on = 0;
    DBYTE id_on = 0;
    DBYTE length_on = 0;
    DBYTE subid_on = 0;
    DBYTE attr_on = 0;
    DBYTE write_seg = 0;
    DBYTE write_fusen = 0;

    // Byte count of a segment whose declared length is checked at END SEGMENT. The count is 64
    // bits wide so that a huge segment cannot wrap it into a false match.
    DBYTE auto_op = 0;
    std::int64_t auto_count = 0;
    QBYTE auto_given = 0;
    std::int64_t auto_line = 0;

    // Header values waiting to be written.
    SCODE seg_id = 0;
    QBYTE seg_length = 0;
    FUSEN fusen{};
    TADSEG seg{};

    // The value of the current row.
    DBYTE type_code = 0;
    PANVAL value{};
    QBYTE ans[kBracketMax]{};
    char num[kValueColumn.width + 1]{}; // one run of digits of the value column

    // The current line, its text length (up to the first NUL), whether it holds a tab, and its
    // column copies.
    BUFFER buf{};
    int buf_len = 0;
    bool buf_tab = false;
    char vid[kIdColumn.width + 1]{};
    char vtype[kTypeColumn.width + 1]{};
    char vname[kNameColumn.width + 1]{};
    // The value column's copy has eight bytes of room behind it, for loads of eight bytes.
    char vvalue[kValueColumn.width + 1 + 8]{};

    // The span of the LEN: row's value column, for the length messages.
    Span auto_span{};

    Reader& fp;         // the source
    Writer& fp2;        // the TAD output
    Listener& listener; // the messages go here
    Listener* watch;    // the listener when it asks for the details, else nullptr
    const Writer* con;  // the writer the messages are written to, when the listener has one

    // State.
    void init();

    // Source lines. A NUL ends the line's text; the bytes after it were read but take part in
    // nothing.
    bool read_line() {
        sym_stop = -1;
        return fp.next_line(kLineMax, &buf.b, &buf_len, &buf_tab) != 0;
    }
    // 1 when the line as read is processed, 0 when it is skipped: empty, blanks and tabs only,
    // or a comment that begins with "//". Its text is len bytes long, a line feed only at its
    // end.
    static int check_line(const char* str, int len) {
        // Most lines begin with a byte that is neither blank nor slash.
        const auto first = static_cast<unsigned char>(str[0]);
        if (first > ' ' && first != '/') return 1;
        // Data rows begin with eight blanks and then their type: a word at a time. (A text of
        // eight bytes or less has its terminator at or before str[8].)
        constexpr std::uint64_t kBlanks = 0x2020202020202020;
        std::uint64_t w;
        std::memcpy(&w, str, 8); // the line has kLinePad readable bytes behind it
        if (w == kBlanks && static_cast<unsigned char>(str[8]) > ' ') return 1;
        if (len == 0) return 0;
        if (str[0] == '/' && str[1] == '/') return 0;
        int i = 0;
        for (; i + 8 <= len && (std::memcpy(&w, str + i, 8), w == kBlanks);) i += 8;
        for (; i < len; i++) {
            if (str[i] != ' ' && str[i] != '\t' && str[i] != '\n') return 1;
        }
        return 0;
    }
    static void unique_line(char* str);
    void select_val();

    // Dispatch. step() is _decode() and, for a listener that asks, the line's details.
    void decode();
    int _decode();
    int step();

    // Counting writer and the length check.
    void pwrite(const void* val, QBYTE size) {
        fp2.put(val, static_cast<std::size_t>(size));
        if (auto_op == 1) auto_count += size;
    }
    // The first size bytes of the value: the widths of the value types (at most eight) as one
    // move of all eight bytes.
    void writeV(QBYTE size) {
        if (size > static_cast<QBYTE>(sizeof value.bytes)) size = sizeof value.bytes;
        fp2.put_short(value.bytes, static_cast<std::size_t>(size));
        if (auto_op == 1) auto_count += size;
    }
    void writeS(QBYTE size);
    void writeF();
    void check_length();

    // Segment and fusen headers.
    void check_write_tadseg();
    void check_write_fusen();

    // Segment identifier symbols.
    void replace_seg_id();

    // Value types.
    void get_type_code();
    // The value in the width of its type; nothing for the unknown type.
    void write_value() {
        const int width = type_width(type_code);
        if (width > 0) writeV(width);
    }

    // Values.
    void decode_value() {
        if (type_code == kPointCode) {
            set_point();
        } else if (type_code == kRectCode) {
            set_rect();
        } else {
            get_value();
        }
    }
    void get_value();
    void replace_gmode();
    void get_bracket_value();
    void set_point();
    void set_rect();

    // Number blocks.
    void decode_array();
    static BOOL check_number_string(const char* str);

    // Text blocks.
    void decode_tcode();
    DBYTE decode_tcode_symbol(int sta, int* next, TCODE* val);
    // The token of the latest scan of decode_tcode_symbol on this line: where the scan started,
    // the token's first byte and where the scan stopped (-1: none). A retry from inside the
    // token needs only its first 20 bytes.
    int sym_sta = -1;
    int sym_from = 0;
    int sym_stop = -1;

    // Preset segments.
    void write_rev_fusen(const char* symbol);

    // Events. report() counts a message about a source line and hands it to the listener; the
    // spans lie inside the current line's text without its line feed.
    void report(MessageId id, std::int64_t line, Span span, const char* text = nullptr,
                std::int64_t given = 0, std::int64_t counted = 0);
    int body_len() const {
        return buf_len > 0 && buf.b[buf_len - 1] == '\n' ? buf_len - 1 : buf_len;
    }
    Span span_of(int begin, int end) const {
        const int body = body_len();
        begin = begin < body ? begin : body;
        end = end < body ? end : body;
        return {begin, end > begin ? end : begin};
    }
    Span column_span(Column c) const { return span_of(c.offset, c.offset + c.width); }
    Span keyword_span(int directive) const;
    // The details, for a listener that asks (watch is set); each call is made only then.
    // tell_line() reports what the dispatcher took the line just read for, and its row's value.
    void tell_line();
    void tell(DetailKind kind, Span span, int number, std::int64_t taken, std::int64_t meant = -1);
    void tell_at(std::int64_t line, DetailKind kind, Span span, int number, std::int64_t taken,
                 std::int64_t meant);
    // The value of the row just read, and what its reading did silently (header: its index in
    // kHeaderKeywords, -1 for a data row).
    void inspect_row(int header);
    void inspect_number(const char* text, int offset, int width, bool is_len);
    void inspect_brackets(int expected);
    void inspect_set(const char* name);
    void inspect_code(int from, int stop, TCODE code, const BYTE* first, const BYTE* at);
    // The last code a text line wrote, for inspect_code (-1: none yet); kept only while watched.
    std::int64_t last_code = -1;
    // The end of the input: a count still switched on is dropped unchecked.
    void end_input();
};

// The 16-bit words of one text or number line, collected in order and handed to the counting
// writer in one piece when the line is done: a line of at most 119 characters yields at most 119
// words. They are put straight into the output's buffer (or, when the output has failed or is
// also the console, into scratch), so that nothing is copied; the kernels may store up to 32
// bytes past the last word. The write position is a plain local of the caller, so that it stays
// in a register.
struct LineWords {
    static constexpr std::size_t kRoom = 2 * kLineMax + 32;
    explicit LineWords(Asm& a)
        : bytes(&a.fp2 != a.con ? a.fp2.room(kRoom) : nullptr), direct(bytes != nullptr) {
        if (!direct) bytes = scratch;
    }
    static BYTE* add(BYTE* at, std::uint16_t word) {
        store_le16(at, word);
        return at + 2;
    }
    // pwrite of the words, which lie where it would have put them.
    void write(Asm& a, const BYTE* end) const {
        const auto n = static_cast<QBYTE>(end - bytes);
        if (n == 0) return;
        if (!direct) {
            a.pwrite(bytes, n);
            return;
        }
        a.fp2.commit(static_cast<std::size_t>(n));
        if (a.auto_op == 1) a.auto_count += n;
    }
    BYTE* bytes;
    bool direct;
    BYTE scratch[kRoom];
};

namespace keyword_detail {
struct LowerTable {
    char c[256];
    constexpr LowerTable() : c{} {
        for (int i = 0; i < 256; i++) c[i] = static_cast<char>(i >= 'A' && i <= 'Z' ? i + 32 : i);
    }
};
inline constexpr LowerTable kLower{};
} // namespace keyword_detail

// The ASCII letter c in small letters; every other byte unchanged.
inline char ascii_lower(char c) {
    return keyword_detail::kLower.c[static_cast<unsigned char>(c)];
}

// Compares the first n bytes of a and b with the ASCII letters taken without regard to case; a
// shorter text differs. Returns true when they are equal.
inline bool keyword_equal(const char* a, const char* b, int n) {
    for (int i = 0; i < n; i++) {
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
        if (a[i] == '\0') return true;
    }
    return true;
}

// True when text begins with keyword, compared over the keyword's own length, case-insensitively.
inline bool begins_with_keyword(const char* text, std::string_view keyword) {
    return keyword_equal(text, keyword.data(), static_cast<int>(keyword.size()));
}

} // namespace morvel
