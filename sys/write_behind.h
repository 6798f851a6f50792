// The output of a run, written behind the assembler by a second thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "src/stream.h"
#include "src/writer.h"
#include "sys/helper_thread.h"

namespace morvel::sys {

// An Output on a regular file that a helper thread writes while the caller goes on: each write(p,
// n) of up to kBlock bytes is copied into a ring of fixed blocks, and the thread makes of it the
// same writes (sys/file_ops.h), in the same order, that a write straight to the file would make, so
// that a failure comes at the same byte; after each it asks the kernel to start writing the file
// out (sync_file_range), which costs the caller nothing. The caller learns of a failure at a later
// write() or at sync(), which waits until everything accepted is written. A longer write waits for
// the ring to empty and is made by the caller itself.
//
// So that a failure stops a run where writing in place would have stopped it, the output notes at
// each checked() (the assembler's look at its writer before a source line) where the console given
// to watch() stands and whether the source has failed yet; failure() gives that note for the write
// that failed, and ConsoleGate (below) holds the console to it.
//
// The blocks are allocated when it is made and touched by the thread as it starts (a write waits
// for that only on the first round of the ring), so that the memory it takes does not depend on the
// output. The thread ends at a failure, or when stop() or the destructor asks, which waits for the
// write in progress and drops what is not written yet (a file written behind is incomplete unless
// sync() succeeded). Without start(), or when the thread cannot start, writes go straight to the
// file.
class WriteBehindOutput final : public Output {
  public:
    static constexpr std::size_t kBlock = Writer::kMaxBlock;
    static constexpr std::size_t kBlocks = 4;

    explicit WriteBehindOutput(int fd);
    ~WriteBehindOutput() override;
    WriteBehindOutput(const WriteBehindOutput&) = delete;
    WriteBehindOutput& operator=(const WriteBehindOutput&) = delete;

    // Starts the writing thread; false (errno set) when it cannot start.
    bool start();
    // Ends the thread after the write in progress; what is not written yet is dropped, and
    // writes after it go straight to the file.
    void stop();
    // The console and the source whose state each checked() notes (either may be null).
    void watch(const Writer* console, const Input* source) {
        console_ = console;
        source_ = source;
    }

    bool write(const unsigned char* p, std::size_t n) override;
    bool sync() override;
    void checked() override;

    // Waits until every write accepted so far is done, or one has failed.
    void settle();
    // Where a write that failed behind the caller would have stopped the run, once settle() or
    // sync() has seen it. (A write the caller made itself has failed at once, as in place.)
    struct Failure {
        bool failed = false;        // a write of the thread has failed
        bool checked = false;       // a checked() came after it (else it was the last one)
        std::uint64_t console = 0;  // the console's written() at that checked()
        bool source_failed = false; // the source had already failed then
    };
    Failure failure() const;

  private:
    struct Block {
        std::size_t size = 0;
        unsigned char* bytes = nullptr;
        // The caller's note at the first checked() after the block was handed over.
        bool checked = false;
        std::uint64_t console = 0;
        bool source_failed = false;
    };
    void run();
    bool write_direct(const unsigned char* p, std::size_t n);
    bool known_failure();

    int fd_;
    std::unique_ptr<unsigned char[]> memory_;
    Block blocks_[kBlocks];
    HelperThread thread_;
    bool threaded_ = false; // the thread runs: writes go to the ring
    const Writer* console_ = nullptr;
    const Input* source_ = nullptr;

    BlockCount handed_;               // blocks the caller has handed over
    BlockCount written_;              // blocks the thread has written
    BlockCount touched_;              // blocks the thread has touched, at its start
    std::atomic<bool> failed_{false}; // a write of the thread failed (its error in error_of_)
    int error_of_ = 0;                // written before failed_
    std::atomic<bool> ending_{false}; // the caller asks the thread to end

    // The caller's own: blocks it has handed over, the first of them not yet noted by checked().
    std::uint64_t next_ = 0;
    std::uint64_t unchecked_ = 0;
};

// The console of a run whose output is written behind: its bytes go to `console` only once
// every output write handed over before them is done, and after a failed output write only the
// bytes printed before the run would have stopped for it (WriteBehindOutput::Failure). Without
// an output to follow, it passes everything on.
class ConsoleGate final : public Output {
  public:
    explicit ConsoleGate(Output& console) : console_(console) {}
    // The output to wait for (null: none). A failure it has had keeps holding the console after
    // it is no longer followed.
    void follow(WriteBehindOutput* output);
    bool write(const unsigned char* p, std::size_t n) override;

  private:
    void look();

    Output& console_;
    WriteBehindOutput* output_ = nullptr;
    std::uint64_t passed_ = 0; // console bytes handed to write() so far
    bool cut_ = false;         // only the bytes before end_ go out
    std::uint64_t end_ = 0;
};

} // namespace morvel::sys
