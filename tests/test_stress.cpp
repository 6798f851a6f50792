// Large and hostile sources run to the report with the right counts.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "tests/support/cli.h"
#include "tests/support/commands.h"
#include "tests/support/console_parse.h"

namespace {

// Compared as exact text, line feed included, since messages_of measures its cuts by the length of
// this string.
const std::string kHr = " *-------------------------------------------------------------\n";

// The messages between the banner's rule and the rule before the report.
std::string messages_of(const std::string& out) {
    // The first rule and the last one enclose the messages. With no rule, or a single one that
    // both searches find, there is nothing between them and the result is empty.
    std::size_t start = out.find(kHr);
    std::size_t end = out.rfind(kHr);
    if (start == std::string::npos || end == start) return "";
    return out.substr(start + kHr.size(), end - start - kHr.size());
}

// The arguments carry no extension, while the tests look for s.src in the report and read o.tad as
// the output.
CliResult assemble_file(const TempDir& dir, const std::string& bytes) {
    dir.write("s.src", bytes);
    return run_in(dir, kMorvel, {"s", "o"});
}

} // namespace

TEST(Stress, TwoHundredThousandLines) {
    TempDir dir;
    std::string text = "BEGIN ARRAY\n";
    for (int line = 2; line <= 200000; line++)
        text += line == 40000 || line == 100000 || line == 200000 ? "END TAD\n" : "7\n";
    CliResult r = assemble_file(dir, text);
    EXPECT_EQ(r.status, 2);
    // Line numbers past 99999 take more than five digits.
    const std::string messages =
        "err 40000:not start tad?err 100000:not start tad?err 200000:not start tad?";
    EXPECT_EQ(r.out, report("s.src", static_cast<long long>(text.size()), "o.tad", 2 * 199996,
                            messages, 3));
    EXPECT_EQ(dir.read("o.tad").size(), 2u * 199996);
}

TEST(Stress, MegabyteLineWithoutLineFeed) {
    TempDir dir;
    const std::string text = "BEGIN SEGMENT\n" + std::string(1 << 20, 'A');
    CliResult r = assemble_file(dir, text);
    // 1 MiB cut into 8811 pieces of 119 characters and one of 67: each is a data row.
    const long long pieces = 8812;
    std::string expected;
    for (long long line = 2; line <= pieces + 1; line++) {
        char m[64];
        std::snprintf(m, sizeof m, "err %05lld:not found type?\n", line);
        expected += m;
    }
    EXPECT_EQ(r.out,
              report("s.src", static_cast<long long>(text.size()), "o.tad", 0, expected, pieces));
    EXPECT_EQ(r.status, 2);
}

TEST(Stress, DegenerateFiles) {
    // None of these sources yields a message or a byte of output, and the run still ends with
    // status 0.
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"NUL bytes only", std::string(100000, '\0')},
        {"Ctrl-Z only", std::string(1000, '\x1a')},
        {"CRs only", std::string(100000, '\r')},
        {"LFs only", std::string(100000, '\n')},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        TempDir dir;
        CliResult r = assemble_file(dir, c.bytes);
        EXPECT_EQ(r.out, report("s.src", static_cast<long long>(c.bytes.size()), "o.tad", 0))
            << c.what;
        EXPECT_EQ(r.status, 0) << c.what;
    }
}

TEST(Stress, RandomBytes) {
    // The fixed seed gives the same four sources on each run, so a failure can be repeated.
    std::mt19937 rng(20261220);
    for (int round = 0; round < 4; round++) {
        std::string text(1 << 18, '\0');
        for (char& c : text) c = static_cast<char>(rng());
        // Sprinkle line feeds and directives so that every kind of line occurs.
        const char* words[] = {"\nBEGIN SEGMENT\n", "\nBEGIN TCODE\n", "\nBEGIN ARRAY\n",
                               "\nEND TCODE\n",     "\nEND ARRAY\n",   "\nEND SEGMENT\n",
                               "\nLEN:    ",        "\nID:     "};
        // The longest word has 15 characters, so the bound of 16 keeps each replacement inside the
        // text and its size unchanged. A step of 0 just overwrites the word placed before.
        for (std::size_t i = 0; i + 16 < text.size(); i += rng() % 300) {
            const char* w = words[rng() % 8];
            text.replace(i, std::strlen(w), w);
        }
        TempDir dir;
        CliResult r = assemble_file(dir, text);
        ASSERT_TRUE(r.status == 0 || r.status == 2) << r.err;
        ConsoleParse parse = parse_console(messages_of(r.out));
        EXPECT_TRUE(parse.ok) << "at " << parse.bad_offset;
        // The total in the last line is checked against the messages actually counted in the
        // output; with none, the success line must stand there instead.
        char tail[64];
        std::snprintf(tail, sizeof tail, " err : %lld counts correct errors\n",
                      static_cast<long long>(parse.messages));
        EXPECT_TRUE(r.out.ends_with(parse.messages != 0 ? tail : " assemble success ! \n"));
    }
}

TEST(Stress, HundredThousandErrors) {
    TempDir dir;
    std::string text;
    for (int i = 0; i < 100000; i++) text += "END TAD\n";
    CliResult r = assemble_file(dir, text);
    EXPECT_EQ(r.status, 2);
    ConsoleParse parse = parse_console(messages_of(r.out));
    EXPECT_TRUE(parse.ok);
    EXPECT_EQ(parse.messages, 100000);
    // Each line is wrong, so the highest line number equals the number of messages.
    EXPECT_EQ(parse.max_line, 100000);
    EXPECT_TRUE(r.out.ends_with(" err : 100000 counts correct errors\n"));
}
