// Each rule finds its fixture's cases at the right line and column: tests/lint/RULE.src against
// the table tests/lint/RULE.expect beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <regex>

#include "lint/suppress.h"
#include "src/stream.h"
#include "tests/lint_harness.h"
#include "tests/support/harness.h"

namespace {

std::vector<std::string> keys(const std::vector<Found>& found, bool with_code = false) {
    std::vector<std::string> k;
    for (const Found& f : found) k.push_back(with_code ? f.key() + " " + f.code : f.key());
    std::sort(k.begin(), k.end());
    return k;
}

class Fixture : public testing::TestWithParam<const char*> {};

// Runs once for each fixture name: the source is linted, compared with its table, then linted
// again with its line ends changed.
TEST_P(Fixture, FindsWhatItsTableSays) {
    const std::string name = GetParam();
    const LintRun run = lint_text(repo_file("tests/lint/" + name + ".src"));
    // Each row names the finding's code too: codes are stable, never moved to another finding.
    std::vector<std::string> expected = expect_table("tests/lint/" + name + ".expect", true);
    std::sort(expected.begin(), expected.end());
    // An empty table would match a run that finds nothing, so the test stops here instead of
    // passing without having checked anything.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(keys(run.found, true), expected);
    for (const Found& f : run.found) {
        EXPECT_FALSE(f.message.empty());
        // A message has to stay on one line.
        EXPECT_EQ(f.message.find('\n'), std::string::npos) << f.message;
    }
    // With CR LF line ends the findings are the same, at the same lines and columns.
    std::string crlf;
    // A CR goes in before each LF and nothing else changes, so the same table must hold for the
    // new text. A CR counted as a character of the value or as a line of its own would shift a
    // column or a line.
    for (char c : repo_file("tests/lint/" + name + ".src")) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    EXPECT_EQ(keys(lint_text(crlf).found, true), expected) << "CR LF";
}

INSTANTIATE_TEST_SUITE_P(Lint, Fixture,
                         testing::Values("bom", "column", "keyword", "length", "long-line",
                                         "mnemonic", "preset", "reader", "structure", "tab", "text",
                                         "utf8", "value"),
                         [](const testing::TestParamInfo<const char*>& p) {
                             std::string n = p.param;
                             // GoogleTest accepts only letters, digits and underscores in the name
                             // of a parameterized test, so "long-line" is registered as long_line.
                             // The fixture's file is still opened by the name with the hyphen.
                             std::replace(n.begin(), n.end(), '-', '_');
                             return n;
                         });

// Every message of morvel becomes one finding of severity error, on the file's own line, in the
// order morvel prints them.
TEST(Lint, EveryMessageOfMorvelIsAnError) {
    const std::string source = repo_file("examples/mistakes.src");
    const Assembled assembled = assemble_text(source);
    std::vector<std::int64_t> morvel_lines;
    // The second group is the five-digit line number; stoll reads it as decimal in spite of
    // leading zeros, so 00012 gives 12. The regex and the console text are named variables because
    // the iterators refer to them throughout the loop.
    const std::regex message("(err|auto) ([0-9]{5}):");
    for (auto m = std::sregex_iterator(assembled.console.begin(), assembled.console.end(), message);
         m != std::sregex_iterator(); ++m)
        morvel_lines.push_back(std::stoll((*m)[2]));
    // Checks the regex before its result is used: if a message had a form it does not match, the
    // list would be shorter than the assembler's own count.
    ASSERT_EQ(static_cast<std::int64_t>(morvel_lines.size()), assembled.err_cnt);
    const LintRun run = lint_text(source);
    std::vector<std::int64_t> error_lines;
    for (const Found& f : run.found)
        if (f.severity == "error") error_lines.push_back(f.line);
    // Neither list is sorted, so this compares the order as well as the lines, and two messages on
    // one line need two errors.
    EXPECT_EQ(error_lines, morvel_lines);
    EXPECT_EQ(run.summary.errors, assembled.err_cnt);
}

// What the messages say: what morvel does with the line, and what was meant.
TEST(Lint, MessagesSayWhatMorvelDoesAndWhatWasMeant) {
    struct Case {
        const char* fixture;
        std::int64_t line;
        const char* says;
    };
    // Each text is only a part of the message, so wording around it may change freely. The numbers
    // follow from the types: 640 is 0x0280, so BYTE writes 80 and DBYTE 80 02; octal 0640 is 6*64
    // + 4*8 = 416; 300 in one byte leaves 300 - 256 = 44; and 65526 is 65536 - 10.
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
        {"value", 4, "'1,000' is read as 1: morvel stops at ','; write 1000"},
        {"value", 6, "'FF' holds no number and is read as 0; write 0xFF"},
        {"value", 8, "'0640' begins with 0, so it is read as octal: morvel writes 416; write 640"},
        {"value", 9, "morvel writes 0; write 8"},
        {"value", 11, "read as 2147483647 (0x7FFFFFFF); write -1 for the bit pattern 0xFFFFFFFF"},
        {"value", 12, "'300' does not fit CHAR (1 byte): morvel writes 44 (0x2C)"},
        {"value", 13, "morvel writes 10; write 65526, the 16-bit form of -10"},
        {"value", 14, "POINT takes 2 numbers and this list has 3"},
        {"value", 15, "RECT takes 4 numbers and this list has 2: morvel writes 0 for the missing"},
        {"preset", 1,
         "SET TS selects TS_INFO, the first preset whose name begins with TS; write "
         "the whole name: TS_INFO, or TS_TEXT or TS_TEXTEND if that is meant"},
        {"preset", 2, "which selects HAN, the first preset, not TS_TEXT; write SET TS_TEXT"},
        {"mnemonic", 2, "JAP writes the code 0x0021"},
        {"mnemonic", 8, "'Japan' is read as the mnemonic JAP"},
    };
    for (const Case& c : cases) {
        const LintRun run = lint_text(repo_file(std::string("tests/lint/") + c.fixture + ".src"));
        // One line can have several findings, so it is enough that one of them on that line holds
        // the text.
        bool seen = false;
        for (const Found& f : run.found)
            seen = seen || (f.line == c.line && f.message.find(c.says) != std::string::npos);
        EXPECT_TRUE(seen) << c.fixture << ":" << c.line << " should say: " << c.says;
    }
}

// --rule and --no-rule only choose what is shown; the exit counts follow. The fixture has
// findings of three rules, so that the choice has something to keep and something to drop.
TEST(Lint, RuleSelectionKeepsOnlyThoseFindings) {
    const std::string source = repo_file("tests/lint/long-line.src");
    std::vector<std::string> all = expect_table("tests/lint/long-line.expect");
    std::sort(all.begin(), all.end());
    std::vector<std::string> long_lines, others;
    // The spaces around the name make it match the rule field of the key alone. The list was
    // sorted beforehand and push_back keeps that order, so both halves can be compared directly
    // with the output of keys().
    for (const std::string& k : all)
        (k.find(" long-line ") != std::string::npos ? long_lines : others).push_back(k);
    // With either half empty, one of the two selections would have nothing to prove.
    ASSERT_FALSE(long_lines.empty());
    ASSERT_FALSE(others.empty());

    // Collects findings from a direct call of lint(), which takes the options that this test
    // varies. The message is turned into a string, so the list stays valid after the call returns.
    struct Keys final : morvel::lint::Sink {
        void finding(const morvel::lint::Finding& f) override {
            // The text has to end in a null character, since a string is made from the array; "ML"
            // and three digits take six of the eight bytes.
            char code[8];
            morvel::lint::code_text(f.code, code);
            found.push_back({f.at.line, f.at.col, morvel::lint::rule_name(f.rule),
                             morvel::lint::severity_name(f.severity), std::string(f.message),
                             code});
        }
        std::vector<Found> found;
    };
    struct Case {
        const char* what;
        bool only; // --rule long-line, else --no-rule long-line
        // A reference to long_lines or others, both of which outlive the loop.
        const std::vector<std::string>& expected;
    };
    for (const Case& c :
         {Case{"--rule long-line", true, long_lines}, Case{"--no-rule long-line", false, others}}) {
        SCOPED_TRACE(c.what);
        morvel::MemoryInput in(source);
        morvel::lint::Options options;
        // The two selections start from opposite ends: nothing plus one rule, or everything minus
        // that rule.
        options.rules = c.only ? morvel::lint::RuleSet::none() : morvel::lint::RuleSet::all();
        if (c.only) {
            options.rules.add(morvel::lint::Rule::long_line);
        } else {
            options.rules.remove(morvel::lint::Rule::long_line);
        }
        Keys sink;
        const morvel::lint::Summary s = morvel::lint::lint(in, options, sink);
        EXPECT_EQ(keys(sink.found), c.expected);
        // The summary is checked against what reached the sink, so a finding left out by the
        // selection must not be counted either. Each comparison adds 1 or 0.
        std::int64_t errors = 0, warnings = 0;
        for (const Found& f : sink.found) {
            errors += f.severity == "error";
            warnings += f.severity == "warning";
        }
        EXPECT_EQ(s.errors, errors);
        EXPECT_EQ(s.warnings, warnings);
    }
}

} // namespace

namespace {

// The comment parser: what is a suppression, what is malformed, what is no morvel-lint comment.
TEST(LintSuppress, CommentsAsWritten) {
    using morvel::lint::CommentKind;
    // whole_file is compared only for a suppression and why only for a malformed comment; in other
    // rows they are fillers.
    struct Case {
        const char* text;
        CommentKind kind;
        bool whole_file;
        const char* why; // a part of the reason, for malformed ones
    };
    // The marker with its colon must come right after the slashes, with or without a space;
    // otherwise the comment is an ordinary one and draws no complaint. Once the marker is there, a
    // wrong verb or list is malformed. Names may be codes in either case or rules, and text after
    // a space is a remark. A trailing comma counts as an empty name.
    const Case cases[] = {
        {"// morvel-lint: disable=ML204", CommentKind::suppression, false, ""},
        {"//morvel-lint:disable=value,ML301 a remark", CommentKind::suppression, false, ""},
        {"// morvel-lint: disable-file=value", CommentKind::suppression, true, ""},
        {"// morvel-lint: disable=ml204", CommentKind::suppression, false, ""},
        {"// a remark about morvel-lint: disable=value", CommentKind::other, false, ""},
        {"// morvel-lint disable=value", CommentKind::other, false, ""},
        {"/ morvel-lint: disable=value", CommentKind::other, false, ""},
        {"// morvel-lint: enable=value", CommentKind::malformed, false, "disable=LIST"},
        {"// morvel-lint: disable=", CommentKind::malformed, false, "empty"},
        {"// morvel-lint: disable=value,,text", CommentKind::malformed, false, "empty name"},
        {"// morvel-lint: disable=ML999", CommentKind::malformed, false, "'ML999' names no"},
        {"// morvel-lint: disable=values", CommentKind::malformed, false, "'values' names no"},
        {"// morvel-lint: disable=value,", CommentKind::malformed, false, "empty name"},
    };
    for (const Case& c : cases) {
        morvel::lint::Suppression s;
        std::string why;
        // Starts below the accepted range, so a malformed comment for which the parser sets no
        // position fails the check further down.
        int col = -1;
        EXPECT_EQ(morvel::lint::parse_suppression(c.text, &s, &why, &col), c.kind) << c.text;
        if (c.kind == CommentKind::suppression) {
            EXPECT_EQ(s.whole_file, c.whole_file) << c.text;
        }
        if (c.kind == CommentKind::malformed) {
            EXPECT_NE(why.find(c.why), std::string::npos) << c.text << ": " << why;
            EXPECT_GE(col, 0) << c.text;
            // The upper bound includes the length itself, because what is missing may belong just
            // past the last character, as after "disable=".
            EXPECT_LE(col, static_cast<int>(std::strlen(c.text))) << c.text;
        }
    }
}

// Builds a data row with the type at position 9, the name at 19 and the value at 34, which is the
// 34 in the keys below. resize also shortens: a type of more than 10 characters would be cut, and
// so would a name of more than 15.
std::string row(const std::string& type, const std::string& name, const std::string& value) {
    std::string r = "        " + type;
    r.resize(18, ' ');
    r += name;
    r.resize(33, ' ');
    return r + value + "\n";
}

// A suppression hits the next line only, by code or rule; one that hits nothing is a note.
TEST(LintSuppress, HitsAndMisses) {
    // The value 1,000 draws ML202 and 0640 draws ML203, so the cases can silence one row and keep
    // the other.
    const std::string body = row("DBYTE", "a", "1,000") + row("DBYTE", "b", "0640");
    struct Case {
        const char* what;
        std::string source;
        std::vector<std::string> keys; // sorted
    };
    const Case cases[] = {
        {"no comment", "BEGIN SEGMENT\n" + body, {"2 34 value warning", "3 34 value warning"}},
        {"by code, the next line",
         "BEGIN SEGMENT\n// morvel-lint: disable=ML202\n" + body,
         {"4 34 value warning"}},
        {"by rule",
         "BEGIN SEGMENT\n// morvel-lint: disable=value\n" + body,
         {"4 34 value warning"}},
        {"another code: a note",
         "BEGIN SEGMENT\n// morvel-lint: disable=ML203\n" + body,
         {"2 4 suppression note", "3 34 value warning", "4 34 value warning"}},
        {"only the next line",
         "BEGIN SEGMENT\n" + row("DBYTE", "a", "1,000") + "// morvel-lint: disable=ML203\n\n" +
             row("DBYTE", "b", "0640"),
         {"2 34 value warning", "3 4 suppression note", "5 34 value warning"}},
        {"the rest of the file",
         "// morvel-lint: disable-file=ML202,ML203\nBEGIN SEGMENT\n" + body,
         {}},
        {"the rest of the file, unused",
         "BEGIN SEGMENT\n" + body + "// morvel-lint: disable-file=value\n",
         {"2 34 value warning", "3 34 value warning", "4 4 suppression note"}},
        {"malformed",
         "BEGIN SEGMENT\n// morvel-lint: disable=vlaue\n" + body,
         {"2 25 suppression note", "3 34 value warning", "4 34 value warning"}},
    };
    for (const Case& c : cases) {
        // The segment is left unfinished: only these two rules are looked at.
        std::vector<Found> found;
        for (const Found& f : lint_text(c.source).found)
            if (f.rule == "value" || f.rule == "suppression") found.push_back(f);
        EXPECT_EQ(keys(found), c.keys) << c.what;
    }
    // A suppressed finding does not count: the exit status follows the findings shown.
    const LintRun run = lint_text("// morvel-lint: disable-file=value\nBEGIN SEGMENT\n" + body);
    EXPECT_EQ(run.summary.warnings, 1); // the segment that never ends
}

} // namespace

namespace {

// A file that is no source draws one finding that says so, and nothing else.
TEST(LintDocument, AFileThatIsNoSource) {
    const std::string tad = assemble_text(repo_file("examples/hello.src")).out;
    // Stops if the example did not assemble into a real stream, since the checks below would then
    // say nothing about such a file.
    ASSERT_GT(tad.size(), 100u);
    // The length 16 is given because the literal holds null characters, at which the string would
    // otherwise end. The literal is split after \x7f because E is a hexadecimal digit and would be
    // read as part of the escape. The text ends in two proper source lines, which must not bring
    // further findings.
    const std::string binary = std::string("\x7f"
                                           "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0",
                                           16) +
                               std::string(300, '\x01') + "\nBEGIN TAD\nEND TAD\n";
    for (const std::string& file : {tad, binary}) {
        const LintRun run = lint_text(file);
        // An ASSERT, because the next line and the one after the loop index the first finding.
        ASSERT_EQ(keys(run.found), std::vector<std::string>{"1 1 document error"});
        EXPECT_EQ(run.found[0].code, "ML311");
    }
    EXPECT_NE(lint_text(tad).found[0].message.find("taddump --source"), std::string::npos);
    // The source that taddump makes of it is one.
    for (const Found& f : lint_text(source_view(tad)).found) EXPECT_NE(f.rule, "document");
}

} // namespace
