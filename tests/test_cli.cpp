// End-to-end: the command line, the report, the paths, the exit statuses and the failures.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/cli.h"
#include "tests/support/commands.h"

namespace {

// The version line is spelled out again in HelpAndVersionOptions and SuccessfulRunReport, so a new
// version number has to change in all three places.
const std::string kUsage = "  Morvel ver.1.45\n"
                           " *----------------------------------------------------\n"
                           "  morvel source.src dst.tad [option]\n"
                           " *----------------------------------------------------\n";

// The end of stderr when a file cannot be opened and the run uses the default CliOptions. It is
// kept as escaped bytes so that the encoding of this source file cannot alter it; kHints_utf8 is
// its counterpart for runs with the C.UTF-8 locale.
const std::string kHints_sjis =
    "\x81\xa6\x83\x74\x83\x40\x83\x43\x83\x8b\x96\xbc\x82\xaa\x95\x73\x90\xb3\x82\xc5\x82\xb7\x81"
    "\x42\n"
    "\x81\xa6\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x91\xb6\x8d\xdd\x82\xb5\x82\xc8\x82\xa2\x82"
    "\xa9\x81\x41\x8a\x67\x92\xa3\x8e\x71\x82\xaa\x88\xe1\x82\xa2\x82\xdc\x82\xb7\x81\x42\n"
    "\x81\xa6\x82\xa0\x82\xe9\x82\xa2\x82\xcd\x83\x49\x83\x76\x83\x56\x83\x87\x83\x93\x82\xaa\x95"
    "\x73\x90\xb3\x82\xc5\x82\xb7\x81\x42\n";
const std::string kHints_utf8 = "※ファイル名が不正です。\n"
                                "※ファイルが存在しないか、拡張子が違います。\n"
                                "※あるいはオプションが不正です。\n";

CliResult morvel(const TempDir& dir, const std::vector<std::string>& args,
                 const CliOptions& options = {}) {
    return run_in(dir, kMorvel, args, options);
}

// Changes A to Z only, byte by byte and whatever the locale. It fits the ASCII paths of UsageText,
// but not a name with two-byte characters, whose second byte may look like a letter and has to
// stay (see PathsAndExtensions).
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return s;
}

} // namespace

TEST(Cli, UsageText) {
    TempDir dir;
    // The help words match in either case, and the first argument decides even when a second
    // follows. "/?" matches as a prefix, whereas "/h" and "/help" must be the whole argument:
    // "/helpful" is a path below.
    const std::vector<std::vector<std::string>> asks = {
        {}, {"/?"}, {"/h"}, {"/H"}, {"/help"}, {"/HELP"}, {"/hElP", "out"}, {"/?anything"},
    };
    for (const auto& args : asks) {
        CliResult r = morvel(dir, args);
        EXPECT_EQ(r.out, kUsage) << (args.empty() ? "(none)" : args[0]);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 1);
    }
    // Any other argument beginning with a slash is an absolute path, as /home/someone/doc.
    for (const char* path : {"/Hxyz", "/hello", "/home/nobody-here/doc", "/h/doc", "/helpful"}) {
        CliResult r = morvel(dir, {path, "out"});
        EXPECT_EQ(r.out, "") << path;
        // rfind with position 0 can match only at the start, so this is a prefix test: "/Hxyz"
        // must give "file:/hxyz.src" as the first line, and what follows is left unchecked.
        EXPECT_EQ(r.err.rfind("file:" + lower(path) + ".src\n", 0), 0u) << path << "\n" << r.err;
        EXPECT_EQ(r.status, 1) << path;
    }
}

TEST(Cli, HelpAndVersionOptions) {
    TempDir dir;
    for (const char* help : {"--help", "-h"}) {
        CliResult r = morvel(dir, {help});
        EXPECT_EQ(r.out, kUsage) << help;
        // Help that was asked for with an option exits with 0, while the same text for no
        // arguments or "/?" exits with 1.
        EXPECT_EQ(r.status, 0) << help;
    }
    CliResult r = morvel(dir, {"--version"});
    EXPECT_EQ(r.out, "  Morvel ver.1.45\n");
    EXPECT_EQ(r.status, 0);
}

TEST(Cli, SuccessfulRunReport) {
    TempDir dir;
    // 10 + 8 bytes make the 18 in the report. These two lines produce no output, hence size 0, yet
    // the file must still be created.
    dir.write("Test.src", "BEGIN TAD\nEND TAD\n");
    CliResult r = morvel(dir, {"Test", "Out", "ignored", "/x"});
    EXPECT_EQ(r.out, "  Morvel ver.1.45\n"
                     " *-------------------------------------------------------------\n"
                     " src:             test.src ,size=      18 bytes\n"
                     " dst:              out.tad ,size=       0 bytes\n"
                     " assemble success ! \n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
    // The report shows names in lower case, but the file on disk keeps the case given.
    EXPECT_TRUE(dir.exists("Out.tad"));
}

TEST(Cli, RunWithErrorsKeepsTheOutput) {
    TempDir dir;
    // 8 + 8 + 12 bytes make 28. Each line closes something that was never opened, so there are
    // three errors, reported on one line. Errors in the source give status 2 and leave the output
    // in place, unlike a failed write, which gives 1.
    dir.write("e.src", "END TAD\nEND TAD\nEND SEGMENT\n");
    CliResult r = morvel(dir, {"e", "e"});
    EXPECT_EQ(r.out, report("e.src", 28, "e.tad", 0,
                            "err 00001:not start tad?err 00002:not start tad?"
                            "err 00003:not start segment?\n",
                            3));
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(dir.exists("e.tad"));
}

TEST(Cli, PathsAndExtensions) {
    TempDir dir;
    mkdir(dir.file("work").c_str(), 0755);
    dir.write("a.txt", "");
    dir.write("name.", "");
    dir.write("work/doc.src", "");
    // On Linux the backslash is an ordinary character, so this is one file beside the folder work,
    // not a file inside it.
    dir.write("work\\doc.src", "");
    // The literal is split because a hex escape takes every hex digit after it, and A is one. The
    // byte 0x83 opens a two-byte Shift_JIS character, so the A belongs to it and stays as it is in
    // the report, while the X becomes x.
    dir.write("\x83"
              "AX.src",
              "");
    struct Case {
        std::vector<std::string> args;
        // src and dst are the names as the report prints them; created is the name looked for on
        // disk.
        std::string src, dst, created;
    } cases[] = {
        {{"a.txt", "b.bin"}, "a.txt", "b.bin", "b.bin"},
        {{"name.", "o"}, "name.", "o.tad", "o.tad"},
        {{"work/doc", "work/out"}, "work/doc.src", "work/out.tad", "work/out.tad"},
        {{"work\\doc", "x"}, "work\\doc.src", "x.tad", "x.tad"},
        {{"work/doc"}, "work/doc.src", "work/doc.tad", "work/doc.tad"},
        {{"A.TXT"}, "a.txt", "a.tad", "A.tad"},
        {{"\x83"
          "AX",
          "\x83"
          "AY"},
         "\x83"
         "Ax.src",
         "\x83"
         "Ay.tad",
         "\x83"
         "AY.tad"},
    };
    // A separate file from a.txt where names are case-sensitive. With no second argument the
    // output takes the source's name with .tad in place of its extension: "A.TXT" gives A.tad on
    // disk, shown as a.tad.
    dir.write("A.TXT", "");
    for (const Case& c : cases) {
        CliResult r = morvel(dir, c.args);
        EXPECT_EQ(r.out, report(c.src, 0, c.dst, 0)) << c.args[0];
        EXPECT_EQ(r.status, 0) << c.args[0] << r.err;
        EXPECT_TRUE(dir.exists(c.created)) << c.created;
    }
}

TEST(Cli, SourceThatCannotBeOpened) {
    TempDir dir;
    CliResult r = morvel(dir, {"Nope", "out"});
    const std::string sjis_line = "\x93\xfc\x97\xcd\x82\x73\x82\x60\x82\x63\x83\x5c\x81\x5b\x83\x58"
                                  "\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x83\x49\x81\x5b\x83\x76"
                                  "\x83\x93\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x81\x42\n";
    EXPECT_EQ(r.err, "file:nope.src\n" + sjis_line + kHints_sjis);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(dir.exists("out.tad"));

    // Same failure under a UTF-8 locale: the order of file line, reason and hints stays, and only
    // the encoding changes.
    r = morvel(dir, {"Nope", "out"}, {.locale = "C.UTF-8"});
    EXPECT_EQ(r.err,
              "file:nope.src\n入力ＴＡＤソースファイルがオープンできません。\n" + kHints_utf8);
}

TEST(Cli, OutputThatCannotBeOpened) {
    TempDir dir;
    dir.write("s.src", "");
    // The source is fine and the folder NoDir does not exist, so only the output can fail. Stdout
    // stays empty, so the report must not begin before the output is open.
    CliResult r = morvel(dir, {"s", "NoDir/X"}, {.locale = "C.UTF-8"});
    EXPECT_EQ(r.err, "file:nodir/x.tad\n出力ファイルがオープンできません。\n" + kHints_utf8);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 1);
}

TEST(Cli, OutputThatIsTheSourceIsRefused) {
    TempDir dir;
    const std::string text = "BEGIN TAD\n";
    dir.write("a.tad", text);
    dir.write("b.src", text);
    symlink("b.src", dir.file("link.tad").c_str());
    // Four ways to reach the source: the default output name, the same name, another spelling of
    // the path, and a symbolic link that gets .tad appended. Comparing the names as text would
    // miss the last two.
    const std::vector<std::vector<std::string>> runs = {
        {"a.tad"}, {"b", "b.src"}, {"b", "./b.src"}, {"b", "link"}};
    for (const auto& args : runs) {
        CliResult r = morvel(dir, args);
        EXPECT_EQ(r.status, 1) << args.back();
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("file:"), std::string::npos);
        EXPECT_NE(r.err.find("source"), std::string::npos) << r.err;
    }
    // The refusal has to come before the output is truncated, or the source would be lost.
    EXPECT_EQ(dir.read("a.tad"), text);
    EXPECT_EQ(dir.read("b.src"), text);
}

TEST(Cli, SourceThatIsADirectory) {
    TempDir dir;
    // Linux lets a directory be opened for reading and fails only at the read, so the message is
    // this one and not the hints for a file that cannot be opened.
    mkdir(dir.file("d.src").c_str(), 0755);
    CliResult r = morvel(dir, {"d"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "morvel: cannot read d.src: Is a directory\n");
    EXPECT_EQ(r.out.find("success"), std::string::npos);
    EXPECT_FALSE(dir.exists("d.tad"));
}

TEST(Cli, OverlongNameIsRefused) {
    TempDir dir;
    CliResult r = morvel(dir, {std::string(4096, 'a')});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("too long"), std::string::npos);
    // There is no x.src here, yet the message must still be about the length of the output name.
    r = morvel(dir, {"x", std::string(5000, 'b')});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("too long"), std::string::npos);
}

TEST(Cli, LargeSourceSizeIsShownWhole) {
    TempDir dir;
    // Lines of 33 bytes are added until 70000 is reached, which takes 2122 of them, or 70026
    // bytes: more than 16 bits can hold.
    std::string text;
    while (text.size() < 70000) text += "// a comment line of some length\n";
    dir.write("big.src", text);
    CliResult r = morvel(dir, {"big"});
    EXPECT_EQ(r.out, report("big.src", static_cast<long long>(text.size()), "big.tad", 0));
}

TEST(Cli, WriteFailureRemovesTheOutput) {
    TempDir dir;
    std::string text = "BEGIN ARRAY\n";
    // 16000 numbers exceed the 4096-byte limit even at one byte each. The limit belongs to the
    // run, so big.src itself can be larger.
    for (int i = 0; i < 2000; i++) text += "1 2 3 4 5 6 7 8\n";
    dir.write("big.src", text);
    CliResult r = morvel(dir, {"big"}, {.file_size_limit = 4096});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "morvel: cannot write big.tad: File too large\n");
    EXPECT_EQ(r.out.find("success"), std::string::npos);
    EXPECT_FALSE(dir.exists("big.tad"));
}

TEST(Cli, DeviceOutputIsNeverRemoved) {
    TempDir dir;
    dir.write("s.src", "BEGIN ARRAY\n1 2 3\n");
    // /dev/full opens normally and refuses every write for lack of space. The link must survive
    // the failure, where a regular output file would be removed.
    symlink("/dev/full", dir.file("full.tad").c_str());
    CliResult r = morvel(dir, {"s", "full"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "morvel: cannot write full.tad: No space left on device\n");
    EXPECT_TRUE(dir.exists("full.tad"));
}

TEST(Cli, WriteFailureInPresets) {
    TempDir dir;
    std::string text;
    // The output comes from SET lines here, not from array numbers. To pass 4096 bytes, 500 of
    // them must average at least 9 bytes each, so a shorter preset would need more lines.
    for (int i = 0; i < 500; i++) text += "SET TT_TAB\n";
    dir.write("p.src", text);
    CliResult r = morvel(dir, {"p"}, {.file_size_limit = 4096});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "morvel: cannot write p.tad: File too large\n");
    EXPECT_FALSE(dir.exists("p.tad"));
}
