// Decompressing a raw LHA "-lh5-" stream (no LHA file header) with the lhasa library.
#pragma once

#include <cstddef>
#include <vector>

namespace morvel::tad {

// Decodes the n bytes at p into out, stopping at want bytes; out grows only as the decoder
// produces. Returns the count decoded: less than want when the data ran out first.
std::size_t lh5_decode(const unsigned char* p, std::size_t n, std::size_t want,
                       std::vector<unsigned char>& out);

} // namespace morvel::tad
