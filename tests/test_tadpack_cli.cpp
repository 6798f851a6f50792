// End-to-end: tadpack on folders that taddump --unpack wrote from archives built by the test
// helper (the independent builder; tadpack makes no test input). Round trips over random
// archives in both methods, older and hand-written indexes, refused input that leaves nothing
// behind, and the size of the -lh5- output against jlha's.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>

#include <nlohmann/json.hpp>

#include "tests/support/bpk.h"
#include "tests/support/cli.h"
#include "tests/support/commands.h"
#include "tests/support/fixture.h"

namespace {

using Json = nlohmann::ordered_json;

// Every file under dir/sub by its path relative to dir/sub.
std::map<std::string, std::string> files_of(const TempDir& dir, const std::string& sub) {
    // Paths are made relative to the unpacked folder, so two folders of different names, such as
    // "out" and "again", can be compared as equal maps.
    std::map<std::string, std::string> all;
    const std::filesystem::path root = dir.file(sub);
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
        const std::string rel = std::filesystem::relative(e.path(), root).string();
        // Folders get an entry of their own with a fixed text in place of contents, so an empty
        // object folder still counts in a comparison. SalvageWritesWhatADamagedArchiveHolds picks
        // the folders out by this same text.
        all[rel] = e.is_directory() ? "<folder>" : dir.read(sub + "/" + rel);
    }
    return all;
}

// Draws a name of 0 to width codes, both ends possible. Two of the six outcomes then try to bend
// it into a form that plain text cannot express, which the index has to carry through a round trip
// all the same.
TronCodes random_name(std::mt19937& rng, std::size_t width) {
    static const std::string letters = "ABCXYZabcz019 .-/";
    TronCodes name;
    const std::size_t n = rng() % (width + 1);
    for (std::size_t i = 0; i < n; i++)
        name.push_back(tron(std::string(1, letters[rng() % letters.size()]))[0]);
    switch (rng() % 6) {
    case 0: // a code with no character
        if (!name.empty()) name[rng() % name.size()] = 0x0001;
        break;
    case 1: // codes after the first 0
        // The 0 goes to position 1 and the name needs three codes or more, so at least one code is
        // left behind the 0. A shorter name stays as it is.
        if (name.size() >= 3) name[1] = 0;
        break;
    default:
        break;
    }
    return name;
}

// About one byte in seven is drawn from the full range and the others from 0 to 3. The data
// therefore repeats enough to give a compressor matches, while high byte values still turn up.
std::string random_bytes(std::mt19937& rng, std::size_t n) {
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng() % 7 == 0 ? rng() : rng() % 4);
    return s;
}

// Everything is drawn from one generator started with the seed, so the seed in a failure's trace
// is enough to build the same archive again. An added or moved draw changes all that follows it,
// and with it what the seeds of RoundTripsRandomArchives cover.
BpkArchive random_archive(unsigned seed) {
    std::mt19937 rng(seed);
    BpkArchive a;
    a.name = random_name(rng, 16);
    a.time = static_cast<std::uint32_t>(rng());
    // Empty at least one time in three; otherwise 0 to 129 bytes of no particular structure, which
    // must come back unchanged.
    a.root_extension = random_bytes(rng, rng() % 3 == 0 ? 0 : rng() % 130);
    const std::size_t objects = rng() % 6;
    for (std::size_t k = 0; k < objects; k++) {
        BpkObject o;
        o.name = random_name(rng, 20);
        o.type = static_cast<std::uint16_t>(rng());
        o.atype = static_cast<std::uint16_t>(rng());
        o.original_id = static_cast<std::int16_t>(rng());
        o.ltime = static_cast<std::uint32_t>(rng());
        o.atime = static_cast<std::uint32_t>(rng());
        o.mtime = static_cast<std::uint32_t>(rng());
        o.ctime = static_cast<std::uint32_t>(rng());
        const std::size_t records = rng() % 6;
        for (std::size_t r = 0; r < records; r++) {
            // Type 1 is listed twice and so comes up twice as often as each other type. The list
            // also holds a negative type and one above 255, so a type kept in a single byte would
            // not survive the round trip.
            static const std::int16_t kTypes[] = {0, 1, 1, 5, 8, -1, 300};
            const std::int16_t type = kTypes[rng() % 7];
            if (type == 0) {
                // The remainder is taken only inside the object loop, where objects is at least 1,
                // so it never divides by zero. The target can be any object of the archive, the
                // linking one included.
                o.records.push_back(
                    bpk_link(static_cast<std::uint16_t>(rng() % objects), random_name(rng, 20)));
            } else if (type == 1 && rng() % 2 == 0) {
                // Half of the type 1 records are real documents. The other half fall through to
                // the last branch and hold random bytes, so packing must not depend on a record of
                // this type being well formed.
                o.records.push_back({1, 0, bpk_document("Record " + std::to_string(rng() % 1000))});
            } else {
                o.records.push_back(
                    {type, static_cast<std::uint16_t>(rng() % 3), random_bytes(rng, rng() % 300)});
            }
        }
        a.objects.push_back(o);
    }
    return a;
}

// Where the fields of the file that depend on the compressed size lie: the carrier's segment
// length, its dlen and the global header's compSize.
constexpr std::size_t kSegmentLength = kBpkBodyOffset - 4;
// The field takes the four bytes just before offset 66 of the body, which is where the global
// header's fields are counted from in kCompSize.
constexpr std::size_t kDlen = kBpkBodyOffset + 62;
constexpr std::size_t kCompSize = kBpkBodyOffset + 66 + 22;

// The file with those fields cleared and the compressed data left out.
std::string outside_data(std::string file) {
    // Four bytes are replaced by four zeros, so the file keeps its length and the offsets of the
    // fields still to be cleared stay valid.
    for (std::size_t at : {kSegmentLength, kDlen, kCompSize}) file.replace(at, 4, 4, '\0');
    // Keeps the headers and the last four bytes, which follow the data. A padding byte after data
    // of odd length drops out together with the data, so round_trip checks the padding through the
    // file size instead.
    return file.substr(0, kBpkDataOffset) + file.substr(file.size() - 4);
}

// Reads a little-endian value by starting at the highest byte: 01 02 00 00 gives 0x0201, which is
// 513. Without the cast to unsigned char, a byte of 0x80 or more could be sign-extended and set
// all the bits above it.
std::uint32_t get32(const std::string& s, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; i--) v = v << 8 | static_cast<unsigned char>(s[at + i]);
    return v;
}

// Unpacks file, packs the folder again and checks the archive against the original: the same
// bytes when stored; with -lh5-, the same bytes outside the compressed data and a stream that
// jlha decompresses to the original one. Then the new archive unpacks to the same folder.
void round_trip(const BpkImage& image, BpkMethod method) {
    TempDir dir;
    BpkOverrides words;
    // The packed file is expected to fill its data up to an even length, as the size check below
    // shows. The builder has to lay out the original in the same way, or a stored stream of odd
    // length would not compare equal.
    words.word_padding = true;
    const std::string original = bpk_file(image, method, words);
    dir.write("a.bpk", original);
    CliResult r = taddump(dir, {"--unpack", "out", "a.bpk"});
    // A failed ASSERT returns from this helper only. The calling test goes on with its next method
    // or seed, so one bad archive does not hide the results of the others.
    ASSERT_EQ(r.status, 0) << r.err;
    r = tadpack(dir, method == BpkMethod::stored
                         ? std::vector<std::string>{"--store", "out", "b.bpk"}
                         : std::vector<std::string>{"out", "b.bpk"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Packing an intact folder is silent on both streams; a stray warning fails the test even when
    // the archive is right.
    EXPECT_EQ(r.out + r.err, "");
    const std::string packed = dir.read("b.bpk");
    if (method == BpkMethod::stored) {
        EXPECT_EQ(packed, original);
    } else {
        EXPECT_EQ(outside_data(packed), outside_data(original));
        // The length comes from the new file's own compSize, so a wrong value there shows up in
        // the size check or in the decompression. outside_data cannot notice it, because it clears
        // that field.
        const std::string data = packed.substr(kBpkDataOffset, get32(packed, kCompSize));
        // Data is rounded up to an even length and followed by four more bytes: 5 bytes of data
        // take 6, and the file ends 10 bytes after kBpkDataOffset.
        EXPECT_EQ(packed.size(), kBpkDataOffset + (data.size() + 1) / 2 * 2 + 4);
        // The compressed bytes themselves may differ from the builder's, since two encoders can
        // choose different matches. What has to agree is the decompressed stream, with its size
        // and CRC.
        EXPECT_EQ(lh5_extract(data, image.stream.size(), bpk_crc16(image.stream)), image.stream);
    }
    r = taddump(dir, {"--unpack", "again", "b.bpk"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The maps include index.json, so the second unpacking must also describe the archive in
    // exactly the same words and not just yield the same records.
    EXPECT_EQ(files_of(dir, "again"), files_of(dir, "out"));
}

const char* method_name(BpkMethod m) {
    return m == BpkMethod::stored ? "stored" : "lh5";
}

} // namespace

TEST(TadpackCli, RoundTripsTheFixtures) {
    for (BpkMethod method : {BpkMethod::stored, BpkMethod::lh5}) {
        SCOPED_TRACE(method_name(method));
        round_trip(bpk_image(bpk_sample()), method);
    }
    // jlha stores an empty stream rather than compress it.
    round_trip(bpk_image(BpkArchive{}), BpkMethod::stored);
}

TEST(TadpackCli, RoundTripsRandomArchives) {
    for (unsigned seed = 1; seed <= 24; seed++) {
        SCOPED_TRACE(seed);
        const BpkImage image = bpk_image(random_archive(seed));
        // Even seeds are stored. Odd seeds use -lh5- unless the stream is shorter than 64 bytes,
        // so at most twelve of the 24 archives take the compressed path.
        const bool stored = seed % 2 == 0 || image.stream.size() < 64;
        round_trip(image, stored ? BpkMethod::stored : BpkMethod::lh5);
    }
}

namespace {

// A folder unpacked from the sample, changed by edit; tadpack must refuse it with a message
// holding every part of want, and write nothing.
struct BadFolder {
    const char* what;
    // Gets both the folder on disk and the parsed index. An edit changes one of them: either it
    // writes or removes files, or it alters the Json, which the test then saves.
    std::function<void(const TempDir&, Json&)> edit;
    std::vector<std::string> want;
};

// Builds a name of n characters, each a single TRON code but several bytes in UTF-8. The limits of
// 16 and 20 are thus tested against characters: fullwidth(17) is one too many for the archive
// name, whatever its byte count.
std::string fullwidth(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; i++) s += "Ａ";
    return s;
}

} // namespace

TEST(TadpackCli, RefusesBadFoldersAndWritesNothing) {
    const std::string file = bpk_file(bpk_image(bpk_sample()), BpkMethod::stored);
    const std::string index_tad = "out/00-ＩＮＤＥＸ/2.tad";
    // Several cases sit right at a limit: 1ll << 32 is 4294967296, the first value that 32 bits
    // cannot hold, and -32769 is one below the lowest origId. The wanted parts include the JSON
    // path, so a refusal for some other reason does not pass.
    const std::vector<BadFolder> cases = {
        {"invalid JSON",
         [](const TempDir& d, Json&) { d.write("out/index.json", "{\"name\": "); },
         {"out/index.json: invalid JSON"}},
        {"a number JSON cannot hold",
         [](const TempDir& d, Json&) { d.write("out/index.json", "{\"time\": 1e999}"); },
         {"out/index.json: invalid JSON:", "number overflow"}},
        {"a missing record file",
         [&](const TempDir& d, Json&) { std::filesystem::remove(d.file(index_tad)); },
         {index_tad, "objects[0].records[2].file", "No such file"}},
        {"an extra record file",
         [](const TempDir& d, Json&) { d.write("out/01-．．／ｘ/7.bin", "x"); },
         {"out/01-．．／ｘ/7.bin: a record file that index.json does not list"}},
        {"a record size that disagrees",
         [&](const TempDir& d, Json&) { d.write(index_tad, d.read(index_tad) + "xx"); },
         {"out/index.json: objects[0].records[2].size:", "bytes"}},
        {"a link to a missing object",
         [](const TempDir&, Json& j) { j["objects"][1]["links"][0]["target"] = 9; },
         {"out/index.json: objects[1].links[0]: a link to object 9"}},
        {"duplicate object indexes",
         [](const TempDir&, Json& j) { j["objects"][3]["index"] = 1; },
         {"out/index.json: objects[3].index: index 1"}},
        {"duplicate record indexes",
         [](const TempDir&, Json& j) { j["objects"][0]["records"][1]["index"] = 0; },
         {"out/index.json: objects[0].records[1].index: index 0"}},
        {"a name TRON code cannot hold",
         [](const TempDir&, Json& j) { j["objects"][0]["name"] = "I\xF0\x9F\x98\x80"; },
         {"out/index.json: objects[0].name:", "TRON code cannot hold"}},
        {"an archive name over 16 codes",
         [](const TempDir&, Json& j) { j["name"] = fullwidth(17); },
         {"out/index.json: name:", "17 characters, more than the 16"}},
        {"an object name over 20 codes",
         [](const TempDir&, Json& j) { j["objects"][4]["name"] = fullwidth(21); },
         {"out/index.json: objects[4].name:", "more than the 20"}},
        {"more than 65535 objects",
         [](const TempDir&, Json& j) {
             // The objects are left empty on purpose of the count: 65536 is one over the limit,
             // and the message must name the count and not a field that the first object lacks.
             j["objects"] = Json::array();
             for (int i = 0; i < 65536; i++) j["objects"].push_back(Json::object());
         },
         {"out/index.json: objects: 65536 objects, more than the 65535"}},
        {"a field of the wrong type",
         [](const TempDir&, Json& j) { j["time"] = "noon"; },
         {"out/index.json: time: an integer is expected"}},
        {"a field out of range",
         [](const TempDir&, Json& j) { j["objects"][0]["times"][1] = 1ll << 32; },
         {"out/index.json: objects[0].times[1]: 4294967296 is outside"}},
        {"a format version below 1",
         [](const TempDir&, Json& j) { j["format"]["version"] = 0; },
         {"out/index.json: format.version: 0 is outside 1 ..."}},
        {"a value below its range",
         [](const TempDir&, Json& j) { j["objects"][0]["origId"] = -32769; },
         {"out/index.json: objects[0].origId: -32769 is outside -32768 ... 65535"}},
        {"a newer index",
         [](const TempDir&, Json& j) { j["format"]["version"] = 3; },
         {"out/index.json: format.version: version 3 is newer"}},
        {"a record file outside the folder",
         [](const TempDir&, Json& j) { j["objects"][0]["records"][2]["file"] = "../a.bpk"; },
         {"out/index.json: objects[0].records[2].file: \"../a.bpk\" is no path inside"}},
        {"more links than link records",
         [](const TempDir&, Json& j) {
             // The message expected is for links[0], so object 2 starts with no links and no link
             // record, and the added entry has nothing to pair with. Its target 0 exists, which
             // rules out the missing-object message.
             j["objects"][2]["links"].push_back({{"target", 0}});
         },
         {"out/index.json: objects[2].links[0]: a link with no link record"}},
    };
    for (const BadFolder& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a folder freshly unpacked from the same archive, so no edit can leak into
        // the next case.
        TempDir dir;
        dir.write("a.bpk", file);
        ASSERT_EQ(taddump(dir, {"--unpack", "out", "a.bpk"}).status, 0);
        const std::string text = dir.read("out/index.json");
        Json index = Json::parse(text);
        c.edit(dir, index);
        // Unchanged text means that the edit did not write index.json itself, so the Json is
        // saved, altered or not. When the edit did write it, as in the invalid JSON cases, saving
        // here would overwrite the damage with a good index.
        if (dir.read("out/index.json") == text) dir.write("out/index.json", index.dump(2));
        const CliResult r = tadpack(dir, {"out", "b.bpk"});
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.err.starts_with("tadpack: ")) << r.err;
        for (const std::string& part : c.want)
            EXPECT_NE(r.err.find(part), std::string::npos) << r.err;
        // The check for a missing b.bpk also covers a file left half written by a refusal that
        // comes late.
        EXPECT_FALSE(dir.exists("b.bpk"));
    }
}

TEST(TadpackCli, ReplacesAnArchiveOnlyWhenForcedAndNeverInsideTheFolder) {
    TempDir dir;
    dir.write("a.bpk", bpk_file(bpk_image(bpk_sample()), BpkMethod::stored));
    ASSERT_EQ(taddump(dir, {"--unpack", "out", "a.bpk"}).status, 0);
    dir.write("b.bpk", "old");
    // Without --force an existing target is refused, and the read below shows that its three old
    // bytes were not touched.
    CliResult r = tadpack(dir, {"out", "b.bpk"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tadpack: b.bpk: it exists (--force replaces it)\n");
    EXPECT_EQ(dir.read("b.bpk"), "old");
    r = tadpack(dir, {"--force", "--store", "out", "b.bpk"});
    EXPECT_EQ(r.status, 0) << r.err;
    // With --store the forced result equals the source archive byte for byte, which also shows
    // that nothing of the old content remains.
    EXPECT_EQ(dir.read("b.bpk"), dir.read("a.bpk"));
    // The target is given directly, inside an object's folder, and by a path that leaves the
    // folder and enters it again. The last does not begin with "out/", so comparing the path texts
    // alone would miss it.
    for (const char* inside : {"out/c.bpk", "out/00-ＩＮＤＥＸ/c.bpk", "./out/../out/c.bpk"}) {
        r = tadpack(dir, {"out", inside});
        EXPECT_EQ(r.status, 1) << inside;
        EXPECT_NE(r.err.find("inside the folder"), std::string::npos) << r.err;
        EXPECT_FALSE(dir.exists(inside));
    }
    // One call lacks the archive name and the next has an unknown option; both exit with 1 and
    // create nothing.
    EXPECT_EQ(tadpack(dir, {"out"}).status, 1);
    EXPECT_EQ(tadpack(dir, {"--fast", "out", "c.bpk"}).status, 1);
    EXPECT_FALSE(dir.exists("c.bpk"));
}

TEST(TadpackCli, PacksAnOlderIndexWithTheFieldsItLacks) {
    const BpkArchive sample = bpk_sample();
    TempDir dir;
    dir.write("a.bpk", bpk_file(bpk_image(sample), BpkMethod::lh5));
    ASSERT_EQ(taddump(dir, {"--unpack", "out", "a.bpk"}).status, 0);
    // The keys of the first version only.
    Json index = Json::parse(dir.read("out/index.json"));
    // The older index is built by copying chosen keys rather than by deleting new ones. A key
    // added to the index later therefore stays out of it without a change here.
    Json old = {{"name", index["name"]}, {"time", index["time"]}, {"objects", Json::array()}};
    for (const Json& o : index["objects"]) {
        Json links = Json::array();
        for (const Json& l : o["links"])
            links.push_back({{"target", l["target"]}, {"name", l["name"]}});
        old["objects"].push_back({{"index", o["index"]},
                                  {"name", o["name"]},
                                  {"type", o["type"]},
                                  {"times", o["times"]},
                                  {"records", o["records"]},
                                  {"links", links}});
    }
    old["objects"][2]["name"] = "ＡＳＣＩＩ"; // its codes are gone with nameCodes
    dir.write("out/index.json", old.dump(2));
    CliResult r = tadpack(dir, {"out", "b.bpk"});
    ASSERT_EQ(r.status, 0) << r.err;
    r = taddump(dir, {"--unpack", "again", "b.bpk"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Json again = Json::parse(dir.read("again/index.json"));
    EXPECT_EQ(again["time"], sample.time);
    // The old index has none of these values, so they are the ones tadpack fills in by itself.
    // Changing a default in tadpack means changing the expectations from here to the root
    // extension.
    EXPECT_EQ(
        again["header"],
        Json({{"bytes", {1, 0xFA}}, {"version", 0x0100}, {"fileSize", 0}, {"compMethod", 5}}));
    EXPECT_EQ(again["carrier"]["view"], Json({0, 94, 274, 116}));
    EXPECT_EQ(again["objects"][0]["origId"], 0);
    EXPECT_EQ(again["objects"][2]["name"], "ＡＳＣＩＩ");
    // The root extension built from the first object: a marker, 116 bytes, a link.
    EXPECT_EQ(again["rootExtension"].get<std::string>().substr(0, 8), "AQB0AEIj"); // 1, 116, "Ｂ"
    // Whatever had to be made up around them, the record contents must be untouched. Object and
    // record numbers serve as array positions here, so the new index must list both in their
    // original order.
    for (const BpkRecordBytes& rec : bpk_records(sample)) {
        const std::string file = again["objects"][rec.object]["records"][rec.record]["file"];
        EXPECT_EQ(dir.read("again/" + file), rec.bytes) << file;
    }
}

TEST(TadpackCli, PacksAHandWrittenFolder) {
    TempDir dir;
    // The files follow none of the names that taddump gives, which shows that records are found
    // through "file" alone.
    std::filesystem::create_directories(dir.file("mine/doc"));
    dir.write("mine/doc/1.tad", bpk_document("First", 1));
    dir.write("mine/second.tad", bpk_document("Second"));
    // The first object has no index and becomes 00. The second calls itself 7, and the link's
    // target refers to that number; in the archive it is object 01, as the listing below shows.
    // The record of type 0 has no file, since its content comes from the entry in "links".
    dir.write("mine/index.json", R"({
  "name": "ＨＡＮＤ　ＭＡＤＥ",
  "objects": [
    {"name": "ＦＩＲＳＴ", "records": [{"type": 0}, {"type": 1, "file": "doc/1.tad"}],
     "links": [{"target": 7}]},
    {"index": 7, "name": "ＳＥＣＯＮＤ", "records": [{"type": 1, "file": "second.tad"}]}
  ]
})");
    // Taken before packing, so the archive's time cannot be earlier than this and the lower bound
    // further down holds.
    const auto before = std::chrono::system_clock::now();
    CliResult r = tadpack(dir, {"mine", "hand.bpk"});
    ASSERT_EQ(r.status, 0) << r.err;
    r = taddump(dir, {"hand.bpk"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The link was written without a name, so the link name in the second line is the one that
    // tadpack supplies.
    for (const char* line : {"packed archive \"ＨＡＮＤ　ＭＡＤＥ\"", "object 00 \"ＦＩＲＳＴ\"",
                             "link to 01 \"ＳＥＣＯＮＤ\"  link name \"Ｂ−ｒｉｇｈｔ／Ｖ\"",
                             "object 01 \"ＳＥＣＯＮＤ\""})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    r = taddump(dir, {"--text", "hand.bpk"});
    // The capitals match the object's name, whose document says "First". The line after looks for
    // the text of the second document, printed in full-width letters.
    EXPECT_NE(r.out.find("ＦＩＲＳＴ"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Ｓｅｃｏｎｄ"), std::string::npos) << r.out;
    // Its time is the time of packing.
    r = taddump(dir, {"--unpack", "out", "hand.bpk"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Json index = Json::parse(dir.read("out/index.json"));
    // Moves the count from the 1970 epoch to 1985: the years between hold 5479 days, four of them
    // leap days, and 5479 times 86400 is 473385600. The clock's count is taken to start in 1970.
    const auto since_1985 =
        std::chrono::duration_cast<std::chrono::seconds>(before.time_since_epoch()).count() -
        473385600;
    EXPECT_GE(index["time"].get<long long>(), since_1985);
    // Leaves a minute for packing on a slow machine; an exact match would fail whenever a second
    // passes between the two clock readings.
    EXPECT_LE(index["time"].get<long long>(), since_1985 + 60);
    // An object without "times" gets all bits set in the first time and the time of packing in the
    // second.
    EXPECT_EQ(index["objects"][0]["times"][0], 0xFFFFFFFFu);
    EXPECT_EQ(index["objects"][0]["times"][1], index["time"]);
}

TEST(TadpackCli, TheReadmeLoopRuns) {
    // The README's shell block after its unpack, edit and pack text, run as it stands with the
    // built commands, on the sample archive; it must print the block that follows.
    const std::string readme = repo_file("README.md");
    const std::size_t at = readme.find("Unpack, rename an object, and pack:");
    ASSERT_NE(at, std::string::npos);
    // The 6 steps over the opening fence and its line end, and the 8 below does the same for the
    // longer text fence. Each block then runs up to the next closing fence, so the output block
    // must be the first text block after the commands.
    const std::size_t script = readme.find("```sh\n", at) + 6;
    const std::string commands = readme.substr(script, readme.find("```\n", script) - script);
    const std::size_t console = readme.find("```text\n", script) + 8;
    const std::string want = readme.substr(console, readme.find("```\n", console) - console);
    TempDir dir;
    dir.write("archive.bpk", bpk_file(bpk_image(bpk_sample()), BpkMethod::lh5));
    // Shell functions with the commands' names lead to the built programs, so the README text
    // needs no editing before it runs. With set -e the script stops at the first command that
    // fails, and its status reaches the check below.
    dir.write("loop.sh", "set -e\ntaddump() { '" + kTaddump + "' \"$@\"; }\ntadpack() { '" +
                             kTadpack + "' \"$@\"; }\n" + commands);
    const CliResult r = run_in(dir, "/bin/bash", {"loop.sh"}, {.locale = "C.UTF-8"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, want);
}

TEST(TadpackCli, OneObjectUnpacksAndPacksWithItsOutsideLinksDropped) {
    const BpkArchive sample = bpk_sample();
    TempDir dir;
    dir.write("a.bpk", bpk_file(bpk_image(sample), BpkMethod::lh5));
    // The same object is chosen once by number and once by name, and both must give the same
    // folder. The second pass needs --force because "one" already exists by then.
    for (const char* object : {"3", "ａ／ｂ"}) {
        SCOPED_TRACE(object);
        CliResult r = taddump(dir, {"--unpack", "one", "--force", "--object", object, "a.bpk"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(files_of(dir, "one").size(), 4u); // index.json, the folder, two records
        const Json index = Json::parse(dir.read("one/index.json"));
        ASSERT_EQ(index["objects"].size(), 1u);
        // The object keeps its number from the archive although it is alone in the folder. Its
        // link is marked as missing because object 0 was not unpacked with it.
        EXPECT_EQ(index["objects"][0]["index"], 3);
        EXPECT_EQ(index["objects"][0]["links"][0]["missing"], true);
        EXPECT_EQ(dir.read("one/03-ａ／ｂ/1.tad"), sample.objects[3].records[1].bytes);
    }
    // Uses the folder that the last pass of the loop left. The dropped link costs a message but
    // not the result: the archive is written and the exit status is 0.
    CliResult r = tadpack(dir, {"one", "one.bpk"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "tadpack: one/index.json: objects[0].links[0]: the link to object 0, which "
                     "is not in the folder, is left out\n");
    r = taddump(dir, {"--unpack", "back", "one.bpk"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Json back = Json::parse(dir.read("back/index.json"));
    ASSERT_EQ(back["objects"].size(), 1u);
    // The link's record goes together with the link. What was record 1 of object 3 is now record 0
    // of object 0, hence the file name 00-ａ／ｂ/0.tad below.
    EXPECT_EQ(back["objects"][0]["records"].size(), 1u);
    EXPECT_EQ(dir.read("back/00-ａ／ｂ/0.tad"), sample.objects[3].records[1].bytes);

    r = taddump(dir, {"--unpack", "none", "--object", "9", "a.bpk"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "taddump: a.bpk: the archive has no object 9 (5 objects)\n");
    EXPECT_FALSE(dir.exists("none"));
    EXPECT_EQ(taddump(dir, {"--object", "1", "a.bpk"}).status, 1); // without --unpack
}

TEST(TadpackCli, SalvageWritesWhatADamagedArchiveHolds) {
    const BpkArchive sample = bpk_sample();
    const BpkImage image = bpk_image(sample);
    const std::string lh5 = bpk_data(image.stream, BpkMethod::lh5);
    BpkOverrides bad_crc;
    bad_crc.crc = 0xBEEF;
    // Cut where object 0's TAD record (record 2) ends: what comes before it decodes.
    const std::size_t end_of_tad = image.offsets[0][2] + sample.objects[0].records[2].bytes.size();
    BpkImage cut = image;
    cut.stream = image.stream.substr(0, end_of_tad);
    // Built from the whole image, so the headers still state the full size. Only the data behind
    // them is shortened, with the file's last four bytes put back after it, and the archive
    // promises more than it holds.
    std::string cut_file = bpk_file(image, BpkMethod::stored);
    cut_file.replace(kBpkDataOffset, std::string::npos,
                     cut.stream + cut_file.substr(cut_file.size() - 4));
    struct Case {
        const char* what;
        std::string file;
        std::set<std::string> folders; // of the objects written
        std::vector<std::string> lost;
    } cases[] = {
        {"bad CRC",
         bpk_file_of_data(image, 5, lh5, bad_crc),
         {"00-ＩＮＤＥＸ", "01-．．／ｘ", "02-〓〓〓〓〓", "03-ａ／ｂ", "04-"},
         {}},
        {"stream cut after a record",
         cut_file,
         {"00-ＩＮＤＥＸ", "01-．．／ｘ", "02-〓〓〓〓〓", "03-ａ／ｂ", "04-"},
         {"lost: object 0, records 3 to 4: they lie beyond the", "lost: object 1, records 0 to 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.write("x.bpk", c.file);
        // Without --salvage a damaged archive gives exit status 2, a hint at the option, and no
        // folder at all.
        CliResult r = taddump(dir, {"--unpack", "out", "x.bpk"});
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("(--salvage writes what can still be read of it)"), std::string::npos)
            << r.err;
        EXPECT_FALSE(dir.exists("out"));
        r = taddump(dir, {"--salvage", "--unpack", "out", "x.bpk"});
        // The status stays 2 even when salvaging writes files, so a script can tell the result
        // from a sound unpacking.
        EXPECT_EQ(r.status, 2);
        for (const std::string& line : c.lost)
            EXPECT_NE(r.err.find(line), std::string::npos) << line << "\n" << r.err;
        EXPECT_NE(r.err.find("the CRC does not match: what was read is unverified"),
                  std::string::npos)
            << r.err;
        const Json index = Json::parse(dir.read("out/index.json"));
        std::set<std::string> folders;
        for (const auto& [path, bytes] : files_of(dir, "out"))
            if (bytes == "<folder>") folders.insert(path);
        // In the cut archive all five folders are expected, although only object 0 still has
        // records: the objects are known even where their contents are lost.
        EXPECT_EQ(folders, c.folders);
        // Every record written is the original's, and marked unverified.
        std::size_t written = 0;
        for (const Json& o : index["objects"]) {
            for (const Json& rec : o["records"]) {
                EXPECT_EQ(rec["unverified"], true);
                // The numbers are taken from the index and not from the position in the list, so
                // each file is compared with the right original even when records before or after
                // it are lost.
                const std::size_t k = o["index"], n = rec["index"];
                EXPECT_EQ(dir.read("out/" + rec["file"].get<std::string>()),
                          sample.objects[k].records[n].bytes);
                written++;
            }
        }
        // An empty lost list marks the bad CRC case, where the data is whole and every record
        // comes out. In the cut case only records 0 to 2 of object 0 lie before the end, which
        // makes 3.
        EXPECT_EQ(written, c.lost.empty() ? bpk_records(sample).size() : 3u);
        // The listing shows what was read, after the reason.
        r = taddump(dir, {"x.bpk"});
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.out.find("what was read before the damage:\npacked archive"), std::string::npos)
            << r.out;
    }
}
