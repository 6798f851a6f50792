// End-to-end: taddump's modes, exit statuses and messages.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "tests/support/bpk.h"
#include "tests/support/cli.h"
#include "tests/support/fixture.h"

namespace {

const std::string kTaddump = TADDUMP_BIN;
const std::string kMorvel = MORVEL_BIN;

CliResult taddump(const TempDir& dir, const std::vector<std::string>& args,
                  const char* locale = "C.UTF-8") {
    return run_in(dir, kTaddump, args, {.locale = locale});
}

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
              "00000008  segment 0xFFE2 TS_TEXTEND, 0 bytes, standard header  = SET TS_TEXTEND\n");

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
    struct Case {
        const char* what;
        std::string bytes;
        std::string message;
    } cases[] = {
        {"empty", "", "taddump: x.tad: empty file: no TAD data\n"},
        {"odd", "\x22\x24\x07",
         "taddump: x.tad: offset 0x00000002: odd byte count: a last byte that makes no word\n"},
        {"truncated", std::string("\xE1\xFF\x0A\x00", 4) + "abc",
         "taddump: x.tad: offset 0x00000000: segment 0xFFE1 declares 10 bytes, 3 present\n"},
    };
    for (const Case& c : cases) {
        dir.write("x.tad", c.bytes);
        for (const char* mode : {"--list", "--text", "--source"}) {
            CliResult r = taddump(dir, {mode, "x.tad"});
            EXPECT_EQ(r.status, 2) << c.what << " " << mode;
            EXPECT_EQ(r.err, c.message) << c.what << " " << mode;
        }
        // The source still comes out whole and assembles back.
        CliResult r = taddump(dir, {"--source", "x.tad"});
        dir.write("y.src", r.out);
        EXPECT_EQ(run_in(dir, kMorvel, {"y"}).status, 0) << c.what;
        EXPECT_EQ(dir.read("y.tad"), c.bytes) << c.what;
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
    EXPECT_NE(r.err.find("usage: taddump"), std::string::npos);
    r = taddump(dir, {"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("usage: taddump"), std::string::npos);
    r = taddump(dir, {"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "taddump (morvel ver.1.45)\n");
    r = taddump(dir, {"--bogus", "x"});
    EXPECT_EQ(r.status, 1);
}

// --help names every option of the manual page, standard input and every exit status, and
// every option it names is accepted.
TEST(TaddumpCli, HelpAgreesWithTheManualPage) {
    TempDir dir;
    dir.write("a.tad", std::string("\xE2\xFF\x00\x00", 4));
    dir.write("b.bpk", bpk_file(bpk_image(BpkArchive{}), BpkMethod::stored));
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
    for (const std::string& o : options) {
        EXPECT_TRUE(std::regex_search(help, std::regex("(^|[ ,\\[|])" + o + "([ ,\\]|]|$)")))
            << o << " is not in --help";
        // --unpack takes a folder, and a file that holds an archive.
        const std::vector<std::string> args = o == "--unpack"
                                                  ? std::vector<std::string>{o, "out", "b.bpk"}
                                                  : std::vector<std::string>{o, "a.tad"};
        EXPECT_EQ(taddump(dir, args).status, 0) << o;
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
