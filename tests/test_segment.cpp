// Segment headers, fusen words, identifier symbols and the length check at END SEGMENT.
#include <gtest/gtest.h>

#include "tests/support/run_cases.h"

namespace {

// Feeds short sources to the assembler and checks the exact output bytes, the console text and the
// message count for segment headers, fusen words and the length check. An ID: and a LEN: row form
// a pair, and the header bytes go out when the second of the two is read, in either order.
// Messages carry the source line number, so adding or moving a row in a case changes its expected
// text. Cases without END SEGMENT look at the header alone, since the declared length is compared
// with the counted bytes at that row.
const std::string kBegin = "BEGIN SEGMENT\n";
const std::string kEnd = "END SEGMENT\n";

std::string segment(const std::string& id, const std::string& len, const std::string& body = "") {
    return kBegin + header("ID:", id) + header("LEN:", len) + body + kEnd;
}

} // namespace

// A standard header is the identifier, FF and a 16-bit length, low byte first: 26 gives 1A 00.
// From 65535 on, the length field holds FF FF and four more bytes carry the value, so 65535
// becomes FF FF FF FF 00 00. The choice of form is signed: -1 stays standard and gives FF FF, with
// no four-byte length after it.
TEST(Header, StandardAndLargeForms) {
    run_cases({
        {"ID then LEN", kBegin + header("ID:", "TS_TEXT") + header("LEN:", "0"), "E1 FF 00 00", "",
         0},
        {"LEN then ID", kBegin + header("LEN:", "26") + header("ID:", "TS_TEXT"), "E1 FF 1A 00", "",
         0},
        {"65534 is standard", kBegin + header("ID:", "TS_TEXT") + header("LEN:", "65534"),
         "E1 FF FE FF", "", 0},
        {"65535 is large", kBegin + header("ID:", "TS_TEXT") + header("LEN:", "65535"),
         "E1 FF FF FF FF FF 00 00", "", 0},
        {"large length low byte first",
         kBegin + header("ID:", "TS_FIG") + header("LEN:", "0x12345678"), "E3 FF FF FF 78 56 34 12",
         "", 0},
        {"-1 keeps its low 16 bits", kBegin + header("ID:", "TS_TEXT") + header("LEN:", "-1"),
         "E1 FF FF FF", "", 0},
        {"-2", kBegin + header("ID:", "TS_TEXT") + header("LEN:", "-2"), "E1 FF FE FF", "", 0},
        {"AUTO reads as 0", kBegin + header("ID:", "TS_TEXT") + header("LEN:", "AUTO"),
         "E1 FF 00 00", "", 0},
        {"numeric identifier keeps its low byte",
         kBegin + header("ID:", "0xFFE1") + header("LEN:", "0"), "E1 FF 00 00", "", 0},
        {"headers outside any segment are written", header("ID:", "0xE0") + header("LEN:", "0"),
         "E0 FF 00 00", "", 0},
        {"keywords in any case", kBegin + header("id:", "0xE0") + header("Len:", "0"),
         "E0 FF 00 00", "", 0},
        {"repeated ID before LEN: the latest counts",
         kBegin + header("ID:", "TS_INFO") + header("ID:", "TS_FIG") + header("LEN:", "0"),
         "E3 FF 00 00", "", 0},
    });
}

// The two bytes wait until both SUBID: and ATTR: are read, and the attribute is written first
// whatever the row order. They are part of the segment body: the TS_TPAGE case declares length 2
// for them and passes without a message. A refused second fusen writes nothing, so only 02 01 of
// the first one remains.
TEST(Header, FusenWord) {
    run_cases({
        {"attribute first", kBegin + header("SUBID:", "3") + header("ATTR:", "1"), "01 03", "", 0},
        {"ATTR then SUBID", kBegin + header("ATTR:", "0x11") + header("SUBID:", "8"), "11 08", "",
         0},
        {"fusen counts toward LEN",
         segment("TS_TPAGE", "2", header("SUBID:", "0") + header("ATTR:", "0")),
         "A0 FF 02 00 00 00", "", 0},
        {"second fusen in one segment",
         kBegin + header("SUBID:", "1") + header("ATTR:", "2") + header("SUBID:", "3") +
             header("ATTR:", "4"),
         "02 01", "err 00005:duplicate def subid and fusen?\n", 1},
        {"fusen after DATA:", kBegin + "DATA:\n" + header("SUBID:", "1") + header("ATTR:", "2"), "",
         "err 00004:def subid and attr in DATA?\n", 1},
    });
}

// A refused header adds a message but no bytes. The DATA: state is independent of BEGIN SEGMENT,
// which does not clear it; END SEGMENT does. When a header is both a duplicate and after DATA:,
// the expected text holds the DATA: message alone, so the order of the two tests matters.
TEST(Header, Refusals) {
    run_cases({
        {"second header in one segment",
         kBegin + header("ID:", "TS_TEXT") + header("LEN:", "0") + header("ID:", "TS_FIG") +
             header("LEN:", "0"),
         "E1 FF 00 00", "err 00005:duplicate def seg?\n", 1},
        {"header after DATA:", kBegin + "DATA:\n" + header("ID:", "TS_TEXT") + header("LEN:", "0"),
         "", "err 00004:def seg in DATA?\n", 1},
        {"DATA: test comes before the duplicate test",
         kBegin + header("ID:", "TS_TEXT") + header("LEN:", "0") + "DATA:\n" +
             header("ID:", "TS_FIG") + header("LEN:", "0"),
         "E1 FF 00 00", "err 00006:def seg in DATA?\n", 1},
        {"a refused pair repeats its message on every further row",
         kBegin + "DATA:\n" + header("ID:", "1") + header("LEN:", "0") + header("LEN:", "0"), "",
         "err 00003:not found segment id symbol?\nerr 00004:def seg in DATA?\n"
         "err 00005:def seg in DATA?\n",
         3},
        {"DATA: outside a segment blocks the next segment's header",
         "DATA:\n" + kBegin + header("ID:", "0xE1") + header("LEN:", "0"), "",
         "err 00004:def seg in DATA?\n", 1},
        {"END SEGMENT clears DATA:",
         kBegin + "DATA:\n" + kEnd + kBegin + header("ID:", "0xE1") + header("LEN:", "0"),
         "E1 FF 00 00", "", 0},
    });
}

TEST(Header, PairingFlagsSurviveSegments) {
    run_cases({
        {"a lone ID waits in the next segment",
         kBegin + header("ID:", "TS_FIG") + row("BYTE", "", "7") + kEnd + kBegin +
             header("LEN:", "0") + kEnd,
         "07 E3 FF 00 00", "", 0},
        {"a lone ID after a header waits silently",
         kBegin + header("ID:", "TS_TEXT") + header("LEN:", "0") + header("ID:", "TS_FIG") + kEnd,
         "E1 FF 00 00", "", 0},
        // The refused pair keeps both flags: the next segment's first row completes it with the
        // other value of the refused pair, and its second row starts a pair that waits.
        {"a pair refused after DATA: completes at once in the next segment",
         kBegin + "DATA:\n" + header("ID:", "TS_TEXT") + header("LEN:", "5") + kEnd + kBegin +
             header("ID:", "TS_FIG") + header("LEN:", "0") + kEnd,
         "E3 FF 05 00",
         "err 00004:def seg in DATA?\nerr 00004:given LEN:         5? correct LEN:         0\n", 2},
    });
}

TEST(LengthCheck, Messages) {
    // A DBYTE row gives two bytes and a QBYTE row four, so the correct length is 6.
    const std::string body6 = row("DBYTE", "", "1") + row("QBYTE", "", "2");
    // Lines: 1 BEGIN, 2..10 comments, 11 ID:, 12 LEN:, then the body.
    const std::string pad = std::string("//\n") + "//\n//\n//\n//\n//\n//\n//\n//\n";
    auto at12 = [&](const std::string& len, const std::string& body) {
        return kBegin + pad + header("ID:", "TS_FIG") + header("LEN:", len) + body + kEnd;
    };
    std::string body26;
    std::string zeros26;
    // Thirteen DBYTE rows make 26 bytes. With AUTO the header keeps 00 00 and is not filled in
    // afterwards; the 26 appears on the console alone, in a message that also adds to the count.
    // An empty body matches the 0 that AUTO stands for, so nothing is printed.
    for (int i = 0; i < 13; i++) body26 += row("DBYTE", "", "0");
    for (int i = 0; i < 26; i++) zeros26 += " 00";
    run_cases({
        {"correct length", at12("6", body6), "E3 FF 06 00 01 00 02 00 00 00", "", 0},
        {"wrong length", at12("10", body6), "E3 FF 0A 00 01 00 02 00 00 00",
         "err 00012:given LEN:        10? correct LEN:         6\n", 1},
        {"AUTO", at12("AUTO", body26), "E3 FF 00 00" + zeros26, "auto 00012: LEN:        26\n", 1},
        {"AUTO and an empty body", at12("auto", ""), "E3 FF 00 00", "", 0},
        {"negative length", at12("-1", ""), "E3 FF FF FF",
         "err 00012:given LEN:        -1? correct LEN:         0\n", 1},
    });
}

TEST(LengthCheck, WhatIsCounted) {
    run_cases({
        {"bytes between LEN and a later ID are dropped from the count",
         kBegin + header("LEN:", "1") + row("BYTE", "", "1") + header("ID:", "0xE1") +
             row("BYTE", "", "2") + kEnd,
         "01 E1 FF 01 00 02", "", 0},
        {"a second LEN replaces the declared value but keeps the count",
         kBegin + header("ID:", "0xE1") + header("LEN:", "1") + row("BYTE", "", "1") +
             header("LEN:", "2") + row("BYTE", "", "2") + kEnd,
         "E1 FF 01 00 01 02", "", 0},
        {"the check reports on the line of the latest LEN",
         kBegin + header("ID:", "0xE1") + header("LEN:", "1") + row("BYTE", "", "1") +
             header("LEN:", "5") + row("BYTE", "", "2") + kEnd,
         "E1 FF 01 00 01 02", "err 00005:given LEN:         5? correct LEN:         2\n", 1},
        {"a second BEGIN SEGMENT switches the count off unchecked",
         kBegin + header("ID:", "0xE1") + header("LEN:", "9") + kBegin + kEnd, "E1 FF 09 00",
         "err 00004:not end segment?", 1},
        {"END SEGMENT without BEGIN still checks",
         header("ID:", "0xE1") + header("LEN:", "3") + kEnd, "E1 FF 03 00",
         "err 00003:not start segment?\nerr 00002:given LEN:         3? correct LEN:         0\n",
         2},
        {"lengths above 65535 are printed whole",
         kBegin + header("ID:", "0xE1") + header("LEN:", "100000") + kEnd,
         "E1 FF FF FF A0 86 01 00", "err 00003:given LEN:    100000? correct LEN:         0\n", 1},
    });
}

// Symbols match by prefix, ignoring case, and the longer name wins: TS_TEXTEND gives E2, while
// TS_TEXTE falls back to TS_TEXT and gives E1. TS_TEX is too short for a match and gives 00 with a
// message. A message does not always mean a lost value: 225 is reported yet still written as E1.
TEST(SegmentSymbol, Names) {
    struct Case {
        std::string value;
        std::string id;
        bool reported;
    } cases[] = {
        {"ts_text", "E1", false},   {"Ts_Text", "E1", false}, {"TS_TEXTEND", "E2", false},
        {"TS_FIGEND", "E4", false}, {"TS_FIG", "E3", false},  {"TS_TEXTX", "E1", false},
        {"TS_TEXTE", "E1", false},  {"TS_INFO", "E0", false}, {"TS_FAPPL", "BF", false},
        {"TS_TVAR", "AD", false},   {"TS_TEX", "00", true},   {"225", "E1", true},
        {"0xE1", "E1", false},      {"0xFFE1", "E1", false},  {"0", "00", false},
        {" TS_TEXT", "00", true},   {"", "00", true},
    };
    for (const Case& c : cases) {
        // With no END SEGMENT the length check stays out of the console text, which leaves the
        // symbol message as the one thing to compare.
        Assembled r = assemble_text(header("ID:", c.value) + header("LEN:", "0"));
        EXPECT_EQ(to_hex(r.out), c.id + " FF 00 00") << c.value;
        EXPECT_EQ(r.console, c.reported ? "err 00001:not found segment id symbol?\n" : "")
            << c.value;
    }
}

// Guards the prefix matching for the whole table: a name that is the start of another, such as
// TS_FIG and TS_FIGEND, must not take over the longer one's identifier.
TEST(SegmentSymbol, EveryTableSymbol) {
    const std::pair<const char*, int> table[] = {
        {"TS_INFO", 0xE0},   {"TS_TEXTEND", 0xE2}, {"TS_TEXT", 0xE1},  {"TS_FIGEND", 0xE4},
        {"TS_FIG", 0xE3},    {"TS_IMAGE", 0xE5},   {"TS_VOBJ", 0xE6},  {"TS_DFUSEN", 0xE7},
        {"TS_FFUSEN", 0xE8}, {"TS_SFUSEN", 0xE9},  {"TS_TPAGE", 0xA0}, {"TS_TRULER", 0xA1},
        {"TS_TFONT", 0xA2},  {"TS_TCHAR", 0xA3},   {"TS_TATTR", 0xA4}, {"TS_TSTYLE", 0xA5},
        {"TS_TVAR", 0xAD},   {"TS_TMEMO", 0xAE},   {"TS_TAPPL", 0xAF}, {"TS_FPRIM", 0xB0},
        {"TS_FDEF", 0xB1},   {"TS_FGRP", 0xB2},    {"TS_FMAC", 0xB3},  {"TS_FATTR", 0xB4},
        {"TS_FPAGE", 0xB5},  {"TS_FMEMO", 0xBE},   {"TS_FAPPL", 0xBF},
    };
    for (auto [name, id] : table) {
        Assembled r = assemble_text(header("ID:", name) + header("LEN:", "0"));
        // Stops the test here if the header is not four bytes long, since the next check reads the
        // first byte.
        ASSERT_EQ(r.out.size(), 4u) << name;
        // Plain char may be signed, and 0xE0 would then compare as -32 without the cast.
        EXPECT_EQ(static_cast<unsigned char>(r.out[0]), id) << name;
        EXPECT_EQ(r.err_cnt, 0) << name;
    }
}
