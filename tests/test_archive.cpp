// The packed-archive reader in memory: every record comes out as the helper put it in, in both
// methods; damaged and hostile archives are refused with a message; names and times as text.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <regex>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "archive/archive.h"
#include "archive/crc16.h"
#include "src/stream.h"
#include "src/writer.h"
#include "tests/support/bpk.h"
#include "unpack/archive_unpack.h"

using namespace morvel;

namespace {

// The pointer goes into s itself, so it holds only while s lives and is not resized.
const unsigned char* bytes(const std::string& s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

// The TS_DFUSEN body of a file made by bpk_file (the segment runs to the last 4 bytes).
std::string body_of(const std::string& file) {
    return file.substr(kBpkBodyOffset, file.size() - kBpkBodyOffset - 4);
}

// Cuts the body out of a whole file first. The body is gone when this returns, so what the tests
// read from a afterwards, record bytes included, must not point into it.
bool read(const std::string& file, tad::Archive& a, std::string& error) {
    const std::string body = body_of(file);
    return tad::read_archive(bytes(body), body.size(), a, error);
}

// Overwrites two bytes in place, low byte first: 0xC004 is stored as 04 C0. The string must
// already reach at + 2, since nothing here makes it longer.
void set16(std::string& s, std::size_t at, unsigned v) {
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>(v >> 8 & 0xFF);
}
// Low word first, so all four bytes are little-endian: 0x00FFFFFF is stored as FF FF FF 00.
void set32(std::string& s, std::size_t at, std::uint32_t v) {
    set16(s, at, v & 0xFFFF);
    set16(s, at + 2, v >> 16);
}

// Overrides of one field of the global header or the carrier.
BpkOverrides crc_is(std::uint16_t v) {
    BpkOverrides o;
    o.crc = v;
    return o;
}
BpkOverrides method_is(std::uint16_t v) {
    BpkOverrides o;
    o.method = v;
    return o;
}
BpkOverrides orig_size_is(std::uint32_t v) {
    BpkOverrides o;
    o.orig_size = v;
    return o;
}
BpkOverrides comp_size_is(std::uint32_t v) {
    BpkOverrides o;
    o.comp_size = v;
    return o;
}
BpkOverrides dlen_is(std::uint32_t v) {
    BpkOverrides o;
    o.dlen = v;
    return o;
}

// Stream offsets of the sample: its root extension, then 96 bytes per object header.
std::size_t object_header(const BpkImage& image, std::size_t k) {
    // With k = 2 this is ext_size + 192. The damage cases add the offset of a field inside the
    // header to it; k is not checked against the number of objects.
    return image.ext_size + 96 * k;
}

} // namespace

TEST(Archive, EveryRecordAsPutIn) {
    const BpkArchive sample = bpk_sample();
    const BpkImage image = bpk_image(sample);
    // Both methods are held to the same expectations, so a difference between them can only come
    // from how the stream was stored.
    for (BpkMethod method : {BpkMethod::stored, BpkMethod::lh5}) {
        SCOPED_TRACE(method == BpkMethod::stored ? "stored" : "lh5");
        tad::Archive a;
        std::string error;
        ASSERT_TRUE(read(bpk_file(image, method), a, error)) << error;
        EXPECT_EQ(a.header.method, method == BpkMethod::stored ? 0 : 5);
        EXPECT_EQ(std::string(a.stream.begin(), a.stream.end()), image.stream);
        EXPECT_EQ(a.name(), sample.name);
        EXPECT_EQ(a.time(), 1287450127u);
        EXPECT_EQ(std::string(a.root_extension(), a.root_extension() + a.root_extension_size()),
                  sample.root_extension);
        // Must stop the test here when it fails: the loop and the lines after it index a.objects
        // by the sample's numbers.
        ASSERT_EQ(a.objects.size(), sample.objects.size());
        for (const BpkRecordBytes& want : bpk_records(sample)) {
            // at() throws for a record the reader dropped, which fails the test instead of reading
            // past the vector.
            const tad::ArchiveRecord& r = a.objects[want.object].records.at(want.record);
            const BpkRecord& in = sample.objects[want.object].records[want.record];
            EXPECT_EQ(r.type, in.type);
            EXPECT_EQ(r.subtype, in.subtype);
            EXPECT_EQ(std::string(r.bytes, r.bytes + r.size), want.bytes)
                << "object " << want.object << " record " << want.record;
        }
        const tad::ArchiveObject& index = a.objects[0];
        EXPECT_EQ(index.name, sample.objects[0].name);
        EXPECT_EQ(index.original_id, 6315);
        EXPECT_EQ(index.mtime, 1287449960u);
        // The largest 32-bit value must come through as an unsigned number, not as -1 or as an
        // error.
        EXPECT_EQ(index.ltime, 0xFFFFFFFFu);
        ASSERT_EQ(index.links.size(), 2u);
        EXPECT_EQ(index.links[0].target, 1);
        EXPECT_EQ(index.links[1].target, 3);
        EXPECT_EQ(index.links[1].record, 1u);
        EXPECT_EQ(index.links[0].name, tron("LINK"));
        EXPECT_EQ(index.links[0].attributes[0], 0x000E);
        // The loop above walks the records of the sample and so never looks at an object that has
        // none; a record made up for it would show only here.
        EXPECT_EQ(a.objects[4].records.size(), 0u);
    }
}

// The raw -lh5- data in the archive, extracted by jlha on its own, gives the stream the reader
// decoded, and each record the reader returns lies in it where the helper put it.
TEST(Archive, IndependentDecompressionAgrees) {
    const BpkArchive sample = bpk_sample();
    const BpkImage image = bpk_image(sample);
    const std::string file = bpk_file(image, BpkMethod::lh5);
    // The compressed data starts 96 bytes into the body; the bytes before it belong to the global
    // header and would not decompress.
    const std::string raw = body_of(file).substr(96);
    // Size and CRC are taken from the helper's own stream, not from fields the reader parses, so
    // this extraction does not lean on the reader at all.
    const std::string jlha = lh5_extract(raw, image.stream.size(), bpk_crc16(image.stream));
    // Has to hold before the loop, which cuts records out of jlha by the helper's offsets: in a
    // shorter string, substr could throw.
    ASSERT_EQ(jlha, image.stream);
    tad::Archive a;
    std::string error;
    ASSERT_TRUE(read(file, a, error)) << error;
    for (const BpkRecordBytes& want : bpk_records(sample)) {
        const tad::ArchiveRecord& r = a.objects[want.object].records[want.record];
        EXPECT_EQ(std::string(r.bytes, r.bytes + r.size),
                  jlha.substr(image.offsets[want.object][want.record], r.size));
    }
}

TEST(Archive, LargeAndEmptyArchives) {
    for (const BpkFixture& f : bpk_good_fixtures()) {
        tad::Archive a;
        std::string error;
        // An expectation rather than an assertion, so that one bad fixture does not hide the
        // result of the next.
        EXPECT_TRUE(read(f.file, a, error)) << f.name << ": " << error;
    }
}

TEST(Archive, CarrierRecognisedByItsApplicationId) {
    std::string body = body_of(bpk_file(bpk_image(bpk_sample()), BpkMethod::stored));
    EXPECT_TRUE(tad::is_archive_carrier(bytes(body), body.size()));
    // The id at offset 26 lies well inside these 65 bytes, so it is the length alone that makes
    // the answer no.
    EXPECT_FALSE(tad::is_archive_carrier(bytes(body), 65));
    // Changes only the two bytes of the id; as the untouched body was accepted above, the refusal
    // below must come from them.
    set16(body, 26, 0xC004);
    EXPECT_FALSE(tad::is_archive_carrier(bytes(body), body.size()));
}

// Each damage: the reader says what it found, leaves no object, and tells a refusal for size
// from damage.
TEST(Archive, DamagedArchivesAreRefused) {
    const BpkArchive sample = bpk_sample();
    const BpkImage image = bpk_image(sample);
    // Compressed once and shared by the lh5 cases, which then change a header field or the data,
    // not both.
    const std::string lh5 = bpk_data(image.stream, BpkMethod::lh5);
    // The image with one change to its stream, CRC made right.
    auto changed = [&](const std::function<void(BpkImage&)>& change) {
        // Works on a copy, so the cases do not add up. As the CRC fits the changed stream, the
        // reader gets past that check and has to notice the changed field itself.
        BpkImage copy = image;
        change(copy);
        return bpk_file(copy, BpkMethod::stored);
    };
    // A record's data follows an 8-byte header whose last four bytes are its size; hence
    // first_record + 4 in the case that declares too many bytes.
    const std::size_t first_record = image.offsets[0][0] - 8;
    std::string flipped = lh5;
    // XOR with a nonzero value changes each of the 8 bytes for certain. Damaged codes may still
    // decode to the wrong bytes or may break the decoder off, so the case for this data accepts
    // either message.
    for (std::size_t i = lh5.size() / 3; i < lh5.size() / 3 + 8; i++) flipped[i] ^= 0x5A;
    BpkArchive bad_link = sample, short_link = sample;
    // These two are changed before the image is built, so sizes and offsets around the link stay
    // consistent and only the link is wrong: the sample has objects 0 to 4, so 9 names none.
    bad_link.objects[1].records[0] = bpk_link(9);
    short_link.objects[1].records[0].bytes.resize(10);

    // Numbers in the messages show that the reader saw the very value planted: 0x00FFFFFF is
    // 16777215 and 0x40000000 is 1073741824. The size case asks for (256 << 20) + 1 = 268435457
    // bytes, one more than the limit.
    struct Case {
        const char* what;
        std::string file;
        // A regular expression, searched for anywhere in the error; a bar in it separates
        // alternatives.
        const char* message;
        // True only where the archive is turned down for its size; a case that leaves it out
        // expects damage.
        bool refused = false;
    } cases[] = {
        {"bad CRC, stored", bpk_file(image, BpkMethod::stored, crc_is(0x1234)), "CRC mismatch"},
        {"bad CRC, lh5", bpk_file_of_data(image, 5, lh5, crc_is(0x1234)), "CRC mismatch"},
        {"lh5 data damaged", bpk_file_of_data(image, 5, flipped), "CRC mismatch|truncated"},
        {"lh5 stream truncated", bpk_file_of_data(image, 5, lh5.substr(0, lh5.size() / 2)),
         "truncated or damaged"},
        {"compressed size past the data", bpk_file_of_data(image, 5, lh5, comp_size_is(100000)),
         "runs past the"},
        {"length past the segment", bpk_file_of_data(image, 5, lh5, dlen_is(0x7FFFFFFF)),
         "points past the end of the segment"},
        {"unknown method", bpk_file(image, BpkMethod::stored, method_is(3)),
         "compression method 3"},
        {"stored sizes disagree", bpk_file(image, BpkMethod::stored, orig_size_is(10)),
         "a stored stream"},
        {"over 256 MiB", bpk_file_of_data(image, 5, lh5, orig_size_is((256u << 20) + 1)),
         "more than the 268435456 taddump reads", true},
        {"record past the end",
         changed([&](BpkImage& i) { set32(i.stream, first_record + 4, 0x00FFFFFF); }),
         "declares 16777215 bytes"},
        {"records past the end",
         changed([&](BpkImage& i) { set32(i.stream, object_header(i, 1) + 76, 0x40000000); }),
         "declares 1073741824 records"},
        {"offset elsewhere",
         changed([&](BpkImage& i) { set32(i.stream, object_header(i, 2) + 72, 12); }),
         "its header says 12"},
        {"link count wrong",
         changed([&](BpkImage& i) { set16(i.stream, object_header(i, 0) + 64, 3); }),
         "declares 3 links"},
        {"more objects than headers", changed([&](BpkImage& i) { i.nfiles = 400; }),
         "400 object headers"},
        {"bytes after the last record", changed([&](BpkImage& i) { i.stream += "xy"; }),
         "2 bytes follow the last record"},
        {"link to no object", bpk_file(bpk_image(bad_link), BpkMethod::stored),
         "a link to object 9 of 5"},
        {"link record too short", bpk_file(bpk_image(short_link), BpkMethod::stored),
         "a link record of 10 bytes"},
    };
    for (const Case& c : cases) {
        // New for each case, so neither objects nor the refused flag can carry over from the one
        // before.
        tad::Archive a;
        std::string error;
        EXPECT_FALSE(read(c.file, a, error)) << c.what;
        EXPECT_TRUE(std::regex_search(error, std::regex(c.message))) << c.what << ": " << error;
        // The distinction reaches the user: the command-line tests expect status 1 for a refusal
        // and 2 for damage.
        EXPECT_EQ(a.refused, c.refused) << c.what;
        EXPECT_TRUE(a.objects.empty()) << c.what;
    }
    // A body that ends inside the global header.
    const std::string body = body_of(bpk_file(image, BpkMethod::stored)).substr(0, 80);
    tad::Archive a;
    std::string error;
    EXPECT_FALSE(tad::read_archive(bytes(body), body.size(), a, error));
    EXPECT_NE(error.find("ends inside the global header"), std::string::npos) << error;
}

TEST(Archive, FolderNamesStayInTheirFolder) {
    // The index is padded to two digits and grows beyond them, as 123 shows. A slash or control
    // character becomes one underscore, even U+0085, which is two bytes in UTF-8. Dots are
    // replaced only when they are the whole name. The name with a NUL needs its explicit length 3,
    // or the string would end after the a.
    struct Case {
        std::size_t index;
        std::string name, folder;
    } cases[] = {
        {0, "../x", "00-.._x"},
        {1, "a/b", "01-a_b"},
        {2, ".", "02-_"},
        {3, "..", "03-__"},
        {4, "", "04-"},
        {5, std::string("a\0b", 3), "05-a_b"},
        {6, "\x01\x1f\x7f", "06-___"},
        {7, "n\xC2\x85l", "07-n_l"},
        {123, "ＩＮＤＥＸ", "123-ＩＮＤＥＸ"},
    };
    for (const Case& c : cases) EXPECT_EQ(tad::folder_name(c.index, c.name), c.folder) << c.name;

    // Codes with no character: the geta mark, never the ASCII their values would be.
    tad::ArchiveObject o;
    o.index = 2;
    o.name = {0x002E, 0x002E, 0x002F, 0x0078};
    EXPECT_EQ(tad::object_folder(o), "02-〓〓〓〓");
    // Here tron() gives full-width characters. The full-width slash separates no path, so unlike
    // the ASCII one above it may stay in the name.
    o.name = tron("../x");
    EXPECT_EQ(tad::object_folder(o), "02-．．／ｘ");
    tad::ArchiveRecord r;
    r.index = 3;
    // The type picks the extension: 1 gives .tad, and 8 below gives .bin. The record's number,
    // unlike the object's, is not padded.
    r.type = 1;
    EXPECT_EQ(tad::record_file(o, r), "02-．．／ｘ/3.tad");
    r.type = 8;
    EXPECT_EQ(tad::record_file(o, r), "02-．．／ｘ/3.bin");
}

TEST(Archive, NamesInTheConsoleEncoding) {
    StringOutput out;
    Writer w(out);
    tad::put_name({0x2422, 0x0041, 0x2341}, false, w); // あ, no character, Ａ
    // The Writer may still hold bytes back, so out.bytes is compared only after the flush.
    w.flush();
    // Two bytes for each of the three codes: the one without a character still takes its place, as
    // the geta mark 81 AC.
    EXPECT_EQ(out.bytes, "\x82\xA0\x81\xAC\x82\x60");
    EXPECT_EQ(tad::name_utf8({0x2422, 0x0041, 0x2341}), "あ〓Ａ");
}

TEST(Archive, DatesFromTheBtronEpoch) {
    // Time 0 is the first second of 1985, not of 1970, so a Unix time cannot be passed in as it
    // is.
    EXPECT_EQ(tad::archive_date(0), "1985-01-01 00:00:00");
    EXPECT_EQ(tad::archive_date(1287450127), "2025-10-19 01:02:07");
    // January and February 1985 have 31 + 28 = 59 days, so day 59, counted from 0, is 1 March; a
    // wrong leap year would show here.
    EXPECT_EQ(tad::archive_date(86400 * 59), "1985-03-01 00:00:00");
    // The whole unsigned 32-bit range counts forward; read as signed, this value would fall one
    // second before the epoch.
    EXPECT_EQ(tad::archive_date(0xFFFFFFFF), "2121-02-07 06:28:15");
}

TEST(Archive, Crc16Arc) {
    const std::string check = "123456789";
    // 0xBB3D is the well-known check value of CRC-16/ARC for these nine digits.
    EXPECT_EQ(tad::crc16_arc(bytes(check), check.size()), 0xBB3D);
    // The helper's own CRC is held to the same value, because the archives of the other tests are
    // built with it: an error common to both sides would otherwise pass unseen.
    EXPECT_EQ(bpk_crc16(check), 0xBB3D);
    // The third argument carries the CRC of what came before: 4 bytes, then the other 5, must give
    // the same as all 9 at once.
    EXPECT_EQ(tad::crc16_arc(bytes(check) + 4, 5, tad::crc16_arc(bytes(check), 4)), 0xBB3D);
}

// The index has exactly the keys of its layout, with the values of the archive.
TEST(Archive, IndexKeys) {
    tad::Archive a;
    std::string error;
    ASSERT_TRUE(read(bpk_file(bpk_image(bpk_sample()), BpkMethod::stored), a, error)) << error;
    // ordered_json keeps the keys as they stand in the text, where plain json would sort them; so
    // the comparisons below check their order too.
    const auto index = nlohmann::ordered_json::parse(tad::archive_index(a));
    auto keys = [](const nlohmann::ordered_json& j) {
        std::vector<std::string> k;
        for (const auto& item : j.items()) k.push_back(item.key());
        return k;
    };
    using Keys = std::vector<std::string>;
    // The keys of the first version, then what packing needs.
    EXPECT_EQ(keys(index),
              (Keys{"format", "name", "time", "header", "carrier", "rootExtension", "objects"}));
    EXPECT_EQ(index["format"],
              nlohmann::ordered_json({{"name", "morvel-archive-folder"}, {"version", 2}}));
    EXPECT_EQ(index["name"], "ＳＡＭＰＬＥ　ＡＲＣＨＩＶＥ");
    EXPECT_EQ(index["time"], 1287450127);
    ASSERT_EQ(index["objects"].size(), 5u);
    for (const auto& o : index["objects"]) {
        Keys expected{"index", "name", "type", "times", "records", "links"};
        // This key is optional and stands between links and origId, so it has to be added before
        // the loop that appends the rest.
        if (o.contains("nameCodes")) expected.push_back("nameCodes");
        for (const char* k : {"origId", "compMethod", "origSize", "compSize", "reserved", "crc"})
            expected.push_back(k);
        EXPECT_EQ(keys(o), expected);
        for (const auto& r : o["records"])
            EXPECT_EQ(keys(r), (Keys{"index", "type", "subtype", "size", "file"}));
        for (const auto& l : o["links"]) EXPECT_EQ(keys(l), (Keys{"target", "name", "linkName"}));
    }
    const auto& first = index["objects"][0];
    using Json = nlohmann::ordered_json;
    EXPECT_EQ(first["type"], Json({0x1000, 1}));
    // Four times in a fixed order; the first is the ltime of this object, the largest 32-bit
    // value, which must stay a positive number in JSON.
    EXPECT_EQ(first["times"], Json({0xFFFFFFFFu, 1287449960, 1287449960, 1287449960}));
    // The path is relative to the folder that holds the index, and is built from the object's
    // folder and the record's number.
    EXPECT_EQ(first["records"][2]["file"], "00-ＩＮＤＥＸ/2.tad");
    EXPECT_EQ(first["records"][3]["type"], 5);
    // The name is that of the object the link points to, here object 3, while linkName is the
    // link's own.
    EXPECT_EQ(first["links"][1],
              Json({{"target", 3}, {"name", "ａ／ｂ"}, {"linkName", "ＬＩＮＫ"}}));
    EXPECT_EQ(first["origId"], 6315);
    // Each code of this name has a character, so the text alone is enough and the key is left out.
    EXPECT_FALSE(first.contains("nameCodes"));
    // A name with codes that have no character keeps them.
    EXPECT_EQ(index["objects"][2]["nameCodes"], Json({0x002E, 0x002E, 0x002F, 0x0078, 0x0001}));
    EXPECT_EQ(index["header"]["bytes"], Json({1, 0xFA}));
    EXPECT_EQ(index["carrier"]["view"], Json({0, 94, 274, 116}));
    // A subtype other than 0, so that an index which wrote a constant 0 would fail.
    EXPECT_EQ(index["objects"][2]["records"][0]["subtype"], 3);
}
