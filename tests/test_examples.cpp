// The sample sources assemble to the bytes worked out by hand from their rows.
#include <gtest/gtest.h>

#include "tests/support/expect.h"
#include "tests/support/fixture.h"
#include "tests/support/harness.h"

namespace {
std::string example(const std::string& name) {
    return repo_file("examples/" + name);
}
} // namespace

TEST(Examples, Segments) {
    Assembled r = assemble_text(example("segments.src"));
    EXPECT_EQ(r.console, "");
    EXPECT_EQ(to_hex(r.out),
              to_hex(hex_bytes(
                  // TS_FIG, 24 bytes: two rectangles, two units, a DBYTE and a UDBYTE.
                  "E3 FF 18 00  00 00 00 00 80 02 E0 01  00 00 00 00 80 02 E0 01  88 FF 88 FF"
                  "00 00 00 80"
                  // TS_FPRIM, 34 bytes: fusen (attribute 1, sub-identifier 0), CHAR 65, SBYTE -2,
                  // BYTE mode XOR, QBYTE -100000, UQBYTE, POINT, COLORVAL, CHSIZE, SCALE, RATIO,
                  // SBYTE 0.
                  "B0 FF 22 00  01 00  41  FE  01  60 79 FE FF  78 56 34 12  64 00 C8 00"
                  "00 00 FF 10  20 00  01 01  01 02  00"
                  // The number block: 1, 0x20, -1.
                  "01 00 20 00 FF FF"
                  // TS_FIGEND, no body: the end of the figure.
                  "E4 FF 00 00")));
}

TEST(Examples, Hello) {
    Assembled r = assemble_text(example("hello.src"));
    EXPECT_EQ(r.console, "");
    std::string expected;
    for (const char* name :
         {"TS_INFO", "TS_TEXT", "TT_FORM", "TT_MARGIN", "TT_TAB", "TT_KIN_S", "TT_KIN_E", "ZEN"})
        expected += preset(name);
    const std::string par = le16(0x000A);
    expected += code_bytes("　こんにちは。これはＴＲＯＮのＴＡＤ文書です。") + par;
    expected +=
        le16(0x0009) + code_bytes("日本語の文章は、漢字・ひらがな・カタカナで書きます。") + par;
    expected += code_bytes("「吾輩は猫である。名前はまだ無い。」") + par;
    expected += le16(0xA26D) + code_bytes("２０２６　モーヴェル") + le16(0xAB31) + par;
    expected += preset("TS_TEXTEND");
    EXPECT_EQ(to_hex(r.out), to_hex(expected));
}

TEST(Examples, Mistakes) {
    Assembled r = assemble_text(example("mistakes.src"));
    EXPECT_EQ(r.console, "err 00012:not found type?\n"
                         "err 00010:given LEN:         8? correct LEN:         6\n"
                         "err 00019:not found segment id symbol?\n"
                         "auto 00021: LEN:         1\n"
                         "err 00026: in a segment , mis set TS_TEXT\n\n"
                         "err 00030:no support character symbol? Hello\n"
                         "err 00033:not start segment?\n"
                         "err 00035:not start tad?");
    EXPECT_EQ(r.err_cnt, 8);
    // TS_FIG declaring 8 bytes, with DBYTE 010 and QBYTE 08; TS_FIG again with LEN: AUTO and
    // one byte; then the full-width letters and PAR.
    EXPECT_EQ(to_hex(r.out), to_hex(hex_bytes("E3 FF 08 00 08 00 00 00 00 00"
                                              "E3 FF 00 00 01"
                                              "54 23 52 23 4F 23 4E 23 0A 00")));
}
