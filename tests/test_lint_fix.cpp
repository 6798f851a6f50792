// --fix: each fixable fixture (tests/lint/fix/NAME.src) becomes NAME.good, byte for byte, which
// assembles without a message; what has no single right answer stays as it was; a second run
// changes nothing.
#include <gtest/gtest.h>

#include "lint/diff.h"
#include "lint/engine.h"
#include "lint/fix.h"
#include "src/stream.h"
#include "tests/lint_harness.h"
#include "tests/support/harness.h"

namespace {

// One fixture and what fixing it must yield. The number of repairs is checked apart from the text,
// so a fixer that reaches the right text but lists too many or too few repairs still fails.
struct FixCase {
    const char* name;
    int repairs;          // repairs made
    bool assembles_clean; // the result assembles without a message
};

class FixFixture : public testing::TestWithParam<FixCase> {};

TEST_P(FixFixture, BecomesItsGoodForm) {
    const FixCase c = GetParam();
    const std::string dir = std::string("tests/lint/fix/") + c.name;
    const std::string source = repo_file(dir + ".src");
    const std::string good = repo_file(dir + ".good");
    // With an empty source and an empty good form, a case that expects 0 repairs could pass
    // without testing anything.
    ASSERT_FALSE(source.empty());
    const morvel::lint::FixResult fixed = morvel::lint::fix_source(source, false);
    EXPECT_EQ(fixed.text, good);
    EXPECT_EQ(static_cast<int>(fixed.applied.size()), c.repairs);
    const Assembled result = assemble_text(fixed.text);
    const Assembled intended = assemble_text(good);
    // The text comparison above does not stop the test, so when it fails, this one still tells
    // whether the difference reaches the assembled bytes. Hex keeps binary output readable in a
    // failure message.
    EXPECT_EQ(to_hex(result.out), to_hex(intended.out));
    // The unconvertible fixture has this false: its text stays as it was, so no empty console is
    // asked of it.
    if (c.assembles_clean) {
        EXPECT_EQ(result.console, "");
    }
    // Running it again changes nothing.
    const morvel::lint::FixResult again = morvel::lint::fix_source(fixed.text, false);
    // Compared with the first result and not with the good form, so a wrong first repair does not
    // show up here as a second run that changes something.
    EXPECT_EQ(again.text, fixed.text);
    EXPECT_TRUE(again.applied.empty());
}

INSTANTIATE_TEST_SUITE_P(Lint, FixFixture,
                         testing::Values(FixCase{"rows", 7, true}, FixCase{"tabs", 3, true},
                                         FixCase{"auto", 3, true}, FixCase{"crlf", 2, true},
                                         FixCase{"nofinal", 2, true}, FixCase{"bom", 1, true},
                                         FixCase{"utf8", 1, true}, FixCase{"ambiguous", 0, true},
                                         FixCase{"unconvertible", 0, false}),
                         [](const testing::TestParamInfo<FixCase>& p) {
                             // The fixture's name becomes the end of the test's name. GoogleTest
                             // takes letters, digits and underscores there and wants each name
                             // once, so a fixture name with a hyphen would have to be converted
                             // here.
                             return std::string(p.param.name);
                         });

// A mark repeated at the start goes at once: a second run finds nothing to do (found by
// fuzz_lint, kept in fuzz/regressions/fuzz_lint/).
TEST(LintFix, RepeatedByteOrderMarksGoAtOnce) {
    const std::string mark = "\xEF\xBB\xBF";
    const std::string body = "BEGIN TAD\nEND TAD\n";
    // One mark is the plain case. With two or three, a fixer that took one mark per run would
    // leave 3 or 6 bytes in front of the body, and the second run would find another repair.
    for (int marks = 1; marks <= 3; marks++) {
        std::string source;
        for (int i = 0; i < marks; i++) source += mark;
        source += body;
        const morvel::lint::FixResult fixed = morvel::lint::fix_source(source, false);
        EXPECT_EQ(fixed.text, body) << marks;
        const morvel::lint::FixResult again = morvel::lint::fix_source(fixed.text, false);
        EXPECT_EQ(again.text, fixed.text) << marks;
        EXPECT_TRUE(again.applied.empty()) << marks;
    }
}

TEST(LintFix, WhatIsLeftIsStillReported) {
    // The ambiguous row stays and is reported; so does the row that needs a longer move.
    const std::vector<Found> ambiguous =
        not_notes(lint_text(repo_file("tests/lint/fix/ambiguous.good")).found);
    // The size is asserted, not expected, because the next line reads element 0.
    ASSERT_EQ(ambiguous.size(), 1u);
    EXPECT_NE(ambiguous[0].message.find("--fix leaves it"), std::string::npos);
    const std::vector<Found> rows =
        not_notes(lint_text(repo_file("tests/lint/fix/rows.good")).found);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].line, 12);
}

TEST(LintFix, UnconvertibleCharacterIsNamedAndTheFileLeft) {
    const std::string source = repo_file("tests/lint/fix/unconvertible.src");
    const morvel::lint::FixResult fixed = morvel::lint::fix_source(source, false);
    // One character that cannot be converted holds back the whole file: the text comes back byte
    // for byte, not converted in part.
    EXPECT_EQ(fixed.text, source);
    ASSERT_EQ(fixed.refused.size(), 1u);
    EXPECT_EQ(fixed.refused[0].at.line, 2);
    EXPECT_EQ(fixed.refused[0].at.col, 7); // ① after the two characters of まる
    // U+2460 is the code point of ①.
    EXPECT_NE(fixed.refused[0].message.find("U+2460"), std::string::npos);
}

TEST(LintFix, RepairsAreReportedWhereTheyAre) {
    const morvel::lint::FixResult fixed =
        morvel::lint::fix_source(repo_file("tests/lint/fix/auto.src"), false);
    ASSERT_EQ(fixed.applied.size(), 3u);
    EXPECT_EQ(fixed.applied[0].rule, morvel::lint::Rule::column);
    EXPECT_EQ(fixed.applied[0].at.line, 4);
    EXPECT_EQ(fixed.applied[1].rule, morvel::lint::Rule::length);
    EXPECT_EQ(fixed.applied[1].at.line, 3);
    // 34 is the position where a header's value starts, so the repair points at the value and not
    // at the keyword LEN:.
    EXPECT_EQ(fixed.applied[1].at.col, 34);
    // The blank before the 6 keeps a number such as 16 from matching.
    EXPECT_NE(fixed.applied[1].what.find(" 6"), std::string::npos);
}

TEST(LintFix, DiffShowsTheSameRepairs) {
    const std::string source = repo_file("tests/lint/fix/crlf.src");
    const morvel::lint::FixResult fixed = morvel::lint::fix_source(source, false);
    const std::string diff = morvel::lint::unified_diff("crlf.src", source, fixed.text);
    EXPECT_EQ(diff, "--- crlf.src\n"
                    "+++ crlf.src\n"
                    "@@ -1,7 +1,7 @@\n"
                    " BEGIN SEGMENT\r\n"
                    " ID:                              0x80\r\n"
                    "-LEN:                             AUTO\r\n"
                    "-         DBYTE    width          640\r\n"
                    "+LEN:                             2\r\n"
                    "+        DBYTE     width          640\r\n"
                    " END SEGMENT\r\n"
                    // What follows the Ctrl-Z is context, unchanged.
                    " \x1A       DBYTE      junk           1\r\n"
                    " \xFF" +
                        std::string(1, '\0') + "\n\\ No newline at end of file\n");
    EXPECT_EQ(morvel::lint::unified_diff("x", source, source), "");
}

TEST(LintFix, DiffHunksAndMissingLastLineFeed) {
    std::string before, after;
    for (int i = 1; i <= 20; i++) {
        before += "line " + std::to_string(i) + "\n";
        after += (i == 2 || i == 15 ? "LINE " : "line ") + std::to_string(i) + "\n";
    }
    // Neither last line has a line feed, so the removed and the added line each need their own
    // marker in the diff.
    before += "end";
    after += "END";
    const std::string diff = morvel::lint::unified_diff("f", before, after);
    EXPECT_EQ(diff, "--- f\n+++ f\n"
                    "@@ -1,5 +1,5 @@\n line 1\n-line 2\n+LINE 2\n line 3\n line 4\n line 5\n"
                    "@@ -12,10 +12,10 @@\n line 12\n line 13\n line 14\n-line 15\n+LINE 15\n"
                    " line 16\n line 17\n line 18\n line 19\n line 20\n"
                    "-end\n\\ No newline at end of file\n+END\n\\ No newline at end of file\n");
}

} // namespace

// --rule and --no-rule limit the repairs too: a repair is made only for a selected code.
TEST(LintFix, TheSelectionLimitsTheRepairs) {
    using morvel::lint::Code;
    using morvel::lint::Rule;
    using morvel::lint::RuleSet;
    const std::string rows = repo_file("tests/lint/fix/rows.src");
    const std::string tabs = repo_file("tests/lint/fix/tabs.src");
    ASSERT_TRUE(morvel::lint::fix_source(rows, false).changed());
    ASSERT_TRUE(morvel::lint::fix_source(tabs, false).changed());
    RuleSet no_column = RuleSet::all();
    no_column.remove(Rule::column);
    EXPECT_EQ(morvel::lint::fix_source(rows, false, no_column).text, rows);
    RuleSet only_tabs = RuleSet::none();
    only_tabs.add(Code::ML011);
    const morvel::lint::FixResult fixed = morvel::lint::fix_source(tabs, false, only_tabs);
    EXPECT_TRUE(fixed.changed());
    for (const morvel::lint::Repair& r : fixed.applied) EXPECT_EQ(r.rule, Rule::tab);
    EXPECT_EQ(morvel::lint::fix_source(tabs, false, RuleSet::none()).text, tabs);
}

namespace {

using morvel::lint::Code;
using morvel::lint::Rule;
using morvel::lint::RuleSet;

RuleSet without(Rule r) {
    RuleSet s = RuleSet::all();
    s.remove(r);
    return s;
}

RuleSet only(std::initializer_list<Code> codes) {
    RuleSet s = RuleSet::none();
    for (Code c : codes) s.add(c);
    return s;
}

// The value of the first LEN: row of a source.
std::string len_value(const std::string& text) {
    const std::size_t at = text.find("\nLEN:");
    if (at == std::string::npos) return "";
    const std::size_t end = text.find('\n', at + 1);
    std::string v = text.substr(at + 1 + 33, end - at - 1 - 33);
    while (!v.empty() && v.back() == ' ') v.pop_back();
    return v;
}

const std::string kFig = "BEGIN SEGMENT\n" + header("ID:", "TS_FIG");
// The DBYTE one column left is read as BYTE: 1 byte where realigned it writes 2.
const std::string kLeftDbyte = "       DBYTE      width          640\n";
const std::string kByte = row("BYTE", "depth", "1");

struct GuardCase {
    const char* name;
    std::string source;
    RuleSet rules;
    const char* len; // the LEN: value after --fix
    bool rows_fixed; // the off-column rows were repaired
    int withheld;    // repairs left out
};

class FixGuard : public testing::TestWithParam<GuardCase> {};

// A repair that changes what a segment holds brings no new message of morvel: LEN: is
// recounted, or the repair is left out and the finding says why.
TEST_P(FixGuard, NoNewMessageOfMorvel) {
    const GuardCase& c = GetParam();
    const Assembled before = assemble_text(c.source);
    const morvel::lint::FixResult fixed = morvel::lint::fix_source(c.source, false, c.rules);
    const Assembled after = assemble_text(fixed.text);
    // Repaired, it assembles without a message; left, with those it had.
    EXPECT_EQ(after.err_cnt, c.rows_fixed ? 0 : before.err_cnt) << after.console;
    EXPECT_EQ(len_value(fixed.text), c.len);
    EXPECT_EQ(fixed.text.find("\n       DBYTE") == std::string::npos &&
                  fixed.text.find("\n         DBYTE") == std::string::npos &&
                  fixed.text.find('\t') == std::string::npos,
              c.rows_fixed)
        << fixed.text;
    EXPECT_EQ(static_cast<int>(fixed.withheld.size()), c.withheld);
    // The edits are the same change as ranges of the source.
    EXPECT_EQ(morvel::lint::apply_repairs(c.source, fixed.edits), fixed.text);
    // --diff shows what --fix writes.
    const std::string diff = morvel::lint::unified_diff("g.src", c.source, fixed.text);
    if (c.rows_fixed && std::string(c.len) != len_value(c.source)) {
        EXPECT_NE(diff.find("+LEN:                             " + std::string(c.len) + "\n"),
                  std::string::npos)
            << diff;
    }
    EXPECT_EQ(diff.empty(), fixed.text == c.source);
    // What is left says why it is left.
    for (const morvel::lint::Withheld& w : fixed.withheld)
        EXPECT_NE(w.why.find("LEN: on line 3 "), std::string::npos) << w.why;
    // A second run finds nothing more to do.
    EXPECT_EQ(morvel::lint::fix_source(fixed.text, false, c.rules).text, fixed.text);
}

const std::string kReadme = kFig + header("LEN:", "2") + kLeftDbyte + kByte + "END SEGMENT\n";
const std::string kTabbed =
    kFig + header("LEN:", "1") + kByte + "\tDBYTE     width          640\n" + "END SEGMENT\n";
const std::string kTwo =
    kFig + header("LEN:", "4") + kLeftDbyte + kLeftDbyte + kByte + kByte + "END SEGMENT\n";
// LEN: at position 33 reads its last digit: 2, which holds until the row is realigned.
const std::string kLenOff =
    kFig + "LEN:                            12\n" + kLeftDbyte + kByte + "END SEGMENT\n";
// A LEN: that was wrong before stays: the repair brings no new message.
const std::string kWrong = kFig + header("LEN:", "7") + kLeftDbyte + kByte + "END SEGMENT\n";
// A LEN: that is no plain number cannot be recounted in place.
const std::string kHex = kFig + header("LEN:", "0x2") + kLeftDbyte + kByte + "END SEGMENT\n";

// A LEN: that reads 0 (no number) held while the segment was empty: morvel would print the
// count once the row writes (found by fuzz_lint).
const std::string kNoNumber =
    kFig + header("LEN:", "$") + "         DBYTE    width          640\n" + "END SEGMENT\n";
// LEN: AUTO of a segment that was empty: replaced by the count, or left with the row.
const std::string kAutoOfEmpty =
    kFig + header("LEN:", "AUTO") + "         DBYTE    width          640\n" + "END SEGMENT\n";

INSTANTIATE_TEST_SUITE_P(
    Lint, FixGuard,
    testing::Values(GuardCase{"readme", kReadme, RuleSet::all(), "3", true, 0},
                    GuardCase{"readme_no_length", kReadme, without(Rule::length), "2", false, 1},
                    GuardCase{"readme_only_column", kReadme, only({Code::ML020}), "2", false, 1},
                    GuardCase{"readme_column_and_count", kReadme, only({Code::ML020, Code::ML131}),
                              "3", true, 0},
                    GuardCase{"tab", kTabbed, RuleSet::all(), "3", true, 0},
                    GuardCase{"tab_no_length", kTabbed, without(Rule::length), "1", false, 1},
                    GuardCase{"two_rows", kTwo, RuleSet::all(), "6", true, 0},
                    GuardCase{"two_rows_no_length", kTwo, without(Rule::length), "4", false, 2},
                    GuardCase{"len_off_column", kLenOff, RuleSet::all(), "3", true, 0},
                    GuardCase{"hex_len", kHex, RuleSet::all(), "0x2", false, 1},
                    GuardCase{"no_number", kNoNumber, RuleSet::all(), "$", false, 1},
                    GuardCase{"auto_of_empty", kAutoOfEmpty, RuleSet::all(), "2", true, 0},
                    GuardCase{"auto_of_empty_no_length", kAutoOfEmpty, without(Rule::length),
                              "AUTO", false, 1}),
    [](const testing::TestParamInfo<GuardCase>& p) { return std::string(p.param.name); });

TEST(LintFix, ALengthWrongBeforeIsNotRecounted) {
    const morvel::lint::FixResult fixed = morvel::lint::fix_source(kWrong, false);
    EXPECT_EQ(len_value(fixed.text), "7");
    EXPECT_EQ(fixed.text.find("\n       DBYTE"), std::string::npos);
    EXPECT_TRUE(fixed.withheld.empty());
}

// The finding of a repair left out says so, and no longer promises it.
TEST(LintFix, AWithheldRepairIsReportedWithWhy) {
    const morvel::lint::FixResult fixed =
        morvel::lint::fix_source(kReadme, false, without(Rule::length));
    ASSERT_EQ(fixed.withheld.size(), 1u);
    EXPECT_EQ(fixed.withheld[0].line, 4);
    EXPECT_EQ(fixed.withheld[0].code, Code::ML020);
    morvel::MemoryInput in(fixed.text);
    morvel::lint::Options o;
    o.withheld = &fixed.withheld;
    struct Keep final : morvel::lint::Sink {
        void finding(const morvel::lint::Finding& f) override {
            if (f.code == Code::ML020) message = std::string(f.message);
        }
        std::string message;
    } keep;
    morvel::lint::lint(in, o, keep);
    EXPECT_NE(keep.message.find("--fix leaves it: with it repaired, the segment would hold 3 bytes "
                                "where LEN: on line 3 declares 2"),
              std::string::npos)
        << keep.message;
    EXPECT_EQ(keep.message.find("--fix realigns it"), std::string::npos);
}

// A repair after which its line draws another message of morvel is left, and says which.
TEST(LintFix, ARepairThatDrawsAnotherMessageIsLeft) {
    // ID: at position 2 is a data row that names no type; at position 1 its value names no
    // segment identifier.
    const std::string source = "BEGIN SEGMENT\n ID:                             QQQ\n" +
                               header("LEN:", "2") + row("DBYTE", "width", "640") + "END SEGMENT\n";
    const morvel::lint::FixResult fixed = morvel::lint::fix_source(source, false);
    EXPECT_EQ(fixed.text, source);
    ASSERT_EQ(fixed.withheld.size(), 1u);
    EXPECT_EQ(fixed.withheld[0].line, 2);
    EXPECT_EQ(fixed.withheld[0].code, Code::ML030);
    EXPECT_NE(fixed.withheld[0].why.find("line 2 would draw a message of morvel: the ID: value "
                                         "is no segment identifier symbol"),
              std::string::npos)
        << fixed.withheld[0].why;
    // Realigned, the same row with a symbol is repaired.
    std::string good = source;
    good.replace(good.find("QQQ"), 3, "TS_FIG");
    EXPECT_TRUE(morvel::lint::fix_source(good, false).withheld.empty());
    EXPECT_NE(morvel::lint::fix_source(good, false).text, good);
}

// A LEN: row that a realignment brings into the check is not recounted: its number was never
// checked, and may be right (found by fuzz_lint).
TEST(LintFix, ALengthRowTheRepairBringsIsLeft) {
    const std::string source = kFig + " LEN:                            6\n" +
                               row("DBYTE", "width", "640") + "END SEGMENT\n";
    const morvel::lint::FixResult fixed = morvel::lint::fix_source(source, false);
    EXPECT_EQ(fixed.text, source);
    ASSERT_EQ(fixed.withheld.size(), 1u);
    EXPECT_EQ(fixed.withheld[0].code, Code::ML030);
    EXPECT_NE(fixed.withheld[0].why.find("LEN: on line 3 declares 6, a LEN: that morvel did not "
                                         "check before"),
              std::string::npos)
        << fixed.withheld[0].why;
}

// Every fixture's edits, applied to its source, give what --fix writes.
TEST(LintFix, EditsAreRangesOfTheSource) {
    for (const char* name :
         {"rows", "tabs", "auto", "crlf", "nofinal", "bom", "utf8", "ambiguous", "unconvertible"}) {
        const std::string source = repo_file(std::string("tests/lint/fix/") + name + ".src");
        const morvel::lint::FixResult fixed = morvel::lint::fix_source(source, false);
        EXPECT_EQ(morvel::lint::apply_repairs(source, fixed.edits), fixed.text) << name;
        for (std::size_t i = 1; i < fixed.edits.size(); i++) {
            EXPECT_LE(fixed.edits[i - 1].offset + fixed.edits[i - 1].length, fixed.edits[i].offset)
                << name;
        }
    }
}

} // namespace
