#include "writer.h"

#include <cstring>

namespace morvel {

void Writer::emit(const unsigned char* p, std::size_t n) {
    if (error_ == 0 && n > 0 && !out_.write(p, n)) error_ = out_.error() != 0 ? out_.error() : -1;
}

void Writer::put_slow(const void* p, std::size_t n) {
    if (error_ != 0) return;
    written_ += n;
    if (n > kSize - len_) {
        emit(buf_, len_);
        len_ = 0;
        if (n >= kSize) {
            emit(static_cast<const unsigned char*>(p), n);
            return;
        }
    }
    std::memcpy(buf_ + len_, p, n);
    len_ += n;
}

bool Writer::flush() {
    emit(buf_, len_);
    len_ = 0;
    return error_ == 0;
}

} // namespace morvel
