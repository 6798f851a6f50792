/*
 * Reads and writes descriptors through the replaceable calls of sys::file_ops, repeating
 * interrupted ones and leaving other errors in error_.
 */
#include "sys/fd_stream.h"

#include <cerrno>
#include <unistd.h>

#include "sys/file_ops.h"

namespace morvel {

long FdInput::read(unsigned char* p, std::size_t n) {
    for (;;) {
        ssize_t got = sys::file_ops.read(fd_, p, n);
        if (got >= 0) return static_cast<long>(got);
        if (errno == EINTR) continue;
        error_ = errno;
        return -1;
    }
}

bool FdOutput::write(const unsigned char* p, std::size_t n) {
    while (n > 0) {
        ssize_t put = sys::file_ops.write(fd_, p, n);
        if (put < 0) {
            if (errno == EINTR) continue;
            error_ = errno;
            return false;
        }
        // A short write is carried on from where it stopped: of 10 bytes with 4 written, 6 remain.
        p += put;
        n -= static_cast<std::size_t>(put);
    }
    return true;
}

} // namespace morvel
