// libFuzzer target for the -lh5- encoder: whatever the input, lhasa decodes what it makes back
// to the input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "archive/lh5.h"
#include "pack/lh5_encode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<unsigned char> packed = morvel::pack::lh5_encode(data, size);
    std::vector<unsigned char> back;
    morvel::tad::lh5_decode(packed.data(), packed.size(), size, back);
    if (back.size() != size || !std::equal(back.begin(), back.end(), data)) {
        std::fprintf(stderr, "invariant broken: decode(encode(x)) != x\n");
        std::abort();
    }
    return 0;
}
