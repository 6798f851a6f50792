// Text blocks: Shift_JIS conversion, hexadecimal codes, mnemonics, references and messages.
#include <gtest/gtest.h>

#include "src/sjis.h"
#include "tests/support/expect.h"
#include "tests/support/harness.h"
#include "tests/support/oracle.h"
#include "tests/support/run_cases.h"

using namespace morvel;

namespace {

std::string text_block(const std::string& lines) {
    return "BEGIN TCODE\n" + lines;
}

} // namespace

TEST(ShiftJis, ByteClasses) {
    // Both ends of every range, and the bytes just outside them.
    struct Case {
        unsigned char byte;
        // The rows mark 0x81 to 0x9F and 0xE0 to 0xFC as lead bytes, and 0x40 to 0x7E and 0x80 to
        // 0xFC as trail bytes. Many trail bytes are also ASCII characters, such as 0x5C, the
        // backslash, so a byte can only be classified by its place in a pair.
        bool lead, trail;
    } cases[] = {
        {0x00, false, false}, {0x0A, false, false}, {0x20, false, false}, {0x3F, false, false},
        {0x40, false, true},  {0x5C, false, true},  {0x7E, false, true},  {0x7F, false, false},
        {0x80, false, true},  {0x81, true, true},   {0x9F, true, true},   {0xA0, false, true},
        {0xA1, false, true},  {0xDF, false, true},  {0xE0, true, true},   {0xEF, true, true},
        {0xF0, true, true},   {0xFC, true, true},   {0xFD, false, false}, {0xFF, false, false},
    };
    for (const Case& c : cases) {
        // The cast to int makes a failure print the byte as a number; an unsigned char would be
        // printed as a character.
        EXPECT_EQ(is_lead_byte(c.byte), c.lead) << std::hex << int{c.byte};
        EXPECT_EQ(is_trail_byte(c.byte), c.trail) << std::hex << int{c.byte};
    }
}

TEST(ShiftJis, Conversions) {
    struct Case {
        // A jis of 0 means the pair has no conversion. One lead byte covers two JIS rows: 0x819E
        // is the last cell of row 0x21 and 0x819F the first of row 0x22. Trail byte 0x7F is
        // skipped, so 0x8180 gives 0x2160, directly after the cell of 0x817E. 0xF040 gives 0
        // although 0xF0 counts as a lead byte.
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
    // The comparison below skips what iconv does not know: first make sure it knows the first
    // cell of the grid and the first and last kanji, or the loop could check nothing at all.
    ASSERT_EQ(jis_of_sjis(0x81, 0x40), 0x2121) << "iconv has no Shift_JIS ideographic space";
    ASSERT_EQ(jis_of_sjis(0x88, 0x9F), 0x3021) << "iconv has no Shift_JIS 亜";
    ASSERT_EQ(jis_of_sjis(0xEA, 0xA4), 0x7426) << "iconv has no Shift_JIS 熙";
    // Lead bytes from 0xF0 up are left out, as the table above expects 0 for them.
    for (int lead = 0x81; lead <= 0xEF; lead++) {
        // 0xA0 to 0xDF are not lead bytes; the range has a gap there.
        if (lead > 0x9F && lead < 0xE0) continue;
        for (int trail = 0x40; trail <= 0xFC; trail++) {
            if (trail == 0x7F) continue;
            std::uint16_t expected =
                jis_of_sjis(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail));
            // 0 means iconv has no such character, and codes above 0x7E7E lie beyond the last cell
            // of the 94 by 94 grid. Neither gives a value to compare with.
            if (expected == 0 || expected > 0x7E7E) continue;
            EXPECT_EQ(jmstojis(static_cast<std::uint16_t>(lead << 8 | trail)), expected)
                << std::hex << lead << " " << trail;
        }
    }
}

TEST(TextBlock, Codes) {
    // String literals here are UTF-8 while the assembler reads Shift_JIS, so each character is
    // converted first. Holding them apart lets a case put TAB directly between two characters with
    // no blank.
    const std::string kan = sjis_of_utf8("漢");
    const std::string ji = sjis_of_utf8("字");
    const std::string a = sjis_of_utf8("あ");
    // Each code comes out low byte first, so 0x2422 is 22 24. One token gives one code: TABLE
    // matches on TAB and its remaining letters are dropped without a message, and of "&amp;&lt;"
    // only the first reference is written. 0x123456 keeps 0x3456, written 56 34. In the
    // letter-as-trail case 0x81 takes the T of TAB, 0x54, and becomes 0x2135, leaving AB to be
    // reported.
    run_cases({
        {"mnemonics", text_block("TAB PAR\n"), "09 00 0A 00", "", 0},
        {"any case, three letters compared", text_block("tab Tab TABLE parx\n"),
         "09 00 09 00 09 00 0A 00", "", 0},
        {"all ten mnemonics", text_block("NUL TAB PAR COL PAG LIN SEP JAP JPX ENG\n"),
         "00 00 09 00 0A 00 0B 00 0C 00 0D 00 20 00 21 00 22 00 80 00", "", 0},
        {"hexadecimal codes", text_block("0x2422 0X41\n"), "22 24 41 00", "", 0},
        {"more than four hex digits keep the low 16 bits", text_block("0x123456\n"), "56 34", "",
         0},
        {"0x alone", text_block("0x\n"), "00 00", "", 0},
        {"held at the 32-bit limit", text_block("0xFFFFFFFF\n"), "FF FF", "", 0},
        {"kana", text_block(sjis_of_utf8("あい") + "\n"), "22 24 24 24", "", 0},
        {"references", text_block("&amp; &#169; &copy;\n"), "75 21 6D A2 6D A2", "", 0},
        {"two references in one token", text_block("&amp;&lt;\n"), "75 21", "", 0},
        {"a double-byte character ends a token", text_block(kan + "TAB" + ji + "\n"),
         to_hex(code_bytes("漢") + hex_bytes("09 00") + code_bytes("字")), "", 0},
        {"blanks before a character", text_block("   " + a + "\n"), "22 24", "", 0},
        {"a line of blanks", text_block("    \n"), "", "", 0},
        {"a lone lead byte is dropped", text_block("\x81\n"), "", "", 0},
        {"a lone lead byte before a blank", text_block("\x81 TAB\n"), "09 00", "", 0},
        // 0x81 0x54 is one character; the rest of the word is a token that names nothing.
        {"a lead byte takes a letter as its trail byte", text_block("\x81TAB\n"), "35 21",
         "err 00002:no support character symbol? AB\n\n", 1},
        {"a refused lead byte writes 0", text_block("\xF0\x40\n"), "00 00", "", 0},
        {"header keywords are text here", text_block("LEN: 0x41\n"), "41 00",
         "err 00002:no support character symbol? LEN:\n", 1},
    });
}

TEST(TextBlock, UnmatchedTokens) {
    // A token that ends at a blank is reported without it, but one that ends the line includes its
    // LF, so the message then ends in two newlines. Only the first unmatched token of a line is
    // reported, which is why World stays silent. XTAB is reported whole, then matched again from
    // its tail, so TAB is still written. The 25-letter token is cut to 20 bytes, which also cuts
    // off its LF.
    run_cases({
        {"the tail of an unmatched token is retried", text_block("XTAB PAR\n"), "09 00 0A 00",
         "err 00002:no support character symbol? XTAB\n", 1},
        {"one message per line", text_block("Hello World\n"), "",
         "err 00002:no support character symbol? Hello\n", 1},
        {"a token at the line end carries its LF", text_block("Hello\n"), "",
         "err 00002:no support character symbol? Hello\n\n", 1},
        {"each line reports again", text_block("Hello\nHello\n"), "",
         "err 00002:no support character symbol? Hello\n\nerr 00003:no support character symbol? "
         "Hello\n\n",
         2},
        {"a reference without a code", text_block("&#170; x\n"), "",
         "err 00002:no support character symbol? &#170;\n", 1},
        {"references are case-sensitive", text_block("&COPY; x\n"), "",
         "err 00002:no support character symbol? &COPY;\n", 1},
        {"only the first 20 bytes are shown", text_block("ABCDEFGHIJKLMNOPQRSTUVWXY\n"), "",
         "err 00002:no support character symbol? ABCDEFGHIJKLMNOPQRST\n", 1},
        {"half-width katakana are single-byte tokens", text_block("\xB6\xC0\xB6\xC5 x\n"), "",
         "err 00002:no support character symbol? \xB6\xC0\xB6\xC5\n", 1},
        {"a line without LF at the end of the file", text_block("Hello"), "",
         "err 00002:no support character symbol? Hello\n", 1},
    });
}

TEST(TextBlock, DirectivesEndOrInterruptIt) {
    // The second TAB comes after the block has closed and must add nothing, so only one 09 00 is
    // expected.
    Assembled r = assemble_text(text_block("TAB\nEND TCODE\nTAB\n"));
    EXPECT_EQ(to_hex(r.out), "09 00");
    // The first 5 goes to the text block, where it matches nothing and writes no bytes. Once END
    // TCODE has closed that block, the array that is still open takes the second 5 and writes 05
    // 00.
    r = assemble_text("BEGIN TCODE\nBEGIN ARRAY\n5\nEND TCODE\n5\n");
    EXPECT_EQ(to_hex(r.out), "05 00") << "the text block takes the lines while both are open";
}

TEST(TextBlock, RealisticJapaneseText) {
    // Kanji, hiragana, katakana, full-width punctuation and digits, in one paragraph.
    const std::string sentence = "吾輩は猫である。名前はまだ無い。「ＴＲＯＮ」、カタカナ、１２３！";
    const std::string sjis = sjis_of_utf8(sentence);
    // The full-width space that begins the second line is a double-byte character and must be
    // written as a code, not skipped like an ASCII blank. The two half-width katakana bytes on the
    // last line are an unmatched token: they write nothing, and the TAB after them still does.
    Assembled r = assemble_text(text_block("JAP " + sjis + " PAR\n" + sjis_of_utf8("　改行") +
                                           " &copy; &eacute; " + "0x2422 LIN\n" +
                                           "\xB6\xC5 TAB\nEND TCODE\n"));
    // The expected bytes are built from the UTF-8 sentence, not from the Shift_JIS string handed
    // to the assembler.
    const std::string expected = hex_bytes("21 00") + code_bytes(sentence) + hex_bytes("0A 00") +
                                 code_bytes("　改行") + hex_bytes("6D A2 31 AB 22 24 0D 00 09 00");
    EXPECT_EQ(to_hex(r.out), to_hex(expected));
    EXPECT_EQ(r.console, "err 00004:no support character symbol? \xB6\xC5\n");
}

TEST(TextBlock, CountsTowardTheSegmentLength) {
    Assembled r = assemble_text("BEGIN SEGMENT\n" + header("ID:", "TS_TEXT") +
                                header("LEN:", "AUTO") + "BEGIN TCODE\n" + sjis_of_utf8("日本語") +
                                " PAR\nEND TCODE\n" + "END SEGMENT\n");
    EXPECT_EQ(r.console, "auto 00003: LEN:         8\n");
}
