// --fix: each fixable fixture (tests/lint/fix/NAME.src) becomes NAME.good, byte for byte, which
// assembles without a message; what has no single right answer stays as it was; a second run
// changes nothing.
#include <gtest/gtest.h>

#include "lint/diff.h"
#include "lint/fix.h"
#include "tests/lint_harness.h"
#include "tests/support/harness.h"

namespace {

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
    ASSERT_FALSE(source.empty());
    const morvel::lint::FixResult fixed = morvel::lint::fix_source(source, false);
    EXPECT_EQ(fixed.text, good);
    EXPECT_EQ(static_cast<int>(fixed.applied.size()), c.repairs);
    const Assembled result = assemble_text(fixed.text);
    const Assembled intended = assemble_text(good);
    EXPECT_EQ(to_hex(result.out), to_hex(intended.out));
    if (c.assembles_clean) {
        EXPECT_EQ(result.console, "");
    }
    // Running it again changes nothing.
    const morvel::lint::FixResult again = morvel::lint::fix_source(fixed.text, false);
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
                             return std::string(p.param.name);
                         });

// A mark repeated at the start goes at once: a second run finds nothing to do (found by
// fuzz_lint, kept in fuzz/regressions/fuzz_lint/).
TEST(LintFix, RepeatedByteOrderMarksGoAtOnce) {
    const std::string mark = "\xEF\xBB\xBF";
    const std::string body = "BEGIN TAD\nEND TAD\n";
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
    EXPECT_EQ(fixed.text, source);
    ASSERT_EQ(fixed.refused.size(), 1u);
    EXPECT_EQ(fixed.refused[0].at.line, 2);
    EXPECT_EQ(fixed.refused[0].at.col, 7); // ① after the two characters of まる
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
    EXPECT_EQ(fixed.applied[1].at.col, 34);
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
