// End-to-end: taddump on packed archives built by the test helper, in both methods: the
// listing, the text by object, --unpack with every record byte for byte, and damaged archives
// that end with a message and leave nothing behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "tests/support/bpk.h"
#include "tests/support/cli.h"
#include "tests/support/commands.h"

namespace {

// Every entry under the folder, as paths relative to it.
std::set<std::string> entries(const TempDir& dir) {
    // Folders are listed as well as files, so comparing the whole set shows a stray entry as well
    // as a missing one.
    std::set<std::string> all;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path()))
        all.insert(std::filesystem::relative(e.path(), dir.path()).string());
    return all;
}

// The folders the sample's objects unpack to, in order.
const std::vector<std::string> kFolders = {"00-ＩＮＤＥＸ", "01-．．／ｘ", "02-〓〓〓〓〓",
                                           "03-ａ／ｂ", "04-"};

// Built from the sample and kFolders rather than from the program's output: object 0, record 2
// gives "00-ＩＮＤＥＸ/2.tad".
std::string record_path(const BpkArchive& a, std::size_t object, std::size_t record) {
    return kFolders[object] + "/" + std::to_string(record) +
           (a.objects[object].records[record].type == 1 ? ".tad" : ".bin");
}

const char* method_name(BpkMethod m) {
    return m == BpkMethod::stored ? "stored" : "lh5";
}

} // namespace

TEST(ArchiveCli, Listing) {
    const BpkArchive sample = bpk_sample();
    // The listing must be the same for both methods except for the method number, 5 or 0.
    for (BpkMethod method : {BpkMethod::stored, BpkMethod::lh5}) {
        SCOPED_TRACE(method_name(method));
        TempDir dir;
        dir.write("doc.tad", bpk_file(bpk_image(sample), method)); // recognised by its content
        CliResult r = taddump(dir, {"doc.tad"});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        // Taken from the sample, so the expected line follows if the text of that record changes.
        const std::size_t index_tad = sample.objects[0].records[2].bytes.size();
        // Each line is looked for by itself, so their order is not checked, and a failure prints
        // the missing line with the whole output. The strings are spelled out as std::string
        // because the elements of the list must share one type, and one of them is put together
        // with +.
        for (const std::string& line : {
                 std::string("00000026  segment 0xFFE7 TS_DFUSEN"),
                 std::string("(the archive, listed after the stream)\n"),
                 std::string("00000026  packed archive \"ＳＡＭＰＬＥ　ＡＲＣＨＩＶＥ\"\n"),
                 std::string("  time           1287450127 = 2025-10-19 01:02:07 (zone unknown)\n"),
                 std::string("objects 5  method ") + (method == BpkMethod::lh5 ? "5" : "0"),
                 std::string("object 00 \"ＩＮＤＥＸ\"\n"),
                 std::string("  type           0x1000 0x0001  original id 6315\n"),
                 std::string("  ltime          4294967295 = 2121-02-07 06:28:15 (zone unknown)\n"),
                 std::string("  record 0    type 0  subtype 0  52 bytes"),
                 std::string("      link to 01 \"．．／ｘ\"  link name \"ＬＩＮＫ\""),
                 std::string("      link to 03 \"ａ／ｂ\""),
                 "  record 2    type 1  subtype 0  " + std::to_string(index_tad) + " bytes",
                 std::string("  record 4    type 8  subtype 0  96 bytes"),
                 std::string("object 02 \"〓〓〓〓〓\" [codes 0x002E 0x002E 0x002F 0x0078 "
                             "0x0001]\n"),
                 std::string("      link to 00 \"ＩＮＤＥＸ\""),
                 std::string("object 04 \"\"\n"),
             }) {
            EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
        }
        // In a Shift_JIS console the names are in Shift_JIS.
        r = taddump(dir, {"doc.tad"}, "C");
        // The bytes are the five full-width letters of ＩＮＤＥＸ, 82 68 for the first. The run above,
        // without a locale argument, gave the names in UTF-8.
        EXPECT_NE(r.out.find("object 00 \"\x82\x68\x82\x6d\x82\x63\x82\x64\x82\x77\"\n"),
                  std::string::npos);
    }
}

TEST(ArchiveCli, TextByObject) {
    for (BpkMethod method : {BpkMethod::stored, BpkMethod::lh5}) {
        SCOPED_TRACE(method_name(method));
        TempDir dir;
        dir.write("x.bpk", bpk_file(bpk_image(bpk_sample()), method));
        CliResult r = taddump(dir, {"--text", "x.bpk"});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        // An object gets its heading even when it has no text: the last one has neither a name nor
        // a record, which leaves two spaces between the marks. Links and other records that are
        // not TAD add nothing to the text.
        EXPECT_EQ(r.out, "== 00 ＩＮＤＥＸ ==\n"
                         "Ｉｎｄｅｘ　ｏｆ　ｔｈｅ　ａｒｃｈｉｖｅ\n"
                         "== 01 ．．／ｘ ==\n"
                         "Ｕｐ　ｏｎｅ　ｌｅｖｅｌ\n"
                         "== 02 〓〓〓〓〓 ==\n"
                         "Ｒａｗ　ｃｏｄｅｓ　ｉｎ　ｔｈｅ　ｎａｍｅ\n"
                         "== 03 ａ／ｂ ==\n"
                         "Ｓｌａｓｈ　２０２６\n"
                         "== 04  ==\n");
    }
}

// Every record written out is the record the helper put in, and, for -lh5-, the bytes jlha
// extracts from the archive's compressed data on its own; every TAD record's source assembles
// back to it; nothing is written outside DIR.
TEST(ArchiveCli, UnpackByteForByte) {
    const BpkArchive sample = bpk_sample();
    const BpkImage image = bpk_image(sample);
    for (BpkMethod method : {BpkMethod::stored, BpkMethod::lh5}) {
        SCOPED_TRACE(method_name(method));
        TempDir dir;
        const std::string file = bpk_file(image, method);
        dir.write("x.bpk", file);
        CliResult r = taddump(dir, {"--unpack", "out", "x.bpk"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out + r.err, "");

        // The archive itself, the new folder and its index come first, then a folder for each
        // object, the empty one included, and a file for each record. The comparison is for
        // equality and covers the whole of dir, so a file written beside "out" fails it as well.
        std::set<std::string> want = {"x.bpk", "out", "out/index.json"};
        for (const std::string& folder : kFolders) want.insert("out/" + folder);
        for (const BpkRecordBytes& rec : bpk_records(sample))
            want.insert("out/" + record_path(sample, rec.object, rec.record));
        EXPECT_EQ(entries(dir), want);

        // jlha gets the bare compressed data, without the headers before it and the 4 bytes after
        // the segment. A stored archive has nothing to extract, so the helper's stream takes its
        // place.
        const std::string jlha =
            method == BpkMethod::lh5
                ? lh5_extract(file.substr(kBpkDataOffset, file.size() - kBpkDataOffset - 4),
                              image.stream.size(), bpk_crc16(image.stream))
                : image.stream;
        // Must hold before the offsets below are used to cut records out of it.
        ASSERT_EQ(jlha, image.stream);
        for (const BpkRecordBytes& rec : bpk_records(sample)) {
            const std::string path = "out/" + record_path(sample, rec.object, rec.record);
            const std::string got = dir.read(path);
            EXPECT_EQ(got, rec.bytes) << path;
            // The offset comes from the helper and the bytes, for -lh5-, from jlha, so an error in
            // the program's own decoder cannot hide on both sides.
            EXPECT_EQ(got, jlha.substr(image.offsets[rec.object][rec.record], rec.bytes.size()))
                << path;
            if (path.ends_with(".tad")) {
                // The round trip: the record is written as source, the source is assembled, and
                // the result must be the record again.
                CliResult source = taddump(dir, {"--source", path});
                EXPECT_EQ(source.status, 0) << path;
                // Written after the folder was compared with the expected set, which this file
                // would upset.
                dir.write("back.src", source.out);
                ASSERT_EQ(run_in(dir, kMorvel, {"back"}).status, 0) << path;
                EXPECT_EQ(dir.read("back.tad"), rec.bytes) << path;
            }
        }
        // The paths in the index are relative to the unpacked folder, and the size given must be
        // that of the file on disk.
        const auto index = nlohmann::json::parse(dir.read("out/index.json"));
        ASSERT_EQ(index["objects"].size(), 5u);
        for (const auto& o : index["objects"]) {
            for (const auto& rec : o["records"]) {
                EXPECT_EQ(dir.read("out/" + rec["file"].get<std::string>()).size(),
                          rec["size"].get<std::size_t>());
            }
        }
        EXPECT_EQ(index["objects"][1]["links"][0]["target"], 0);
        // The name given for this link is that of the object it leads to.
        EXPECT_EQ(index["objects"][1]["links"][0]["name"], "ＩＮＤＥＸ");
    }
}

TEST(ArchiveCli, UnpackKeepsAnExistingFolderUnlessForced) {
    TempDir dir;
    dir.write("x.bpk", bpk_file(bpk_image(bpk_sample()), BpkMethod::stored));
    // The lambda is called on the spot to build the overrides. A CRC of 0 does not match the
    // stream, which makes this archive a damaged one.
    dir.write("bad.bpk", bpk_file(bpk_image(bpk_sample()), BpkMethod::stored, [] {
                  BpkOverrides o;
                  o.crc = 0;
                  return o;
              }()));
    std::filesystem::create_directory(dir.file("out"));
    // Marks the old folder: whether this file is still there tells, after each run, if the folder
    // was replaced.
    dir.write("out/old", "old");

    CliResult r = taddump(dir, {"--unpack", "out", "x.bpk"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "taddump: cannot create out: it exists (--force replaces it)\n");
    EXPECT_EQ(dir.read("out/old"), "old");

    // Even with --force, a damaged archive must not cost the user the folder already there. This
    // also tries the form with "=", and --force in front.
    r = taddump(dir, {"--force", "--unpack=out", "bad.bpk"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(dir.read("out/old"), "old");

    // Here --force comes after the folder name. The new folder takes the place of the old one
    // instead of being merged into it, so the marker must be gone.
    r = taddump(dir, {"--unpack", "out", "--force", "x.bpk"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(dir.exists("out/old"));
    EXPECT_TRUE(dir.exists("out/index.json"));
    EXPECT_TRUE(dir.exists("out/00-ＩＮＤＥＸ/2.tad"));
    // Looks at the top level alone, where a temporary folder left beside "out" would show.
    std::set<std::string> top;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        top.insert(e.path().filename().string());
    EXPECT_EQ(top, (std::set<std::string>{"bad.bpk", "out", "x.bpk"})); // no temporary left

    // --force replaces a folder but not a plain file, which must keep its content.
    dir.write("file", "kept");
    r = taddump(dir, {"--force", "--unpack", "file", "x.bpk"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "taddump: cannot create file: Not a directory\n");
    EXPECT_EQ(dir.read("file"), "kept");

    // A missing parent folder is not created; the system's error is passed on.
    r = taddump(dir, {"--unpack", "missing/out", "x.bpk"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "taddump: cannot create missing/out: No such file or directory\n");

    // Two archives in one file: both are listed, but --unpack writes one.
    const std::string one = dir.read("x.bpk");
    // The archive's segment starts at offset 38, the 0x26 of the listings. The first copy gives up
    // the 4 bytes behind its segment, and the second is added from its segment on, with those 4
    // bytes at its end.
    dir.write("two.tad", one.substr(0, one.size() - 4) + one.substr(38));
    r = taddump(dir, {"two.tad"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\n00000026  packed archive"), std::string::npos);
    EXPECT_NE(r.out.find("  packed archive", r.out.find("\n00000026  packed archive") + 1),
              std::string::npos);
    r = taddump(dir, {"--unpack", "new", "two.tad"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "taddump: two.tad: more than one packed archive; --unpack writes one\n");

    // The length is given because the literal holds two NUL bytes and would otherwise stop at the
    // first.
    dir.write("plain.tad", std::string("\xE2\xFF\x00\x00", 4));
    r = taddump(dir, {"--unpack", "new", "plain.tad"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "taddump: plain.tad: no packed archive to unpack\n");
    // Neither of the two refusals above may leave the folder behind.
    EXPECT_FALSE(dir.exists("new"));
}

// The folder's name as shell completion writes it ("out/"); an old folder of any depth is
// replaced whole; an input inside the folder that --force would replace is refused, so that it
// is not removed with it.
TEST(ArchiveCli, UnpackFolderNamesAndWhatForceReplaces) {
    TempDir dir;
    dir.write("x.bpk", bpk_file(bpk_image(bpk_sample()), BpkMethod::stored));
    CliResult r = taddump(dir, {"--unpack", "new/", "x.bpk"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(dir.exists("new/index.json"));
    r = taddump(dir, {"--force", "--unpack", "new//", "x.bpk"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(dir.exists("new/index.json"));

    std::string deep = "old";
    for (int depth = 0; depth < 40; depth++) {
        deep += "/d";
        std::filesystem::create_directories(dir.file(deep));
    }
    dir.write(deep + "/f", "x");
    r = taddump(dir, {"--unpack", "old", "--force", "x.bpk"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_FALSE(dir.exists("old/d"));
    EXPECT_TRUE(dir.exists("old/index.json"));
    std::set<std::string> top;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        top.insert(e.path().filename().string());
    EXPECT_EQ(top, (std::set<std::string>{"new", "old", "x.bpk"})) << "no old tree left aside";

    std::filesystem::create_directories(dir.file("d/sub"));
    dir.write("d/sub/x.bpk", dir.read("x.bpk"));
    std::filesystem::create_directory_symlink("d", dir.file("link"));
    for (const char* target : {"d", "d/", "link", "./d/../d"}) {
        r = taddump(dir, {"--unpack", target, "--force", "d/sub/x.bpk"});
        EXPECT_EQ(r.status, 1) << target;
        EXPECT_EQ(r.err, std::string("taddump: cannot replace ") + target +
                             ": the input d/sub/x.bpk is inside it\n");
        EXPECT_EQ(dir.read("d/sub/x.bpk"), dir.read("x.bpk")) << target;
    }
    // Standard input read from a file inside it.
    const CliResult in =
        run_in(dir, "/bin/sh", {"-c", "'" + kTaddump + "' --unpack d --force - < d/sub/x.bpk"});
    EXPECT_EQ(in.status, 1);
    EXPECT_EQ(in.err, "taddump: cannot replace d: the file read on standard input is inside it\n");
    EXPECT_EQ(dir.read("d/sub/x.bpk"), dir.read("x.bpk"));
    // Beside it, not inside: replaced as asked.
    r = taddump(dir, {"--unpack", "d/sub2", "--force", "d/sub/x.bpk"});
    EXPECT_EQ(r.status, 0) << r.err;
}

// An old folder that cannot be removed whole (one holding a folder that takes no removal: mode
// 0555 for an unprivileged user; as root, who ignores the bits, run as nobody under a folder of
// root's): the new one is in place all the same, and a warning names what is left.
TEST(ArchiveCli, ForceSaysWhatOfTheOldFolderIsLeft) {
    TempDir dir;
    chmod(dir.path().c_str(), 0777);
    dir.write("x.bpk", bpk_file(bpk_image(bpk_sample()), BpkMethod::stored));
    std::filesystem::create_directories(dir.file("out/locked"));
    dir.write("out/locked/f", "x");
    std::vector<std::string> args = {"--unpack", "out", "--force", "x.bpk"};
    std::string program = kTaddump;
    if (geteuid() == 0) {
        ASSERT_EQ(chown(dir.file("out").c_str(), 65534, 65534), 0);
        args.insert(args.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups", kTaddump});
        program = "/usr/bin/setpriv";
    }
    ASSERT_EQ(chmod(dir.file("out/locked").c_str(), 0555), 0);
    const CliResult r = run_in(dir, program, args);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::regex warning("taddump: warning: out is replaced, but its old folder could not be "
                             "removed whole \\(Permission denied\\); what is left of it is "
                             "(\\.out\\.[A-Za-z0-9]{6}), in the same folder\n");
    std::smatch left;
    EXPECT_TRUE(std::regex_match(r.err, left, warning)) << r.err;
    EXPECT_TRUE(dir.exists("out/index.json"));
    if (!left.empty()) {
        EXPECT_EQ(dir.read(left[1].str() + "/locked/f"), "x");
        chmod(dir.file(left[1].str() + "/locked").c_str(), 0755); // for the folder's removal
    }
}

// A damaged or hostile archive: the same message in every mode, status 2 (1 for one refused for
// its size), and --unpack leaves nothing behind.
TEST(ArchiveCli, DamagedArchivesEndWithAMessage) {
    const BpkImage image = bpk_image(bpk_sample());
    const std::string lh5 = bpk_data(image.stream, BpkMethod::lh5);
    const std::string good = bpk_file_of_data(image, 5, lh5);
    BpkOverrides bad_crc, huge;
    bad_crc.crc = 0xBEEF;
    // This is 4294967295, the largest size the field can hold; the reader must refuse it on the
    // header alone, as the short data behind it shows.
    huge.orig_size = 0xFFFFFFFF;
    BpkImage past_end = image;
    // The size is the last 4 bytes of the record header, just before the data.
    const std::size_t size_field = image.offsets[1][1] - 4; // object 1, record 1
    // The third byte counts 65536s, low byte first, so the declared size becomes at least 65536,
    // more than is left in the stream.
    past_end.stream[size_field + 2] = '\x01';

    // message is a regular expression, which is why its parentheses are escaped; counts that
    // depend on the sample are matched as any digits. The file cut short loses its last 60 bytes
    // while its length field keeps the old value, so that field now points past the end.
    struct Case {
        const char* what;
        std::string file;
        int status;
        std::string message;
    } cases[] = {
        {"bad CRC", bpk_file_of_data(image, 5, lh5, bad_crc), 2,
         "CRC mismatch: the header says 0xBEEF, the decompressed stream gives 0x[0-9A-F]{4}"},
        {"truncated stream", bpk_file_of_data(image, 5, lh5.substr(0, lh5.size() - 40)), 2,
         "its -lh5- stream is truncated or damaged"},
        {"record past the end", bpk_file(past_end, BpkMethod::stored), 2,
         "object 1, record 1 declares [0-9]+ bytes, [0-9]+ are left in the stream"},
        {"file cut short", good.substr(0, good.size() - 60), 2,
         "its length field \\([0-9]+ bytes\\) points past the end of the segment"},
        {"declared size over 256 MiB", bpk_file_of_data(image, 5, lh5, huge), 1,
         "it declares a stream of 4294967295 bytes, more than the 268435456 taddump reads"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.write("x.bpk", c.file);
        // The common start of the message, with the offset of the archive's segment, must be the
        // same in the three modes.
        const std::regex message("taddump: x\\.bpk: packed archive at offset 0x00000026: " +
                                 c.message);
        for (const std::vector<std::string>& args : {std::vector<std::string>{"x.bpk"},
                                                     {"--text", "x.bpk"},
                                                     {"--unpack", "out", "x.bpk"}}) {
            CliResult r = taddump(dir, args);
            EXPECT_EQ(r.status, c.status) << c.what << " " << args[0];
            EXPECT_TRUE(std::regex_search(r.err, message)) << c.what << " " << args[0] << "\n"
                                                           << r.err;
            // Checked after each run, since the runs share one folder and anything left by one
            // would be seen by the next.
            EXPECT_EQ(entries(dir), std::set<std::string>{"x.bpk"}) << c.what;
        }
        CliResult r = taddump(dir, {"x.bpk"});
        // The listing itself also marks the archive as not read, so the output does not pass over
        // it when the error stream is lost.
        EXPECT_NE(r.out.find("00000026  packed archive, not read: "), std::string::npos) << c.what;
    }
}

// A sound archive whose TAD record is no well-formed TAD stream: its text and listing say where,
// and it still unpacks as it is.
TEST(ArchiveCli, MalformedRecordInASoundArchive) {
    BpkArchive a;
    a.name = tron("ODD");
    BpkObject o;
    o.name = tron("DOC");
    o.records = {{1, 0, "\x22\x24\x07"}};
    a.objects = {o};
    TempDir dir;
    dir.write("x.bpk", bpk_file(bpk_image(a), BpkMethod::stored));
    for (const char* mode : {"--list", "--text"}) {
        CliResult r = taddump(dir, {mode, "x.bpk"});
        EXPECT_EQ(r.status, 2) << mode;
        // The carrier of this archive has an odd length too (the record of three bytes).
        EXPECT_EQ(r.err, "taddump: x.bpk: object 00, record 0: offset 0x00000002: odd byte "
                         "count: a last byte that makes no word\n"
                         "taddump: x.bpk: offset 0x00000026: segment 0xFFE7 has an odd length "
                         "(203): readers read whole 16-bit words\n")
            << mode;
    }
    EXPECT_EQ(taddump(dir, {"--text", "x.bpk"}).out, "== 00 ＤＯＣ ==\nあ");
    // Unpacking checks the outer stream, not the records: only the carrier is reported.
    CliResult r = taddump(dir, {"--unpack", "out", "x.bpk"});
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(r.err, "taddump: x.bpk: offset 0x00000026: segment 0xFFE7 has an odd length (203): "
                     "readers read whole 16-bit words\n");
    EXPECT_EQ(dir.read("out/00-ＤＯＣ/0.tad"), "\x22\x24\x07");
}

// A large -lh5- archive (several blocks of the compressed stream) and an empty one.
TEST(ArchiveCli, LargeAndEmptyArchivesUnpack) {
    for (const BpkFixture& f : bpk_good_fixtures()) {
        TempDir dir;
        dir.write("x.bpk", f.file);
        CliResult r = taddump(dir, {"--unpack", "out", "x.bpk"});
        EXPECT_EQ(r.status, 0) << f.name << ": " << r.err;
        const auto index = nlohmann::json::parse(dir.read("out/index.json"));
        std::size_t files = 0;
        for (const auto& o : index["objects"]) files += o["records"].size();
        // The 3 are x.bpk, "out" and the index; a folder for each object and a file for each
        // record come on top, so an archive without objects gives exactly 3.
        EXPECT_EQ(entries(dir).size(), 3 + index["objects"].size() + files) << f.name;
    }
}

// Under a file-size limit (ulimit -f 1) a record too large for it is a write failure: a
// message and status 1, and the temporary folder beside DIR is removed, for the folder and for
// the site alike; standard output written to a file takes the same path.
TEST(ArchiveCli, FileSizeLimitIsAWriteFailure) {
    BpkArchive a;
    a.objects.push_back({.name = tron("BIG"), .records = {{2, 0, std::string(4096, 'x')}}});
    TempDir dir;
    dir.write("a.bpk", bpk_file(bpk_image(a), BpkMethod::stored));
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--unpack", "u", "a.bpk"},
          std::vector<std::string>{"--html", "--unpack", "u", "a.bpk"}}) {
        const CliResult r = run_in(dir, kTaddump, args, {.file_size_limit = 1024});
        EXPECT_EQ(r.status, 1) << args[0];
        EXPECT_EQ(r.err, "taddump: cannot write u/00-ＢＩＧ/0.bin: File too large\n") << args[0];
        EXPECT_EQ(entries(dir), std::set<std::string>{"a.bpk"}) << args[0];
    }
    const CliResult r =
        run_in(dir, "/bin/sh", {"-c", "ulimit -f 1; exec " + kTaddump + " --source a.bpk > a.src"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "taddump: cannot write the output: File too large\n");
}
