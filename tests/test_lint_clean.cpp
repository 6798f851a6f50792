// No false alarms: the examples (but the one made of mistakes), the documentation's examples and
// every source that taddump --source writes draw no finding but [reader] notes and the
// [document] notes of bytes past a layout, except the
// warnings about the silent conversions that an example shows on purpose; and the listing
// accounts for every byte they write.
#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <sstream>

#include "lint/printer.h"
#include "src/revf.h"
#include "src/stream.h"
#include "src/writer.h"
#include "tests/lint_harness.h"
#include "tests/support/doc_examples.h"
#include "tests/support/harness.h"
#include "tests/support/oracle.h"
#include "tests/support/source_fixtures.h"

namespace {

// Gives "" when there are no findings, so tests compare with "" and a failure prints the unwanted
// findings themselves.
std::string describe(const std::vector<Found>& found) {
    std::string s;
    for (const Found& f : found) s += f.key() + ": " + f.message + "\n";
    return s;
}

// The examples that show a silent conversion on purpose, each known by a line of its source,
// and the findings ("LINE COL RULE SEVERITY" each) that they draw for it.
struct Shown {
    const char* line;
    std::vector<std::string> findings;
};
const Shown kShown[] = {
    {"        CHAR      cut            300", {"2 34 value warning"}},
    {"        DBYTE     octal          010",
     {"2 34 value warning", "3 34 value warning", "4 34 value warning"}},
    {"        RECT      short          {5}", {"5 34 value warning"}},
    {"        BYTE      other          XOR", {"4 34 value warning"}},
    {"SET TT\nset ts_textend", {"2 5 preset warning", "3 1 document warning"}},
    {"SET TT\n", {"2 5 preset warning"}},
    // A figure start too short for its layout, shown as what taddump makes of it.
    {"LEN:                             8\n        RECT      frame", {"6 1 document warning"}},
    // Segments that show how rows make a header and a fusen word, with fewer bytes than the
    // layouts of their identifiers hold.
    {"LEN:                             6\n        DBYTE     width          640",
     {"1 1 document warning"}},
    {"LEN:                             4\nSUBID:                           1",
     {"1 1 document warning"}},
};

// The findings an example is expected to draw (none but for the ones above).
std::vector<std::string> shown_in(const std::string& source) {
    for (const Shown& s : kShown)
        if (source.find(s.line) != std::string::npos) return s.findings;
    return {};
}

std::vector<std::string> keys_of(const std::vector<Found>& found) {
    std::vector<std::string> k;
    for (const Found& f : found) k.push_back(f.key());
    return k;
}

// The bytes a listing shows, in order: the hexadecimal pairs of every row.
std::string listed_bytes(const std::string& listing, std::string* problem) {
    std::string bytes;
    std::istringstream in(listing);
    std::string row;
    unsigned long long expected_offset = 0;
    while (std::getline(in, row)) {
        // A row holds the line number in 6 places, two spaces, the offset in 8 hexadecimal digits,
        // two more spaces, and from position 18 a field of 47 characters: 16 pairs with 15 spaces
        // between them.
        if (row.size() < 18 || row.compare(6, 2, "  ") != 0) {
            *problem = "row not in the listing's form: " + row;
            return bytes;
        }
        const unsigned long long offset = std::stoull(row.substr(8, 8), nullptr, 16);
        // A wrong offset is noted but reading goes on, so the bytes can still be compared; with
        // several wrong rows the last one is reported.
        if (offset != expected_offset) *problem = "offset out of step: " + row;
        const std::string hex = row.substr(18, 47);
        for (std::size_t i = 0; i + 1 < hex.size(); i += 3) {
            // A blank where a pair should begin is the padding of a short row.
            if (hex[i] == ' ') break;
            bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
        }
        // Counts the pairs from the last digit: 10 bytes end at index 28, and (28 + 2) / 3 = 10.
        expected_offset = offset + (hex.find_last_not_of(' ') + 2) / 3;
        // A row without bytes writes nothing, so the row after it must show the same offset.
        if (hex.find_first_not_of(' ') == std::string::npos) expected_offset = offset;
    }
    return bytes;
}

// Checks the listing against what the assembler really writes for the same source, both as
// hexadecimal so that a difference can be read.
void expect_listing_complete(const std::string& source, const std::string& where) {
    const LintRun run = lint_text(source, false, true);
    std::string problem;
    EXPECT_EQ(to_hex(listed_bytes(run.listing, &problem)), to_hex(assemble_text(source).out))
        << where;
    EXPECT_EQ(problem, "") << where;
}

TEST(LintClean, Examples) {
    for (const char* name : {"examples/hello.src", "examples/segments.src"}) {
        const std::string source = repo_file(name);
        ASSERT_FALSE(source.empty()) << name;
        const LintRun run = lint_text(source);
        EXPECT_EQ(keys_of(not_notes(run.found)), shown_in(source))
            << name << "\n"
            << describe(not_notes(run.found));
        expect_listing_complete(source, name);
    }
}

// The shared reader of the examples is checked by Documentation.EveryExampleAssemblesAsShown,
// which fails when a section holds none.
TEST(LintClean, DocumentationExamples) {
    for (const char* page : {"README.md", "docs/source-format.md"}) {
        for (const DocExample& doc : doc_examples(page)) {
            struct {
                std::string where, source;
                bool has_console;
            } e{std::string(page) + ":" + std::to_string(doc.line), sjis_of_utf8(doc.source),
                doc.has_console};
            const std::vector<Found> found = not_notes(lint_text(e.source).found);
            expect_listing_complete(e.source, e.where);
            if (e.has_console) {
                // It shows morvel's messages: each is an error finding on the message's line.
                const Assembled assembled = assemble_text(e.source);
                std::vector<std::int64_t> morvel_lines, error_lines;
                const std::regex message("(err|auto) ([0-9]{5}):");
                for (auto m = std::sregex_iterator(assembled.console.begin(),
                                                   assembled.console.end(), message);
                     m != std::sregex_iterator(); ++m)
                    morvel_lines.push_back(std::stoll((*m)[2]));
                for (const Found& f : found)
                    if (f.severity == "error") error_lines.push_back(f.line);
                EXPECT_FALSE(morvel_lines.empty()) << e.where;
                EXPECT_EQ(error_lines, morvel_lines) << e.where << "\n" << describe(found);
                continue;
            }
            if (e.source.find("65535") != std::string::npos &&
                e.source.find("END SEGMENT") == std::string::npos) {
                // The header of a long segment, shown alone: a segment that never ends.
                EXPECT_EQ(describe(found),
                          "1 1 structure warning: the segment begun here never ends (no END "
                          "SEGMENT)\n"
                          "3 34 length warning: LEN: declares 65535 bytes and the segment holds 0 "
                          "up to the end of the file; morvel never checks it, since the segment "
                          "is not closed\n")
                    << e.where;
                continue;
            }
            EXPECT_EQ(keys_of(found), shown_in(e.source)) << e.where << "\n" << describe(found);
        }
    }
}

// The findings on a source that taddump wrote, but the [document] findings at the places where
// it marked the stream: a body that does not fit its layout at a segment written with the
// remark "malformed", a block never closed at the SET or segment of its TS_TEXT or TS_FIG, an
// end out of order at the SET or segment of a TS_TEXTEND or TS_FIGEND.
std::string unmarked(const std::string& back, const std::vector<Found>& found) {
    std::vector<std::string> lines;
    std::istringstream in(back);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    // The lines of the segment that starts at line n (1-based): a SET line, or BEGIN SEGMENT up
    // to its END SEGMENT, with the comment taddump writes before it.
    auto segment = [&](std::int64_t n) {
        std::string s;
        if (n < 2 || n > static_cast<std::int64_t>(lines.size())) return s;
        const auto at = static_cast<std::size_t>(n - 1);
        s = lines[at - 1] + "\n" + lines[at] + "\n";
        if (lines[at].rfind("SET ", 0) == 0) return s;
        if (lines[at] != "BEGIN SEGMENT") return std::string();
        for (std::size_t i = at + 1; i < lines.size() && lines[i] != "END SEGMENT"; i++)
            s += lines[i] + "\n";
        return s;
    };
    std::string left;
    for (const Found& f : not_notes(found)) {
        const std::string s = f.rule == "document" ? segment(f.line) : std::string();
        bool marked = false;
        if (f.code == "ML315") {
            marked = s.find("// malformed") != std::string::npos;
        } else if (f.code == "ML312") {
            marked =
                s.find("TS_TEXT") != std::string::npos || s.find("TS_FIG") != std::string::npos;
        } else if (f.code == "ML313" || f.code == "ML314") {
            marked = s.find("END") != std::string::npos && s.find("TS_") != std::string::npos;
        }
        if (!marked) left += f.key() + " " + f.code + ": " + f.message + "\n";
    }
    return left;
}

TEST(LintClean, TaddumpSourcesOfTheExamples) {
    std::vector<std::string> sources = {repo_file("examples/hello.src"),
                                        repo_file("examples/segments.src"),
                                        repo_file("examples/mistakes.src")};
    for (const char* page : {"README.md", "docs/source-format.md"}) {
        for (const DocExample& e : doc_examples(page)) sources.push_back(sjis_of_utf8(e.source));
    }
    for (const std::string& s : sources) {
        const std::string tad = assemble_text(s).out;
        const std::string back = source_view(tad);
        EXPECT_EQ(unmarked(back, lint_text(back).found), "") << back;
    }
}

// The sources taddump writes for a well-formed stream of every kind of segment (typed rows,
// remarks, the spellings morvel reads back exactly, text blocks in segments) are clean: not even
// a [document] note.
TEST(LintClean, TaddumpSourcesOfEveryKindOfSegment) {
    for (const SourceFixture& f : source_fixtures()) {
        const std::string tad = assemble_text(source_fixture_text(f)).out;
        ASSERT_FALSE(tad.empty()) << f.kind;
        const std::string back = source_view(tad);
        const std::vector<Found> found = lint_text(back).found;
        EXPECT_EQ(describe(not_notes(found)), "") << f.kind << "\n" << back;
        for (const Found& d : found)
            EXPECT_NE(d.rule, "document") << f.kind << ": " << d.key() << ": " << d.message;
    }
}

// Random TAD streams made of what TAD holds: segments of any identifier and length (odd ones
// too), presets, runs of character codes of every kind, and an odd last byte.
std::string random_stream(std::mt19937& rng) {
    auto next = [&] { return static_cast<unsigned>(rng()); };
    std::string tad;
    // Writes a 16-bit word with its low byte first.
    auto word = [&](unsigned w) {
        tad += static_cast<char>(w & 0xFF);
        tad += static_cast<char>(w >> 8);
    };
    const int items = static_cast<int>(next() % 12) + 1;
    for (int i = 0; i < items; i++) {
        switch (next() % 4) {
        case 0: { // a segment
            // Runs from 0x80 to 0xFE; 0xFF is left out, so no segment starts with the word 0xFFFF,
            // which the character runs use.
            const unsigned id = 0x80 + next() % 0x7F;
            // About one segment in eight is long, 65535 to 65634 bytes, which straddles the point
            // where the length needs its long form; the others have 0 to 59 bytes.
            const unsigned len = next() % 8 == 0 ? 65535 + next() % 100 : next() % 60;
            word(0xFF00 | id);
            // From 65535 on, the length word is 0xFFFF and the real length follows in two words,
            // low one first: 65600 is written as FFFF, 0040, 0001. 65535 itself needs this form,
            // since its plain word would be the mark.
            if (len >= 65535) {
                word(0xFFFF);
                word(len & 0xFFFF);
                word(len >> 16);
            } else {
                word(len);
            }
            // An odd length is not padded, so the words after it start at an odd offset.
            for (unsigned k = 0; k < len; k++) tad += static_cast<char>(next());
            break;
        }
        case 1: { // a preset
            const morvel::Preset& p = morvel::kPresets[next() % std::size(morvel::kPresets)];
            tad.append(reinterpret_cast<const char*>(p.form), p.size);
            break;
        }
        // Takes two of the four draws, so about half of the items are runs of 0 to 39 codes.
        default: { // character codes: JIS characters, controls, references, anything else
            const int n = static_cast<int>(next() % 40);
            for (int k = 0; k < n; k++) {
                unsigned c;
                switch (next() % 5) {
                case 0:
                    // Both bytes lie in 0x21 to 0x7E, the 94 by 94 grid of JIS characters.
                    c = (0x21 + next() % 94) << 8 | (0x21 + next() % 94);
                    break;
                case 1:
                    c = next() % 0x100;
                    break;
                case 2:
                    c = 0xA200 + next() % 0xA00;
                    break;
                case 3:
                    c = next() % 2 == 0 ? 0xFFFF : 0xFE00 + next() % 0x100;
                    break;
                default:
                    // Stops at 0xFF7F, just below 0xFF80, the lowest word that begins a segment
                    // above.
                    c = next() % 0xFF80;
                    break;
                }
                word(c);
            }
            break;
        }
        }
    }
    if (next() % 4 == 0) tad += static_cast<char>(next());
    return tad;
}

TEST(LintClean, TaddumpSourcesOfRandomStreams) {
    std::mt19937 rng(20260);
    int documents = 0; // streams whose sources draw [document] findings
    for (int i = 0; i < 400; i++) {
        const std::string tad = i % 4 == 0 ? [&] {
            std::string junk(static_cast<std::size_t>(rng() % 300), '\0');
            for (char& c : junk) c = static_cast<char>(rng());
            return junk;
        }()
                                           : random_stream(rng);
        const std::string back = source_view(tad);
        const LintRun run = lint_text(back);
        ASSERT_EQ(unmarked(back, run.found), "") << "stream " << i << "\n" << back;
        for (const Found& f : not_notes(run.found)) {
            if (f.rule == "document") {
                documents++;
                break;
            }
        }
        std::string problem;
        ASSERT_EQ(to_hex(listed_bytes(lint_text(back, false, true).listing, &problem)),
                  to_hex(tad));
        ASSERT_EQ(problem, "");
    }
    EXPECT_GT(documents, 20); // the streams are malformed often enough to test the rule
}

} // namespace

namespace {

// The fenced block that follows `after` in text.
std::string block_after(const std::string& text, const std::string& after) {
    std::size_t at = text.find(after);
    if (at == std::string::npos) return "";
    // Only a bare fence ends in a line break right after the backquotes; the 4 added below steps
    // over both. If the closing fence is missing, the block runs to the end of the text.
    at = text.find("```\n", at);
    if (at == std::string::npos) return "";
    at += 4;
    return text.substr(at, text.find("```", at) - at);
}

} // namespace

// The README's example of morvel-lint is what it prints.
TEST(LintClean, ReadmeExampleIsTrue) {
    const std::string readme = repo_file("README.md");
    const std::string source = block_after(readme, "For this\nsource");
    std::string shown = block_after(readme, "it reports");
    ASSERT_NE(source, "");
    const std::string prompt = "$ morvel-lint doc.src\n";
    ASSERT_EQ(shown.rfind(prompt, 0), 0u);
    shown.erase(0, prompt.size());
    morvel::StringOutput printed;
    morvel::Writer out(printed);
    morvel::lint::Printer printer(out, "doc.src");
    const std::string sjis = sjis_of_utf8(source);
    morvel::MemoryInput in(sjis);
    morvel::lint::Options options;
    options.utf8_console = true;
    morvel::lint::lint(in, options, printer);
    out.flush();
    EXPECT_EQ(printed.bytes, shown);
    EXPECT_EQ(assemble_text(sjis).err_cnt, 1);
}
