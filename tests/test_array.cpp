// Number blocks: tokens with a digit become 16-bit words.
#include <gtest/gtest.h>

#include "tests/support/run_cases.h"

namespace {

// One line in a number block, then a number after the block, which must write nothing.
std::string numbers(const std::string& line) {
    // If END ARRAY failed to close the block, the 9 would add 09 00 to the output and break the
    // expected bytes of the case.
    return "BEGIN ARRAY\n" + line + "\nEND ARRAY\n9\n";
}

} // namespace

TEST(NumberBlock, Tokens) {
    // Words are written low byte first and keep only 16 bits: 70000 is 0x11170, so 0x1170 remains
    // and comes out as 70 11, and -3 is 0xFFFD, or FD FF. A number ends at the first character
    // that does not fit its base, so 1,2,3 gives 1, and 08 gives 0 because 8 is no octal digit.
    run_cases({
        {"three numbers", numbers("1 2 3"), "01 00 02 00 03 00", "", 0},
        {"runs of blanks and tabs", numbers("   1    2\t\t3   "), "01 00 02 00 03 00", "", 0},
        {"hexadecimal", numbers("0x1F"), "1F 00", "", 0},
        {"hexadecimal and decimal 65535", numbers("0xffff 65535"), "FF FF FF FF", "", 0},
        {"negative numbers", numbers("-3 -1"), "FD FF FF FF", "", 0},
        {"low 16 bits of a larger number", numbers("70000"), "70 11", "", 0},
        {"held at the 32-bit limit", numbers("0xFFFFFFFF"), "FF FF", "", 0},
        {"a leading 0 is octal", numbers("010 08 09"), "08 00 00 00 00 00", "", 0},
        {"a digit after other characters writes 0", numbers("A1"), "00 00", "", 0},
        {"tokens without a digit write nothing", numbers("abc - +"), "", "", 0},
        {"a comma belongs to the token", numbers("12,"), "0C 00", "", 0},
        {"commas do not separate", numbers("1,2,3"), "01 00", "", 0},
        {"no remarks after numbers", numbers("1 // note 2"), "01 00 02 00", "", 0},
        {"an empty line", numbers(""), "", "", 0},
        {"blanks only", numbers("     "), "", "", 0},
        {"a LEN: row is a number line", numbers("LEN:                             7"), "07 00", "",
         0},
        {"so is an ID: row", numbers("ID: 0x41"), "41 00", "", 0},
    });
}

TEST(NumberBlock, LongLineIsSplitAtTheCut) {
    // 118 filler characters, then "12": the cut after 119 characters splits the number.
    std::string line = std::string(118, ' ') + "12\n";
    // The block has no END ARRAY, so both pieces of the split line are read as number lines.
    Assembled r = assemble_text("BEGIN ARRAY\n" + line);
    // The 1 is character 119 and ends the first piece, and the 2 starts the next. Unsplit, 12
    // would give the single word 0C 00.
    EXPECT_EQ(to_hex(r.out), "01 00 02 00");
}

TEST(NumberBlock, WordsCountTowardTheSegmentLength) {
    Assembled r = assemble_text("BEGIN SEGMENT\n" + header("ID:", "TS_FIG") + header("LEN:", "4") +
                                "BEGIN ARRAY\n1 2 3\nEND ARRAY\nEND SEGMENT\n");
    // The length field keeps the given 4 (04 00) although 6 bytes follow it; the mismatch shows
    // only on the console.
    EXPECT_EQ(to_hex(r.out), "E3 FF 04 00 01 00 02 00 03 00");
    // Three words of two bytes make 6. The message carries 00003 because the LEN: row is third in
    // the source, though the length is known only at END SEGMENT.
    EXPECT_EQ(r.console, "err 00003:given LEN:         4? correct LEN:         6\n");
    // Blocks count outside segments too, after a LEN: row there.
    r = assemble_text(header("ID:", "TS_FIG") + header("LEN:", "0") +
                      "BEGIN ARRAY\n1\nEND ARRAY\nEND SEGMENT\n");
    // END SEGMENT, sixth in the source, has no BEGIN SEGMENT to match, yet the length is still
    // worked out: one word is 2 bytes. A given length of 0 is reported as auto, not as an err like
    // the wrong 4 above.
    EXPECT_EQ(r.console, "err 00006:not start segment?\nauto 00002: LEN:         2\n");
}
