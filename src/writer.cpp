/*
 * Gathers small pieces in a buffer and hands them to the output in larger writes; the first
 * failure sticks, and later bytes are dropped.
 */
#include "src/writer.h"

#include <cstdio>
#include <cstring>

namespace morvel {

void Writer::emit(const unsigned char* p, std::size_t n) {
    if (error_ != 0 || n == 0) return;
    unchecked_ = true;
    // -1 stands in when the output gives no code, so the failure still sticks.
    if (!out_.write(p, n)) error_ = out_.error() != 0 ? out_.error() : -1;
}

void Writer::put_slow(const void* p, std::size_t n) {
    if (error_ != 0) return;
    written_ += n;
    if (n > block_ - len_) {
        // Buffered bytes go out first, which keeps the output in order.
        emit(buf_, len_);
        len_ = 0;
        if (n >= block_) {
            emit(static_cast<const unsigned char*>(p), n);
            return;
        }
    }
    std::memcpy(buf_ + len_, p, n);
    len_ += n;
}

void Writer::hand_over() {
    emit(buf_, len_);
    len_ = 0;
}

bool Writer::flush() {
    hand_over();
    if (error_ == 0 && !out_.sync()) error_ = out_.error() != 0 ? out_.error() : -1;
    return error_ == 0;
}

void put_vformat(Writer& out, const char* fmt, va_list ap) {
    char text[8192];
    const int n = std::vsnprintf(text, sizeof text, fmt, ap);
    if (n <= 0) return;
    // vsnprintf returns the uncut length: for 9000, only 8191 bytes are put.
    out.put(text, static_cast<std::size_t>(n) < sizeof text ? static_cast<std::size_t>(n)
                                                            : sizeof text - 1);
}

void put_format(Writer& out, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    put_vformat(out, fmt, ap);
    va_end(ap);
}

} // namespace morvel
