#include "src/reader.h"

#include <cstring>

namespace morvel {

namespace {
constexpr unsigned char kCR = 0x0D;
constexpr unsigned char kLF = 0x0A;
constexpr unsigned char kCtrlZ = 0x1A;

int text_length(const char* line, int n) {
    const void* nul = std::memchr(line, '\0', static_cast<std::size_t>(n));
    return nul != nullptr ? static_cast<int>(static_cast<const char*>(nul) - line) : n;
}
} // namespace

void Reader::classify(std::size_t from) {
    const std::size_t first = from / 64;
    const std::size_t blocks = (end_ + 63) / 64 - first;
    kernels::active().classify(buf_ + 64 * first, blocks, lf_ + first, special_ + first);
    std::uint64_t any = 0;
    for (std::size_t w = 0; w < first + blocks; w++) any |= special_[w];
    plain_ = any == 0;
}

// A fresh block, for the general path, which has taken every byte of the last one.
bool Reader::fill() {
    if (ended_) return false;
    const long got = in_.read(buf_, kSize);
    if (got <= 0) {
        ended_ = true;
        if (got < 0) error_ = in_.error() != 0 ? in_.error() : -1;
        return false;
    }
    base_ += end_;
    pos_ = 0;
    end_ = static_cast<std::size_t>(got);
    classify(0);
    return true;
}

// More input behind the unfinished line at pos_, which moves to the front of the buffer.
bool Reader::refill() {
    if (ended_) return false;
    std::size_t from = end_ & ~std::size_t{63};
    if (pos_ > 0) {
        std::memmove(buf_, buf_ + pos_, end_ - pos_);
        base_ += pos_;
        end_ -= pos_;
        pos_ = 0;
        from = 0;
    }
    const long got = in_.read(buf_ + end_, kSize - end_);
    if (got > 0) end_ += static_cast<std::size_t>(got);
    classify(from); // also when nothing came: the line that moved is the last one
    if (got <= 0) {
        ended_ = true;
        if (got < 0) error_ = in_.error() != 0 ? in_.error() : -1;
        return false;
    }
    return true;
}

int Reader::next_line_general(int max, char** line, int* text_len, bool* tab) {
    const int n = take_line(max, line, text_len, tab);
    aim();
    return n;
}

int Reader::take_line(int max, char** line, int* text_len, bool* tab) {
    // The byte under the last terminator is back; the buffer may move from here on.
    held_at_ = kSize;
    const std::size_t limit = static_cast<std::size_t>(max);
    std::size_t len;
    for (;;) {
        const std::size_t avail = end_ - pos_;
        const std::size_t window = avail < limit ? avail : limit;
        // Bits past the end of the input are stale; the window keeps them out.
        const std::size_t lf = first_bit(window_at(lf_, pos_));
        if (lf < window) {
            len = lf + 1;
            break;
        }
        if (window == limit) {
            len = limit; // a long line, cut
            break;
        }
        if (!refill()) {
            len = avail; // the last line, without a line feed; 0 at the end
            break;
        }
    }
    line_offset_ = base_ + pos_;
    *tab = false;
    if (len == 0) {
        line_[0] = '\0';
        *line = line_;
        *text_len = 0;
        return 0;
    }
    unsigned char* const start = buf_ + pos_;
    int text = static_cast<int>(len);
    if (any_of_first(window_at(special_, pos_), len)) {
        if (std::memchr(start, kCR, len) != nullptr || std::memchr(start, kCtrlZ, len) != nullptr) {
            const int n = read_line_slow(line_, max);
            *line = line_;
            *text_len = text_length(line_, n);
            *tab = std::memchr(line_, '\t', static_cast<std::size_t>(n)) != nullptr;
            return n;
        }
        text = text_length(reinterpret_cast<char*>(start), text);
        *tab = std::memchr(start, '\t', len) != nullptr;
    }
    pos_ += len;
    hold_terminator();
    *line = reinterpret_cast<char*>(start);
    *text_len = text;
    return static_cast<int>(len);
}

int Reader::read_line(char* dst, int max, int* text_len) {
    char* line;
    bool tab;
    const int n = next_line(max, &line, text_len, &tab);
    std::memcpy(dst, line, static_cast<std::size_t>(n) + 1);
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
