// Text blocks: Shift_JIS conversion, hexadecimal codes, mnemonics, references and messages.
#include <gtest/gtest.h>

#include "src/sjis.h"
#include "tests/support/expect.h"
#include "tests/support/harness.h"
#include "tests/support/oracle.h"

using namespace morvel;

namespace {

Assembled text_block(const std::string& lines) {
    return assemble_text("BEGIN TCODE\n" + lines);
}

} // namespace

TEST(ShiftJis, ByteClasses) {
    for (int b = 0; b < 256; b++) {
        const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        const bool trail = (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
        EXPECT_EQ(is_lead_byte(static_cast<unsigned char>(b)), lead) << b;
        EXPECT_EQ(is_trail_byte(static_cast<unsigned char>(b)), trail) << b;
    }
}

TEST(ShiftJis, Conversions) {
    struct Case {
        std::uint16_t sjis, jis;
    } cases[] = {
        {0x8140, 0x2121}, {0x82A0, 0x2422}, {0x889F, 0x3021}, {0x9FFC, 0x5E7E}, {0xE040, 0x5F21},
        {0xEFFC, 0x7E7E}, {0x8180, 0x2160}, {0x81FC, 0x227E}, {0x819E, 0x217E}, {0x819F, 0x2221},
        {0xF040, 0},      {0xFCFC, 0},      {0x817F, 0},      {0x81FD, 0},      {0xA040, 0},
        {0x8130, 0},      {0x0041, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(jmstojis(c.sjis), c.jis) << std::hex << c.sjis;
}

TEST(ShiftJis, EveryCharacterIconvKnowsConvertsAlike) {
    int checked = 0;
    for (int lead = 0x81; lead <= 0xEF; lead++) {
        if (lead > 0x9F && lead < 0xE0) continue;
        for (int trail = 0x40; trail <= 0xFC; trail++) {
            if (trail == 0x7F) continue;
            std::uint16_t expected =
                jis_of_sjis(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail));
            if (expected == 0 || expected > 0x7E7E) continue;
            EXPECT_EQ(jmstojis(static_cast<std::uint16_t>(lead << 8 | trail)), expected)
                << std::hex << lead << " " << trail;
            checked++;
        }
    }
    EXPECT_GT(checked, 6800); // the whole of JIS X 0208
}

TEST(TextBlock, Codes) {
    const std::string kan = sjis_of_utf8("漢");
    const std::string ji = sjis_of_utf8("字");
    struct Case {
        const char* what;
        std::string line;
        std::string bytes;
    } cases[] = {
        {"mnemonics", "TAB PAR\n", hex_bytes("09 00 0A 00")},
        {"any case, three letters compared", "tab Tab TABLE parx\n",
         hex_bytes("09 00 09 00 09 00 0A 00")},
        {"all ten mnemonics", "NUL TAB PAR COL PAG LIN SEP JAP JPX ENG\n",
         hex_bytes("00 00 09 00 0A 00 0B 00 0C 00 0D 00 20 00 21 00 22 00 80 00")},
        {"hexadecimal codes", "0x2422 0X41\n", hex_bytes("22 24 41 00")},
        {"more than four hex digits keep the low 16 bits", "0x123456\n", hex_bytes("56 34")},
        {"0x alone", "0x\n", hex_bytes("00 00")},
        {"held at the 32-bit limit", "0xFFFFFFFF\n", hex_bytes("FF FF")},
        {"kana", sjis_of_utf8("あい") + "\n", hex_bytes("22 24 24 24")},
        {"references", "&amp; &#169; &copy;\n", hex_bytes("75 21 6D A2 6D A2")},
        {"two references in one token", "&amp;&lt;\n", hex_bytes("75 21")},
        {"a double-byte character ends a token", kan + "TAB" + ji + "\n",
         le16(jmstojis(0x8ABF)) + hex_bytes("09 00") + le16(jmstojis(0x8E9A))},
        {"blanks before a character", "   " + sjis_of_utf8("あ") + "\n", hex_bytes("22 24")},
        {"a line of blanks", "    \n", ""},
        {"a lone lead byte is dropped", "\x81\n", ""},
        {"a lone lead byte before a blank", "\x81 TAB\n", hex_bytes("09 00")},
        {"a lead byte takes a letter as its trail byte", "\x81TAB\n", le16(jmstojis(0x8154))},
        {"a refused lead byte writes 0", "\xF0\x40\n", hex_bytes("00 00")},
        {"header keywords are text here", "LEN: 0x41\n", hex_bytes("41 00")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(to_hex(text_block(c.line).out), to_hex(c.bytes)) << c.what;
}

TEST(TextBlock, UnmatchedTokens) {
    struct Case {
        const char* what;
        std::string lines;
        std::string bytes;
        std::string console;
    } cases[] = {
        {"the tail of an unmatched token is retried", "XTAB PAR\n", "09 00 0A 00",
         "err 00002:no support character symbol? XTAB\n"},
        {"one message per line", "Hello World\n", "",
         "err 00002:no support character symbol? Hello\n"},
        {"a token at the line end carries its LF", "Hello\n", "",
         "err 00002:no support character symbol? Hello\n\n"},
        {"each line reports again", "Hello\nHello\n", "",
         "err 00002:no support character symbol? Hello\n\nerr 00003:no support character symbol? "
         "Hello\n\n"},
        {"a reference without a code", "&#170; x\n", "",
         "err 00002:no support character symbol? &#170;\n"},
        {"references are case-sensitive", "&COPY; x\n", "",
         "err 00002:no support character symbol? &COPY;\n"},
        {"only the first 20 bytes are shown", "ABCDEFGHIJKLMNOPQRSTUVWXY\n", "",
         "err 00002:no support character symbol? ABCDEFGHIJKLMNOPQRST\n"},
        {"half-width katakana are single-byte tokens", "\xB6\xC0\xB6\xC5 x\n", "",
         "err 00002:no support character symbol? \xB6\xC0\xB6\xC5\n"},
        {"a line without LF at the end of the file", "Hello", "",
         "err 00002:no support character symbol? Hello\n"},
    };
    for (const Case& c : cases) {
        Assembled r = text_block(c.lines);
        EXPECT_EQ(to_hex(r.out), c.bytes) << c.what;
        EXPECT_EQ(r.console, c.console) << c.what;
        std::int64_t messages = 0;
        for (std::size_t p = 0; (p = r.console.find("err ", p)) != std::string::npos; p++)
            messages++;
        EXPECT_EQ(r.err_cnt, messages) << c.what;
    }
}

TEST(TextBlock, DirectivesEndOrInterruptIt) {
    Assembled r = text_block("TAB\nEND TCODE\nTAB\n");
    EXPECT_EQ(to_hex(r.out), "09 00");
    r = assemble_text("BEGIN TCODE\nBEGIN ARRAY\n5\nEND TCODE\n5\n");
    EXPECT_EQ(to_hex(r.out), "05 00") << "the text block takes the lines while both are open";
}

TEST(TextBlock, RealisticJapaneseText) {
    // Kanji, hiragana, katakana, full-width punctuation and digits, in one paragraph.
    const std::string sentence = "吾輩は猫である。名前はまだ無い。「ＴＲＯＮ」、カタカナ、１２３！";
    const std::string sjis = sjis_of_utf8(sentence);
    Assembled r = text_block("JAP " + sjis + " PAR\n" + sjis_of_utf8("　改行") +
                             " &copy; &eacute; " + "0x2422 LIN\n" + "\xB6\xC5 TAB\nEND TCODE\n");
    const std::string expected = hex_bytes("21 00") + code_bytes(sentence) + hex_bytes("0A 00") +
                                 code_bytes("　改行") + hex_bytes("6D A2 31 AB 22 24 0D 00 09 00");
    EXPECT_EQ(to_hex(r.out), to_hex(expected));
    EXPECT_EQ(r.console, "err 00004:no support character symbol? \xB6\xC5\n");
    EXPECT_EQ(r.out.size(), 2 * (1 + sentence.size() / 3 + 1 + 3 + 5));
}

TEST(TextBlock, CountsTowardTheSegmentLength) {
    Assembled r = assemble_text("BEGIN SEGMENT\n" + header("ID:", "TS_TEXT") +
                                header("LEN:", "AUTO") + "BEGIN TCODE\n" + sjis_of_utf8("日本語") +
                                " PAR\nEND TCODE\n" + "END SEGMENT\n");
    EXPECT_EQ(r.console, "auto 00003: LEN:         8\n");
}
