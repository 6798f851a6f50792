// The packer on folders in memory: what it refuses for its size, and links out of the folder.
#include <gtest/gtest.h>

#include "archive/archive.h"
#include "pack/archive_pack.h"

namespace {

using morvel::pack::MemoryFolder;
using morvel::pack::Packed;
using morvel::pack::PackOptions;

// The archive read back from the packed file's carrier.
bool read_back(const Packed& p, morvel::tad::Archive& a, std::string& error) {
    // The archive lies between the first 46 bytes and the last 4. The file must hold at least
    // those 50 bytes, or the unsigned subtraction wraps, so call this only after a successful
    // pack.
    constexpr std::size_t kBody = 46;
    const auto* b = reinterpret_cast<const unsigned char*>(p.file.data());
    return morvel::tad::read_archive(b + kBody, p.file.size() - kBody - 4, a, error);
}

} // namespace

// Two checks share one limit. The first 600 bytes fit in 1000, but the second record brings the
// sum to 1200, so the message names records[1].
TEST(Pack, RefusesAStreamOverTheLimit) {
    MemoryFolder f;
    f.files["index.json"] =
        R"({"objects": [{"records": [{"type": 1, "file": "a"}, {"type": 1, "file": "b"}]}]})";
    f.files["a"] = std::string(600, 'a');
    f.files["b"] = std::string(600, 'b');
    PackOptions options;
    options.limit = 1000;
    Packed out;
    std::string error;
    EXPECT_FALSE(morvel::pack::pack_folder(f, "d", options, out, error));
    EXPECT_EQ(error, "d/index.json: objects[0].records[1]: the records come to more than the "
                     "1000 bytes of stream an archive may hold");
    // A refused pack must leave no partial file in the result.
    EXPECT_TRUE(out.file.empty());
    // The records' 1200 bytes now pass, and the full stream of 1432 is what fails.
    options.limit = 1400; // the root extension and the headers count too
    EXPECT_FALSE(morvel::pack::pack_folder(f, "d", options, out, error));
    EXPECT_EQ(error,
              "d: the archive's stream would be 1432 bytes, more than the 1400 taddump reads");
    // The limit is inclusive: a stream of exactly 1432 bytes is accepted.
    options.limit = 1432;
    EXPECT_TRUE(morvel::pack::pack_folder(f, "d", options, out, error)) << error;
}

TEST(Pack, DropsLinksMarkedMissing) {
    MemoryFolder f;
    f.files["index.json"] = R"({"objects": [{"index": 3, "records": [
        {"type": 0}, {"type": 0}, {"type": 1, "file": "t"}],
        "links": [{"target": 3}, {"target": 5, "missing": true}]}]})";
    // The explicit length keeps the zero bytes; without it the string would end after the first
    // three.
    f.files["t"] = std::string("\xE0\xFF\x06\x00\x00\x00\x00\x00\x21\x01", 10);
    Packed out;
    std::string error;
    ASSERT_TRUE(morvel::pack::pack_folder(f, "d", {}, out, error)) << error;
    // Dropping the link is reported as a note while packing still succeeds.
    ASSERT_EQ(out.notes.size(), 1u);
    EXPECT_EQ(out.notes[0], "d/index.json: objects[0].links[1]: the link to object 5, which is not "
                            "in the folder, is left out");
    morvel::tad::Archive a;
    ASSERT_TRUE(read_back(out, a, error)) << error;
    ASSERT_EQ(a.objects.size(), 1u);
    ASSERT_EQ(a.objects[0].records.size(), 2u);
    // Of the two links, the one to the object itself survives.
    ASSERT_EQ(a.objects[0].links.size(), 1u);
    EXPECT_EQ(a.objects[0].links[0].target, 0); // renumbered from index 3
}
