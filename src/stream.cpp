/*
 * Copies out of borrowed memory, which must outlive the reader, and into a growing string.
 */
#include "src/stream.h"

#include <algorithm>
#include <cstring>

namespace morvel {

long MemoryInput::read(unsigned char* p, std::size_t n) {
    // Once left_ is 0, every read returns 0.
    std::size_t k = std::min(n, left_);
    if (k > 0) std::memcpy(p, p_, k);
    p_ += k;
    left_ -= k;
    return static_cast<long>(k);
}

bool StringOutput::write(const unsigned char* p, std::size_t n) {
    bytes.append(reinterpret_cast<const char*>(p), n);
    return true;
}

} // namespace morvel
