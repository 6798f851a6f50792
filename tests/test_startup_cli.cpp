// What every command does at start-up, end to end: a standard output whose reader goes away
// (morvel and morvel-lint report it; taddump, a filter, ends by SIGPIPE as cat does, unless it
// was started with SIGPIPE ignored), a standard output closed from the start, and the version
// all three print.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "tests/support/cli.h"
#include "tests/support/commands.h"
#include "tests/support/fixture.h"
#include "tests/support/process.h"

namespace {

// Lines of output by the megabyte for each command: messages, findings, a listing.
void write_noisy_inputs(const TempDir& dir) {
    std::string source = "BEGIN ARRAY\n";
    for (int i = 0; i < 100000; i++) source += "END TAD\n1 2 3 4\n";
    dir.write("e.src", source);
    std::string lint;
    for (int i = 0; i < 100000; i++) lint += "BEGIN TCODE\n";
    dir.write("l.src", lint);
    std::string tad;
    for (int i = 0; i < 100000; i++) tad += std::string("\x22\x24\x0A\x00\xE2\xFF\x00\x00", 8);
    dir.write("t.tad", tad);
}

} // namespace

TEST(Startup, StandardOutputWhoseReaderHasGone) {
    TempDir dir;
    write_noisy_inputs(dir);
    struct Case {
        std::string program;
        std::vector<std::string> args;
        std::vector<int> ignored;
        bool signaled;
        int number;
        std::string err;
    } cases[] = {
        {kMorvel, {"e"}, {}, false, 1, "morvel: cannot write standard output: Broken pipe\n"},
        {kLint,
         {"l.src"},
         {},
         false,
         1,
         "morvel-lint: cannot write standard output: Broken pipe\n"},
        {kTaddump, {"t.tad"}, {}, true, SIGPIPE, ""},
        {kTaddump,
         {"t.tad"},
         {SIGPIPE},
         false,
         1,
         "taddump: cannot write the output: Broken pipe\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program + " " + c.args[0] + (c.ignored.empty() ? "" : ", SIGPIPE ignored"));
        int console[2];
        ASSERT_EQ(pipe2(console, O_CLOEXEC), 0);
        Launch l;
        l.dir = dir.path();
        l.program = c.program;
        l.args = c.args;
        l.streams[1] = console[1];
        l.ignored_signals = c.ignored;
        Watchdog watchdog(60);
        Process p(l);
        close(console[1]);
        char head[10];
        EXPECT_EQ(read(console[0], head, sizeof head), 10);
        close(console[0]);
        const Process::End e = p.wait();
        EXPECT_EQ(e.signaled, c.signaled) << (e.signaled ? strsignal(e.number) : "exited");
        EXPECT_EQ(e.number, c.number);
        EXPECT_EQ(p.err(), c.err);
    }
}

// taddump >&-: what was meant for standard output is lost, which is a failure (as for morvel
// and morvel-lint, see their tests); a mode that writes nothing there is not.
TEST(Startup, TaddumpWithStandardOutputClosed) {
    TempDir dir;
    dir.write("a.tad", std::string("\x22\x24", 2));
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        {{"a.tad"}, 1, "taddump: cannot write the output: Bad file descriptor\n"},
        {{"--text", "a.tad", "a.tad"},
         1,
         "taddump: cannot write the output: Bad file descriptor\n"},
        {{"--unpack", "out", "a.tad"}, 1, "taddump: a.tad: no packed archive to unpack\n"},
        {{"--help"}, 1, "taddump: cannot write the output: Bad file descriptor\n"},
    };
    for (const Case& c : cases) {
        Launch l;
        l.dir = dir.path();
        l.program = kTaddump;
        l.args = c.args;
        l.streams[1] = Launch::kClosed;
        Process p(l);
        EXPECT_EQ(p.wait().number, c.status) << c.args[0];
        EXPECT_EQ(p.err(), c.err) << c.args[0];
    }
}

// What the companion commands print through stdio (help, version, the list of rules) is checked
// too: a full or closed standard output is a failure, not a success with nothing written.
TEST(Startup, HelpAndVersionToAnOutputThatFails) {
    TempDir dir;
    for (const std::string& command : {kLint, kTadpack, kTaddump}) {
        std::vector<std::vector<std::string>> args = {{"--help"}, {"--version"}};
        if (command == kLint) args.push_back({"--list-rules"});
        for (const std::vector<std::string>& a : args) {
            const CliResult full =
                run_in(dir, "/bin/sh", {"-c", command + " " + a[0] + " > /dev/full"});
            EXPECT_EQ(full.status, 1) << command << " " << a[0];
            EXPECT_NE(full.err.find(": cannot write the output: No space left on device\n"),
                      std::string::npos)
                << command << " " << a[0] << ": " << full.err;
            Launch l;
            l.dir = dir.path();
            l.program = command;
            l.args = a;
            l.streams[1] = Launch::kClosed;
            Process p(l);
            EXPECT_EQ(p.wait().number, 1) << command << " " << a[0] << " closed";
        }
    }
}

// The version is the project's, in each command's own form and in each manual page.
TEST(Startup, VersionOfEachCommand) {
    TempDir dir;
    const std::string v = MORVEL_PROJECT_VERSION;
    ASSERT_FALSE(v.empty());
    EXPECT_EQ(run_in(dir, kMorvel, {"--version"}).out, "  Morvel ver." + v + "\n");
    EXPECT_EQ(run_in(dir, kTaddump, {"--version"}).out, "taddump (morvel ver." + v + ")\n");
    EXPECT_EQ(run_in(dir, kLint, {"--version"}).out, "morvel-lint (morvel ver." + v + ")\n");
    EXPECT_EQ(run_in(dir, kTadpack, {"--version"}).out, "tadpack (morvel ver." + v + ")\n");
    for (const char* page :
         {"docs/morvel.1", "docs/taddump.1", "docs/morvel-lint.1", "docs/tadpack.1"}) {
        const std::string text = repo_file(page);
        EXPECT_NE(text.substr(0, text.find('\n')).find(" \"morvel ver." + v + "\" "),
                  std::string::npos)
            << page;
    }
}
