// Writes the seeds of fuzz_tadpack into a folder: the index.json of the sample archive the
// target packs, as taddump writes it and with only the keys of the first version.
#include <cstdio>

#include <nlohmann/json.hpp>

#include "archive/archive.h"
#include "tests/support/bpk.h"
#include "tests/support/fixture.h"
#include "unpack/archive_unpack.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_tadpack_seeds DIR\n");
        return 1;
    }
    const std::string file = bpk_file(bpk_image(bpk_sample()), BpkMethod::stored);
    const auto* b = reinterpret_cast<const unsigned char*>(file.data());
    morvel::tad::Archive a;
    std::string error;
    if (!morvel::tad::read_archive(b + kBpkBodyOffset, file.size() - kBpkBodyOffset - 4, a,
                                   error)) {
        std::fprintf(stderr, "fuzz_tadpack_seeds: %s\n", error.c_str());
        return 1;
    }
    const std::string index = morvel::tad::archive_index(a);
    auto old = nlohmann::ordered_json::parse(index);
    for (const char* key : {"format", "header", "carrier", "rootExtension", "nameCodes"})
        old.erase(key);
    for (auto& o : old["objects"])
        for (const char* key : {"origId", "compMethod", "origSize", "compSize", "reserved", "crc"})
            o.erase(key);
    const std::string dir = argv[1];
    if (!write_file_replacing(dir + "/index-v2.json", index) ||
        !write_file_replacing(dir + "/index-v1.json", old.dump(1))) {
        std::fprintf(stderr, "fuzz_tadpack_seeds: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
