// Buffered reading of a TAD stream: from an Input in pieces through a window of fixed size, or
// from bytes already in memory without copying. Offsets count from the start of the outermost
// stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "src/stream.h"

namespace morvel::tad {

class Source {
  public:
    static constexpr std::size_t kWindow = 64 * 1024;

    explicit Source(Input& in);
    // Bytes in memory; base = their offset in the outermost stream.
    Source(const unsigned char* data, std::size_t size, std::uint64_t base);

    // Makes up to n bytes available at data(), contiguous; fewer only at the end of the input or
    // after a read failure. From an Input, n is at most kWindow.
    std::size_t fill(std::size_t n);
    const unsigned char* data() const { return data_ + pos_; }
    std::size_t available() const { return end_ - pos_; }
    void skip(std::size_t n) {
        pos_ += n;
        offset_ += n;
    }
    std::uint64_t offset() const { return offset_; }
    bool in_memory() const { return in_ == nullptr; }

    // Appends up to n bytes to out (reading them in pieces); returns how many.
    std::size_t append_to(std::vector<unsigned char>& out, std::size_t n);

    bool failed() const { return failed_; }
    int error() const { return error_; }

  private:
    Input* in_ = nullptr;
    std::unique_ptr<unsigned char[]> buffer_;
    const unsigned char* data_ = nullptr;
    std::size_t pos_ = 0, end_ = 0;
    std::uint64_t offset_ = 0;
    bool eof_ = false, failed_ = false;
    int error_ = 0;
};

} // namespace morvel::tad
