// End to end: taddump --html on files, standard input and damaged streams, with the exit
// statuses and messages of the other modes.
#include <gtest/gtest.h>

#include "tests/support/bpk.h"
#include "tests/support/commands.h"
#include "tests/support/html_check.h"

namespace {

bool whole_page(const std::string& html) {
    return html.rfind("<!DOCTYPE html>\n", 0) == 0 && html.size() >= 8 &&
           html.compare(html.size() - 8, 8, "</html>\n") == 0 && parse_fault(html).empty();
}

} // namespace

TEST(TaddumpHtml, APageOfAFile) {
    TempDir dir;
    dir.write("a.src", "BEGIN TCODE\nTAB &copy; 0x2422 0x0020 PAR\nEND TCODE\nSET TS_TEXTEND\n");
    ASSERT_EQ(run_in(dir, kMorvel, {"a"}).status, 0);
    const CliResult r = taddump(dir, {"--html", "a.tad"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(whole_page(r.out)) << r.out;
    EXPECT_NE(r.out.find("<title>a.tad</title>"), std::string::npos);
    EXPECT_EQ(document_text(r.out), "©あ〓");
    // 0x0020 has no character in plane 1: counted as for --text.
    EXPECT_EQ(r.err, "taddump: a.tad: 1 code with no Unicode form, shown as 〓 (U+3013)\n");
    // The last mode given counts.
    EXPECT_EQ(taddump(dir, {"--html", "--text", "a.tad"}).out, "\t©あ〓\n");
    EXPECT_TRUE(whole_page(taddump(dir, {"--text", "a.tad", "--html"}).out));
}

// A file name that is not text (a control byte, a byte that is not UTF-8) is shown with 〓 in
// the title and in the own-name variable; the page stays valid UTF-8.
TEST(TaddumpHtml, ANameThatIsNotTextShowsGeta) {
    TempDir dir;
    const std::string name = "a\x01\xFF.tad";
    dir.write(name, std::string("\xAD\xFF\x04\x00\x00\x00\x00\x00", 8)); // variable 0
    const CliResult r = taddump(dir, {"--html", name});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(whole_page(r.out)) << r.out;
    EXPECT_NE(r.out.find("<title>a〓〓.tad</title>"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(">a〓〓.tad</span>"), std::string::npos) << r.out;
}

// --latin=ascii: the text as the page draws it, full-width Latin of a proportional font as
// ASCII; the default keeps the full-width forms.
TEST(TaddumpHtml, TextWithLatinAsAscii) {
    TempDir dir;
    dir.write("l.src", "BEGIN TCODE\n\x82\x73\x82\x60\x82\x63\x81\x40\x82\x50 PAR\nEND TCODE\n"
                       "SET TS_TEXTEND\n");
    ASSERT_EQ(run_in(dir, kMorvel, {"l"}).status, 0);
    EXPECT_EQ(taddump(dir, {"--text", "--latin=ascii", "l.tad"}).out, "TAD\xE3\x80\x80"
                                                                      "1\n");
    EXPECT_EQ(taddump(dir, {"--text", "l.tad"}).out, "ＴＡＤ　１\n");
    EXPECT_EQ(taddump(dir, {"--text", "--latin=wide", "l.tad"}).status, 1);
}

// A pipe has no name and no date.
TEST(TaddumpHtml, StandardInputHasNoNameOrDate) {
    TempDir dir;
    // Variable 0 (the own name) and 121 (the day) have nothing to show for standard input.
    dir.write("v.tad", std::string("\xAD\xFF\x04\x00\x00\x00\x00\x00"
                                   "\xAD\xFF\x04\x00\x00\x00\x79\x00",
                                   16));
    const CliResult r = run_in(dir, "/bin/sh", {"-c", "cat v.tad | " + kTaddump + " --html -"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("<title>standard input</title>"), std::string::npos);
    EXPECT_EQ(class_texts(r.out, "unrendered"),
              (std::vector<std::string>{"[variable0]", "[variable121]"}));
    // From a file, the file's name and the day of its last change.
    const CliResult f = taddump(dir, {"--html", "v.tad"});
    const std::vector<std::string> vars = class_texts(f.out, "var");
    ASSERT_EQ(vars.size(), 2u);
    EXPECT_EQ(vars[0], "v.tad");
    EXPECT_EQ(vars[1].size(), 2u);
}

// The streams that every view reports as damaged (their messages are TaddumpCli's) still give a
// whole page; an image cut short is marked where it stood.
TEST(TaddumpHtml, DamagedStreamsStillGiveAWholePage) {
    TempDir dir;
    for (const DamagedStream& c : damaged_streams()) {
        dir.write("x.tad", c.bytes);
        const CliResult r = taddump(dir, {"--html", "x.tad"});
        EXPECT_EQ(r.status, 2) << c.what;
        EXPECT_TRUE(whole_page(r.out)) << c.what;
    }
    dir.write("image.tad", std::string("\xE5\xFF\x4A\x00", 4) + "abc");
    const CliResult r = taddump(dir, {"--html", "image.tad"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(
        r.err,
        "taddump: image.tad: offset 0x00000000: segment 0xFFE5 declares 74 bytes, 3 present\n");
    EXPECT_TRUE(whole_page(r.out));
    EXPECT_EQ(class_texts(r.out, "unrendered"),
              (std::vector<std::string>{"imagenotrendered:cutshort"}));
}

TEST(TaddumpHtml, FailuresExitOne) {
    TempDir dir;
    CliResult r = taddump(dir, {"--html", "missing.tad"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "taddump: cannot read missing.tad: No such file or directory\n");
    EXPECT_EQ(r.out, "");

    dir.write("a.tad", std::string("\x22\x24", 2));
    r = run_in(dir, "/bin/sh", {"-c", kTaddump + " --html a.tad > /dev/full"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "taddump: cannot write the output: No space left on device\n");
}

// --html with --unpack, in either order: the unpacked folder with its pages, written safely.
TEST(TaddumpHtml, AnArchiveBecomesASite) {
    TempDir dir;
    dir.write("a.bpk", bpk_file(bpk_image(bpk_sample()), BpkMethod::lh5));
    CliResult r = taddump(dir, {"--html", "--unpack", "site", "a.bpk"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(whole_page(dir.read("site/index.html")));
    EXPECT_TRUE(whole_page(dir.read("site/00-ＩＮＤＥＸ/index.html")));
    EXPECT_TRUE(dir.exists("site/00-ＩＮＤＥＸ/2.tad"));
    EXPECT_TRUE(dir.exists("site/index.json"));
    // An existing folder stays as it is without --force.
    r = taddump(dir, {"--unpack=site", "--html", "a.bpk"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("it exists (--force replaces it)"), std::string::npos) << r.err;
    r = taddump(dir, {"--unpack=site", "--force", "--html", "a.bpk"});
    EXPECT_EQ(r.status, 0) << r.err;
    // Without --html, --unpack writes no page; --html alone is refused, naming --unpack.
    r = taddump(dir, {"--unpack", "plain", "a.bpk"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(dir.exists("plain/index.html"));
    r = taddump(dir, {"--html", "a.bpk"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "taddump: a.bpk: a packed archive has a page per object: --html --unpack DIR "
                     "writes them\n");
}
