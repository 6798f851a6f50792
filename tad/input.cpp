/*
 * Keeps a window of unread bytes between pos_ and end_. Callers ask fill for bytes, read them at
 * data() and then skip them; a source in memory starts with eof_ set, so fill never tries to read
 * or move anything.
 */
#include "tad/input.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace morvel::tad {

Source::Source(Input& in) : in_(&in), buffer_(new unsigned char[kWindow]) {
    data_ = buffer_.get();
}

Source::Source(const unsigned char* data, std::size_t size, std::uint64_t base)
    : data_(data), end_(size), offset_(base), eof_(true) {}

std::size_t Source::fill(std::size_t n) {
    if (available() >= n || eof_) return std::min(n, available());
    // Move what is left to the front, then read until n bytes are there or the input ends.
    unsigned char* buf = buffer_.get();
    const std::size_t left = available();
    // Moving the bytes invalidates pointers taken from data() before this call.
    if (pos_ > 0) std::memmove(buf, buf + pos_, left);
    pos_ = 0;
    end_ = left;
    n = std::min(n, kWindow);
    while (end_ < n) {
        // Asks for all the free room, not just n, so later calls may need no read.
        const long got = in_->read(buf + end_, kWindow - end_);
        if (got < 0) {
            failed_ = true;
            error_ = in_->error() != 0 ? in_->error() : EIO;
        }
        if (got <= 0) {
            eof_ = true;
            break;
        }
        end_ += static_cast<std::size_t>(got);
    }
    return std::min(n, available());
}

std::size_t Source::append_to(std::vector<unsigned char>& out, std::size_t n) {
    std::size_t done = 0;
    while (done < n) {
        const std::size_t got = fill(std::min(n - done, in_memory() ? n - done : kWindow));
        // Zero means the end of input or a read failure; failed() tells which.
        if (got == 0) break;
        out.insert(out.end(), data(), data() + got);
        skip(got);
        done += got;
    }
    return done;
}

} // namespace morvel::tad
