#include "reader.h"

#include <cstring>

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

namespace {

// Whether the n bytes at p hold a CR or a Ctrl-Z (bit 0) or a NUL (bit 1). Written without an
// early exit so that the compiler can vectorise it.
unsigned scan_special(const unsigned char* p, std::size_t n) {
    unsigned seen = 0;
    for (std::size_t i = 0; i < n; i++) {
        seen |= static_cast<unsigned>(p[i] == kCR) | static_cast<unsigned>(p[i] == kCtrlZ) |
                static_cast<unsigned>(p[i] == 0) << 1;
    }
    return seen;
}

int text_length(const char* line, int n) {
    const void* nul = std::memchr(line, '\0', static_cast<std::size_t>(n));
    return nul != nullptr ? static_cast<int>(static_cast<const char*>(nul) - line) : n;
}

} // namespace

int Reader::read_line(char* dst, int max, int* text_len) {
    // Most lines lie whole in the buffer and hold no CR and no Ctrl-Z: copy them in one piece.
    const std::size_t limit = static_cast<std::size_t>(max);
    const std::size_t avail = end_ - pos_;
    const std::size_t window = avail < limit ? avail : limit;
    const unsigned char* start = buf_ + pos_;
    const void* lf = std::memchr(start, kLF, window);
    const std::size_t len =
        lf != nullptr ? static_cast<std::size_t>(static_cast<const unsigned char*>(lf) - start) + 1
                      : window;
    if (lf != nullptr || len == limit) {
        const unsigned seen = scan_special(start, len);
        if ((seen & 1) == 0) {
            std::memcpy(dst, start, len);
            dst[len] = '\0';
            pos_ += len;
            const int n = static_cast<int>(len);
            *text_len = (seen & 2) != 0 ? text_length(dst, n) : n;
            return n;
        }
    }
    const int n = read_line_slow(dst, max);
    *text_len = text_length(dst, n);
    return n;
}

int Reader::read_line_slow(char* dst, int max) {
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
