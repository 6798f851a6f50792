// libFuzzer target for the packed-archive reader: a TS_DFUSEN body of arbitrary bytes is read
// in memory, and when it reads, every view of it is made and checked against the archive:
// records within the stream, links to existing objects, folder names that stay in their folder,
// an index that parses back. What salvage reads of it is checked the same way, but for the
// counts it may fall short of. A stored stream is also tried with its CRC made right, so that
// the contents get past the check.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "archive/archive.h"
#include "fuzz/stored_crc.h"
#include "src/stream.h"
#include "src/writer.h"
#include "unpack/archive_unpack.h"

namespace {

constexpr std::uint32_t kLimit = 4u << 20; // smaller than the command's, for speed

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

void check_folder(const std::string& folder) {
    if (folder.empty() || folder == "." || folder == "..") fail("a folder name . or ..");
    for (unsigned char c : folder)
        if (c == '/' || c < 0x20 || c == 0x7F) fail("a folder name with / or a control character");
}

// What holds of an archive read whole and of what salvage reads of one alike.
void check_archive(const morvel::tad::Archive& a, bool whole = true) {
    const unsigned char* begin = a.stream.data();
    const unsigned char* end = begin + a.stream.size();
    if (whole && a.objects.size() != a.header.nfiles) fail("objects and nfiles differ");
    if (whole && a.stream.size() != a.header.orig_size) fail("stream and orig_size differ");
    if (a.objects.size() > a.header.nfiles) fail("more objects than nfiles");
    if (a.stream.size() > a.header.orig_size) fail("a stream longer than orig_size");
    for (const auto& o : a.objects) {
        check_folder(morvel::tad::object_folder(o));
        if (whole ? o.records.size() != o.nrec : o.records.size() > o.nrec)
            fail("records and nrec differ");
        for (const auto& r : o.records) {
            if (r.size > a.stream.size() || r.bytes < begin || r.bytes > end - r.size)
                fail("a record outside the stream");
        }
        for (const auto& link : o.links)
            if (link.target >= a.objects.size()) fail("a link to no object");
    }
    morvel::StringOutput sink;
    {
        morvel::Writer w(sink);
        morvel::tad::list_archive(a, true, w);
        morvel::tad::list_archive(a, false, w);
        morvel::tad::text_archive(a, false, w);
        morvel::tad::check_archive_records(a, w);
        w.flush();
    }
    const auto index = nlohmann::json::parse(morvel::tad::archive_index(a), nullptr, false);
    if (index.is_discarded() || index["objects"].size() != a.objects.size())
        fail("the index does not parse back to the objects");
}

void read_one(const std::uint8_t* data, std::size_t size) {
    morvel::tad::Archive a;
    std::string error;
    if (!morvel::tad::read_archive(data, size, a, error, kLimit)) {
        if (error.empty()) fail("a failure without a message");
        if (!a.objects.empty()) fail("objects left after a failure");
        return;
    }
    if (!error.empty()) fail("a message without a failure");
    check_archive(a);
}

// What salvage reads of it: within the stream, and every view of it made.
void salvage_one(const std::uint8_t* data, std::size_t size) {
    morvel::tad::Archive a;
    morvel::tad::SalvageReport report;
    std::string error;
    if (!morvel::tad::salvage_archive(data, size, a, report, error, kLimit)) {
        if (error.empty()) fail("a salvage that fails without a message");
        return;
    }
    if (report.crc_matches == a.unverified) fail("unverified and the CRC disagree");
    check_archive(a, false);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    read_one(data, size);
    salvage_one(data, size);
    // A stored stream: again with its CRC made right.
    if (const std::vector<std::uint8_t> copy = fuzz::with_crc_made_right(data, size); !copy.empty())
        read_one(copy.data(), copy.size());
    return 0;
}
