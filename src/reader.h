// Buffered text-mode reader of source lines.
#pragma once

#include <cstddef>
#include <cstdint>

#include "src/stream.h"

namespace morvel {

class Reader {
  public:
    explicit Reader(Input& in) : in_(in) {}
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // Reads one line of at most max bytes into dst and terminates it: the bytes up to and
    // including the first line feed, or max bytes when no line feed comes first. Carriage returns
    // are dropped wherever they stand and a Ctrl-Z ends the input. Returns the number of bytes
    // stored, 0 once the input has ended; *text_len receives the length of the text, which a NUL
    // byte ends before the line does.
    int read_line(char* dst, int max, int* text_len);

    // errno-style code when the input ended because a read failed, else 0.
    int error() const { return error_; }

    // Input bytes consumed so far, carriage returns included: before a read_line call, the
    // offset in the input where that line starts; after it, where the line ended. (At a Ctrl-Z
    // the rest of the buffered input counts as consumed.)
    std::uint64_t offset() const { return consumed_ + pos_; }

  private:
    bool fill();
    int read_line_slow(char* dst, int max);

    static constexpr std::size_t kSize = 64 * 1024;
    Input& in_;
    std::uint64_t consumed_ = 0; // input bytes before those in buf_
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    bool ended_ = false;
    int error_ = 0;
    unsigned char buf_[kSize];
};

} // namespace morvel
