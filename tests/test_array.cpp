// Number blocks: tokens with a digit become 16-bit words.
#include <gtest/gtest.h>

#include "tests/support/harness.h"

TEST(NumberBlock, Tokens) {
    struct Case {
        std::string line;
        const char* bytes;
    } cases[] = {
        {"1 2 3", "01 00 02 00 03 00"},
        {"   1    2\t\t3   ", "01 00 02 00 03 00"},
        {"0x1F", "1F 00"},
        {"0xffff 65535", "FF FF FF FF"},
        {"-3 -1", "FD FF FF FF"},
        {"70000", "70 11"},
        {"0xFFFFFFFF", "FF FF"},
        {"010 08 09", "08 00 00 00 00 00"},
        {"A1", "00 00"},
        {"abc - +", ""},
        {"12,", "0C 00"},
        {"1,2,3", "01 00"},
        {"1 // note 2", "01 00 02 00"},
        {"", ""},
        {"     ", ""},
        {"LEN:                             7", "07 00"},
        {"ID: 0x41", "41 00"},
    };
    for (const Case& c : cases) {
        Assembled r = assemble_text("BEGIN ARRAY\n" + c.line + "\nEND ARRAY\n9\n");
        EXPECT_EQ(to_hex(r.out), c.bytes) << c.line;
        EXPECT_EQ(r.console, "") << c.line;
    }
}

TEST(NumberBlock, LongLineIsSplitAtTheCut) {
    // 118 filler characters, then "12": the cut after 119 characters splits the number.
    std::string line = std::string(118, ' ') + "12\n";
    Assembled r = assemble_text("BEGIN ARRAY\n" + line);
    EXPECT_EQ(to_hex(r.out), "01 00 02 00");
}

TEST(NumberBlock, WordsCountTowardTheSegmentLength) {
    Assembled r = assemble_text("BEGIN SEGMENT\n" + header("ID:", "TS_FIG") + header("LEN:", "4") +
                                "BEGIN ARRAY\n1 2 3\nEND ARRAY\nEND SEGMENT\n");
    EXPECT_EQ(to_hex(r.out), "E3 FF 04 00 01 00 02 00 03 00");
    EXPECT_EQ(r.console, "err 00003:given LEN:         4? correct LEN:         6\n");
    // Blocks count outside segments too, after a LEN: row there.
    r = assemble_text(header("ID:", "TS_FIG") + header("LEN:", "0") +
                      "BEGIN ARRAY\n1\nEND ARRAY\nEND SEGMENT\n");
    EXPECT_EQ(r.console, "err 00006:not start segment?\nauto 00002: LEN:         2\n");
}
