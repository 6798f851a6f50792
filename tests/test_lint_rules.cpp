// Each rule finds its fixture's cases at the right line and column: tests/lint/RULE.src against
// the table tests/lint/RULE.expect beside it.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/lint_harness.h"

namespace {

std::vector<std::string> keys(const std::vector<Found>& found) {
    std::vector<std::string> k;
    for (const Found& f : found) k.push_back(f.key());
    std::sort(k.begin(), k.end());
    return k;
}

class Fixture : public testing::TestWithParam<const char*> {};

TEST_P(Fixture, FindsWhatItsTableSays) {
    const std::string name = GetParam();
    const LintRun run = lint_text(repo_file("tests/lint/" + name + ".src"));
    std::vector<std::string> expected = expect_table("tests/lint/" + name + ".expect");
    std::sort(expected.begin(), expected.end());
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(keys(run.found), expected);
    for (const Found& f : run.found) {
        EXPECT_FALSE(f.message.empty());
        EXPECT_EQ(f.message.find('\n'), std::string::npos) << f.message;
    }
    // With CR LF line ends the findings are the same, at the same lines and columns.
    std::string crlf;
    for (char c : repo_file("tests/lint/" + name + ".src")) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    EXPECT_EQ(keys(lint_text(crlf).found), expected) << "CR LF";
}

INSTANTIATE_TEST_SUITE_P(Lint, Fixture,
                         testing::Values("bom", "column", "keyword", "length", "long-line",
                                         "reader", "structure", "tab", "text", "utf8"),
                         [](const testing::TestParamInfo<const char*>& p) {
                             std::string n = p.param;
                             std::replace(n.begin(), n.end(), '-', '_');
                             return n;
                         });

// Every message of morvel becomes one finding of severity error, on the file's own line.
TEST(Lint, EveryMessageOfMorvelIsAnError) {
    const LintRun run = lint_text(repo_file("examples/mistakes.src"));
    int errors = 0;
    for (const Found& f : run.found) errors += f.severity == "error";
    EXPECT_EQ(errors, 8); // morvel prints 8 messages for it
    EXPECT_EQ(run.summary.errors, 8);
}

// What the messages say: what morvel does with the line, and what was meant.
TEST(Lint, MessagesSayWhatMorvelDoesAndWhatWasMeant) {
    struct Case {
        const char* fixture;
        std::int64_t line;
        const char* says;
    };
    const Case cases[] = {
        {"column", 4,
         "DBYTE starts at position 8; types start at position 9, so this row is "
         "read as BYTE (it writes 80; realigned, 80 02)"},
        {"column", 7,
         "the value starts at position 33; values start at position 34, so the value "
         "column reads '40'"},
        {"keyword", 1, "BEGIN SEGMNT is no directive; did you mean BEGIN SEGMENT?"},
        {"keyword", 3, "did you mean TS_TEXT?"},
        {"keyword", 20, "did you mean PAR?"},
        {"long-line", 4,
         "reads this line as 2 lines (characters 1-119, 120-130); morvel's line "
         "numbers after it are 1 higher"},
        {"long-line", 7, "(morvel reports it as line 9)"},
        {"length", 8, "LEN: AUTO: the segment holds 6 bytes"},
        {"text", 4, "Paris is read as the mnemonic PAR: the rest, is, is dropped"},
    };
    for (const Case& c : cases) {
        const LintRun run = lint_text(repo_file(std::string("tests/lint/") + c.fixture + ".src"));
        bool seen = false;
        for (const Found& f : run.found)
            seen = seen || (f.line == c.line && f.message.find(c.says) != std::string::npos);
        EXPECT_TRUE(seen) << c.fixture << ":" << c.line << " should say: " << c.says;
    }
}

// --rule and --no-rule only choose what is shown; the exit counts follow.
TEST(Lint, RuleSelectionKeepsOnlyThoseFindings) {
    const std::string source = repo_file("tests/lint/structure.src");
    morvel::MemoryInput in(source);
    morvel::lint::Options options;
    options.rules = morvel::lint::RuleSet::none();
    options.rules.add(morvel::lint::Rule::column);
    struct Count final : morvel::lint::Sink {
        void finding(const morvel::lint::Finding&) override { n++; }
        int n = 0;
    } count;
    const morvel::lint::Summary s = morvel::lint::lint(in, options, count);
    EXPECT_EQ(count.n, 0);
    EXPECT_EQ(s.errors + s.warnings, 0);
}

} // namespace
