#include "reader.h"

namespace morvel {

namespace {
constexpr unsigned char kCR = 0x0D;
constexpr unsigned char kLF = 0x0A;
constexpr unsigned char kCtrlZ = 0x1A;
} // namespace

bool Reader::fill() {
    if (ended_) return false;
    long got = in_.read(buf_, kSize);
    if (got <= 0) {
        ended_ = true;
        if (got < 0) error_ = in_.error() != 0 ? in_.error() : -1;
        return false;
    }
    pos_ = 0;
    end_ = static_cast<std::size_t>(got);
    return true;
}

int Reader::read_line(char* dst, int max) {
    int n = 0;
    while (n < max) {
        if (pos_ == end_ && !fill()) break;
        unsigned char c = buf_[pos_++];
        if (c == kCR) continue;
        if (c == kCtrlZ) {
            ended_ = true;
            pos_ = end_;
            break;
        }
        dst[n++] = static_cast<char>(c);
        if (c == kLF) break;
    }
    dst[n] = '\0';
    return n;
}

} // namespace morvel
