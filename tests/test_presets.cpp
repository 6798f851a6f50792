// Preset segments of SET lines, against the contents their names stand for.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/expect.h"
#include "tests/support/harness.h"

TEST(Preset, EveryTemplate) {
    for (const ExpectedPreset& p : presets()) {
        Assembled r = assemble_text(std::string("SET ") + p.name + "\n");
        EXPECT_EQ(to_hex(r.out), to_hex(p.bytes)) << p.name;
        EXPECT_EQ(r.console, "") << p.name;
    }
}

TEST(Preset, NameRules) {
    struct Case {
        std::string line;
        const char* preset; // nullptr: nothing written
    } cases[] = {
        {"SET TS_TEXT", "TS_TEXT"},
        {"set ts_text", "TS_TEXT"},
        {"Set Ts_Text", "TS_TEXT"},
        {"SET TS_TEXTEND", "TS_TEXTEND"},
        {"SET TS", "TS_INFO"},
        {"SET T", "TS_INFO"},
        {"SET TT", "TT_FORM"},
        {"SET TT_KIN", "TT_KIN_S"},
        {"SET TS_TEXTE", "TS_TEXTEND"},
        {"SET H", "HAN"},
        {"SET Z", "ZEN"},
        {"SET", "HAN"},
        {"SET  TS_TEXT", "HAN"},
        {"SET:TS_TEXT", "TS_TEXT"},
        {"SET\tTT_TAB", "TT_TAB"},
        {"SET TS_TEXT and more", "TS_TEXT"},
        {"SET TT_LGAP\tx", "TT_LGAP"},
        {"SETTS_TEXT", nullptr},
        {"SET TS_TEXTX", nullptr},
        {"SET HANKAKU", nullptr},
        {"SET " + std::string(60, 'T'), nullptr},
    };
    for (const Case& c : cases) {
        Assembled r = assemble_text(c.line + "\n");
        EXPECT_EQ(to_hex(r.out), c.preset != nullptr ? to_hex(preset(c.preset)) : "") << c.line;
        EXPECT_EQ(r.console, "") << c.line;
    }
}

TEST(Preset, ContextRules) {
    // In a text block outside a segment the SET line still writes its template.
    Assembled r = assemble_text("BEGIN TCODE\nSET TS_TEXTEND\nTAB\n");
    EXPECT_EQ(to_hex(r.out), "E2 FF 00 00 09 00");
    // Presets are never counted, not even after a LEN: row outside a segment.
    r = assemble_text(header("ID:", "TS_FIG") + header("LEN:", "2") + "SET TS_TEXTEND\n" +
                      "BEGIN ARRAY\n1\nEND ARRAY\nEND SEGMENT\n");
    EXPECT_EQ(to_hex(r.out), "E3 FF 02 00 E2 FF 00 00 01 00");
    EXPECT_EQ(r.console, "err 00007:not start segment?\n");
    // Inside a segment the line is refused and nothing is written.
    r = assemble_text("BEGIN SEGMENT\nSET TS_TEXT\nEND SEGMENT\nSET TS_TEXTEND\n");
    EXPECT_EQ(to_hex(r.out), "E2 FF 00 00");
    EXPECT_EQ(r.err_cnt, 1);
}
