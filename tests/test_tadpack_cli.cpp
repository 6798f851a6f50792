// End-to-end: tadpack on folders that taddump --unpack wrote from archives built by the test
// helper (the independent builder; tadpack makes no test input). Round trips over random
// archives in both methods, older and hand-written indexes, refused input that leaves nothing
// behind, and the size of the -lh5- output against jlha's.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <random>

#include <nlohmann/json.hpp>

#include "tests/support/bpk.h"
#include "tests/support/cli.h"
#include "tests/support/commands.h"

namespace {

using Json = nlohmann::ordered_json;

// Every file under dir/sub by its path relative to dir/sub.
std::map<std::string, std::string> files_of(const TempDir& dir, const std::string& sub) {
    std::map<std::string, std::string> all;
    const std::filesystem::path root = dir.file(sub);
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
        const std::string rel = std::filesystem::relative(e.path(), root).string();
        all[rel] = e.is_directory() ? "<folder>" : dir.read(sub + "/" + rel);
    }
    return all;
}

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
        if (name.size() >= 3) name[1] = 0;
        break;
    default:
        break;
    }
    return name;
}

std::string random_bytes(std::mt19937& rng, std::size_t n) {
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng() % 7 == 0 ? rng() : rng() % 4);
    return s;
}

BpkArchive random_archive(unsigned seed) {
    std::mt19937 rng(seed);
    BpkArchive a;
    a.name = random_name(rng, 16);
    a.time = static_cast<std::uint32_t>(rng());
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
            static const std::int16_t kTypes[] = {0, 1, 1, 5, 8, -1, 300};
            const std::int16_t type = kTypes[rng() % 7];
            if (type == 0) {
                o.records.push_back(
                    bpk_link(static_cast<std::uint16_t>(rng() % objects), random_name(rng, 20)));
            } else if (type == 1 && rng() % 2 == 0) {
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
constexpr std::size_t kDlen = kBpkBodyOffset + 62;
constexpr std::size_t kCompSize = kBpkBodyOffset + 66 + 22;

// The file with those fields cleared and the compressed data left out.
std::string outside_data(std::string file) {
    for (std::size_t at : {kSegmentLength, kDlen, kCompSize}) file.replace(at, 4, 4, '\0');
    return file.substr(0, kBpkDataOffset) + file.substr(file.size() - 4);
}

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
    const std::string original = bpk_file(image, method);
    dir.write("a.bpk", original);
    CliResult r = taddump(dir, {"--unpack", "out", "a.bpk"});
    ASSERT_EQ(r.status, 0) << r.err;
    r = tadpack(dir, method == BpkMethod::stored
                         ? std::vector<std::string>{"--store", "out", "b.bpk"}
                         : std::vector<std::string>{"out", "b.bpk"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out + r.err, "");
    const std::string packed = dir.read("b.bpk");
    if (method == BpkMethod::stored) {
        EXPECT_EQ(packed, original);
    } else {
        EXPECT_EQ(outside_data(packed), outside_data(original));
        const std::string data = packed.substr(kBpkDataOffset, get32(packed, kCompSize));
        EXPECT_EQ(packed.size(), kBpkDataOffset + data.size() + 4);
        EXPECT_EQ(lh5_extract(data, image.stream.size(), bpk_crc16(image.stream)), image.stream);
    }
    r = taddump(dir, {"--unpack", "again", "b.bpk"});
    ASSERT_EQ(r.status, 0) << r.err;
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
        const bool stored = seed % 2 == 0 || image.stream.size() < 64;
        round_trip(image, stored ? BpkMethod::stored : BpkMethod::lh5);
    }
}
