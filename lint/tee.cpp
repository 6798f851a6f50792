/*
 * Passes reads through unchanged while copying the bytes into a ring, feeding the encoding guess
 * and noting the first Ctrl-Z. A byte's stream offset modulo kKept is its slot, so newer input
 * overwrites the oldest.
 */
#include "lint/tee.h"

#include <cstring>

namespace morvel::lint {

Tee::Tee(Input& source, EncodingGuess& guess)
    : source_(source), guess_(guess), kept_(new unsigned char[kKept]) {}

long Tee::read(unsigned char* p, std::size_t n) {
    const long got = source_.read(p, n);
    if (got < 0) {
        error_ = source_.error();
        return got;
    }
    const auto count = static_cast<std::size_t>(got);
    if (ctrl_z_ == UINT64_MAX) {
        // total_ still excludes this block here and in the copy below, so it is advanced last.
        if (const void* z = std::memchr(p, 0x1A, count))
            ctrl_z_ = total_ + static_cast<std::size_t>(static_cast<const unsigned char*>(z) - p);
    }
    guess_.feed(p, count);
    std::size_t done = 0;
    while (done < count) {
        const std::size_t at = static_cast<std::size_t>((total_ + done) % kKept);
        // Splits at the ring's end: 300 bytes at slot 262000 become 144 there and 156 at slot 0.
        const std::size_t k = count - done < kKept - at ? count - done : kKept - at;
        std::memcpy(kept_.get() + at, p + done, k);
        done += k;
    }
    total_ += count;
    return got;
}

} // namespace morvel::lint
