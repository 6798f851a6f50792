// Writes the seeds of fuzz_archive into a folder: the TS_DFUSEN bodies of the archives the test
// helper builds (stored and -lh5-).
#include <cstdio>

#include "tests/support/bpk.h"
#include "tests/support/fixture.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_archive_seeds DIR\n");
        return 1;
    }
    for (const BpkFixture& f : bpk_good_fixtures()) {
        // The body follows the long header of the carrier; its length is in that header.
        const auto* p = reinterpret_cast<const unsigned char*>(f.file.data()) + kBpkBodyOffset - 4;
        const std::size_t length =
            p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::size_t>(p[3]) << 24;
        if (!write_file_replacing(std::string(argv[1]) + "/archive-" + f.name,
                                  f.file.substr(kBpkBodyOffset, length))) {
            std::fprintf(stderr, "fuzz_archive_seeds: cannot write into %s\n", argv[1]);
            return 1;
        }
    }
    return 0;
}
