// Compressing with the LHA "-lh5-" method into a raw stream (no LHA file header): LZSS over an
// 8 KiB window, the codes in blocks of at most 65535, each block with its own Huffman tables.
#pragma once

#include <cstddef>
#include <vector>

namespace morvel::pack {

// The raw -lh5- data of the n bytes at p; empty for no input.
std::vector<unsigned char> lh5_encode(const unsigned char* p, std::size_t n);

} // namespace morvel::pack
