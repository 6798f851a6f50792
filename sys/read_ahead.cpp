#include "sys/read_ahead.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "sys/file_ops.h"

namespace morvel::sys {

namespace {

// One read of the file, repeated when a signal interrupts it.
ssize_t read_once(int fd, unsigned char* p, std::size_t n) {
    for (;;) {
        const ssize_t got = file_ops.read(fd, p, n);
        if (got >= 0 || errno != EINTR) return got;
    }
}

} // namespace

ReadAheadInput::ReadAheadInput(int fd)
    : fd_(fd), memory_(new unsigned char[kBlock * (kBlocks + 1) + 64]) {
    unsigned char* base =
        memory_.get() + (64 - reinterpret_cast<std::uintptr_t>(memory_.get()) % 64);
    for (std::size_t i = 0; i < kBlocks; i++) blocks_[i].bytes = base + i * kBlock;
    landing_ = base + kBlocks * kBlock;
}

ReadAheadInput::~ReadAheadInput() {
    stop();
}

bool ReadAheadInput::start() {
    if (!threaded_) threaded_ = thread_.start<ReadAheadInput, &ReadAheadInput::run>(this);
    return threaded_;
}

void ReadAheadInput::stop() {
    if (!thread_.running()) return;
    stopping_.store(true, std::memory_order_seq_cst);
    done_.wake();
    thread_.join();
}

void ReadAheadInput::run() {
    // Each block is touched just before the first read into it, here rather than by the caller,
    // which meanwhile goes on with the blocks before; the blocks a short file leaves unread are
    // touched at the end, so that the memory taken does not depend on the file.
    std::uint64_t n = 0;
    for (;; n++) {
        done_.wait([&] { return stopping_.load() || n - done_.get() < kBlocks; },
                   BlockCount::kHelperSpin);
        if (stopping_.load()) break;
        Block& b = blocks_[n % kBlocks];
        if (n == 0) std::memset(landing_, 0, kBlock);
        if (n < kBlocks) std::memset(b.bytes, 0, kBlock);
        const ssize_t got = read_once(fd_, landing_, kBlock);
        if (got > 0) copy_past_caches(b.bytes, landing_, static_cast<std::size_t>(got));
        b.got = static_cast<long>(got);
        b.err = got < 0 ? errno : 0;
        read_.set(n + 1);
        if (got <= 0) break; // the end, or a failure: nothing more to read
    }
    ended_.store(true);
    read_.wake();
    if (!stopping_.load()) {
        for (n++; n < kBlocks; n++) std::memset(blocks_[n].bytes, 0, kBlock);
    }
}

long ReadAheadInput::read_direct(unsigned char* p, std::size_t n) {
    const ssize_t got = read_once(fd_, p, n);
    if (got < 0) error_ = errno;
    return static_cast<long>(got);
}

long ReadAheadInput::finish(long result) {
    over_ = true;
    last_ = result;
    return result;
}

long ReadAheadInput::read(unsigned char* p, std::size_t n) {
    if (over_) return last_;
    if (!in_block_) {
        if (!threaded_) return read_direct(p, n);
        read_.wait([&] { return read_.get() > next_ || ended_.load(); }, BlockCount::kMainSpin);
        if (read_.get() == next_) return finish(0); // stopped before the end
        in_block_ = true;
        at_ = 0;
    }
    const Block& b = blocks_[next_ % kBlocks];
    if (b.got <= 0) {
        if (b.got < 0) error_ = b.err != 0 ? b.err : EIO;
        return finish(b.got < 0 ? -1 : 0);
    }
    const std::size_t size = static_cast<std::size_t>(b.got);
    const std::size_t k = n < size - at_ ? n : size - at_;
    std::memcpy(p, b.bytes + at_, k);
    at_ += k;
    if (at_ == size) {
        in_block_ = false;
        done_.set(++next_);
    }
    return static_cast<long>(k);
}

} // namespace morvel::sys
