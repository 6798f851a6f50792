// libFuzzer target for tadpack: the folder the test helper's sample archive unpacks to, held in
// memory, with index.json replaced by the input. Packing must either fail with a message and
// no archive, or give an archive that reads back with as many objects as it says.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "archive/archive.h"
#include "pack/archive_pack.h"
#include "tests/support/bpk.h"
#include "unpack/archive_unpack.h"

namespace {

constexpr std::size_t kBody = kBpkBodyOffset;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

bool read(const std::string& file, morvel::tad::Archive& a, std::string& error) {
    if (file.size() < kBody + 4) return false;
    const auto* b = reinterpret_cast<const unsigned char*>(file.data());
    return morvel::tad::read_archive(b + kBody, file.size() - kBody - 4, a, error);
}

const morvel::pack::MemoryFolder& sample_folder() {
    static const morvel::pack::MemoryFolder folder = [] {
        morvel::pack::MemoryFolder f;
        morvel::tad::Archive a;
        std::string error;
        if (!read(bpk_file(bpk_image(bpk_sample()), BpkMethod::stored), a, error))
            fail("the sample does not read");
        for (const auto& o : a.objects)
            for (const auto& r : o.records)
                f.files[morvel::tad::record_file(o, r)] =
                    std::string(reinterpret_cast<const char*>(r.bytes), r.size);
        return f;
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    morvel::pack::MemoryFolder folder = sample_folder();
    folder.files["index.json"] = std::string(reinterpret_cast<const char*>(data), size);
    morvel::pack::PackOptions options;
    options.method = size % 2 == 0 ? morvel::pack::Method::stored : morvel::pack::Method::lh5;
    options.limit = 4u << 20;
    morvel::pack::Packed out;
    std::string error;
    if (!morvel::pack::pack_folder(folder, "d", options, out, error)) {
        if (error.empty()) fail("a refusal without a message");
        if (!out.file.empty()) fail("a refusal with an archive");
        return 0;
    }
    morvel::tad::Archive a;
    if (!read(out.file, a, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        fail("a packed archive that does not read back");
    }
    return 0;
}
