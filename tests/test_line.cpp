// Reading source lines, the skip rules, tabs and the column copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "src/asm.h"
#include "src/reader.h"
#include "src/stream.h"

using namespace morvel;
using namespace std::string_literals;

namespace {

// Hands out its bytes a few at a time, so that lines straddle every refill of the reader.
class ChunkedInput final : public Input {
  public:
    // With fail_at_end the end of the data shows up as a failed read instead of a read of 0 bytes,
    // the two ways an input can stop.
    ChunkedInput(std::string data, std::size_t chunk, bool fail_at_end = false)
        : data_(std::move(data)), chunk_(chunk), fail_at_end_(fail_at_end) {}
    long read(unsigned char* p, std::size_t n) override {
        // The failure waits until all the data has been handed out, so a reader has the whole text
        // before it meets the error.
        if (pos_ == data_.size() && fail_at_end_) {
            error_ = 5; // EIO
            return -1;
        }
        // The smallest of the space offered, the chunk size and what is left. At the end this is
        // 0, which is how read() reports a plain end of input.
        std::size_t k = std::min({n, chunk_, data_.size() - pos_});
        std::memcpy(p, data_.data() + pos_, k);
        pos_ += k;
        return static_cast<long>(k);
    }

  private:
    std::string data_;
    std::size_t chunk_;
    bool fail_at_end_;
    std::size_t pos_ = 0;
};

// Collects lines until read_line returns 0. The error is fetched only after the loop, since a
// failed read shows itself there as the end of the lines.
std::vector<std::string> read_lines(Input& in, int* error = nullptr) {
    auto reader = std::make_unique<Reader>(in);
    std::vector<std::string> lines;
    char b[kLineMax + 1];
    int text_len = -1;
    while (int n = reader->read_line(b, kLineMax, &text_len)) {
        // Built from pointer and length, so a NUL inside the line survives into the comparison.
        lines.emplace_back(b, static_cast<std::size_t>(n));
        // n counts every byte stored, text_len only those before the first NUL: "ab\0cd\n" has n =
        // 6 and text_len = 2. strnlen stops at n, so a line without a NUL must give text_len equal
        // to n.
        EXPECT_EQ(static_cast<std::size_t>(text_len), strnlen(b, static_cast<std::size_t>(n)));
    }
    if (error != nullptr) *error = reader->error();
    return lines;
}

std::vector<std::string> read_lines(const std::string& text) {
    MemoryInput in(text);
    return read_lines(in);
}

} // namespace

// The LF counts toward the limit of 119 and a CR does not. So 119 characters and a LF come out as
// two lines, the second a bare LF, and a CR in front changes nothing. The Ctrl-Z literal is split
// because c and d are hexadecimal digits and would be drawn into the escape; the s suffix keeps
// literals with a NUL from ending at it.
TEST(ReadLine, TextModeAndLengthLimit) {
    const std::string x119(119, 'x');
    struct Case {
        const char* what;
        std::string in;
        std::vector<std::string> lines;
    } cases[] = {
        {"CR LF becomes LF", "a\r\nb\n", {"a\n", "b\n"}},
        {"a lone CR vanishes", "a\rb\r\n", {"ab\n"}},
        {"CRs only", "\r\r\r", {}},
        {"Ctrl-Z ends the input mid-line",
         std::string("ab\x1a"
                     "cd\nef\n"),
         {"ab"}},
        {"Ctrl-Z only", "\x1a\x1a", {}},
        {"last line without LF", "one\ntwo", {"one\n", "two"}},
        {"empty input", "", {}},
        {"130 characters are cut at 119",
         std::string(130, 'y') + "\n",
         {std::string(119, 'y'), std::string(11, 'y') + "\n"}},
        {"119 characters then LF give a line of LF", x119 + "\n", {x119, "\n"}},
        {"CRs do not count toward the limit", "\r" + x119 + "\r\n", {x119, "\n"}},
        {"NUL is stored, the line goes on to its LF", "ab\0cd\nz\n"s, {"ab\0cd\n"s, "z\n"}},
        {"NUL and CR in one line", "\0ab\r\n"s, {"\0ab\n"s}},
    };
    for (const Case& c : cases) EXPECT_EQ(read_lines(c.in), c.lines) << c.what;
}

TEST(ReadLine, ChunkBoundariesChangeNothing) {
    // Lines of 0 to 199 characters, some with CR LF: each comes out without its CR, in pieces of
    // 119 characters, however the input is handed out.
    std::string text;
    std::vector<std::string> expected;
    // 199 characters and a LF make 200 bytes, thus pieces of 119 and 81. As 7 and 200 share no
    // factor, the 5000 lines pair every length with CR LF at least once.
    for (int i = 0; i < 5000; i++) {
        const std::string line(static_cast<std::size_t>(i % 200), static_cast<char>('a' + i % 26));
        text += line + (i % 7 == 0 ? "\r\n" : "\n");
        const std::string full = line + "\n";
        for (std::size_t p = 0; p < full.size(); p += kLineMax)
            expected.push_back(full.substr(p, kLineMax));
    }
    // Chunk 1 parts every CR from its LF, 119 and 120 lie at the line limit and just past it, and
    // 1 << 20 exceeds the whole text of about 500,000 bytes.
    for (std::size_t chunk : {1, 2, 3, 119, 120, 4096, 1 << 20}) {
        ChunkedInput in(text, chunk);
        EXPECT_EQ(read_lines(in), expected) << "chunk " << chunk;
    }
}

// The first read gives all three bytes, the next one fails. The unfinished "b" must still be
// delivered, as at a normal end, with the error kept for the caller.
TEST(ReadLine, FailedReadEndsInputWithError) {
    ChunkedInput in("a\nb", 100, true);
    int error = 0;
    EXPECT_EQ(read_lines(in, &error), (std::vector<std::string>{"a\n", "b"}));
    EXPECT_EQ(error, 5);
}

// The skip rules as the dispatcher applies them, to the line as read: its text (up to a NUL) and
// the readable padding behind it, which the word-at-a-time checks look into.
TEST(CheckLine, SkipRules) {
    struct Case {
        std::string line;
        int processed;
    } cases[] = {
        {"", 0},
        {"\n", 0},
        {"   \n", 0},
        {"\t \t\n", 0},
        {"  ", 0},
        {"//x\n", 0},
        {"//", 0},
        {" //x\n", 1},
        {"/x\n", 1},
        {"x\n", 1},
        {"  \tx\n", 1},
        {"\x81\x40\n", 1},
        {"\x0b\n", 1},
        {"        BYTE    b\n", 1},               // a data row: eight blanks, then its type
        {"        \n", 0},                        // eight blanks and nothing
        {std::string(16, ' ') + "\n", 0},         // whole words of blanks
        {std::string(16, ' ') + "x\n", 1},        // a byte after them
        {std::string(23, ' ') + "\t\n", 0},       // a tab in the tail
        {std::string("  \0x\n", 5), 0},           // the text ends at the NUL
        {std::string("        \0BYTE\n", 14), 0}, // even where a type would follow
    };
    for (const Case& c : cases) {
        BUFFER buf{};
        std::memset(buf.own, 'x', sizeof buf.own); // junk behind the text
        std::memcpy(buf.own, c.line.data(), c.line.size());
        buf.own[c.line.size()] = '\0';
        const int len = static_cast<int>(std::strlen(buf.own));
        EXPECT_EQ(Asm::check_line(buf.own, len), c.processed) << c.line;
    }
}

TEST(UniqueLine, EachTabBecomesOneSpace) {
    // An array, not a pointer to a literal, because unique_line edits the text in place.
    char line[] = "\tA\t\tB\t\n";
    Asm::unique_line(line);
    EXPECT_STREQ(line, " A  B \n");
}

namespace {

// An assembler over the given source, for stepping through its lines.
struct Rig {
    explicit Rig(const std::string& source) : in(source) {}
    MemoryInput in;
    Reader reader{in};
    StringOutput out, con_out;
    Writer out_w{out}, con_w{con_out};
    ConsoleListener messages{con_w};
    Asm a{reader, out_w, messages};
};

struct Columns {
    std::string id, type, name, value;
    bool operator==(const Columns&) const = default;
};

// Lets a failed comparison print the columns; the bars and brackets make trailing blanks and empty
// columns visible.
std::ostream& operator<<(std::ostream& os, const Columns& c) {
    return os << "[" << c.id << "|" << c.type << "|" << c.name << "|" << c.value << "]";
}

std::vector<Columns> columns_of(const std::string& source) {
    auto rig = std::make_unique<Rig>(source);
    std::vector<Columns> all;
    while (rig->a.read_line()) {
        rig->a.select_val();
        // Copied into strings at once, because the next round of the loop fills the same four
        // members again.
        all.push_back({rig->a.vid, rig->a.vtype, rig->a.vname, rig->a.vvalue});
    }
    return all;
}

} // namespace

// The columns are 8, 10, 15 and 47 wide, 80 in all, so the 30 z's of long_line must not appear. A
// line that stops early leaves its LF in the column where it stops and the later columns empty; a
// NUL stops it too, but then without the LF.
TEST(SelectVal, ColumnCopies) {
    const std::string full = "ID:     DBYTE     width          640\n";
    const std::string long_line = "12345678"
                                  "TTTTTTTTTT"
                                  "NNNNNNNNNNNNNNN" +
                                  std::string(47, 'v') + std::string(30, 'z') + "\n";
    struct Case {
        const char* what;
        std::string line;
        Columns cols;
    } cases[] = {
        {"a full row", full, {"ID:     ", "DBYTE     ", "width          ", "640\n"}},
        {"ends in the type column", "        BYTE\n", {"        ", "BYTE\n", "", ""}},
        {"ends in the id column", "LEN:\n", {"LEN:\n", "", "", ""}},
        {"positions past 80 are cut off",
         long_line,
         {"12345678", "TTTTTTTTTT", "NNNNNNNNNNNNNNN", std::string(47, 'v')}},
        {"a NUL ends the text",
         "        BYTE\0      9999999999999999999999\n"s,
         {"        ", "BYTE", "", ""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(columns_of(c.line), std::vector<Columns>{c.cols}) << c.what;
}

TEST(SelectVal, NothingFromAnEarlierLongerLine) {
    // The 100 q's reach into all four columns, so anything not cleared would show up behind the
    // short "AB".
    auto cols = columns_of(std::string(100, 'q') + "\nAB\n");
    ASSERT_EQ(cols.size(), 2u);
    EXPECT_EQ(cols[1], (Columns{"AB\n", "", "", ""}));
}

TEST(ReadLine, SpecialBytesAtEveryPosition) {
    // A CR, a NUL or a Ctrl-Z at each position of lines of every length: the line read must be
    // what the rules make of it, whichever way the reader took.
    for (int len = 1; len <= kLineMax; len++) {
        for (int at = 0; at < len; at++) {
            for (char special : {'\r', '\0', '\x1a'}) {
                std::string line(static_cast<std::size_t>(len), 'x');
                line[static_cast<std::size_t>(at)] = special;
                // A NUL needs no change here, since it is kept like any other byte; only CR and
                // Ctrl-Z alter the line.
                std::string expected = line;
                if (special == '\r') expected.erase(static_cast<std::size_t>(at), 1);
                if (special == '\x1a') expected.resize(static_cast<std::size_t>(at));
                std::vector<std::string> lines = read_lines(line + "\n");
                std::vector<std::string> want;
                if (special == '\x1a') {
                    // Ctrl-Z also hides the LF, so the rest comes without one, and a Ctrl-Z in
                    // first place gives no line at all rather than an empty one.
                    if (!expected.empty()) want.push_back(expected);
                } else {
                    const std::string full = expected + "\n";
                    // Only length 119 with a NUL needs two pieces: 119 bytes, then the LF. With a
                    // CR it shrinks to 118, and the LF still fits.
                    for (std::size_t p = 0; p < full.size(); p += kLineMax)
                        want.push_back(full.substr(p, kLineMax));
                }
                ASSERT_EQ(lines, want)
                    << "length " << len << " at " << at << " byte " << static_cast<int>(special);
            }
        }
    }
}
