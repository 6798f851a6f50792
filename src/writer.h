// Buffered byte writer with a sticky failure.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "src/stream.h"

namespace morvel {

class Writer {
  public:
    // Bytes are handed to the output in blocks of block bytes (at most kMaxBlock): a console
    // takes the default, the TAD output of a run the largest, which needs fewer system calls.
    static constexpr std::size_t kMaxBlock = 256 * 1024;
    explicit Writer(Output& out, std::size_t block = 64 * 1024)
        : out_(out), block_(block < kMaxBlock ? block : kMaxBlock) {}
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Appends n bytes. After a failure nothing more is written.
    void put(const void* p, std::size_t n) {
        if (n <= block_ - len_ && error_ == 0) {
            std::memcpy(buf_ + len_, p, n);
            len_ += n;
            written_ += n;
            return;
        }
        put_slow(p, n);
    }
    // The first n (at most 8) of the eight bytes at p, as put(p, n) appends them.
    void put_short(const void* p, std::size_t n) {
        if (block_ - len_ >= 8 && error_ == 0) {
            std::memcpy(buf_ + len_, p, 8); // what lies behind the n bytes is written over later
            len_ += n;
            written_ += n;
            return;
        }
        put(p, n);
    }
    // At least n free bytes at the end of the buffer, for bytes that commit() then takes as
    // put() would; nullptr after a failure, or when n is more than a block.
    unsigned char* room(std::size_t n) {
        if (n > block_) return nullptr;
        if (n > block_ - len_) hand_over();
        return error_ == 0 ? buf_ + len_ : nullptr;
    }
    void commit(std::size_t n) {
        len_ += n;
        written_ += n;
    }
    // Hands everything buffered to the output and waits until the output has written it (see
    // Output::sync()); false once any write has failed.
    bool flush();

    // Whether a write has failed. The output learns that its caller looked (Output::checked()).
    bool failed() {
        if (unchecked_) {
            unchecked_ = false;
            out_.checked();
        }
        return error_ != 0;
    }
    // errno-style code of the first failure, 0 if none.
    int error() const { return error_; }
    // Bytes accepted so far, buffered ones included.
    std::uint64_t written() const { return written_; }

  private:
    void put_slow(const void* p, std::size_t n);
    void hand_over();
    void emit(const unsigned char* p, std::size_t n);

    Output& out_;
    std::size_t block_;
    std::size_t len_ = 0;
    std::uint64_t written_ = 0;
    int error_ = 0;
    bool unchecked_ = false;       // a write since the latest failed()
    unsigned char buf_[kMaxBlock]; // only the first block_ bytes are ever touched
};

// Formats like printf and appends the text to out. The text is cut at 8 KiB, room for the
// longest path with its message.
void put_format(Writer& out, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void put_vformat(Writer& out, const char* fmt, va_list ap);

} // namespace morvel
