// TRON codes to Unicode in the text view: every code gives exactly one character (its own, a tab
// or line end, or 〓 counted as unmapped), in every plane and with either character set; and a
// few known values per plane and zone.
#include <gtest/gtest.h>

#include "src/stream.h"
#include "src/writer.h"
#include "tad/views.h"
#include "tests/support/expect.h"

using namespace morvel;

namespace {

// Stands in the output both for a code without a mapping and for the codes whose own character it
// is. The unmapped count tells the two apart.
const std::string kGeta = "〓";

struct Text {
    std::string out;
    std::uint64_t unmapped;
};

// Runs the text view over a stream held in memory, with UTF-8 output. The flush has to come before
// out.bytes is read, so that whatever the writer still holds reaches the string.
Text text_of(const std::string& tad, tad::Charset charset) {
    StringOutput out;
    Writer w(out);
    MemoryInput in(tad);
    const dump::Result r = dump::text(in, dump::Options{true, charset}, w);
    w.flush();
    return {out.bytes, r.unmapped};
}

// The UTF-8 text cut into characters; empty when it is no valid UTF-8.
std::vector<std::string> characters(const std::string& s) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The lead byte alone gives the length: あ starts with 0xE3 and so takes 3 bytes. A byte
        // from 0x80 to 0xBF cannot start a character and gives 0, which makes the whole result
        // empty, as does a character that runs past the end.
        const std::size_t n = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
        if (n == 0 || i + n > s.size()) return {};
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}

// Leaves out the 256 values 0xFE00 to 0xFEFF, where the language specifiers lie, and the 128 from
// 0xFF80 up, where the segment identifiers lie. Of 65536 values, 65152 remain.
bool is_character(std::uint16_t code) {
    return (code & 0xFF00) != 0xFE00 && code < 0xFF80;
}

} // namespace

TEST(TadCharset, EveryCodeGivesExactlyOneCharacter) {
    struct Plane {
        const char* what;
        std::string specifier;
        tad::Charset charset;
        std::uint64_t own_geta; // codes whose own character is 〓
        bool all_unmapped;
    } planes[] = {
        {"plane 1, JIS", "", tad::Charset::jis, 3, false},
        {"plane 1, CP932", "", tad::Charset::cp932, 3, false},
        {"plane 9", le16(0xFE29), tad::Charset::jis, 0, true},
        {"plane 16", le16(0xFE30), tad::Charset::jis, 1, false},
        {"plane 17", le16(0xFE31), tad::Charset::jis, 0, false},
        {"plane (1, 0x21)", le16(0xFEFE) + le16(0x0021), tad::Charset::jis, 0, true},
    };
    for (const Plane& p : planes) {
        // The specifier stands once at the front and holds for all the codes after it. An empty
        // one leaves the stream in plane 1, where it starts.
        std::string tad = p.specifier;
        std::size_t count = 0, controls = 0;
        for (unsigned c = 0; c < 0x10000; c++) {
            if (!is_character(static_cast<std::uint16_t>(c))) continue;
            tad += le16(c);
            count++;
            // Counts the five codes 0x09 to 0x0D. They give a tab or a line end in planes without
            // a mapping too, so they are never unmapped: plane 9 must report 65152 - 5 = 65147.
            controls += c == 0x09 || (c >= 0x0A && c <= 0x0D);
        }
        const Text t = text_of(tad, p.charset);
        const std::vector<std::string> chars = characters(t.out);
        // One character per code. A failure ends the test here, since the counts below would mean
        // nothing.
        ASSERT_EQ(chars.size(), count) << p.what;
        std::uint64_t geta = 0;
        for (const std::string& ch : chars) geta += ch == kGeta;
        // Each 〓 in the output is either a counted miss or one of the plane's own, so a miss that
        // goes uncounted breaks the sum.
        EXPECT_EQ(geta, t.unmapped + p.own_geta) << p.what;
        if (p.all_unmapped) {
            EXPECT_EQ(t.unmapped, count - controls) << p.what;
        }
    }
}

// Per code in plane 1: 〓 without being counted only for the three codes whose character it is
// (JIS X 0208, GB 2312 and KS X 1001 each have it).
TEST(TadCharset, EachCodeAlone) {
    // One stream per code, because in one long stream a code that gives two characters could hide
    // another that gives none.
    for (tad::Charset charset : {tad::Charset::jis, tad::Charset::cp932}) {
        std::vector<unsigned> own;
        for (unsigned c = 0; c < 0xFE00; c++) {
            const Text t = text_of(le16(c), charset);
            ASSERT_EQ(characters(t.out).size(), 1u) << c;
            if (t.unmapped == 1) {
                EXPECT_EQ(t.out, kGeta) << c;
            } else if (t.out == kGeta) {
                // Collected in ascending order, as the loop runs, so the list can be compared
                // directly. Both character sets must give the same three codes.
                own.push_back(c);
            }
        }
        EXPECT_EQ(own, (std::vector<unsigned>{0x21DD, 0x222E, 0xB7CA}));
    }
}

TEST(TadCharset, KnownValues) {
    const auto jis = tad::Charset::jis;
    const auto cp932 = tad::Charset::cp932;
    struct Case {
        const char* what;
        std::string specifier;
        unsigned code;
        tad::Charset charset;
        std::string expected; // "" for 〓 counted as unmapped
    } cases[] = {
        {"JIS X 0208", "", 0x2422, jis, "あ"},
        {"wave dash, JIS", "", 0x2141, jis, "\u301C"},
        {"wave dash, CP932", "", 0x2141, cp932, "\uFF5E"},
        {"minus, JIS", "", 0x215D, jis, "\u2212"},
        {"minus, CP932", "", 0x215D, cp932, "\uFF0D"},
        {"double vertical line, CP932", "", 0x2142, cp932, "\u2225"},
        {"cent, JIS", "", 0x2171, jis, "\u00A2"},
        {"cent, CP932", "", 0x2171, cp932, "\uFFE0"},
        {"pound, CP932", "", 0x2172, cp932, "\uFFE1"},
        {"not, CP932", "", 0x224C, cp932, "\uFFE2"},
        {"row 13, JIS", "", 0x2D21, jis, ""},
        {"row 13, CP932", "", 0x2D21, cp932, "①"},
        {"row 89, CP932", "", 0x7921, cp932, "纊"},
        {"unassigned in row 2", "", 0x222F, cp932, ""},
        {"geta itself", "", 0x222E, jis, "〓"},
        {"JIS X 0212 (B zone)", "", 0xA242, jis, "¡"},
        {"JIS X 0212 kanji", "", 0xB021, jis, "丂"},
        {"B zone below JIS X 0212", "", 0x9121, jis, ""},
        {"GB 2312 (C zone), first cell", "", 0x2180, jis, "\u3000"},
        {"GB 2312 啊", "", 0x2C98, jis, "啊"},
        {"KS X 1001 (D zone) 가", "", 0xC298, jis, "가"},
        {"D zone below KS X 1001", "", 0x8080, jis, ""},
        {"below the zones", "", 0x0041, jis, ""},
        {"tab in plane 9", le16(0xFE29), 0x0009, jis, "\t"},
        {"new column", "", 0x000B, jis, "\n"},
        {"form feed", "", 0x000C, jis, "\n"},
        {"plane 9", le16(0xFE29), 0x2422, jis, ""},
        {"plane 16 A", le16(0xFE30), 0x2162, jis, "A"},
        {"plane 16 あ", le16(0xFE30), 0xA549, jis, "あ"},
        {"plane 17 first", le16(0xFE31), 0x2121, jis, "가"},
        {"plane 17 last", le16(0xFE31), 0x27C3, jis, "\xEF\xBF\xBF"},
        {"plane 17 past U+FFFF", le16(0xFE31), 0x27C4, jis, ""},
        {"plane 17 surrogate", le16(0xFE31), 0x996F, jis, ""},
        {"multi-word plane", le16(0xFEFE) + le16(0x0021), 0x2422, jis, ""},
        {"back to plane 1", le16(0xFE29) + le16(0xFE21), 0x2422, jis, "あ"},
    };
    // An empty expectation asks for 〓 and a count of 1. The row for 0x222E expects the same 〓 with
    // a count of 0, which is why both values are checked.
    for (const Case& c : cases) {
        const Text t = text_of(c.specifier + le16(c.code), c.charset);
        EXPECT_EQ(t.out, c.expected.empty() ? kGeta : c.expected) << c.what;
        EXPECT_EQ(t.unmapped, c.expected.empty() ? 1u : 0u) << c.what;
    }
}

// Overlay bodies, ruby readings and variables are no part of the text; figures' text is.
TEST(TadCharset, WhatTheTextLeavesOut) {
    // The length 4 covers the attribute and sub-ID bytes and the one code あ. The explicit size 2
    // keeps the zero byte in the string literal.
    const std::string overlay = le16(0xFFA0) + le16(4) + std::string("\x00\x03", 2) + le16(0x2422);
    const std::string tad = overlay + segment(0xA4, {0x2424}, 0, 6) + le16(0x2426) +
                            segment(0xA4, {}, 0, 7) + segment(0xAD, {200}, 0, 0) +
                            segment(0xE3, std::vector<unsigned>(12, 0)) + le16(0x2428);
    // あ lies in the overlay body and い in the ruby start, so both are dropped. う follows the ruby
    // start and え the figure start, and both stay.
    EXPECT_EQ(text_of(tad, tad::Charset::jis).out, "うえ");
}

// The two character sets differ only where the manual page says: six codes, and rows 13 and
// 89 to 92 that only CP932 fills.
TEST(TadCharset, WhereJisAndCp932Differ) {
    std::vector<unsigned> differ;
    int filled_rows[4] = {0, 0, 0, 0}; // rows 89 to 92
    int row13 = 0;
    // Walks the 94 x 94 cells of the JIS grid. A row number is the high byte less 0x20: 0x2D is
    // row 13, and 0x79 to 0x7C are rows 89 to 92.
    for (unsigned hi = 0x21; hi <= 0x7E; hi++) {
        for (unsigned lo = 0x21; lo <= 0x7E; lo++) {
            const unsigned code = hi << 8 | lo;
            const Text jis = text_of(le16(code), tad::Charset::jis);
            const Text cp932 = text_of(le16(code), tad::Charset::cp932);
            if (jis.out == cp932.out) continue;
            // A difference belongs to a filled row only if JIS has no character there. Otherwise
            // it goes to the list of single codes.
            if (jis.unmapped == 1 && hi == 0x2D) {
                row13++;
            } else if (jis.unmapped == 1 && hi >= 0x79 && hi <= 0x7C) {
                filled_rows[hi - 0x79]++;
            } else {
                differ.push_back(code);
            }
            // Where the two differ, CP932 must have a character.
            EXPECT_EQ(cp932.unmapped, 0u) << code;
        }
    }
    EXPECT_EQ(differ, (std::vector<unsigned>{0x2141, 0x2142, 0x215D, 0x2171, 0x2172, 0x224C}));
    // Lower bounds only: a row has 94 cells, and not all need be filled.
    EXPECT_GT(row13, 80);
    for (int n : filled_rows) EXPECT_GT(n, 90);
}
