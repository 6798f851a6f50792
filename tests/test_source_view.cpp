// The source view reads like a source: for a fixture of each kind of segment, the source taddump
// writes is the one written here by hand (short names, spellings, remarks), and it assembles
// back to the fixture. The spellings of values morvel reads its own way, the text lines, and the
// round trip over random and malformed streams as a property.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sstream>

#include "src/segsym.h"
#include "src/stream.h"
#include "src/writer.h"
#include "tad/decode.h"
#include "tad/views.h"
#include "tests/support/expect.h"
#include "tests/support/fixture.h"
#include "tests/support/harness.h"
#include "tests/support/oracle.h"
#include "tests/support/source_fixtures.h"

namespace {

// The source without the lines that only narrate the offsets (and the two naming the file).
std::string without_offsets(const std::string& source) {
    std::istringstream in(source);
    std::string line, out;
    while (std::getline(in, line)) {
        const bool offset = line.size() > 13 && line.compare(0, 3, "// ") == 0 &&
                            line.find_first_not_of("0123456789abcdef", 3) == 11 &&
                            line.compare(11, 2, "  ") == 0;
        if (offset || line.rfind("// test.tad", 0) == 0 || line.rfind("//      1-8", 0) == 0)
            continue;
        out += line + "\n";
    }
    return out;
}

// Number blocks that hold anything but application or image data, by the reason their comment
// gives.
std::vector<std::string> stray_arrays(const std::string& source) {
    std::vector<std::string> stray;
    std::istringstream in(source);
    std::string line, before;
    while (std::getline(in, line)) {
        if (line == "BEGIN ARRAY" && before.find("// application data") != 0 &&
            before.find("// image data") != 0)
            stray.push_back(before);
        before = line;
    }
    return stray;
}

TEST(SourceView, EveryKindOfSegmentReadsAsWrittenByHand) {
    for (const SourceFixture& f : source_fixtures()) {
        const std::string expected = source_fixture_text(f);
        const Assembled tad = assemble_text(expected);
        ASSERT_EQ(tad.console, "") << f.kind << ": the expected source itself\n" << expected;
        const std::string source = source_view(tad.out);
        EXPECT_EQ(without_offsets(source), expected) << f.kind;
        const Assembled back = assemble_text(source);
        EXPECT_EQ(back.console, "") << f.kind;
        EXPECT_EQ(to_hex(back.out), to_hex(tad.out)) << f.kind;
        if (f.well_formed) {
            EXPECT_EQ(stray_arrays(source), std::vector<std::string>{}) << f.kind;
        }
    }
}

// Every line of a source is read whole by morvel (at most 118 bytes before its line feed).
std::string long_line(const std::string& source) {
    std::istringstream in(source);
    std::string line;
    while (std::getline(in, line))
        if (line.size() > 118) return line;
    return "";
}

void expect_exact(const std::string& tad, const std::string& source, const std::string& what) {
    const Assembled back = assemble_text(source);
    EXPECT_EQ(back.console, "") << what << "\n" << source;
    EXPECT_EQ(to_hex(back.out), to_hex(tad)) << what << "\n" << source;
    EXPECT_EQ(long_line(source), "") << what;
}

std::string words(std::initializer_list<unsigned> w) {
    std::string s;
    for (unsigned x : w) s += le16(x);
    return s;
}

std::string seg(unsigned id, const std::string& body) {
    return le16(0xFF00 | id) + le16(static_cast<unsigned>(body.size())) + body;
}

std::string fusen(unsigned attr, unsigned subid) {
    return {static_cast<char>(attr), static_cast<char>(subid)};
}

// An image header without planes whose extension length is (high << 16) | low.
std::string image_with_extlen(unsigned low, unsigned high) {
    std::string body;
    for (unsigned i = 0; i < 30; i++) body += le16(i == 16 ? low : i == 17 ? high : 0);
    return seg(0xE5, body);
}

} // namespace

// Values that morvel reads its own way come out in the one spelling it reads back as their
// bytes, the value meant in the remark.
TEST(SourceView, SpellingsThatMorvelReadsBackExactly) {
    struct Case {
        const char* what;
        std::string tad;
        std::string row; // compact, as in the fixtures
    } cases[] = {
        {"a colour of all ones", seg(0xA2, fusen(0, 6) + words({0xFFFF, 0xFFFF})),
         "COLORVAL color -1 // 0xFFFFFFFF; mode 7; transparent"},
        {"a colour of 2^31", seg(0xA2, fusen(0, 6) + words({0x0000, 0x8000})),
         "COLORVAL color -2147483648 // 0x80000000; map index 0; transparent"},
        {"a colour just below 2^31", seg(0xA2, fusen(0, 6) + words({0xFFFF, 0x7FFF})),
         "COLORVAL color 0x7FFFFFFF // mode 7"},
        {"an unsigned 32-bit field of all ones", image_with_extlen(0xFFFF, 0xFFFF),
         "UQBYTE extlen -1 // 0xFFFFFFFF"},
        {"an unsigned 32-bit field of 2^31 - 1", image_with_extlen(0xFFFF, 0x7FFF),
         "UQBYTE extlen 2147483647"},
        {"a signed 32-bit field of -1",
         seg(0xE3, words({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFFFF, 0xFFFF})),
         "QBYTE ratio -1 // meaning not settled"},
        {"negative rectangle members",
         seg(0xE1, words({0x8000, 0xFFFF, 0, 1, 0, 0, 0, 0, 0xFF88, 0xFF88, 0x21, 0})),
         "RECT view {32768,65535,0,1} // {-32768,-1,0,1}"},
        {"negative point members", seg(0xB0, fusen(0, 6) + words({1, 1, 0xFFFF, 0xFFF6})),
         "POINT point {65535,65526} // {-1,-10}"},
        {"a signed word at its limit", seg(0xA0, fusen(0, 5) + words({0x8000, 0x7FFF, 0, 0})),
         "DBYTE top -32768"},
        {"an unsigned word at its limit", seg(0xA0, fusen(0, 0) + words({65535, 0, 0, 0, 0, 0})),
         "UDBYTE length 65535"},
        {"a text block starting in plane 2",
         seg(0xE1, words({0, 0, 0, 0, 0, 0, 0, 0, 0xFF88, 0xFF88, 0xFE22, 0})),
         "UDBYTE lang 0xFE22 // plane 2"},
        {"units at their limit",
         seg(0xE1, words({0, 0, 0, 0, 0, 0, 0, 0, 0x8000, 0x7FFF, 0x21, 0})),
         "UNITS hunit -32768 // 32768 dpi"},
    };
    for (const Case& c : cases) {
        const std::string source = source_view(c.tad);
        EXPECT_NE(source.find(expand_rows(c.row)), std::string::npos) << c.what << "\n" << source;
        expect_exact(c.tad, source, c.what);
    }
}

// In text, the codes that are mistakes by their mnemonic are hexadecimal words; JAP, JPX and ENG
// stand only as the last word of a language specifier.
TEST(SourceView, TextCodesAndLines) {
    const std::string tad = seg(0xE1, words({0, 0, 0, 0, 0, 0, 0, 0, 0xFF88, 0xFF88, 0x21, 0})) +
                            words({0x0000, 0x0020, 0x0021, 0x0022, 0x0080, 0x000A}) +
                            words({0xFEFE, 0x0021, 0xFEFE, 0x0022, 0xFEFE, 0x0080, 0x000D});
    const std::string source = source_view(tad);
    EXPECT_NE(source.find("\n0x0000 0x0020 0x0021 0x0022 0x0080 PAR\n"), std::string::npos)
        << source;
    EXPECT_NE(source.find("\n0xFEFE JAP 0xFEFE JPX 0xFEFE ENG LIN\n"), std::string::npos) << source;
    expect_exact(tad, source, "codes");

    // A paragraph longer than a line is broken at a character boundary, and only there.
    std::string para;
    for (int i = 0; i < 200; i++) para += le16(i % 3 == 0 ? 0x2422 : 0x1234); // あ, a token
    const std::string long_source = source_view(para + le16(0x000A));
    expect_exact(para + le16(0x000A), long_source, "a long paragraph");
    // 67 characters of 2 bytes and 133 tokens of 7 with their blank, then PAR: 1069 bytes, so
    // ten lines, each but the last filled to within a token of the limit.
    std::vector<std::string> lines;
    std::istringstream in(long_source);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("0x", 0) == 0 || line.rfind("\x82\xA0", 0) == 0) lines.push_back(line);
    ASSERT_EQ(lines.size(), 10u) << long_source;
    for (std::size_t i = 0; i + 1 < lines.size(); i++) EXPECT_GT(lines[i].size(), 110u) << i;
}

// Random bodies for every kind the walker decodes (random fields, counts that may not fit, extra
// bytes, overlays with random nested streams), whole and read in pieces: the source assembles to
// exactly the bytes, with no line morvel would cut.
TEST(SourceView, RandomBodiesOfEveryKindRoundTrip) {
    std::mt19937 engine(26);
    auto rng = [&engine] { return static_cast<unsigned>(engine()); };
    std::vector<std::pair<unsigned, int>> kinds;
    using morvel::tad::kAnySub;
    using morvel::tad::kNoFusen;
#define MORVEL_TEST_KIND(symbol, sub, name, fn) kinds.emplace_back(morvel::seg_id::symbol, sub);
    MORVEL_TAD_KINDS(MORVEL_TEST_KIND)
#undef MORVEL_TEST_KIND
    auto body_of = [&](unsigned id, int sub, bool nested) {
        std::string body;
        if (sub != kNoFusen)
            body += fusen(rng() & 0xFF, sub >= 0 ? static_cast<unsigned>(sub) : rng() & 0xFF);
        const unsigned n = rng() % 3 == 0 ? rng() % 90 : rng() % 24;
        for (unsigned k = 0; k < n; k++) {
            // Small numbers often, so that counts fit the body.
            body += static_cast<char>(rng() % 2 == 0 ? rng() % 4 : rng());
        }
        if (!nested && id == 0xA0 && sub == 3) {
            for (int k = static_cast<int>(rng() % 4); k > 0; k--) {
                const auto& [nid, nsub] = kinds[rng() % kinds.size()];
                std::string inner;
                if (nsub != kNoFusen)
                    inner += fusen(0, nsub >= 0 ? static_cast<unsigned>(nsub) : 0);
                for (unsigned b = rng() % 20; b > 0; b--) inner += static_cast<char>(rng() % 3);
                body += seg(nid, inner) + words({0x2422, 0x000A});
            }
        }
        return body;
    };
    for (int round = 0; round < 3000; round++) {
        std::string tad;
        for (int i = static_cast<int>(rng() % 5) + 1; i > 0; i--) {
            const auto& [id, sub] = kinds[rng() % kinds.size()];
            const std::string body = body_of(id, sub, false);
            std::string whole = seg(id, body);
            if (rng() % 8 == 0) whole.resize(4 + body.size() / 2); // a body cut short
            tad += whole;
        }
        if (rng() % 10 == 0) tad += static_cast<char>(rng());
        for (std::size_t limit : {morvel::tad::kBodyLimit, std::size_t{16}}) {
            morvel::StringOutput out;
            morvel::Writer w(out);
            morvel::MemoryInput in(tad);
            morvel::tad::WalkOptions walk;
            walk.body_limit = limit;
            morvel::dump::source(in, "test.tad", w, walk);
            w.flush();
            expect_exact(tad, out.bytes, "round " + std::to_string(round));
        }
        if (HasFailure()) return;
    }
}

// The golden cases' outputs and every example: their sources assemble back to the same bytes.
TEST(SourceView, GoldenCasesAndExamplesRoundTrip) {
    int cases = 0;
    for (const auto& entry : std::filesystem::directory_iterator(repo_path("tests/cases"))) {
        if (entry.path().extension() != ".tad") continue;
        const std::string tad = read_file(entry.path().string());
        expect_exact(tad, source_view(tad), entry.path().filename().string());
        cases++;
    }
    EXPECT_GT(cases, 10);
    for (const char* name : {"hello.src", "segments.src", "mistakes.src"}) {
        const std::string tad = assemble_text(repo_file(std::string("examples/") + name)).out;
        ASSERT_FALSE(tad.empty()) << name;
        expect_exact(tad, source_view(tad), name);
    }
}
