#include "src/reader.h"

#include <cstdint>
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
    consumed_ += end_;
    pos_ = 0;
    end_ = static_cast<std::size_t>(got);
    return true;
}

namespace {

// Whether the n bytes at p hold a CR or a Ctrl-Z (bit 0) or a NUL (bit 1), eight bytes at a
// time: (v - 0x01..01) & ~v & 0x80..80 is non-zero exactly when some byte of v is zero.
unsigned scan_special(const unsigned char* p, std::size_t n) {
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHighs = 0x8080808080808080;
    auto zero_byte = [](std::uint64_t v) { return (v - kOnes) & ~v & kHighs; };
    if (n < 8) {
        unsigned seen = 0;
        for (std::size_t i = 0; i < n; i++) {
            seen |= static_cast<unsigned>(p[i] == kCR || p[i] == kCtrlZ) |
                    static_cast<unsigned>(p[i] == 0) << 1;
        }
        return seen;
    }
    std::uint64_t cr_or_z = 0;
    std::uint64_t nul = 0;
    auto look = [&](const unsigned char* at) {
        std::uint64_t w;
        std::memcpy(&w, at, 8);
        cr_or_z |= zero_byte(w ^ (kOnes * kCR)) | zero_byte(w ^ (kOnes * kCtrlZ));
        nul |= zero_byte(w);
    };
    for (std::size_t i = 0; i + 8 <= n; i += 8) look(p + i);
    look(p + n - 8); // the last bytes, overlapping what was seen: harmless for a yes-or-no
    return static_cast<unsigned>(cr_or_z != 0) | static_cast<unsigned>(nul != 0) << 1;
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
