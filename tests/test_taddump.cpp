// Reading TAD back: the source view assembles to the same bytes, whatever the input; the
// listing and the text view show what the stream holds.
#include <gtest/gtest.h>

#include <random>

#include "src/stream.h"
#include "src/writer.h"
#include "tad/views.h"
#include "tests/support/expect.h"
#include "tests/support/fixture.h"
#include "tests/support/harness.h"

using namespace morvel;

namespace {

// Runs one view over the whole of tad, held in memory, and returns what the view wrote. The caller
// hands in a lambda because the dump functions differ in their arguments, while the setup around
// them is the same. The flush must come before out.bytes is read, so that anything the Writer
// still holds is in the result.
template <typename View>
std::string view(const std::string& tad, View v) {
    StringOutput out;
    Writer w(out);
    v(reinterpret_cast<const unsigned char*>(tad.data()), tad.size(), w);
    w.flush();
    return out.bytes;
}

std::string source_of(const std::string& tad) {
    return view(tad, [](auto* d, std::size_t n, Writer& w) { dump::source(d, n, "test.tad", w); });
}
// The source view with bodies over `limit` bytes read in pieces.
std::string source_in_pieces(const std::string& tad, std::size_t limit) {
    StringOutput out;
    Writer w(out);
    MemoryInput in(tad);
    tad::WalkOptions walk;
    // The limit only means something to the overload that reads from an Input; source_of passes a
    // pointer and a size and sets no limit.
    walk.body_limit = limit;
    dump::source(in, "test.tad", w, walk);
    w.flush();
    return out.bytes;
}
std::string listing_of(const std::string& tad) {
    return view(tad, [](auto* d, std::size_t n, Writer& w) { dump::list(d, n, true, w); });
}
std::string text_of(const std::string& tad) {
    return view(tad, [](auto* d, std::size_t n, Writer& w) { dump::text(d, n, w); });
}
// Returns the count that dump::check gives. Its messages are handed over only when said is not
// null, so a caller that needs just the number can leave it out.
int problems_of(const std::string& tad, std::string* said = nullptr) {
    StringOutput out;
    Writer w(out);
    const int n = dump::check(reinterpret_cast<const unsigned char*>(tad.data()), tad.size(), w);
    w.flush();
    if (said != nullptr) *said = out.bytes;
    return n;
}

// The source view of tad assembles, without a message, to tad itself: with every body whole,
// and with bodies over 8 bytes read in pieces.
void expect_round_trip(const std::string& tad, const std::string& what) {
    // A limit of 8 is low enough for short test bodies to take the path in pieces as well: a
    // complete body of 10 bytes is over it, one of 5 bytes is not.
    for (const std::string& source : {source_of(tad), source_in_pieces(tad, 8)}) {
        Assembled back = assemble_text(source);
        // Bytes that match are not enough: a source that makes the assembler print a message fails
        // here too.
        EXPECT_EQ(back.console, "") << what << "\n" << source;
        // ASSERT leaves this helper at once, so streams of unequal size are not also compared byte
        // by byte. It does not leave the calling test, which goes on unless it looks for the
        // failure itself.
        ASSERT_EQ(back.out.size(), tad.size()) << what << "\n" << source;
        EXPECT_EQ(to_hex(back.out), to_hex(tad)) << what;
    }
}

std::string example_tad(const std::string& name) {
    return assemble_text(repo_file("examples/" + name)).out;
}

// Four bytes, both words low byte first: seg_header(0xFFE1, 10) gives E1 FF 0A 00. The length is
// not checked against what the caller appends, which lets the tests declare more than they supply.
std::string seg_header(unsigned id, unsigned length) {
    return le16(id) + le16(length);
}

} // namespace

TEST(TadDump, ExamplesRoundTrip) {
    for (const char* name : {"hello.src", "segments.src"}) {
        const std::string tad = example_tad(name);
        // example_tad drops the assembler's messages, and an empty stream would pass the round
        // trip, so an example that yields nothing has to be caught here.
        ASSERT_FALSE(tad.empty()) << name;
        expect_round_trip(tad, name);
        EXPECT_EQ(problems_of(tad), 0) << name;
    }
}

TEST(TadDump, AwkwardStreamsRoundTrip) {
    // Codes from 0xFF80 up are left out because they would be read as segment headers and swallow
    // the codes after them. That leaves 65408 codes, or 130816 bytes.
    std::string every_code;
    for (unsigned c = 0; c < 0x10000; c++)
        if (c < 0xFF80) every_code += le16(c);
    // 70000 is more than a 16-bit length can hold, so this body needs the large header: length
    // word 0xFFFF, then 32 bits. 70000 is 0x11170, written 70 11 01 00.
    const std::string big_body(70000, '\x5a');
    struct Case {
        const char* what;
        std::string tad;
    } cases[] = {
        {"empty", ""},
        {"one odd byte", "\x41"},
        {"every code that opens no segment", every_code},
        {"a segment cut short", seg_header(0xFFE1, 10) + "abc"},
        {"a header cut short", "\xE1\xFF\x05"},
        {"a large header cut short", "\xE1\xFF\xFF\xFF\x01\x00"},
        {"a large header with a small length", "\xE1\xFF\xFF\xFF\x02\x00\x00\x00zz"},
        {"a large header with a length past 2^31",
         std::string("\xE1\xFF\xFF\xFF\x00\x00\x00\x80", 8) + "abcd"},
        {"a large segment", std::string("\xB0\xFF\xFF\xFF\x70\x11\x01\x00", 8) + big_body},
        {"a standard segment of 65534 bytes",
         seg_header(0xFFE3, 65534) + std::string(65534, '\x01')},
        {"an odd body with a fusen", seg_header(0xFFA4, 5) + "\x11\x08"
                                                             "abc"},
        {"a fusen segment with a one-byte body", seg_header(0xFFB3, 1) + "q"},
        {"an unnamed identifier", seg_header(0xFF80, 2) + "xy" + seg_header(0xFFFE, 0)},
        {"codes around segments",
         le16(0x2422) + seg_header(0xFFE2, 0) + le16(0xFE21) + le16(0x000A) + "\x07"},
        {"a preset inside a larger stream", preset("TT_TAB") + le16(0x3021) + preset("HAN")},
        {"an overlay with a nested stream", le16(0xFFA0) + le16(14) + std::string("\x00\x03", 2) +
                                                segment(0xA1, {}, 1, 1) + le16(0x215D) +
                                                segment(0xAD, {200}, 0, 0).substr(0, 6)},
        {"language specifiers", le16(0xFE29) + le16(0x9121) + le16(0xFEFE) + le16(0x0021) +
                                    le16(0xFEFE) + le16(0xFEFE) + le16(0x2422) + le16(0xFEFE)},
        {"a segment 0xFFFF", seg_header(0xFFFF, 4) + "abcd" + le16(0xFFFF)},
        {"an odd large body, then more", std::string("\xE5\xFF\xFF\xFF\x71\x11\x01\x00", 8) +
                                             std::string(70001, '\x03') + le16(0x2422) + "\x09"},
        {"a large body cut short",
         std::string("\xE5\xFF\xFF\xFF\x00\x00\x02\x00", 8) + std::string(70001, '\x03')},
    };
    // A failing case does not stop the loop, so one run reports each stream that fails, by its
    // name.
    for (const Case& c : cases) expect_round_trip(c.tad, c.what);
}

TEST(TadDump, RandomStreamsRoundTrip) {
    // The seed is fixed and the standard defines this engine's sequence, so a failing round number
    // gives the same stream on the next run.
    std::mt19937 engine(8);
    auto rng = [&engine] { return static_cast<unsigned>(engine()); };
    for (int round = 0; round < 3000; round++) {
        std::string tad;
        // From 0 to 5 items, so some rounds try the empty stream.
        const int items = static_cast<int>(rng() % 6);
        for (int i = 0; i < items; i++) {
            switch (rng() % 4) {
            case 0: // random bytes
                for (unsigned n = rng() % 40; n > 0; n--) tad += static_cast<char>(rng());
                break;
            case 1: { // a segment, sometimes declaring more than it holds
                // The ids run from 0xFF80 to 0xFFFE; 0xFFFF is never drawn here.
                unsigned id = 0xFF80 + rng() % 0x7F, len = rng() % 30;
                tad += seg_header(id, len);
                // One time in three the body size is drawn again, whatever len says. With len 20
                // and 5 bytes written, the segment takes its missing 15 from the items that
                // follow; with 25 written, the last 5 are read as stream data.
                for (unsigned n = rng() % 3 == 0 ? rng() % 30 : len; n > 0; n--)
                    tad += static_cast<char>(rng());
                break;
            }
            case 2: // character codes
                // The codes lie between 0x2121 and 0x7F7E, below 0xFF80, so none of them opens a
                // segment.
                for (unsigned n = rng() % 20; n > 0; n--) tad += le16(0x2121 + rng() % 0x5E5E);
                break;
            default:
                // The index goes from 0 to 11, so the table must hold at least twelve presets.
                tad += preset(presets()[rng() % 12].name);
            }
        }
        expect_round_trip(tad, "round " + std::to_string(round));
        // Stops at the first bad round, since each failure prints whole sources and there are 3000
        // rounds.
        if (HasFailure()) return;
    }
}

TEST(TadDump, ListingOfHello) {
    const std::string listing = listing_of(example_tad("hello.src"));
    // Each entry is searched for on its own, so their order is not checked. The offsets agree with
    // each other: text at 0xBC with 84 codes takes 168 bytes, 0xA8, which puts the next segment at
    // 0x164.
    for (const char* line : {
             "00000000  segment 0xFFE0 TS_INFO, 6 bytes, standard header  = SET TS_INFO\n",
             "          information: word 0 0x0000, word 1 0x0002, version 0x0121 (words 0 and 1: "
             "meaning not settled)\n",
             "          text block: view {0,0,0,0}, draw {0,0,0,0}, units -120 -120 (120 dpi), "
             "language 0x0021, background pattern 0\n",
             "          paper (attr 0x00, subid 0x00): single pages, binding left, length 1403, "
             "width 992, top 94, bottom 94, gutter 94, fore-edge 47 (coordinate units)\n",
             "          tab stops (11): 72 144 216 288 360 432 504 576 648 720 792\n",
             "          kinsoku, not at line end (attr 0x11, subid 0x09): multiple, method push to "
             "the next line\n"
             "          characters: ‘“（〔［｛〈《「『【\n",
             "000000bc  text, 84 codes\n",
             "          000000bc  "
             "　こんにちは。これはＴＲＯＮのＴＡＤ文書です。[PAR][TAB]日本語の文章は\n",
             "00000164  segment 0xFFE2 TS_TEXTEND, 0 bytes, standard header  = SET TS_TEXTEND\n",
         }) {
        EXPECT_NE(listing.find(line), std::string::npos) << line << "\n" << listing;
    }
}

TEST(TadDump, ListingOfOddities) {
    const std::string listing = listing_of(seg_header(0xFFE1, 10) + "abc");
    EXPECT_NE(
        listing.find("00000000  segment 0xFFE1 TS_TEXT, 10 bytes, standard header, only 3 present\n"
                     "          text block: cut short: declares 10 bytes, 3 present (3 bytes)\n"
                     "          body 00000000  61 62 63\n"),
        std::string::npos)
        << listing;
    // An odd length is said at its segment and counts as a problem; the next item starts at an odd
    // offset.
    const std::string odd =
        seg_header(0xFFB0, 3) + std::string("\x00\x00\x07", 3) + seg_header(0xFFE2, 0);
    // The header's 4 bytes and the body's 3 put the next segment at offset 7: no padding byte is
    // skipped after an odd body.
    EXPECT_NE(
        listing_of(odd).find(
            "          segment 0xFFB0 has an odd length (3): readers read whole 16-bit words\n"
            "00000007  segment 0xFFE2 TS_TEXTEND"),
        std::string::npos)
        << listing_of(odd);
    EXPECT_EQ(problems_of(odd), 1);
    EXPECT_EQ(listing_of("\x22\x24\x07"), "offset    item\n00000000  text, 1 code\n"
                                          "          00000000  あ\n00000002  odd byte 0x07\n");
    // The language specifier ends the run of text, so the code after it starts a new item at
    // offset 6. A code with no character to show appears as its number in brackets.
    EXPECT_EQ(listing_of(le16(0xA26D) + le16(0x000D) + le16(0xFE21) + le16(0x1234)),
              "offset    item\n"
              "00000000  text, 2 codes\n"
              "          00000000  ©[LIN]\n"
              "00000004  language specifier 0xFE21: plane 1 (0xFE21)\n"
              "00000006  text, 1 code\n"
              "          00000006  [0x1234]\n");
}

TEST(TadDump, TextOfHello) {
    // The whole output is compared, so anything written for a segment would fail. Tabs and line
    // ends come out as themselves here, not as the bracketed names of the listing.
    EXPECT_EQ(text_of(example_tad("hello.src")),
              "　こんにちは。これはＴＲＯＮのＴＡＤ文書です。\n"
              "\t日本語の文章は、漢字・ひらがな・カタカナで書きます。\n"
              "「吾輩は猫である。名前はまだ無い。」\n"
              "©２０２６　モーヴェルé\n");
}

// Each problem the check finds, and what it says about it.
TEST(TadDump, Problems) {
    struct Case {
        std::string tad;
        const char* says; // empty: nothing to report
    };
    const Case cases[] = {
        {"", "empty file: no TAD data\n"},
        {"\x41", "offset 0x00000000: odd byte count: a last byte that makes no word\n"},
        {seg_header(0xFFE1, 10) + "abc",
         "offset 0x00000000: segment 0xFFE1 declares 10 bytes, 3 present\n"},
        {"\xE1\xFF\x05", "offset 0x00000000: segment 0xFFE1 cut short in its header\n"},
        {seg_header(0xFFE1, 2) + "ab" + le16(0x2422), ""},
    };
    for (const Case& c : cases) {
        std::string said;
        const int n = problems_of(c.tad, &said);
        EXPECT_EQ(said, c.says) << to_hex(c.tad);
        // The expected count is derived from the message: 0 when it is empty, otherwise 1. An
        // input with two problems would not fit this table without a count of its own.
        EXPECT_EQ(n, *c.says == '\0' ? 0 : 1) << to_hex(c.tad);
    }
}
