// The byte kernels of the hot path: the forms of each path against the byte-at-a-time reference
// forms, every path's assembly against the reference's, and the in-place reader and the bounded
// token retries against references written one byte at a time.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "src/kernels.h"
#include "tests/kernels_check.h"
#include "tests/support/harness.h"

using kernels_check::Path;
using namespace std::string_literals;

namespace {

const std::uint8_t* bytes_of(const std::string& s) {
    return reinterpret_cast<const std::uint8_t*>(s.data());
}

std::string random_bytes(std::mt19937& rng, std::size_t n, const std::string& alphabet) {
    std::string s;
    for (std::size_t i = 0; i < n; i++) s += alphabet[rng() % alphabet.size()];
    return s;
}

// Shift_JIS-ish text: pairs of every class, lead bytes from 0xF0, lone lead bytes, tokens,
// blanks, tabs and line ends.
std::string text_soup(std::mt19937& rng, std::size_t n) {
    static const std::string pieces[] = {
        "\x82\xa0", "\x8a\xbf", "\x88\x9f", "\xe0\x40", "\xef\xfc", "\xf0\x40", "\xfc\xfc",
        "\x81\x7f", "\x81",     "\xa1",     "\x80",     " ",        "  ",       "\t",
        "TAB",      "par",      "0x2422",   "0X41",     "&amp;",    "&#169;",   "XTAB",
        "Hello",    "\n",       "\r\n",     "0",        "x",        "&",        "\x1a",
    };
    std::string s;
    while (s.size() < n) s += pieces[rng() % std::size(pieces)];
    return s;
}

} // namespace

TEST(Kernels, TheBuildChoosesItsPath) {
    using morvel::kernels::active_path;
    using morvel::kernels::available;
#if MORVEL_SIMD_PATH == 3
    EXPECT_EQ(active_path(), Path::scalar);
#elif MORVEL_SIMD_PATH == 1
    EXPECT_EQ(active_path(), Path::sse2);
#elif MORVEL_SIMD_PATH == 2
    // A build for AVX2 runs it; on a processor without AVX2 it does not start.
    ASSERT_TRUE(available(Path::avx2));
    EXPECT_EQ(active_path(), Path::avx2);
#elif MORVEL_KERNELS_X86
    EXPECT_EQ(active_path(), available(Path::avx2) ? Path::avx2 : Path::sse2);
#else
    EXPECT_EQ(active_path(), Path::scalar);
#endif
    std::printf("kernels: %s\n", morvel::kernels::path_name(active_path()));
}

TEST(Kernels, ClassifyFindsEverySpecialByteAnywhere) {
    for (int special : {0x0A, 0x0D, 0x1A, 0x00, 0x09, 0x20, 0x8A, 0x1D, 0x0E}) {
        for (std::size_t at = 0; at < 256; at++) {
            std::string s(256, 'x');
            s[at] = static_cast<char>(special);
            ASSERT_EQ(kernels_check::check_classify(bytes_of(s), s.size()), "")
                << "byte " << special << " at " << at;
        }
    }
    std::mt19937 rng(16);
    for (int k = 0; k < 200; k++) {
        const std::string s = random_bytes(rng, 64 * (1 + k % 7), "\n\r\x1a\t\0ab \x8a\x0d"s);
        ASSERT_EQ(kernels_check::check_classify(bytes_of(s), s.size()), "");
    }
}

TEST(Kernels, EveryDoubleByteCharacterConvertsAlike) {
    // Each pair alone, and at every place of a run.
    for (int lead = 0; lead < 256; lead++) {
        for (int trail = 0; trail < 256; trail++) {
            std::string run(40, '\0');
            for (std::size_t i = 0; i < run.size(); i += 2) {
                run[i] = '\x88';
                run[i + 1] = '\x9f';
            }
            const std::size_t at = 2 * static_cast<std::size_t>((lead + trail) % 20);
            run[at] = static_cast<char>(lead);
            run[at + 1] = static_cast<char>(trail);
            ASSERT_EQ(kernels_check::check_sjis_run(bytes_of(run), run.size()), "")
                << std::hex << lead << " " << trail;
            ASSERT_EQ(kernels_check::check_sjis_run(bytes_of(run) + at, 2), "");
        }
    }
}

TEST(Kernels, DoubleByteRunsOfEveryLength) {
    std::mt19937 rng(7);
    for (int n = 0; n <= morvel::kLineMax; n++) {
        for (int k = 0; k < 20; k++) {
            const std::string s = text_soup(rng, static_cast<std::size_t>(n)).substr(0, n);
            ASSERT_EQ(kernels_check::check_sjis_run(bytes_of(s), s.size()), "") << n;
            // Odd starts: the run begins in the middle of a character.
            if (n > 1) {
                ASSERT_EQ(kernels_check::check_sjis_run(bytes_of(s) + 1, s.size() - 1), "");
            }
        }
    }
}

TEST(Kernels, NumberWordsOnEveryPath) {
    // The plain decimal words that the vector paths take, and every way a token can leave them.
    struct Case {
        const char* line;
        const char* hex;
    } cases[] = {
        {"1 2 3\n", "01 00 02 00 03 00"},
        {"  640   480  \n", "80 02 E0 01"},
        {"65535 65536 99999999\n", "FF FF 00 00 FF E0"},
        {"12345678 123456789 1234567890\n", "4E 61 15 CD D2 02"},
        {"99999999999 4294967295\n", "FF FF FF FF"},
        {"0 00 010 08 0x1F 0X1f\n", "00 00 00 00 08 00 00 00 1F 00 1F 00"},
        {"-3 +5 - + 1,2,3 12, A1 abc\n", "FD FF 05 00 01 00 0C 00 00 00"},
        {"1\v2 3\f 4\n", "01 00 03 00 04 00"},
        {"7", "07 00"},
        {"7 \n", "07 00"},
        {"12ab 34\n", "0C 00 22 00"},
        {"1 2 // 3\n", "01 00 02 00 03 00"},
        {"\n", ""},
    };
    for (const Case& c : cases) {
        const std::string source = "BEGIN ARRAY\n"s + c.line;
        for (Path p : {Path::reference, Path::scalar, Path::sse2, Path::avx2}) {
            if (!morvel::kernels::available(p)) continue;
            EXPECT_EQ(to_hex(kernels_check::assemble_on(p, source).out), c.hex)
                << c.line << " on " << morvel::kernels::path_name(p);
        }
    }
    // Every length of a word, and a word at every place of a long line.
    std::string line;
    for (int digits = 1; digits <= 12; digits++) line += std::string(digits, '9') + " ";
    for (int at = 0; at < 110; at += 3) {
        std::string shifted = std::string(static_cast<std::size_t>(at), ' ') + "12345 6 78";
        ASSERT_EQ(kernels_check::check_assembly("BEGIN ARRAY\n" + shifted + "\n" + shifted), "");
    }
    EXPECT_EQ(kernels_check::check_assembly("BEGIN ARRAY\n" + line + "\n"), "");
    std::mt19937 rng(3);
    std::string many = "BEGIN ARRAY\n";
    for (int k = 0; k < 3000; k++)
        many += random_bytes(rng, 1 + rng() % 130, "0123456789 123456789  \t-+x,\n");
    EXPECT_EQ(kernels_check::check_assembly(many), "");
}

TEST(Kernels, TextLinesOnEveryPathMatchTheByteAtATimeEncoder) {
    std::mt19937 rng(11);
    std::string text;
    for (int k = 0; k < 4000; k++) text += text_soup(rng, rng() % 140) + "\n";
    const Path before = morvel::kernels::active_path();
    for (Path p : {Path::reference, Path::scalar, Path::sse2, Path::avx2}) {
        if (!morvel::kernels::select(p)) continue;
        EXPECT_EQ(kernels_check::check_text_lines(text), "") << morvel::kernels::path_name(p);
    }
    morvel::kernels::select(before);
    EXPECT_EQ(kernels_check::check_assembly("BEGIN TCODE\n" + text), "");
}

TEST(Kernels, RetriedTokensFindTheSameTails) {
    // Tokens that name nothing, of every length, with a mnemonic, a code or a reference at every
    // place inside them: the retries must find exactly what a scan from each byte finds.
    std::string text;
    for (int len = 1; len <= 125; len += 4) {
        for (const char* tail : {"TAB", "0x41", "&amp;", "par", "&#169;", "0", "N"}) {
            for (int at = 0; at <= len; at += 5) {
                std::string token(static_cast<std::size_t>(len), 'q');
                token.insert(static_cast<std::size_t>(at), tail);
                text += token.substr(0, 118) + "\n";
                text += "  " + token.substr(0, 40) + " Z" + token.substr(0, 30) + "\n";
            }
        }
    }
    EXPECT_EQ(kernels_check::check_text_lines(text), "");
}

TEST(Kernels, ReaderMatchesTheByteAtATimeSplitter) {
    std::mt19937 rng(5);
    for (int k = 0; k < 60; k++) {
        std::string input;
        while (input.size() < 20000) {
            const std::size_t len = rng() % 200;
            std::string line = random_bytes(rng, len, "abcdefgh  \t\x8a\xbf");
            // Now and then a CR, a NUL or (rarely) a Ctrl-Z somewhere.
            if (rng() % 8 == 0 && !line.empty()) line[rng() % line.size()] = '\r';
            if (rng() % 8 == 0 && !line.empty()) line[rng() % line.size()] = '\0';
            if (rng() % 400 == 0 && !line.empty()) line[rng() % line.size()] = '\x1a';
            input += line + (rng() % 5 == 0 ? "\r\n" : "\n");
        }
        if (k % 2 == 1) input.pop_back(); // a last line without its line feed
        for (std::size_t chunk : {1, 7, 64, 119, 120, 4096, 65536, 1 << 20}) {
            ASSERT_EQ(kernels_check::check_reader(input, chunk), "")
                << "input " << k << " chunk " << chunk;
        }
    }
}

TEST(Kernels, BracketListsMatchTheCharacterAtATimeScan) {
    // Runs of every length, octal runs, braces inside runs, and lists cut by the column's end.
    std::mt19937 rng(9);
    std::string source = "BEGIN SEGMENT\n", expected;
    for (int k = 0; k < 3000; k++) {
        std::string value = random_bytes(rng, 1 + rng() % 47, "0123456789012345678,,{} -x");
        const std::string line = row("RECT", "r", value);
        source += line;
        // The value column as the row gives it: at most 47 characters, the line feed included.
        std::string column = line.substr(33, 47);
        const std::vector<std::int32_t> ans = kernels_check::reference_bracket(column);
        for (int i = 0; i < 4; i++) {
            expected += static_cast<char>(ans[static_cast<std::size_t>(i)] & 0xFF);
            expected += static_cast<char>(ans[static_cast<std::size_t>(i)] >> 8 & 0xFF);
        }
    }
    const Assembled a = assemble_text(source);
    EXPECT_EQ(to_hex(a.out), to_hex(expected));
    EXPECT_EQ(a.console, "");
}

TEST(Kernels, ValueNumbersMatchTheNumberSyntax) {
    // Signs, runs of every length around eight and ten digits, the limits, leading zeros and
    // blanks: the value of a QBYTE row is what the number syntax reads from its column.
    std::mt19937 rng(13);
    std::string source = "BEGIN SEGMENT\n", expected;
    const char* fixed[] = {"2147483647", "2147483648", "-2147483648", "-2147483649",
                           "4294967295", "99999999",   "100000000",   "0",
                           "-0",         "+7",         "- 7",         "  42",
                           "12abc",      "",           "0x1F"};
    std::vector<std::string> values(std::begin(fixed), std::end(fixed));
    for (int k = 0; k < 3000; k++) {
        std::string v = rng() % 3 == 0 ? (rng() % 2 ? "-" : "+") : "";
        v += random_bytes(rng, 1 + rng() % 13, "1234567890123456789");
        if (rng() % 4 == 0) v += random_bytes(rng, 1 + rng() % 3, "x ,0");
        values.push_back(v);
    }
    for (const std::string& v : values) {
        const std::string line = row("QBYTE", "q", v);
        source += line;
        const std::int32_t n = morvel::read_number(line.substr(33, 47).c_str());
        for (int i = 0; i < 4; i++) expected += static_cast<char>(n >> (8 * i) & 0xFF);
    }
    const Assembled a = assemble_text(source);
    EXPECT_EQ(to_hex(a.out), to_hex(expected));
}

TEST(Kernels, LineWordsWhenTheOutputIsAlsoTheConsole) {
    // The words of a line are put straight into the output's buffer, unless the console is the
    // same writer: then a message printed while the line is read comes before the line's words,
    // in the order the general line path writes them.
    const std::string source = "BEGIN TCODE\nXTAB PAR\n";
    morvel::MemoryInput in(source);
    morvel::Reader reader(in);
    morvel::StringOutput both;
    morvel::Writer w(both);
    morvel::ConsoleListener messages(w);
    auto a = std::make_unique<morvel::Asm>(reader, w, messages);
    a->decode();
    w.flush();
    EXPECT_EQ(both.bytes, "err 00002:no support character symbol? XTAB\n"s + "\x09\x00\x0a\x00"s);
}
