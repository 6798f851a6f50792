// The order of tests on each line: directives, blocks, headers, data rows.
#include <gtest/gtest.h>

#include "tests/support/run_cases.h"

// None of these lines writes a byte.
TEST(Dispatch, DirectiveMessages) {
    // Each row holds a name, the source, the expected bytes, the expected console text and the
    // error count. Keywords match as prefixes in any case, which is why TADS opens a TAD. The
    // Ctrl-Z literal is split so that the E of END is not read as another hex digit. Blocks still
    // open at the end of the source raise no error.
    run_cases({
        {"BEGIN TAD twice", "BEGIN TAD\nBEGIN TAD\n", "", "err 00002:not end tad?", 1},
        {"END TAD without BEGIN", "END TAD\n", "", "err 00001:not start tad?", 1},
        {"paired TAD", "begin tad\nEnd Tad\n", "", "", 0},
        {"BEGIN SEGMENT twice, any case, tab as separator", "begin segment\nBeGiN\tSeGmEnT\n", "",
         "err 00002:not end segment?", 1},
        {"END SEGMENT without BEGIN", "END SEGMENT\n", "", "err 00001:not start segment?\n", 1},
        {"messages without line end run together", "END TAD\nEND TAD\n", "",
         "err 00001:not start tad?err 00002:not start tad?", 2},
        {"BEGIN TADS is BEGIN TAD", "BEGIN TADS\nBEGIN TAD\n", "", "err 00002:not end tad?", 1},
        {"a directive must start at position 1", " END TAD\n", "", "", 0},
        {"skipped lines still count", "// note\n\n   \n\t\nEND TAD\n", "",
         "err 00005:not start tad?", 1},
        {"Ctrl-Z ends the source",
         "END TAD\n\x1a"
         "END TAD\n",
         "", "err 00001:not start tad?", 1},
        {"a source that ends inside everything", "BEGIN TAD\nBEGIN SEGMENT\nBEGIN TCODE\n", "", "",
         0},
    });
}

TEST(Dispatch, SetInsideASegmentIsRefused) {
    // The name starts after SET and one more character, whatever that is, so SETTING yields ING.
    // It keeps the line end of its source line and the message adds another, giving two; the bare
    // SET at the end of the source has none and shows one. An unknown name such as ZZZ is silent
    // outside a segment.
    run_cases({
        {"SET in a segment", "BEGIN SEGMENT\nSET TS_TEXT\n", "",
         "err 00002: in a segment , mis set TS_TEXT\n\n", 1},
        {"SETTING is a SET line named from position 5", "BEGIN SEGMENT\nSETTING\n", "",
         "err 00002: in a segment , mis set ING\n\n", 1},
        {"a bare SET has an empty name", "BEGIN SEGMENT\nSET", "",
         "err 00002: in a segment , mis set \n", 1},
        {"SET in a text block in a segment", "BEGIN SEGMENT\nBEGIN TCODE\nset x\n", "",
         "err 00003: in a segment , mis set x\n\n", 1},
        {"after END SEGMENT SET is allowed again", "BEGIN SEGMENT\nEND SEGMENT\nSET ZZZ\n", "", "",
         0},
    });
}

TEST(Dispatch, DirectivesAreHonouredInsideBlocks) {
    run_cases({
        {"BEGIN TAD inside a text block", "BEGIN TCODE\nBEGIN TAD\nBEGIN TAD\n", "",
         "err 00003:not end tad?", 1},
        {"END SEGMENT inside a number block", "BEGIN ARRAY\nEND SEGMENT\n", "",
         "err 00002:not start segment?\n", 1},
        {"block directives never complain",
         "END TCODE\nEND ARRAY\nBEGIN TCODE\nBEGIN TCODE\n"
         "BEGIN ARRAY\nDATA:\nDATA:\n",
         "", "", 0},
    });
}
