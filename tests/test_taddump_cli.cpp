// End-to-end: taddump's modes, exit statuses and messages.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "tests/support/bpk.h"
#include "tests/support/cli.h"
#include "tests/support/commands.h"
#include "tests/support/expect.h"
#include "tests/support/fixture.h"
#include "tests/support/harness.h"
#include "tests/support/process.h"

namespace {

// The lines of the sections of a manual page of the repository, by section name.
std::map<std::string, std::string> man_sections(const std::string& relative) {
    std::istringstream in(repo_file(relative));
    std::map<std::string, std::string> sections;
    std::string line, name;
    while (std::getline(in, line)) {
        if (line.rfind(".SH ", 0) == 0) {
            name = line.substr(4);
        } else {
            sections[name] += line + "\n";
        }
    }
    return sections;
}

} // namespace

TEST(TaddumpCli, ModesOnAnAssembledFile) {
    TempDir dir;
    dir.write("a.src", "BEGIN TCODE\nTAB &copy; 0x2422 PAR\nEND TCODE\nSET TS_TEXTEND\n");
    ASSERT_EQ(run_in(dir, kMorvel, {"a"}).status, 0);

    CliResult r = taddump(dir, {"a.tad"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out,
              "offset    item\n"
              "00000000  text, 4 codes\n"
              "          00000000  [TAB]©あ[PAR]\n"
              "00000008  segment 0xFFE2 TS_TEXTEND, 0 bytes, standard header  = SET TS_TEXTEND\n"
              "          end of text block\n");

    r = taddump(dir, {"--text", "a.tad"});
    EXPECT_EQ(r.out, "\t©あ\n");

    // In a Shift_JIS console the characters come out in Shift_JIS, the reference by its name.
    r = taddump(dir, {"a.tad"}, "C");
    EXPECT_NE(r.out.find("[TAB]&copy;\x82\xa0[PAR]"), std::string::npos) << r.out;

    r = taddump(dir, {"--source", "a.tad"});
    EXPECT_EQ(r.status, 0);
    dir.write("back.src", r.out);
    ASSERT_EQ(run_in(dir, kMorvel, {"back"}).status, 0);
    EXPECT_EQ(dir.read("back.tad"), dir.read("a.tad"));
}

TEST(TaddumpCli, MalformedStreamsExitTwo) {
    TempDir dir;
    for (const DamagedStream& c : damaged_streams()) {
        SCOPED_TRACE(c.what);
        dir.write("x.tad", c.bytes);
        for (const char* mode : {"--list", "--text", "--source", "--html"}) {
            CliResult r = taddump(dir, {mode, "x.tad"});
            EXPECT_EQ(r.status, 2) << mode;
            EXPECT_EQ(r.err, c.message) << mode;
        }
        // The source still comes out whole and assembles back.
        CliResult r = taddump(dir, {"--source", "x.tad"});
        dir.write("y.src", r.out);
        EXPECT_EQ(run_in(dir, kMorvel, {"y"}).status, 0);
        EXPECT_EQ(dir.read("y.tad"), c.bytes);
    }
}

TEST(TaddumpCli, UnreadableFileAndUsage) {
    TempDir dir;
    CliResult r = taddump(dir, {"missing.tad"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "taddump: cannot read missing.tad: No such file or directory\n");
    mkdir(dir.file("d").c_str(), 0755);
    r = taddump(dir, {"d"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "taddump: cannot read d: Is a directory\n");

    r = taddump(dir, {});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "usage: taddump [MODE] [OPTION]... FILE...\n"
                     "Try 'taddump --help' for more information.\n");
    r = taddump(dir, {"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("usage: taddump"), std::string::npos);
    r = taddump(dir, {"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("taddump (morvel ver.", 0), 0u) << r.out;
}

// A wrong command line: one line that says what is wrong and one that points at --help,
// status 1, nothing on standard output.
TEST(TaddumpCli, WrongCommandLines) {
    TempDir dir;
    dir.write("a.tad", std::string("\xE2\xFF\x00\x00", 4));
    const std::string help = "\nTry 'taddump --help' for more information.\n";
    struct Case {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"--bogus", "a.tad"}, "taddump: unknown option '--bogus'" + help},
        {{"-x", "a.tad"}, "taddump: unknown option '-x'" + help},
        {{"--lis", "a.tad"}, "taddump: unknown option '--lis'" + help},
        {{"--text=yes", "a.tad"}, "taddump: option '--text' takes no argument" + help},
        {{"a.tad", "--unpack"}, "taddump: option '--unpack' requires an argument (DIR)" + help},
        {{"--unpack=", "a.tad"}, "taddump: option '--unpack' requires a folder name" + help},
        {{"a.tad", "--charset"}, "taddump: option '--charset' requires an argument (NAME)" + help},
        {{"--charset=latin1", "a.tad"},
         "taddump: unknown character set 'latin1' (jis or cp932)" + help},
        {{"--source", "a.tad", "a.tad"}, "taddump: --source reads one FILE, not 2" + help},
        {{"--html", "a.tad", "a.tad"}, "taddump: --html reads one FILE, not 2" + help},
        {{"--unpack=out", "a.tad", "a.tad", "a.tad"},
         "taddump: --unpack reads one FILE, not 3" + help},
        {{"--html", "--unpack=out", "a.tad", "a.tad"},
         "taddump: --html --unpack reads one FILE, not 2" + help},
        {{"--text"}, "taddump: no FILE given" + help},
        {{"--", "--text"}, "taddump: cannot read --text: No such file or directory\n"},
    };
    for (const Case& c : cases) {
        const CliResult r = taddump(dir, c.args);
        EXPECT_EQ(r.status, 1) << c.args[0];
        EXPECT_EQ(r.err, c.err) << c.args[0];
        EXPECT_EQ(r.out, "") << c.args[0];
    }
    EXPECT_FALSE(dir.exists("out"));
}

// -- ends the options: a file whose name begins with '-' is read after it, and "-" is still
// standard input.
TEST(TaddumpCli, DoubleDashEndsTheOptions) {
    TempDir dir;
    dir.write("--text", std::string("\x22\x24\x0A\x00", 4));
    CliResult r = taddump(dir, {"--text", "--", "--text"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "あ\n");
    r = run_in(dir, "/bin/sh", {"-c", kTaddump + " --text -- - < ./--text"}, {.locale = "C.UTF-8"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "あ\n");
}

// --list and --text read several files, each under a heading as head(1) writes it; the
// statuses combine as morvel-lint's do: a file that cannot be read (1) over a malformed one (2)
// over 0, and every file is read all the same.
TEST(TaddumpCli, SeveralFiles) {
    TempDir dir;
    dir.write("a.tad", std::string("\x22\x24\x0A\x00", 4)); // あ and a line end
    dir.write("b.tad", std::string("\x24\x24", 2));         // い, no line end
    dir.write("odd.tad", std::string("\x22\x24\x07", 3));   // う cut short
    struct Case {
        std::vector<std::string> files;
        int status;
        std::string out, err;
    } cases[] = {
        {{"a.tad", "b.tad"}, 0, "==> a.tad <==\nあ\n\n==> b.tad <==\nい", ""},
        // A text that does not end its line is ended before the next heading.
        {{"b.tad", "a.tad"}, 0, "==> b.tad <==\nい\n\n==> a.tad <==\nあ\n", ""},
        {{"odd.tad", "a.tad"},
         2,
         "==> odd.tad <==\nあ\n\n==> a.tad <==\nあ\n",
         "taddump: odd.tad: offset 0x00000002: odd byte count: a last byte that makes no word\n"},
        {{"missing.tad", "odd.tad", "a.tad"},
         1,
         "==> odd.tad <==\nあ\n\n==> a.tad <==\nあ\n",
         "taddump: cannot read missing.tad: No such file or directory\n"
         "taddump: odd.tad: offset 0x00000002: odd byte count: a last byte that makes no word\n"},
        {{"a.tad", "missing.tad"},
         1,
         "==> a.tad <==\nあ\n",
         "taddump: cannot read missing.tad: No such file or directory\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--text"};
        args.insert(args.end(), c.files.begin(), c.files.end());
        const CliResult r = taddump(dir, args);
        EXPECT_EQ(r.status, c.status) << c.files[0];
        EXPECT_EQ(r.out, c.out) << c.files[0];
        EXPECT_EQ(r.err, c.err) << c.files[0];
    }
    // The listing, and standard input by head's name for it.
    const CliResult r = run_in(dir, "/bin/sh", {"-c", kTaddump + " a.tad - < b.tad"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "==> a.tad <==\n"
                     "offset    item\n"
                     "00000000  text, 2 codes\n"
                     "          00000000  \x82\xA0[PAR]\n"
                     "\n==> standard input <==\n"
                     "offset    item\n"
                     "00000000  text, 1 code\n"
                     "          00000000  \x82\xA2\n");
}

// An output appended to the file being read would be read again without end: refused, as cat
// refuses it, in every mode that writes to standard output.
TEST(TaddumpCli, InputFileIsOutputFile) {
    TempDir dir;
    const std::string tad = assemble_text("BEGIN TAD\nBEGIN TCODE\nJAP ABC\nEND TCODE\n").out;
    dir.write("big.tad", tad);
    for (const char* mode : {"--list", "--source", "--text", "--html"}) {
        const CliResult r =
            run_in(dir, "/usr/bin/timeout",
                   {"20", "/bin/sh", "-c", "'" + kTaddump + "' " + mode + " big.tad >> big.tad"});
        EXPECT_EQ(r.status, 1) << mode;
        EXPECT_EQ(r.err, "taddump: big.tad: input file is output file\n") << mode;
        EXPECT_TRUE(dir.read("big.tad") == tad) << mode;
    }
    // Another file, or the same bytes in a copy, is fine.
    dir.write("copy.tad", tad);
    const CliResult r =
        run_in(dir, "/bin/sh", {"-c", "'" + kTaddump + "' --source big.tad >> copy.tad"});
    EXPECT_EQ(r.status, 0) << r.err;
}

// --text writes the text whole to a file or a pipe, but to a terminal it shows the codes of
// terminal controls (here ESC and U+2028 of plane 16) by their code, as the listing does.
TEST(TaddumpCli, TextShowsControlsByTheirCodeOnlyOnATerminal) {
    TempDir dir;
    dir.write("c.tad", le16(0xFE30) + le16(0x2162) + le16(0x213C) + le16(0x7857) + le16(0x2162));
    CliResult r = run_in(dir, "/bin/sh", {"-c", "'" + kTaddump + "' --text c.tad | cat"},
                         {.locale = "C.UTF-8"});
    EXPECT_EQ(r.out, "A\x1B\xE2\x80\xA8"
                     "A");

    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(terminal, 0);
    Launch l;
    l.dir = dir.path();
    l.program = kTaddump;
    l.args = {"--text", "c.tad"};
    l.streams[1] = terminal;
    l.locale = "C.UTF-8";
    Watchdog watchdog(60);
    Process p(l);
    EXPECT_EQ(p.wait().number, 0) << p.err();
    close(terminal);
    std::string shown;
    char b[256];
    for (ssize_t n; (n = read(master, b, sizeof b)) > 0;)
        shown.append(b, static_cast<std::size_t>(n));
    close(master);
    EXPECT_EQ(shown, "A[0x213C][0x7857]A");
}

// --help names every option of the manual page, standard input and every exit status, and
// every option it names is accepted.
TEST(TaddumpCli, HelpAgreesWithTheManualPage) {
    TempDir dir;
    dir.write("a.tad", std::string("\xE2\xFF\x00\x00", 4));
    dir.write("b.bpk", bpk_file(bpk_image(BpkArchive{}), BpkMethod::stored));
    dir.write("c.bpk", bpk_file(bpk_image(bpk_sample()), BpkMethod::stored));
    const std::string help = taddump(dir, {"--help"}).out;
    auto sections = man_sections("docs/taddump.1");
    ASSERT_FALSE(sections["OPTIONS"].empty());

    std::set<std::string> options;
    const std::regex option(R"(\\-(\\-)?[a-z]+)");
    for (const char* section : {"SYNOPSIS", "OPTIONS"}) {
        const std::string& text = sections[section];
        for (std::sregex_iterator i(text.begin(), text.end(), option), end; i != end; ++i) {
            options.insert(std::regex_replace(i->str(), std::regex(R"(\\)"), ""));
        }
    }
    EXPECT_GE(options.size(), 6u);
    // The options that need an argument or a mode; --unpack a file that holds an archive.
    const std::map<std::string, std::vector<std::string>> uses = {
        {"--charset", {"--charset=jis", "a.tad"}},
        {"--latin", {"--text", "--latin=ascii", "a.tad"}},
        {"--unpack", {"--unpack", "out", "b.bpk"}},
        {"--force", {"--unpack", "forced", "--force", "b.bpk"}},
        {"--object", {"--unpack", "one", "--object", "0", "c.bpk"}},
        {"--salvage", {"--unpack", "saved", "--salvage", "b.bpk"}},
    };
    for (const std::string& o : options) {
        EXPECT_TRUE(std::regex_search(help, std::regex("(^|[ ,\\[|])" + o + "([ ,\\]|=]|$)")))
            << o << " is not in --help";
        const auto use = uses.find(o);
        EXPECT_EQ(
            taddump(dir, use != uses.end() ? use->second : std::vector<std::string>{o, "a.tad"})
                .status,
            0)
            << o;
    }
    EXPECT_NE(help.find(" - "), std::string::npos) << "standard input is not in --help";

    const std::string& statuses = sections["EXIT STATUS"];
    const std::regex status(R"(\.B ([0-9]+))");
    int found = 0;
    for (std::sregex_iterator i(statuses.begin(), statuses.end(), status), end; i != end; ++i) {
        EXPECT_NE(help.find(" " + (*i)[1].str() + " "), std::string::npos)
            << "exit status " << (*i)[1] << " is not in --help";
        found++;
    }
    EXPECT_EQ(found, 3);
}

// --text says on standard error how many codes had no Unicode form; --charset chooses plane 1.
TEST(TaddumpCli, CharsetAndTheUnmappedCount) {
    TempDir dir;
    // あ, NEC row 13 (①), an unassigned code, a B zone code below JIS X 0212, い.
    dir.write("t.tad", std::string("\x22\x24\x21\x2D\x2F\x22\x21\x91\x24\x24", 10));
    struct Case {
        std::vector<std::string> args;
        std::string out, err;
    } cases[] = {
        {{"--text", "t.tad"},
         "あ〓〓〓い",
         "taddump: t.tad: 3 codes with no Unicode form, shown as 〓 (U+3013)\n"},
        {{"--text", "--charset=cp932", "t.tad"},
         "あ①〓〓い",
         "taddump: t.tad: 2 codes with no Unicode form, shown as 〓 (U+3013)\n"},
        {{"--charset", "cp932", "--text", "t.tad"},
         "あ①〓〓い",
         "taddump: t.tad: 2 codes with no Unicode form, shown as 〓 (U+3013)\n"},
        // Names in any case.
        {{"--text", "--charset=CP932", "t.tad"},
         "あ①〓〓い",
         "taddump: t.tad: 2 codes with no Unicode form, shown as 〓 (U+3013)\n"},
        {{"--charset", "Cp932", "--text", "t.tad"},
         "あ①〓〓い",
         "taddump: t.tad: 2 codes with no Unicode form, shown as 〓 (U+3013)\n"},
        {{"--charset=JIS", "--text", "t.tad"},
         "あ〓〓〓い",
         "taddump: t.tad: 3 codes with no Unicode form, shown as 〓 (U+3013)\n"},
        {{"--charset=jis", "t.tad"},
         "offset    item\n00000000  text, 5 codes\n          00000000  "
         "あ[0x2D21][0x222F][0x9121]い\n",
         ""},
        {{"--charset=cp932", "t.tad"},
         "offset    item\n00000000  text, 5 codes\n          00000000  あ①[0x222F][0x9121]い\n",
         ""},
    };
    for (const Case& c : cases) {
        const CliResult r = taddump(dir, c.args);
        EXPECT_EQ(r.status, 0) << c.args[0];
        EXPECT_EQ(r.out, c.out) << c.args[0];
        EXPECT_EQ(r.err, c.err) << c.args[0];
    }
    CliResult r = taddump(dir, {"--text", "t.tad"}, "C");
    EXPECT_EQ(r.err, "taddump: t.tad: 3 codes with no Unicode form, shown as U+3013\n");
}

// A stream of several megabytes with a body over the 4 MiB held at once, read from a pipe:
// listed in pieces, and its source assembles back to the same bytes.
TEST(TaddumpCli, LargeStreamsFromAPipe) {
    TempDir dir;
    std::string tad = std::string("\xE5\xFF\xFF\xFF", 4) + std::string("\x02\x00\x50\x00", 4);
    for (std::uint32_t i = 0; i < 0x500002; i++) tad += static_cast<char>(i * 31 >> 3);
    for (int i = 0; i < 300000; i++) tad += "\x22\x24";
    dir.write("big.tad", tad);
    CliResult r = run_in(dir, "/bin/sh", {"-c", "cat big.tad | " + kTaddump + " -"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("00000000  segment 0xFFE5 TS_IMAGE, 5242882 bytes, large header\n"
                         "          raw: listed in pieces: 5242882 bytes, over the 4194304 bytes "
                         "decoded at once\n"),
              std::string::npos);
    EXPECT_NE(r.out.find("0050800a  text (continued), 16384 codes\n"), std::string::npos);
    r = run_in(dir, "/bin/sh", {"-c", "cat big.tad | " + kTaddump + " --source - > back.src"});
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(run_in(dir, kMorvel, {"back.src", "back.tad"}).status, 0);
    EXPECT_TRUE(dir.read("back.tad") == tad);
}

// The first bytes of a TS_DFUSEN body that carries a packed archive: its application id at
// body offset 24, then filler.
std::string carrier_prefix() {
    std::string body(100, 'a');
    body.replace(24, 6, std::string("\x00\x80\x03\xC0\x00\x80", 6));
    return body;
}

TEST(TaddumpCli, AnArchiveCarrierOver256MiBIsRefused) {
    TempDir dir;
    dir.write("x.tad", std::string("\xE7\xFF\xFF\xFF\x00\x00\x00\x20", 8) + carrier_prefix());
    for (const char* mode : {"--list", "--text", "--unpack=out"}) {
        const CliResult r = taddump(dir, {mode, "x.tad"});
        EXPECT_EQ(r.status, 1) << mode;
        EXPECT_EQ(r.err,
                  "taddump: x.tad: offset 0x00000000: packed archive of 536870912 bytes is larger "
                  "than the 256 MiB an archive may take; not opened\n")
            << mode;
    }
    EXPECT_FALSE(dir.exists("out"));
    // The source view needs no archive: it writes the bytes as they come, and the segment is
    // only cut short.
    CliResult r = taddump(dir, {"--source", "x.tad"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.find("larger than"), std::string::npos) << r.err;
    // A TS_DFUSEN as large that carries no archive is listed in pieces, not refused.
    dir.write("y.tad", std::string("\xE7\xFF\xFF\xFF\x00\x00\x00\x20", 8) + std::string(100, 'a'));
    r = taddump(dir, {"--list", "y.tad"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.find("larger than"), std::string::npos) << r.err;
}

// Holding a carrier of 200 MiB under a 150 MB address-space limit: a message, not an abort.
TEST(TaddumpCli, OutOfMemoryIsAMessage) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#endif
#endif
#if MORVEL_TEST_EMULATED
    GTEST_SKIP() << "the emulator's own code buffer takes more address space than the limit";
#endif
    TempDir dir;
    dir.write("x.tad", std::string("\xE7\xFF\xFF\xFF\x00\x00\x80\x0C", 8) + carrier_prefix());
    const CliResult r =
        run_in(dir, "/bin/sh", {"-c", "ulimit -v 150000; exec " + kTaddump + " x.tad"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "taddump: x.tad: out of memory\n");
}
