// The source of a run, read ahead of the assembler by a second thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <sys/stat.h>

#include "src/stream.h"
#include "sys/helper_thread.h"

namespace morvel::sys {

// An Input on a regular file that a helper thread reads ahead into a ring of fixed blocks while the
// caller works on the blocks before, so that a read costs the caller a copy from memory instead of
// a system call. The bytes, their order, the end and a failure (after every byte read before it)
// are those of the file's own reads (sys/file_ops.h). The thread reads each block into a landing
// block of its own and copies it into the ring past its caches (copy_past_caches). The blocks are
// allocated when it is made and all touched by the thread (each just before its first use), so
// that the memory it takes does not depend on the file. The thread stops at the end of the file, at
// a failure, or when stop() or the destructor asks; both wait for the read in progress, which is
// why this is meant for regular files, whose reads never wait for a writer. Without start(), or
// when the thread cannot start, reads go straight to the file.
class ReadAheadInput final : public Input {
  public:
    // Whether a source of this kind is worth a reading thread: a regular file from 512 KiB on
    // (below, the thread costs more than it saves; other files could keep it waiting).
    static bool worth_it(const struct stat& st) {
        return S_ISREG(st.st_mode) && st.st_size >= 512 * 1024;
    }

    // Blocks as large as the reader's own reads, so that the caller frees one often enough for the
    // thread, which is ahead, to be still looking when it does (rather than asleep).
    static constexpr std::size_t kBlock = 64 * 1024;
    static constexpr std::size_t kBlocks = 16;

    explicit ReadAheadInput(int fd);
    ~ReadAheadInput() override;
    ReadAheadInput(const ReadAheadInput&) = delete;
    ReadAheadInput& operator=(const ReadAheadInput&) = delete;

    // Starts the reading thread; false (errno set) when it cannot start.
    bool start();
    // Ends the thread after the read it is in. Reads after it return what was read before,
    // then the end.
    void stop();

    long read(unsigned char* p, std::size_t n) override;

  private:
    // What one read of the thread gave: `got` bytes, the end (0) or a failure (-1, err).
    struct Block {
        long got = 0;
        int err = 0;
        unsigned char* bytes = nullptr;
    };
    void run();
    long read_direct(unsigned char* p, std::size_t n);
    long finish(long result);

    int fd_;
    std::unique_ptr<unsigned char[]> memory_;
    unsigned char* landing_ = nullptr; // where the thread reads, before the copy into the ring
    Block blocks_[kBlocks];
    HelperThread thread_;
    bool threaded_ = false; // start() has started the thread (which may have been joined since)

    BlockCount read_;                   // blocks the thread has read
    BlockCount done_;                   // blocks the caller is done with
    std::atomic<bool> stopping_{false}; // the caller asks the thread to end
    std::atomic<bool> ended_{false};    // the thread reads no more

    // The caller's own: the block it reads from (blocks_[next_ % kBlocks]) and how far.
    std::uint64_t next_ = 0;
    std::size_t at_ = 0;
    bool in_block_ = false;
    bool over_ = false; // the input has ended; last_ is what read() returns from now on
    long last_ = 0;
};

} // namespace morvel::sys
