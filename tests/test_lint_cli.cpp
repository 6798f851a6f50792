// morvel-lint end to end: its output form, exit statuses, standard input, --fix writing through
// the safe writer (links, permission bits and untouched files kept), --diff writing nothing,
// --listing and the rule selection, a large source read ahead and written behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "lint/codes.h"
#include "tests/lint_harness.h"
#include "tests/support/cli.h"
#include "tests/support/commands.h"
#include "tests/support/process.h"
#include "tests/support/tmpfs.h"

namespace {

// Runs the linter inside the folder, so tests pass bare file names and find the same bare names in
// the messages.
CliResult lint(const TempDir& dir, const std::vector<std::string>& args,
               const CliOptions& options = {}) {
    return run_in(dir, kLint, args, options);
}

std::string fixture(const std::string& name) {
    return repo_file("tests/lint/" + name);
}

// lstat reads the time of a link itself, not of its target, which matches age(), where links are
// not followed either.
struct timespec mtime(const std::string& path) {
    struct stat st {};
    lstat(path.c_str(), &st);
    return st.st_mtim;
}

// The nanoseconds count too: a rewrite within the same second would otherwise go unseen.
bool same_time(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// An old modification time, so that a rewrite would show.
void age(const std::string& path) {
    const struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

} // namespace

TEST(LintCli, FindingsInTheFormEditorsRead) {
    TempDir dir;
    dir.write("k.src", fixture("keyword.src"));
    const CliResult r = lint(dir, {"k.src"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.substr(0, r.out.find('\n') + 1),
              "k.src:1:1: warning: BEGIN SEGMNT is no directive; did you mean BEGIN SEGMENT? "
              "morvel ignores this line [keyword ML101]\n");
}

TEST(LintCli, ExitStatuses) {
    TempDir dir;
    dir.write("clean.src", repo_file("examples/segments.src"));
    dir.write("notes.src", repo_file("examples/segments.src"));
    dir.write("bad.src", fixture("structure.src"));
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    const Case cases[] = {
        {{"clean.src"}, 0},
        {{"notes.src"}, 0}, // notes alone
        {{"bad.src"}, 2},
        {{"missing.src"}, 1},
        {{"clean.src", "bad.src"}, 2},
        {{"bad.src", "missing.src", "clean.src"}, 1}, // an unreadable file outweighs findings
        {{"."}, 1},                                   // a directory
        {{"--rule=column", "bad.src"}, 0},
        {{"--rule=structure", "--no-rule=structure", "bad.src"}, 0},
        {{"--no-rule=reader", "notes.src"}, 0},
        {{"--rule=nosuch", "bad.src"}, 1},
        {{"--fix", "--diff", "bad.src"}, 1},
        {{"--diff", "--listing", "bad.src"}, 1},
        {{"--fix", "-"}, 1},
        {{"--frobnicate", "bad.src"}, 1},
        {{}, 1},
        {{"--help"}, 0},
        {{"--version"}, 0},
    };
    for (const Case& c : cases) {
        const CliResult r = lint(dir, c.args);
        std::string args;
        for (const std::string& a : c.args) args += a + " ";
        EXPECT_EQ(r.status, c.status) << args << "\n" << r.out << r.err;
    }
    EXPECT_NE(lint(dir, {"missing.src"}).err.find("morvel-lint: cannot read missing.src: "),
              std::string::npos);
    EXPECT_NE(lint(dir, {"--fix", "-"}).err.find("--fix cannot rewrite standard input"),
              std::string::npos);
    EXPECT_EQ(lint(dir, {"--version"}).out, "morvel-lint (morvel ver.1.45)\n");
    EXPECT_NE(lint(dir, {"--help"}).out.find("usage: morvel-lint"), std::string::npos);
}

TEST(LintCli, ClosedStandardOutputIsAFailure) {
    TempDir dir;
    dir.write("k.src", fixture("keyword.src"));
    // The shell's >&- starts the linter with no standard output at all. The quotes keep a path
    // with spaces in one piece. The same source gives status 2 when its findings can be written,
    // so 1 here shows that the lost output outweighs them.
    const CliResult r = run_in(dir, "/bin/sh", {"-c", "'" + kLint + "' k.src >&-"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("morvel-lint: cannot write standard output: "), std::string::npos)
        << r.err;
}

TEST(LintCli, StandardInput) {
    TempDir dir;
    dir.write("k.src", fixture("keyword.src"));
    const CliResult r = run_in(dir, "/bin/sh", {"-c", "'" + kLint + "' - < k.src"});
    EXPECT_EQ(r.status, 2);
    // Standard input goes by the name "-" in the findings, where a path would stand.
    EXPECT_EQ(r.out.rfind("-:1:1: warning: BEGIN SEGMNT", 0), 0u) << r.out;
    // Unlike --fix, --diff accepts standard input, since it has no file to write back.
    const CliResult diff = run_in(dir, "/bin/sh", {"-c", "'" + kLint + "' --diff - < k.src"});
    EXPECT_EQ(diff.out, ""); // nothing to repair there
}

// From 512 KiB on, a source is read ahead and the findings, when standard output is a regular
// file, written behind: the bytes, their order among the messages on standard error and a disk
// that fills up come out as through a pipe, which is written in place.
TEST(LintCli, LargeSourceWrittenBehindAsInPlace) {
    ASSERT_TRUE(start_helper_threads_everywhere());
    TempDir dir;
    std::string big;
    while (big.size() < 700 * 1024) big += fixture("keyword.src");
    dir.write("big.src", big);
    const std::string lint_two = "'" + kLint + "' big.src missing.src big.src";
    const CliResult file = run_in(dir, "/bin/sh", {"-c", lint_two + " > out.txt 2>&1"});
    const CliResult pipe = run_in(dir, "/bin/sh", {"-c", lint_two + " 2>&1 | cat"});
    EXPECT_EQ(file.status, 1);
    ASSERT_NE(pipe.out.find("morvel-lint: cannot read missing.src"), std::string::npos);
    EXPECT_EQ(read_file(dir.file("out.txt")), pipe.out);

    Tmpfs disk(dir.file("disk"), "size=64k");
    if (!tmpfs_case_runs(disk)) return;
    const CliResult full = run_in(dir, "/bin/sh", {"-c", "'" + kLint + "' big.src > disk/out"});
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "morvel-lint: cannot write standard output: No space left on device\n");
    const std::string kept = read_file(dir.file("disk/out"));
    EXPECT_FALSE(kept.empty());
    EXPECT_EQ(pipe.out.compare(0, kept.size(), kept), 0) << "the findings up to the full disk";
}

TEST(LintCli, FixRewritesThroughTheSafeWriter) {
    TempDir dir;
    dir.write("rows.src", fixture("fix/rows.src"));
    // The mode is set explicitly so that the check below shows the bits were carried over to the
    // rewritten file.
    chmod(dir.file("rows.src").c_str(), 0640);
    const CliResult r = lint(dir, {"--fix", "rows.src"});
    EXPECT_EQ(dir.read("rows.src"), fixture("fix/rows.good"));
    // The repairs, then what is left.
    EXPECT_NE(r.out.find("rows.src:4:33: fixed: row realigned to its columns [column]\n"),
              std::string::npos)
        << r.out;
    // This row has no automatic repair, so it is still reported after the fixes and the status is
    // 2, although the file was rewritten.
    EXPECT_NE(r.out.find("rows.src:12:31: warning: "), std::string::npos) << r.out;
    EXPECT_EQ(r.status, 2);
    struct stat st {};
    stat(dir.file("rows.src").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // Nothing else was left in the folder.
    EXPECT_EQ(run_in(dir, "/bin/ls", {"-A"}).out, "rows.src\n");
    // A second run finds nothing to change, and leaves the file alone.
    age(dir.file("rows.src"));
    // Taken after age(), so the second run has to leave this old time in place. The file still has
    // findings, which alone must not cause a rewrite.
    const struct timespec before = mtime(dir.file("rows.src"));
    const CliResult again = lint(dir, {"--fix", "rows.src"});
    EXPECT_EQ(again.out.find("fixed:"), std::string::npos);
    EXPECT_TRUE(same_time(before, mtime(dir.file("rows.src"))));
}

TEST(LintCli, FixKeepsALinkAndReplacesItsTarget) {
    TempDir dir;
    dir.write("real.src", fixture("fix/auto.src"));
    // The target is a relative name, resolved in the folder of the link.
    ASSERT_EQ(symlink("real.src", dir.file("link.src").c_str()), 0);
    const CliResult r = lint(dir, {"--fix", "link.src"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    struct stat st {};
    // stat would follow the link and could not tell it from a regular file put in its place.
    lstat(dir.file("link.src").c_str(), &st);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(dir.read("real.src"), fixture("fix/auto.good"));
}

// Covers both ways of having nothing to repair: a source without warnings or errors, and one whose
// findings have no automatic fix.
TEST(LintCli, FixLeavesAFileWithoutRepairsUntouched) {
    TempDir dir;
    dir.write("hello.src", repo_file("examples/hello.src"));
    dir.write("bad.src", fixture("structure.src"));
    age(dir.file("hello.src"));
    age(dir.file("bad.src"));
    const struct timespec a = mtime(dir.file("hello.src")), b = mtime(dir.file("bad.src"));
    const CliResult r = lint(dir, {"--fix", "hello.src", "bad.src"});
    EXPECT_EQ(r.status, 2); // the structure findings remain
    EXPECT_TRUE(same_time(a, mtime(dir.file("hello.src"))));
    EXPECT_TRUE(same_time(b, mtime(dir.file("bad.src"))));
    EXPECT_EQ(dir.read("bad.src"), fixture("structure.src"));
}

// One run with both outcomes: the first file is converted, while the second, which holds a
// character without a Shift_JIS code, keeps its bytes and gets a warning with the place of that
// character. That warning makes the status 2.
TEST(LintCli, FixConvertsUtf8OrNamesWhatItCannot) {
    TempDir dir;
    dir.write("u.src", fixture("fix/utf8.src"));
    dir.write("no.src", fixture("fix/unconvertible.src"));
    const CliResult r = lint(dir, {"--fix", "u.src", "no.src"});
    EXPECT_EQ(dir.read("u.src"), fixture("fix/utf8.good"));
    EXPECT_NE(r.out.find("u.src:1:1: fixed: converted from UTF-8 to Shift_JIS [encoding]"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(dir.read("no.src"), fixture("fix/unconvertible.src"));
    EXPECT_NE(r.out.find("no.src:2:7: warning: U+2460 has no Shift_JIS code"), std::string::npos)
        << r.out;
    EXPECT_EQ(r.status, 2);
}

// The owner's mode bits, set-user-ID, set-group-ID and sticky bits too, go to the repaired file.
TEST(LintCli, FixKeepsEveryModeBit) {
    TempDir dir;
    for (const mode_t mode : {06755u, 01640u, 04700u, 02750u}) {
        dir.write("rows.src", fixture("fix/rows.src"));
        ASSERT_EQ(chmod(dir.file("rows.src").c_str(), mode), 0);
        const CliResult r = lint(dir, {"--fix", "rows.src"});
        EXPECT_EQ(r.status, 2) << r.err;
        ASSERT_EQ(dir.read("rows.src"), fixture("fix/rows.good"));
        struct stat st {};
        stat(dir.file("rows.src").c_str(), &st);
        EXPECT_EQ(st.st_mode & 07777, mode) << std::oct << mode;
    }
}

// What is no regular file is refused before it is read: a FIFO would be read and then waited on
// for ever, for a writer of the repair.
TEST(LintCli, FixRefusesWhatIsNoRegularFile) {
    TempDir dir;
    ASSERT_EQ(mkfifo(dir.file("pipe.src").c_str(), 0644), 0);
    const CliResult r = run_in(dir, "/usr/bin/timeout", {"20", kLint, "--fix", "pipe.src"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "morvel-lint: cannot fix pipe.src: not a regular file\n");
    const CliResult null = lint(dir, {"--fix", "/dev/null"});
    EXPECT_EQ(null.status, 1);
    EXPECT_EQ(null.err, "morvel-lint: cannot fix /dev/null: not a regular file\n");
    // --diff only reads: a FIFO is fine there.
    dir.write("rows.src", fixture("fix/rows.src"));
    const CliResult diff = run_in(
        dir, "/usr/bin/timeout",
        {"20", "/bin/sh", "-c", "cat rows.src > pipe.src & '" + kLint + "' --diff pipe.src"});
    EXPECT_EQ(diff.status, 2) << diff.err;
    EXPECT_EQ(diff.out.rfind("--- pipe.src\n+++ pipe.src\n", 0), 0u) << diff.out;
}

// A folder without room for a temporary file: the source is never written in place, where a
// failure would empty or remove it. A folder the user may not write (run as nobody when root,
// who ignores permission bits), and a tmpfs with no inode left where one can be mounted.
TEST(LintCli, FixNeverWritesTheSourceInPlace) {
    TempDir dir;
    chmod(dir.path().c_str(), 0755);
    mkdir(dir.file("shut").c_str(), 0755);
    dir.write("shut/rows.src", fixture("fix/rows.src"));
    chmod(dir.file("shut/rows.src").c_str(), 0666);
    std::vector<std::string> args = {"--fix", "shut/rows.src"};
    std::string program = kLint;
    if (geteuid() == 0) {
        args.insert(args.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups", kLint});
        program = "/usr/bin/setpriv";
    } else {
        chmod(dir.file("shut").c_str(), 0555);
    }
    struct Case {
        const char* file;
        const char* reason;
        std::string program;
        std::vector<std::string> args;
    };
    std::vector<Case> cases = {{"shut/rows.src", "Permission denied", program, args}};
    Tmpfs disk(dir.file("disk"), "size=4m,nr_inodes=2"); // the root folder and one file
    if (tmpfs_case_runs(disk)) {
        dir.write("disk/rows.src", fixture("fix/rows.src"));
        cases.push_back(
            {"disk/rows.src", "No space left on device", kLint, {"--fix", "disk/rows.src"}});
    }
    for (const Case& c : cases) {
        struct stat before {};
        stat(dir.file(c.file).c_str(), &before);
        const CliResult r = run_in(dir, c.program, c.args);
        EXPECT_EQ(r.status, 1) << c.file;
        EXPECT_EQ(r.err, std::string("morvel-lint: cannot write ") + c.file +
                             ": no room for a temporary file beside it (" + c.reason + "); " +
                             c.file + " is unchanged\n");
        EXPECT_EQ(r.out.find("fixed:"), std::string::npos) << r.out;
        EXPECT_EQ(dir.read(c.file), fixture("fix/rows.src")) << c.file;
        struct stat after {};
        stat(dir.file(c.file).c_str(), &after);
        EXPECT_EQ(after.st_ino, before.st_ino) << c.file;
        EXPECT_TRUE(same_time(after.st_mtim, before.st_mtim)) << c.file;
    }
    chmod(dir.file("shut").c_str(), 0755);
}

TEST(LintCli, DiffPrintsTheRepairsAndWritesNothing) {
    TempDir dir;
    dir.write("crlf.src", fixture("fix/crlf.src"));
    age(dir.file("crlf.src"));
    const struct timespec before = mtime(dir.file("crlf.src"));
    const CliResult r = lint(dir, {"--diff", "crlf.src"});
    // Both header lines carry the same name, without prefixes, and the match is anchored at the
    // start, so nothing may come before the diff.
    EXPECT_EQ(r.out.rfind("--- crlf.src\n+++ crlf.src\n@@ -1,7 +1,7 @@\n", 0), 0u) << r.out;
    EXPECT_EQ(dir.read("crlf.src"), fixture("fix/crlf.src"));
    EXPECT_TRUE(same_time(before, mtime(dir.file("crlf.src"))));
    EXPECT_EQ(r.status, 0); // nothing would remain after the repairs
    // What would remain goes to standard error, so that the diff can be piped to patch.
    dir.write("rows.src", fixture("fix/rows.src"));
    const CliResult rows = lint(dir, {"--diff", "rows.src"});
    EXPECT_EQ(rows.status, 2);
    EXPECT_NE(rows.err.find("rows.src:12:31: warning: "), std::string::npos) << rows.err;
    // Without --diff the findings go to standard output; here a warning among the diff lines would
    // spoil the patch.
    EXPECT_EQ(rows.out.find("warning"), std::string::npos);
}

TEST(LintCli, ListingAndItsConsole) {
    TempDir dir;
    dir.write("hello.src", repo_file("examples/hello.src"));
    // (Its text begins with a bare JAP, which the mnemonic rule reports.)
    const CliResult r = lint(dir, {"--listing", "--no-rule=mnemonic", "hello.src"}, {"C.UTF-8"});
    EXPECT_EQ(r.status, 0);
    // Line 10 is SET TS_INFO: 10 bytes at offset 0; the text shows in UTF-8 on a UTF-8 console.
    EXPECT_NE(r.out.find("    10  00000000  E0 FF 06 00 00 00 02 00 21 01" + std::string(20, ' ') +
                         "SET TS_INFO\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("　こんにちは。"), std::string::npos);
    const CliResult two = lint(dir, {"--listing", "hello.src", "hello.src"});
    EXPECT_EQ(two.out.rfind("hello.src:\n", 0), 0u);
}

TEST(LintCli, SourceFragmentsInTheConsoleEncoding) {
    TempDir dir;
    dir.write("t.src", fixture("text.src"));
    const CliResult utf8 = lint(dir, {"t.src"}, {"C.UTF-8"});
    EXPECT_NE(utf8.out.find("half-width katakana ｱｲｳ are dropped"), std::string::npos);
    const CliResult sjis = lint(dir, {"t.src"});
    // In Shift_JIS a half-width katakana is a single byte, so the three characters appear here as
    // three raw bytes.
    EXPECT_NE(sjis.out.find("half-width katakana \xB1\xB2\xB3 are dropped"), std::string::npos);
}

// The usage text and the manual page name the same options and rules.
TEST(LintCli, HelpAgreesWithTheManualPage) {
    TempDir dir;
    const std::string help = lint(dir, {"--help"}).out;
    const std::string page = repo_file("docs/morvel-lint.1");
    for (const char* option : {"--fix", "--diff", "--listing", "--rule=", "--no-rule=",
                               "--list-rules", "--format=", "--columns=", "--help", "--version"}) {
        EXPECT_NE(help.find(option), std::string::npos) << option;
        std::string roff;
        for (const char* c = option; *c != '\0'; c++)
            roff += *c == '-' ? std::string("\\-") : std::string(1, *c);
        EXPECT_NE(page.find(roff), std::string::npos) << option;
    }
    for (int i = 0; i < morvel::lint::kRuleCount; i++) {
        const std::string name = morvel::lint::rule_name(static_cast<morvel::lint::Rule>(i));
        EXPECT_NE(help.find(name), std::string::npos) << name;
        std::string roff;
        for (char c : name) roff += c == '-' ? std::string("\\-") : std::string(1, c);
        EXPECT_NE(page.find(".B " + roff + "\n"), std::string::npos) << name;
    }
}

// Every code is listed by --list-rules and in the manual page, and selects its findings alone.
TEST(LintCli, CodesAreListedAndSelect) {
    TempDir dir;
    const CliResult list = lint(dir, {"--list-rules"});
    EXPECT_EQ(list.status, 0);
    const std::string page = repo_file("docs/morvel-lint.1");
    int rows = 0;
    for (const morvel::lint::CodeInfo& c : morvel::lint::kCodes) {
        char code[8];
        morvel::lint::code_text(c.code, code);
        const std::string row = std::string(code) + "  " + morvel::lint::rule_name(c.rule);
        EXPECT_NE(list.out.find(row), std::string::npos) << row;
        EXPECT_NE(page.find(std::string(".B ") + code + "\n"), std::string::npos) << code;
        rows++;
    }
    EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), rows);

    dir.write("v.src", fixture("value.src"));
    const CliResult all = lint(dir, {"v.src"});
    const CliResult only = lint(dir, {"--rule=ML203", "v.src"});
    const CliResult without = lint(dir, {"--no-rule=ml203,length", "v.src"});
    EXPECT_EQ(only.status, 2);
    auto lines = [](const std::string& s) { return std::count(s.begin(), s.end(), '\n'); };
    EXPECT_EQ(lines(only.out), 2) << only.out; // 0640 and 08
    EXPECT_EQ(only.out.find("[value ML203]"), only.out.find("[value"));
    EXPECT_EQ(lines(without.out), lines(all.out) - 3) << without.out; // and the length error
    EXPECT_EQ(without.out.find("ML203"), std::string::npos);
    const CliResult unknown = lint(dir, {"--rule=ML999", "v.src"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_NE(unknown.err.find("unknown rule or code 'ML999'"), std::string::npos);
}

namespace {

struct Seen {
    std::int64_t line, col;
    std::string severity, message, rule, code;
    bool operator==(const Seen&) const = default;
};

// FILE:LINE:COL: SEVERITY: MESSAGE [RULE CODE] lines, parsed back.
std::vector<Seen> parse_gcc(const std::string& out, const std::string& file) {
    std::vector<Seen> seen;
    std::istringstream in(out);
    std::string l;
    while (std::getline(in, l)) {
        EXPECT_EQ(l.rfind(file + ":", 0), 0u) << l;
        std::size_t p = file.size() + 1;
        const std::size_t c1 = l.find(':', p), c2 = l.find(':', c1 + 1), c3 = l.find(": ", c2 + 2);
        const std::size_t open = l.rfind(" ["), space = l.rfind(' ');
        Seen s{std::stoll(l.substr(p, c1 - p)),      std::stoll(l.substr(c1 + 1, c2 - c1 - 1)),
               l.substr(c2 + 2, c3 - c2 - 2),        l.substr(c3 + 2, open - c3 - 2),
               l.substr(open + 2, space - open - 2), l.substr(space + 1, l.size() - space - 2)};
        seen.push_back(s);
    }
    return seen;
}

} // namespace

// The JSON and SARIF forms say what the gcc form says, in UTF-8 whatever the locale; SARIF
// counts columns in characters.
TEST(LintCli, JsonAndSarifAgreeWithTheGccForm) {
    TempDir dir;
    dir.write("t.src", fixture("text.src") + fixture("value.src"));
    const CliResult gcc = lint(dir, {"--columns=chars", "t.src"}, {"C.UTF-8"});
    const CliResult json = lint(dir, {"--format=json", "--columns=chars", "t.src"}, {"C"});
    const CliResult sarif = lint(dir, {"--format=sarif", "t.src"}, {"C"});
    EXPECT_EQ(json.status, gcc.status);
    EXPECT_EQ(sarif.status, gcc.status);
    const std::vector<Seen> expected = parse_gcc(gcc.out, "t.src");
    ASSERT_GT(expected.size(), 10u);

    const nlohmann::json j = nlohmann::json::parse(json.out);
    ASSERT_TRUE(j.is_array());
    std::vector<Seen> from_json;
    for (const auto& f : j) {
        EXPECT_EQ(f["file"], "t.src");
        EXPECT_GE(f["end_column"].get<std::int64_t>(), f["column"].get<std::int64_t>());
        from_json.push_back(
            {f["line"], f["column"], f["severity"], f["message"], f["rule"], f["code"]});
    }
    EXPECT_EQ(from_json, expected);

    const nlohmann::json log = nlohmann::json::parse(sarif.out);
    EXPECT_EQ(log["version"], "2.1.0");
    EXPECT_NE(log["$schema"].get<std::string>().find("sarif"), std::string::npos);
    const auto& run = log["runs"][0];
    EXPECT_EQ(run["tool"]["driver"]["name"], "morvel-lint");
    EXPECT_FALSE(run["tool"]["driver"]["version"].get<std::string>().empty());
    EXPECT_EQ(run["tool"]["driver"]["rules"].size(),
              static_cast<std::size_t>(morvel::lint::kCodeCount));
    EXPECT_EQ(run["columnKind"], "unicodeCodePoints");
    EXPECT_EQ(run["artifacts"][0]["encoding"], "shift_jis");
    EXPECT_EQ(run["artifacts"][0]["location"]["uri"], "t.src");
    std::vector<Seen> from_sarif;
    for (const auto& r : run["results"]) {
        const auto& loc = r["locations"][0]["physicalLocation"];
        EXPECT_EQ(loc["artifactLocation"]["uri"], "t.src");
        const auto& region = loc["region"];
        EXPECT_EQ(region["endLine"], region["startLine"]);
        EXPECT_GE(region["endColumn"].get<std::int64_t>(),
                  region["startColumn"].get<std::int64_t>());
        const std::string id = r["ruleId"];
        const auto& rule = run["tool"]["driver"]["rules"][r["ruleIndex"].get<std::size_t>()];
        EXPECT_EQ(rule["id"], id);
        from_sarif.push_back({region["startLine"], region["startColumn"], r["level"],
                              r["message"]["text"], rule["name"], id});
    }
    EXPECT_EQ(from_sarif, expected);
}

// Columns for editors: bytes, display columns (a double-byte character two, a tab to the next
// multiple of 8) and characters.
TEST(LintCli, ColumnsInThreeUnits) {
    TempDir dir;
    // Mnemonics after a double-byte character and a tab, and after two double-byte characters.
    dir.write("c.src", "BEGIN TCODE\n\x82\xa0\tJAP PAR\n\x82\xa0\x82\xa2 NUL\nEND TCODE\n");
    struct Case {
        const char* unit;
        std::int64_t first, second;
    };
    const Case cases[] = {{"bytes", 4, 6}, {"display", 9, 6}, {"chars", 3, 4}};
    for (const Case& c : cases) {
        const CliResult r =
            lint(dir, {"--rule=mnemonic", "--columns=" + std::string(c.unit), "c.src"});
        const std::vector<Seen> seen = parse_gcc(r.out, "c.src");
        ASSERT_EQ(seen.size(), 2u) << c.unit << "\n" << r.out;
        EXPECT_EQ(seen[0].col, c.first) << c.unit;
        EXPECT_EQ(seen[1].col, c.second) << c.unit;
    }
    EXPECT_EQ(lint(dir, {"--columns=words", "c.src"}).status, 1);
    EXPECT_EQ(lint(dir, {"--format=xml", "c.src"}).status, 1);
    EXPECT_EQ(lint(dir, {"--format=json", "--fix", "c.src"}).status, 1);
}

// The errorformat of the manual: with display columns Vim's %v lands on the finding's first
// character, after a double-byte character and a tab, in a buffer read as CP932.
TEST(LintCli, VimLandsOnTheFindingWithDisplayColumns) {
    std::string vim;
    for (const char* p : {"/usr/bin/vim", "/usr/local/bin/vim", "/bin/vim"})
        if (access(p, X_OK) == 0) vim = p;
    if (vim.empty()) {
        const char* ci = std::getenv("CI");
        if (ci != nullptr && std::string(ci) == "true") FAIL() << "vim not found (vim-nox)";
        GTEST_SKIP() << "vim not found (vim-nox)";
    }
    TempDir dir;
    dir.write("c.src", "BEGIN TCODE\n\x82\xa0\tJAP PAR\n\x82\xa0\x82\xa2 NUL\nEND TCODE\n");
    auto landed = [&](const std::string& unit) {
        const CliResult r = lint(dir, {"--rule=mnemonic", "--columns=" + unit, "c.src"});
        dir.write("errors.txt", r.out);
        run_in(dir, vim,
               {"-es",
                "-N",
                "-u",
                "NONE",
                "-i",
                "NONE",
                "--cmd",
                "set encoding=utf-8",
                "-c",
                "set fileencodings=cp932",
                "-c",
                "edit c.src",
                "-c",
                "set errorformat=%f:%l:%v:\\ %tarning:\\ %m",
                "-c",
                "cfile errors.txt",
                "-c",
                "let g:got = []",
                "-c",
                "for i in range(1, len(getqflist())) | execute 'cc' i | call add(g:got, "
                "getline('.')[col('.') - 1 : col('.') + 1]) | endfor",
                "-c",
                "call writefile(g:got, 'got.txt')",
                "-c",
                "qa!"});
        return read_file(dir.file("got.txt"));
    };
    EXPECT_EQ(landed("display"), "JAP\nNUL\n");
    EXPECT_NE(landed("bytes"), "JAP\nNUL\n"); // %v of byte columns lands before it
}

// The report appended to the file being linted would be read back, and again: refused, as cat
// refuses it, with the file left as it was (a large one too, which is read ahead).
TEST(LintCli, InputFileIsOutputFile) {
    TempDir dir;
    std::string big;
    while (big.size() < 700 * 1024) big += fixture("keyword.src");
    // The commands append with >> on purpose: a plain > would have the shell empty a.src before
    // the linter could read it. The file is given once by name and once as standard input, and the
    // message must use the matching name.
    const struct {
        const char* command;
        const char* name;
    } cases[] = {{"'%s' a.src >> a.src", "a.src"}, {"'%s' - < a.src >> a.src", "-"}};
    for (const std::string& bytes : {fixture("keyword.src"), big}) {
        for (const auto& c : cases) {
            // Written anew for each case, so that damage done by one command cannot affect the
            // next.
            dir.write("a.src", bytes);
            char command[512];
            std::snprintf(command, sizeof command, c.command, kLint.c_str());
            const CliResult r = run_in(dir, "/bin/sh", {"-c", command});
            EXPECT_EQ(r.status, 1) << command;
            EXPECT_EQ(r.err,
                      std::string("morvel-lint: ") + c.name + ": input file is output file\n");
            // Compared inside EXPECT_TRUE so that a failure prints the command and not two copies
            // of a source of over 700 KiB.
            EXPECT_TRUE(read_file(dir.file("a.src")) == bytes) << command;
        }
    }
}

// A source saved by somebody else while --fix repairs it keeps what they saved. The test lets
// the run go on in short steps, stopped in between, until it is stopped with its temporary file
// made (the source read and the repair being written), and saves the source then.
TEST(LintCli, FixLeavesASourceChangedMeanwhile) {
    TempDir dir;
    std::string big;
    while (big.size() < 16 * 1024 * 1024) big += fixture("fix/rows.src");
    const auto has_temporary = [&dir] {
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            if (e.path().filename().string().rfind(".rows.src.", 0) == 0) return true;
        return false;
    };
    Watchdog watchdog(120);
    bool changed = false;
    for (int attempt = 0; attempt < 20 && !changed; attempt++) {
        dir.write("rows.src", big);
        Launch l;
        l.dir = dir.path();
        l.program = kLint;
        l.args = {"--fix", "rows.src"};
        l.streams[1] = Launch::kNull;
        Process p(l);
        for (useconds_t step = 50;; step += 50) {
            const bool stopped = p.stop();
            if (stopped && has_temporary()) {
                dir.write("rows.src", "saved meanwhile\n");
                changed = true;
            }
            p.signal(SIGCONT);
            if (changed || !stopped) break;
            usleep(step);
        }
        const Process::End e = p.wait();
        if (!changed) continue;
        EXPECT_FALSE(e.signaled);
        EXPECT_EQ(e.number, 1);
        EXPECT_EQ(p.err(), "morvel-lint: cannot write rows.src: it changed while it was "
                           "repaired; rows.src is left as it is now\n");
        EXPECT_EQ(dir.read("rows.src"), "saved meanwhile\n");
        EXPECT_FALSE(has_temporary());
    }
    EXPECT_TRUE(changed) << "morvel-lint was never stopped while it wrote the repair";
}

// The guides installed into the documentation folder link only to what is installed beside
// them: the manual pages go to another folder and are named as pages.
TEST(LintCli, InstalledGuidesLinkOnlyToFilesBesideThem) {
    const char* const installed[] = {"source-format.md", "morvel-lint.md"};
    for (const char* guide : installed) {
        const std::string text = repo_file(std::string("docs/") + guide);
        for (std::size_t at = text.find("]("); at != std::string::npos;
             at = text.find("](", at + 2)) {
            const std::string target = text.substr(at + 2, text.find(')', at) - at - 2);
            if (target.rfind("http", 0) == 0 || target.rfind('#', 0) == 0) continue;
            const std::string file = target.substr(0, target.find('#'));
            const bool beside =
                file == installed[0] || file == installed[1] || file.rfind("examples/", 0) == 0;
            EXPECT_TRUE(beside) << guide << " links to " << target;
        }
    }
}

namespace {

// The replacement bytes of a JSON fix: the Base64 when given, else the text (ASCII).
std::string base64_decoded(const std::string& in) {
    static const std::string kDigits =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    unsigned value = 0;
    int bits = 0;
    for (char c : in) {
        if (c == '=') break;
        value = value << 6 | static_cast<unsigned>(kDigits.find(c));
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((value >> bits) & 0xFF);
        }
    }
    return out;
}

struct Edit {
    std::size_t start, end;
    std::string bytes;
};

std::string applied(const std::string& source, std::vector<Edit> edits) {
    std::sort(edits.begin(), edits.end(),
              [](const Edit& a, const Edit& b) { return a.start < b.start; });
    std::string out;
    std::size_t at = 0;
    for (const Edit& e : edits) {
        EXPECT_LE(at, e.start); // apart
        EXPECT_LE(e.end, source.size());
        out += source.substr(at, e.start - at) + e.bytes;
        at = e.end;
    }
    return out + source.substr(at);
}

} // namespace

// The fixes of --format=json and of SARIF, applied to the source's bytes, give what --fix
// writes; the README's own example gets its LEN: recounted, and morvel assembles it without a
// message.
TEST(LintCli, JsonAndSarifFixesAreWhatFixWrites) {
    TempDir dir;
    const std::string readme = "BEGIN SEGMENT\n"
                               "ID:                              TS_FIG\n"
                               "LEN:                             2\n"
                               "       DBYTE      width          640\n"
                               "        BYTE      depth          1\n"
                               "END SEGMENT\n";
    struct Source {
        std::string name, bytes;
        std::vector<std::string> options;
    };
    const std::vector<Source> sources = {
        {"readme.src", readme, {}},
        {"readme.src", readme, {"--no-rule=length"}},
        {"rows.src", fixture("fix/rows.src"), {}},
        {"tabs.src", fixture("fix/tabs.src"), {}},
        {"auto.src", fixture("fix/auto.src"), {}},
        {"crlf.src", fixture("fix/crlf.src"), {}},
        {"bom.src", fixture("fix/bom.src"), {}},
        {"utf8.src", fixture("fix/utf8.src"), {}},
        {"rows.src", fixture("fix/rows.src"), {"--rule=ML020,ML023"}},
    };
    for (const Source& s : sources) {
        const std::string what = s.name + (s.options.empty() ? "" : " " + s.options[0]);
        dir.write(s.name, s.bytes);
        std::vector<std::string> args = s.options;
        args.push_back("--format=json");
        args.push_back(s.name);
        const nlohmann::json j = nlohmann::json::parse(lint(dir, args).out);
        std::vector<Edit> from_json;
        for (const auto& f : j) {
            if (!f.contains("fix")) continue;
            const auto& fix = f["fix"];
            const std::string text = fix["replacement"];
            from_json.push_back({fix["start"], fix["end"],
                                 fix.contains("replacement_base64")
                                     ? base64_decoded(fix["replacement_base64"])
                                     : text});
        }
        args[args.size() - 2] = "--format=sarif";
        const nlohmann::json log = nlohmann::json::parse(lint(dir, args).out);
        std::vector<Edit> from_sarif;
        for (const auto& r : log["runs"][0]["results"]) {
            if (!r.contains("fixes")) continue;
            for (const auto& change : r["fixes"][0]["artifactChanges"]) {
                EXPECT_EQ(change["artifactLocation"]["uri"], s.name);
                for (const auto& rep : change["replacements"]) {
                    const std::size_t at = rep["deletedRegion"]["byteOffset"];
                    const std::size_t n = rep["deletedRegion"]["byteLength"];
                    const auto& in = rep["insertedContent"];
                    const std::string text = in["text"];
                    from_sarif.push_back(
                        {at, at + n, in.contains("binary") ? base64_decoded(in["binary"]) : text});
                }
            }
        }
        args = s.options;
        args.push_back("--fix");
        args.push_back(s.name);
        lint(dir, args);
        const std::string fixed = dir.read(s.name);
        EXPECT_EQ(applied(s.bytes, from_json), fixed) << what;
        EXPECT_EQ(applied(s.bytes, from_sarif), fixed) << what;
        EXPECT_EQ(from_json.empty(), fixed == s.bytes) << what;
    }
    // The README's example: LEN: recounted with the row; without the length rule, neither.
    dir.write("doc.src", readme);
    const CliResult diff = lint(dir, {"--diff", "doc.src"});
    EXPECT_NE(diff.out.find("-LEN:                             2\n"
                            "-       DBYTE      width          640\n"
                            "+LEN:                             3\n"
                            "+        DBYTE     width          640\n"),
              std::string::npos)
        << diff.out;
    // Nothing morvel reports is left (the document rule still finds the figure too short).
    const CliResult fixed = lint(dir, {"--fix", "doc.src"});
    EXPECT_EQ(fixed.out.find(": error: "), std::string::npos) << fixed.out;
    EXPECT_NE(dir.read("doc.src").find("\nLEN:                             3\n"),
              std::string::npos);
    EXPECT_EQ(run_in(dir, kMorvel, {"doc.src", "doc.tad"}).status, 0);
    dir.write("doc.src", readme);
    const CliResult left = lint(dir, {"--fix", "--no-rule=length", "doc.src"});
    EXPECT_EQ(left.status, 2);
    EXPECT_NE(left.out.find("doc.src:4:8: warning: DBYTE starts at position 8; types start at "
                            "position 9, so this row is read as BYTE (it writes 80; realigned, "
                            "80 02); --fix leaves it: with it repaired, the segment would hold 3 "
                            "bytes where LEN: on line 3 declares 2"),
              std::string::npos)
        << left.out;
    EXPECT_EQ(dir.read("doc.src"), readme);
    EXPECT_EQ(run_in(dir, kMorvel, {"doc.src", "doc.tad"}).status, 0);
}
