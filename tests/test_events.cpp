// The assembler's events: its messages typed, what it took each line for, and the silent
// conversions that only a listener that asks for them sees.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "src/asm.h"
#include "src/keywords.h"
#include "src/stream.h"

namespace {

using morvel::DetailKind;
using morvel::LineKind;
using morvel::MessageId;

// The part of a line event that the tests compare by value; the text of the line goes to
// Recorder::bodies at the same index.
struct Seen {
    std::int64_t line;
    LineKind kind;
    // An index into the directive list or the header list, as kind says, so the number means
    // nothing without kind; -1 when the line was taken for neither.
    int keyword;
};

// Keeps every event in order of arrival, so that a test can look at them after run() has returned
// and the assembler is gone. Nothing is ever cleared: each run needs a Recorder of its own.
class Recorder final : public morvel::Listener {
  public:
    // With asks false only message() is expected to be called; lines, bodies and details then stay
    // empty.
    explicit Recorder(bool asks) : Listener(asks) {}
    void message(const morvel::MessageEvent& e) override {
        messages.push_back(e);
        // A null text is stored as "", since a std::string must not be built from a null pointer.
        // texts[i] belongs to messages[i]; compare texts, because the copied event holds no more
        // than the pointer.
        texts.emplace_back(e.text != nullptr ? e.text : "");
    }
    void line(const morvel::LineEvent& e) override {
        lines.push_back({e.line, e.kind, e.keyword});
        // Taken by length and not up to a terminator, so bodies[i] is exactly the len bytes
        // reported for lines[i].
        bodies.emplace_back(e.text, static_cast<std::size_t>(e.len));
    }
    void detail(const morvel::Detail& e) override { details.push_back(e); }
    std::vector<morvel::MessageEvent> messages;
    std::vector<std::string> texts;
    std::vector<Seen> lines;
    std::vector<std::string> bodies;
    std::vector<morvel::Detail> details;
};

// Assembles source with a recorder; returns the output bytes.
std::string run(const std::string& source, Recorder& r) {
    morvel::MemoryInput in(source);
    morvel::Reader reader(in);
    morvel::StringOutput out;
    morvel::Writer w(out);
    auto a = std::make_unique<morvel::Asm>(reader, w, r);
    a->decode();
    // The flush has to come before out.bytes is read, or bytes still held by the writer would be
    // missing from the result.
    w.flush();
    return out.bytes;
}

// Pads with blanks to n columns but never cuts: a string longer than n comes back whole and pushes
// what follows it to the right.
std::string pad(std::string s, std::size_t n) {
    s.resize(n < s.size() ? s.size() : n, ' ');
    return s;
}

// A data row with its fields in their columns.
std::string row(const std::string& type, const std::string& name, const std::string& value) {
    // 8 blanks, 10 columns of type and 15 of name put the value at column 33, where the spans
    // expected below begin. A longer type or name would shift it.
    return "        " + pad(type, 10) + pad(name, 15) + value + "\n";
}

// The closing line matters: the given length is compared with the counted one when the segment
// ends, so without it the LEN: cases would draw no message.
std::string in_segment(const std::string& rows) {
    return "BEGIN SEGMENT\n" + rows + "END SEGMENT\n";
}

// Each source is built to draw exactly one message. Lines count from 1, while span columns count
// from 0 with the end excluded: in "SET TS_TEXT" the name is 4 to 11.
TEST(Events, MessagesAreTypedWithTheirSpansAndValues) {
    struct Case {
        const char* what;
        std::string source;
        MessageId id;
        std::int64_t line;
        int begin, end;
        // Both stay 0 for messages that are not about lengths. A DBYTE under LEN: AUTO gives given
        // 0 and counted 2.
        std::int64_t given, counted;
        const char* text;
    };
    // The length messages carry the line of LEN:, here 2, although the count is known only at END
    // SEGMENT. An unknown type is marked over its whole padded field, 8 to 18, not just over the
    // word. Where text is set, it runs to the end of the line, newline included.
    const Case cases[] = {
        {"BEGIN TAD twice", "BEGIN TAD\nBEGIN TAD\n", MessageId::not_end_tad, 2, 0, 9, 0, 0, ""},
        {"END TAD alone", "END TAD\n", MessageId::not_start_tad, 1, 0, 7, 0, 0, ""},
        {"END SEGMENT alone", "end segment\n", MessageId::not_start_segment, 1, 0, 11, 0, 0, ""},
        {"SET in a segment", "BEGIN SEGMENT\nSET TS_TEXT\n", MessageId::mis_set, 2, 4, 11, 0, 0,
         "TS_TEXT\n"},
        {"unknown type", "BEGIN SEGMENT\n" + row("BYTES", "x", "1"), MessageId::no_type, 2, 8, 18,
         0, 0, ""},
        {"unknown symbol",
         "BEGIN SEGMENT\n" + pad("ID:", 33) + "TS_NOPE\n" + pad("LEN:", 33) + "0\n",
         MessageId::no_segment_symbol, 2, 33, 40, 0, 0, ""},
        {"unknown token", "BEGIN TCODE\nPAR XTAB\n", MessageId::no_character, 2, 4, 8, 0, 0,
         "XTAB\n"},
        {"given length", in_segment(pad("LEN:", 33) + "10\n" + row("BYTE", "x", "1")),
         MessageId::given_len, 2, 33, 35, 10, 1, ""},
        {"LEN: AUTO", in_segment(pad("LEN:", 33) + "AUTO\n" + row("DBYTE", "x", "1")),
         MessageId::auto_len, 2, 33, 37, 0, 2, ""},
    };
    for (const Case& c : cases) {
        Recorder r(false);
        run(c.source, r);
        // An ASSERT, since messages[0] and texts[0] are read next and must exist.
        ASSERT_EQ(r.messages.size(), 1u) << c.what;
        const morvel::MessageEvent& m = r.messages[0];
        EXPECT_EQ(m.id, c.id) << c.what;
        EXPECT_EQ(m.line, c.line) << c.what;
        EXPECT_EQ(m.span.begin, c.begin) << c.what;
        EXPECT_EQ(m.span.end, c.end) << c.what;
        EXPECT_EQ(m.given, c.given) << c.what;
        EXPECT_EQ(m.counted, c.counted) << c.what;
        EXPECT_EQ(r.texts[0], c.text) << c.what;
        // A listener that does not ask sees no line and no detail.
        EXPECT_TRUE(r.lines.empty()) << c.what;
        EXPECT_TRUE(r.details.empty()) << c.what;
    }
}

// The class depends on the open block as well as on the words: "LEN: is text here" is text inside
// TCODE, a header line such as ID: is recognised even outside a segment, and other words there are
// ignored.
TEST(Events, EachLineIsClassified) {
    const std::string source = "// remark\n"
                               "BEGIN TAD\n"
                               "text outside\n" +
                               pad("ID:", 33) + "TS_TEXT\n" + "BEGIN SEGMENT\n" +
                               row("BYTE", "x", "1") +
                               "BEGIN TCODE\n"
                               "LEN: is text here\n"
                               "END TCODE\n"
                               "BEGIN ARRAY\n"
                               "1 2 3\n"
                               "END ARRAY\n"
                               "END SEGMENT\n"
                               "\n";
    Recorder r(true);
    run(source, r);
    using K = LineKind;
    // One entry for each source line, in order, so entry i describes line i + 1. A line added to
    // the source needs its entry here.
    const std::vector<std::pair<K, int>> expected = {
        {K::skipped, -1},
        {K::directive, morvel::kBeginTad},
        {K::ignored, -1},
        {K::header, morvel::kId},
        {K::directive, morvel::kBeginSegment},
        {K::data, -1},
        {K::directive, morvel::kBeginTcode},
        {K::text, -1},
        {K::directive, morvel::kEndTcode},
        {K::directive, morvel::kBeginArray},
        {K::numbers, -1},
        {K::directive, morvel::kEndArray},
        {K::directive, morvel::kEndSegment},
        {K::skipped, -1},
    };
    ASSERT_EQ(r.lines.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); i++) {
        EXPECT_EQ(r.lines[i].line, static_cast<std::int64_t>(i + 1));
        EXPECT_EQ(r.lines[i].kind, expected[i].first) << "line " << i + 1;
        EXPECT_EQ(r.lines[i].keyword, expected[i].second) << "line " << i + 1;
    }
}

// The keyword a line begins with, as the dispatcher's test (begins_with_keyword, in the order of
// the lists) finds it: letters in either case, other bytes only themselves, a line that ends
// inside the keyword no match.
TEST(Events, KeywordsAsTheDispatcherFindsThem) {
    std::vector<std::string> lines;
    for (std::string_view k : morvel::kDirectiveKeywords) lines.emplace_back(k);
    for (std::string_view k : morvel::kHeaderKeywords) lines.emplace_back(k);
    // Taken before the variants are added, because the loop below appends to the list it walks and
    // would otherwise make variants of variants.
    const std::size_t keywords = lines.size();
    for (std::size_t i = 0; i < keywords; i++) {
        // A copy, not a reference: push_back may move the vector's strings while k is still in
        // use.
        const std::string k = lines[i];
        // bent flips only blanks and colons: ':' (0x3A) becomes 0x1A and ' ' (0x20) becomes 0,
        // which ends the text there. This catches a case-blind compare that ignores the 0x20 bit
        // of bytes that are not letters.
        std::string lower = k, mixed = k, last = k, cut = k, bent = k;
        for (std::size_t j = 0; j < k.size(); j++) {
            lower[j] = morvel::ascii_lower(k[j]);
            if (j % 2 == 1) mixed[j] = lower[j];
            // A byte that differs from a keyword byte only in its 0x20 bit.
            if (k[j] == ' ' || k[j] == ':') bent[j] = static_cast<char>(k[j] ^ 0x20);
        }
        last.back() = static_cast<char>(last.back() + 1);
        cut.pop_back();
        // The last two still begin with the whole keyword, so they must be found: the test is for
        // a prefix and asks for no word boundary.
        for (const std::string& l : {lower, mixed, last, cut, bent, k + "X", k + " 12"})
            lines.push_back(l);
    }
    for (const char* l :
         {"   BEGIN TAD", "// BEGIN TAD", "B", "E", "BEGIN", "@EGIN TAD", "ID;", "id:value"})
        lines.emplace_back(l);
    // The explicit 13 (5 + 1 + 7 bytes) keeps what follows the NUL; built from the literal alone,
    // the string would be just "BEGIN".
    lines.emplace_back("BEGIN\0SEGMENT", 13); // the text ends at the NUL
    for (const std::string& text : lines) {
        Recorder r(true);
        run(text + "\n", r);
        ASSERT_EQ(r.lines.size(), 1u) << text;
        // memcpy brings no terminator; the zeroed buffer supplies it, provided the text is shorter
        // than own. A new buffer for each text leaves nothing behind from a longer one.
        morvel::BUFFER buf{}; // the text, terminated, with the padding check_line may read
        std::memcpy(buf.own, text.data(), text.size());
        const char* t = buf.own;
        int directive = -1, header = -1;
        // The first match wins and directives go before headers, so at most one of the two indexes
        // is set.
        for (int i = 0; i < morvel::kDirectiveCount && directive < 0; i++)
            if (morvel::begins_with_keyword(t, morvel::kDirectiveKeywords[i])) directive = i;
        for (int i = 0; i < morvel::kHeaderCount && header < 0 && directive < 0; i++)
            if (morvel::begins_with_keyword(t, morvel::kHeaderKeywords[i])) header = i;
        const int len = static_cast<int>(std::strlen(t));
        // check_line has the last word: a line for which it returns 0 is skipped, whatever keyword
        // was found in it.
        if (morvel::Asm::check_line(t, len) == 0) directive = header = -1;
        // Four kinds are enough here, as each text is a whole source of one line: data, text and
        // numbers need a block opened by an earlier line.
        const LineKind kind = directive >= 0                         ? LineKind::directive
                              : header >= 0                          ? LineKind::header
                              : morvel::Asm::check_line(t, len) == 0 ? LineKind::skipped
                                                                     : LineKind::ignored;
        EXPECT_EQ(r.lines[0].kind, kind) << text;
        EXPECT_EQ(r.lines[0].keyword, directive >= 0 ? directive : header) << text;
    }
}

// The conversions that morvel makes without a message, and spellings that are none.
TEST(Events, SilentConversions) {
    // Not -1, because that is a value to compare: an invisible code with no code before it is
    // expected to have meant -1.
    constexpr std::int64_t kNone = -2; // the detail's meant is not compared
    struct Case {
        const char* what;
        std::string source;
        DetailKind kind; // DetailKind::row: no conversion at all
        // What was written to the output or read, and what the source seems to say. For
        // bracket_count they are the numbers found and the numbers the type takes; for
        // invisible_code, the code and the one before it.
        std::int64_t value, meant;
        int begin, end; // the span
    };
    const std::string text = "BEGIN TCODE\n";
    // Cut values keep their low bits: 70000 - 65536 = 4464 and 300 - 256 = 44. Octal 0640 is 6 *
    // 64 + 4 * 8 = 416. For number_stops the span covers the digits read and the byte that stopped
    // them: "1," in "1,000" is 33 to 35, while "FF" has no digits and gives 33 to 34.
    const Case cases[] = {
        {"a comma stops the number", in_segment(row("DBYTE", "x", "1,000")),
         DetailKind::number_stops, 1, kNone, 33, 35},
        {"a point stops it", in_segment(row("DBYTE", "x", "1.5")), DetailKind::number_stops, 1,
         kNone, 33, 35},
        {"hex digits without 0x read as 0", in_segment(row("DBYTE", "x", "FF")),
         DetailKind::number_stops, 0, kNone, 33, 34},
        {"a word reads as 0", in_segment(row("DBYTE", "x", "width")), DetailKind::number_stops, 0,
         kNone, 33, 34},
        {"a leading 0 is octal", in_segment(row("DBYTE", "x", "0640")), DetailKind::octal, 416, 640,
         33, 37},
        {"08 is 0", in_segment(row("DBYTE", "x", "08")), DetailKind::octal, 0, 8, 33, 35},
        {"QBYTE past 2^31 is held", in_segment(row("QBYTE", "x", "0x80000000")),
         DetailKind::clamped, 2147483647, 2147483648, 33, 43},
        {"COLORVAL 0xFFFFFFFF is held", in_segment(row("COLORVAL", "x", "0xFFFFFFFF")),
         DetailKind::clamped, 2147483647, 4294967295, 33, 43},
        {"CHAR 300 is cut", in_segment(row("CHAR", "x", "300")), DetailKind::truncated, 44, 300, 33,
         36},
        {"DBYTE 70000 is cut", in_segment(row("DBYTE", "x", "70000")), DetailKind::truncated, 4464,
         70000, 33, 38},
        {"SUBID: 256 is cut", in_segment(pad("SUBID:", 33) + "256\n"), DetailKind::truncated, 0,
         256, 33, 36},
        {"a minus in a bracket list", in_segment(row("RECT", "r", "{-10,0,10,10}")),
         DetailKind::minus_dropped, 0, kNone, 34, 35},
        {"a bracket member past 16 bits", in_segment(row("POINT", "p", "{70000,0}")),
         DetailKind::truncated, 4464, 70000, 34, 39},
        {"three numbers for a POINT", in_segment(row("POINT", "p", "{1,2,3}")),
         DetailKind::bracket_count, 3, 2, 33, 40},
        {"two numbers for a RECT", in_segment(row("RECT", "r", "{1,2}")), DetailKind::bracket_count,
         2, 4, 33, 38},
        {"an empty value column", in_segment(row("DBYTE", "x", "")), DetailKind::empty_value, 0,
         kNone, 33, 33},
        {"SET with two blanks", "SET  TS_TEXT\n", DetailKind::preset_blank, 0, kNone, 4, 12},
        {"SET by a prefix", "SET TS\n", DetailKind::preset_prefix, 0, kNone, 4, 6},
        {"SET naming nothing", "SET TS_TEXTS\n", DetailKind::preset_none, 0, kNone, 4, 12},
        {"JAP in text", text + "JAP\n", DetailKind::invisible_code, 0x21, -1, 0, 3},
        {"SEP in text", text + "a SEP\n", DetailKind::invisible_code, 0x20, -1, 2, 5},
        {"NUL after a code", text + "PAR NUL\n", DetailKind::invisible_code, 0, 0x0A, 4, 7},
        {"JPX after the escape", text + "0xFEFE JPX\n", DetailKind::invisible_code, 0x22, 0xFEFE, 7,
         10},
        // None of these is a conversion.
        {"LEN: AUTO", in_segment(pad("LEN:", 33) + "AUTO\n"), DetailKind::row, 0, kNone, 0, 0},
        {"a negative decimal for an unsigned pattern", in_segment(row("COLORVAL", "c", "-1")),
         DetailKind::row, 0, kNone, 0, 0},
        {"a 16-bit complement in a bracket list", in_segment(row("POINT", "p", "{65526,0}")),
         DetailKind::row, 0, kNone, 0, 0},
        {"a remark after the value", in_segment(row("DBYTE", "x", "10 the width")), DetailKind::row,
         0, kNone, 0, 0},
        {"0 alone", in_segment(row("DBYTE", "x", "0")), DetailKind::row, 0, kNone, 0, 0},
        {"PAG in text", text + "PAG\n", DetailKind::row, 0, kNone, 0, 0},
        {"a code as such", text + "0x0021\n", DetailKind::row, 0, kNone, 0, 0},
        {"SET with its whole name", "SET TS_TEXT\n", DetailKind::row, 0, kNone, 0, 0},
        {"a drawing mode by name", in_segment(row("BYTE", "mode", "XOR")), DetailKind::row, 0,
         kNone, 0, 0},
    };
    for (const Case& c : cases) {
        Recorder r(true);
        const std::string out = run(c.source, r);
        Recorder plain(false);
        // The same source again with a listener that does not ask: the bytes must not depend on
        // who listens.
        EXPECT_EQ(run(c.source, plain), out) << c.what << ": listening changes the output";
        std::vector<morvel::Detail> found;
        // Rests on the order of the enumerators: the conversions start at empty_value, and
        // ordinary reports such as row and preset_written come before it. A new kind must be
        // placed on the right side.
        for (const morvel::Detail& d : r.details)
            if (d.kind >= DetailKind::empty_value) found.push_back(d);
        if (c.kind == DetailKind::row) {
            // found[0] is evaluated only when the check fails, and then the vector is not empty.
            EXPECT_TRUE(found.empty())
                << c.what << ": " << morvel::kDetailNames[static_cast<int>(found[0].kind)];
            continue;
        }
        ASSERT_EQ(found.size(), 1u) << c.what;
        const morvel::Detail& d = found[0];
        EXPECT_EQ(d.kind, c.kind) << c.what << ": "
                                  << morvel::kDetailNames[static_cast<int>(d.kind)];
        EXPECT_EQ(d.value, c.value) << c.what;
        if (c.meant != kNone) {
            EXPECT_EQ(d.meant, c.meant) << c.what;
        }
        EXPECT_EQ(d.span.begin, c.begin) << c.what;
        EXPECT_EQ(d.span.end, c.end) << c.what;
    }
}

TEST(Events, SetNamesThePresetItSelects) {
    Recorder blank(true), prefix(true);
    run("SET  TS_TEXT\n", blank);
    run("SET TS\n", prefix);
    // Gives the number of the first detail of that kind, or -1 if there was none, so a missing
    // detail shows up as a wrong number.
    auto preset = [](const Recorder& r, DetailKind k) {
        for (const morvel::Detail& d : r.details)
            if (d.kind == k) return d.number;
        return -1;
    };
    EXPECT_EQ(preset(blank, DetailKind::preset_blank), 2);   // HAN, the first in the table
    EXPECT_EQ(preset(prefix, DetailKind::preset_prefix), 3); // TS_INFO
    // The preset reported as written is the same one that the prefix selected.
    EXPECT_EQ(preset(prefix, DetailKind::preset_written), 3);
}

// Three segments: one closed with a wrong length, one cut off by the next BEGIN SEGMENT, one cut
// off by the end of the source. Only the first length is checked; the other two are dropped.
TEST(Events, LengthsAndHeaders) {
    Recorder r(true);
    run("BEGIN SEGMENT\n" + pad("ID:", 33) + "TS_TEXT\n" + pad("LEN:", 33) + "3\n" +
            row("DBYTE", "x", "1") + "END SEGMENT\nBEGIN SEGMENT\n" + pad("LEN:", 33) + "AUTO\n" +
            "BEGIN SEGMENT\n" + pad("LEN:", 33) + "7\n",
        r);
    std::vector<morvel::Detail> seen;
    for (const morvel::Detail& d : r.details)
        if (d.kind != DetailKind::row) seen.push_back(d);
    const std::vector<std::tuple<DetailKind, std::int64_t, std::int64_t, std::int64_t>> expected = {
        {DetailKind::length_armed, 3, 3, -1},  {DetailKind::header_written, 3, 3, -1},
        {DetailKind::length_checked, 3, 3, 2}, {DetailKind::length_armed, 7, 0, -1},
        {DetailKind::length_dropped, 7, 0, 0}, {DetailKind::length_armed, 9, 7, -1},
        {DetailKind::length_dropped, 9, 7, 0},
    };
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < seen.size(); i++) {
        EXPECT_EQ(seen[i].kind, std::get<0>(expected[i])) << i;
        EXPECT_EQ(seen[i].line, std::get<1>(expected[i])) << i;
        EXPECT_EQ(seen[i].value, std::get<2>(expected[i])) << i;
        EXPECT_EQ(seen[i].meant, std::get<3>(expected[i])) << i;
    }
    ASSERT_EQ(r.messages.size(), 2u);
    EXPECT_EQ(r.messages[0].id, MessageId::given_len);
    EXPECT_EQ(r.messages[1].id, MessageId::not_end_segment);
}

// The message table's formats give the console's bytes; each is used by its shape.
TEST(Events, MessageTableShapes) {
    for (const morvel::MessageInfo& m : morvel::kMessages) {
        const std::string f = m.format;
        // Counts every '%', so a literal "%%" would count as two and fail the plain and text
        // shapes.
        const auto conversions = std::count(f.begin(), f.end(), '%');
        switch (m.shape) {
        case morvel::MessageShape::plain:
            EXPECT_EQ(conversions, 0) << m.name;
            break;
        case morvel::MessageShape::text:
            EXPECT_NE(f.find("%s"), std::string::npos) << m.name;
            EXPECT_EQ(conversions, 1) << m.name;
            break;
        case morvel::MessageShape::lengths:
            EXPECT_EQ(f, "given LEN:%10d? correct LEN:%10lld\n") << m.name;
            break;
        case morvel::MessageShape::counted:
            EXPECT_EQ(f, " LEN:%10lld\n") << m.name;
            break;
        }
    }
}

} // namespace
