// The reader's input offset: where each line starts in the input, carriage returns included,
// across the reader's buffer boundary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/reader.h"
#include "src/stream.h"

namespace {

struct Read {
    std::uint64_t start, end;
    std::string line;
};

std::vector<Read> read_all(const std::string& input) {
    morvel::MemoryInput in(input);
    morvel::Reader reader(in);
    std::vector<Read> lines;
    char buf[120];
    int text_len = 0;
    for (;;) {
        const std::uint64_t start = reader.offset();
        const int n = reader.read_line(buf, 119, &text_len);
        if (n == 0) break;
        lines.push_back({start, reader.offset(), std::string(buf, static_cast<std::size_t>(n))});
    }
    return lines;
}

} // namespace

TEST(ReaderOffset, LinesStartAfterTheirLineFeed) {
    // Carriage returns are dropped from the lines but counted in the offsets.
    const auto lines = read_all("ab\r\ncd\n\r\rx\n");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].line, "ab\n");
    EXPECT_EQ(lines[0].start, 0u);
    EXPECT_EQ(lines[1].start, 4u);
    EXPECT_EQ(lines[2].start, 7u);
    EXPECT_EQ(lines[2].line, "x\n");
    EXPECT_EQ(lines[2].end, 11u);
}

TEST(ReaderOffset, LongLinePiecesAndBufferBoundary) {
    // Lines of 100 bytes with CR LF ends, well past the 64 KiB buffer, and one line of 130
    // characters read as two pieces.
    std::string input;
    std::vector<std::uint64_t> starts;
    for (int i = 0; i < 1000; i++) {
        starts.push_back(input.size());
        input += std::string(98, static_cast<char>('a' + i % 26)) + "\r\n";
    }
    const std::uint64_t long_start = input.size();
    input += std::string(130, 'z') + "\n";
    const auto lines = read_all(input);
    ASSERT_EQ(lines.size(), 1002u);
    for (int i = 0; i < 1000; i++) {
        EXPECT_EQ(lines[i].start, starts[i]) << i;
        EXPECT_EQ(lines[i].end, starts[i] + 100) << i;
    }
    EXPECT_EQ(lines[1000].start, long_start);
    EXPECT_EQ(lines[1001].start, long_start + 119);
    EXPECT_EQ(lines[1001].end, input.size());
}

TEST(ReaderOffset, CtrlZEndsTheInput) {
    const auto lines = read_all("ab\ncd\x1a"
                                "ef\n");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].start, 3u);
    EXPECT_EQ(lines[1].line, "cd");
}
