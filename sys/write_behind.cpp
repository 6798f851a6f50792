#include "sys/write_behind.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>

#include "sys/file_ops.h"

namespace morvel::sys {

namespace {

// All n bytes written as FdOutput writes them; 0 or the error of the write that failed.
int write_all(int fd, const unsigned char* p, std::size_t n) {
    while (n > 0) {
        const ssize_t put = file_ops.write(fd, p, n);
        if (put < 0) {
            if (errno == EINTR) continue;
            return errno != 0 ? errno : EIO;
        }
        p += put;
        n -= static_cast<std::size_t>(put);
    }
    return 0;
}

} // namespace

WriteBehindOutput::WriteBehindOutput(int fd)
    : fd_(fd), memory_(new unsigned char[kBlock * kBlocks + 64]) {
    unsigned char* base =
        memory_.get() + (64 - reinterpret_cast<std::uintptr_t>(memory_.get()) % 64);
    for (std::size_t i = 0; i < kBlocks; i++) blocks_[i].bytes = base + i * kBlock;
}

WriteBehindOutput::~WriteBehindOutput() {
    stop();
}

bool WriteBehindOutput::start() {
    if (!threaded_) threaded_ = thread_.start<WriteBehindOutput, &WriteBehindOutput::run>(this);
    return threaded_;
}

void WriteBehindOutput::stop() {
    if (!threaded_) return;
    ending_.store(true, std::memory_order_seq_cst);
    handed_.wake();
    thread_.join();
    threaded_ = false;
}

void WriteBehindOutput::run() {
    // The blocks are touched here first, one after the other, rather than by the caller, which
    // waits only when it would fill a block not touched yet (see write()).
    for (std::size_t i = 0; i < kBlocks && !ending_.load(); i++) {
        std::memset(blocks_[i].bytes, 0, kBlock);
        touched_.set(i + 1);
    }
    for (std::uint64_t n = 0;; n++) {
        handed_.wait([&] { return ending_.load() || handed_.get() > n; }, BlockCount::kHelperSpin);
        if (ending_.load()) return;
        const Block& b = blocks_[n % kBlocks];
        if (const int err = write_all(fd_, b.bytes, b.size); err != 0) {
            error_of_ = err;
            failed_.store(true);
            written_.wake();
            return; // a failed output takes no more
        }
        // The kernel is asked to start writing out what is new in the file now, beside the
        // assembly: a file renamed over another would otherwise be written out during the
        // rename, on the caller's time. (Only advice: a file that cannot take it says so, and a
        // failed write shows in the writes themselves.)
        sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
        written_.set(n + 1);
    }
}

bool WriteBehindOutput::write_direct(const unsigned char* p, std::size_t n) {
    const int err = write_all(fd_, p, n);
    if (err != 0) error_ = err;
    return err == 0;
}

// Whether a failure is known; it becomes this output's error.
bool WriteBehindOutput::known_failure() {
    if (error_ == 0 && failed_.load()) error_ = error_of_;
    return error_ != 0;
}

bool WriteBehindOutput::write(const unsigned char* p, std::size_t n) {
    if (!threaded_) return write_direct(p, n);
    if (known_failure()) return false;
    if (n == 0) return true;
    if (n > kBlock) {
        settle();
        return !known_failure() && write_direct(p, n);
    }
    written_.wait([&] { return failed_.load() || next_ - written_.get() < kBlocks; },
                  BlockCount::kMainSpin);
    if (known_failure()) return false;
    if (next_ < kBlocks)
        touched_.wait([&] { return touched_.get() > next_; }, BlockCount::kMainSpin);
    Block& b = blocks_[next_ % kBlocks];
    copy_past_caches(b.bytes, p, n);
    b.size = n;
    b.checked = false;
    handed_.set(++next_);
    return true;
}

void WriteBehindOutput::checked() {
    for (; unchecked_ < next_; unchecked_++) {
        Block& b = blocks_[unchecked_ % kBlocks];
        b.checked = true;
        b.console = console_ != nullptr ? console_->written() : 0;
        b.source_failed = source_ != nullptr && source_->error() != 0;
    }
}

void WriteBehindOutput::settle() {
    if (threaded_)
        written_.wait([&] { return failed_.load() || written_.get() == next_; },
                      BlockCount::kMainSpin);
}

bool WriteBehindOutput::sync() {
    settle();
    return !known_failure();
}

WriteBehindOutput::Failure WriteBehindOutput::failure() const {
    Failure f;
    if (!failed_.load()) return f;
    // The thread stops at its first failure, so the block that failed stays as it was handed.
    const Block& b = blocks_[written_.get() % kBlocks];
    f.failed = true;
    f.checked = b.checked;
    f.console = b.console;
    f.source_failed = b.source_failed;
    return f;
}

void ConsoleGate::follow(WriteBehindOutput* output) {
    look();
    output_ = output;
}

// Waits for the output written behind and takes the end of the console from its failure.
void ConsoleGate::look() {
    if (output_ == nullptr || cut_) return;
    output_->settle();
    const WriteBehindOutput::Failure f = output_->failure();
    if (f.failed && f.checked) {
        cut_ = true;
        end_ = f.console;
    }
}

bool ConsoleGate::write(const unsigned char* p, std::size_t n) {
    look();
    std::size_t pass = n;
    if (cut_)
        pass = passed_ >= end_
                   ? 0
                   : static_cast<std::size_t>(std::min<std::uint64_t>(n, end_ - passed_));
    passed_ += n;
    if (pass > 0 && !console_.write(p, pass)) {
        error_ = console_.error();
        return false;
    }
    return true;
}

} // namespace morvel::sys
