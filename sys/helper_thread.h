// Helper threads beside the assembler, and the counts through which they pass it blocks.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <pthread.h>

namespace morvel::sys {

// Starts fn(arg) on a new thread that takes no signal (every signal is blocked in it, so that a
// signal to the process is handled by the threads that were there before) and that runs on
// another processor than the caller when there is another: the scheduler would otherwise run a
// thread that the caller wakes on the caller's own processor, by turns with it. Returns 0, or
// the error that kept the thread from starting: EAGAIN when the caller may run on one processor
// only, where a helper could only take turns with it, unless the environment variable
// MORVEL_HELPER_THREADS is "always" (for the tests of the threaded paths, which then run on any
// machine).
int start_helper_thread(pthread_t* thread, void* (*fn)(void*), void* arg);

// Copies n bytes into a block of a ring that another thread reads next, with stores that bypass
// the caller's caches (dst 16-byte aligned): the block then waits in memory, from which the
// other processor streams it at full speed, instead of in this processor's cache, from which it
// would fetch each line on its own (and this processor, the next time round, would first have
// to take back the lines the other one read). The bytes are in memory before the caller hands
// the block over.
void copy_past_caches(unsigned char* dst, const unsigned char* src, std::size_t n);

// One such thread, started once and joined once.
class HelperThread {
  public:
    // Starts fn(arg); false (errno set) when the thread cannot start.
    bool start(void* (*fn)(void*), void* arg);
    // Starts (self->*Run)(), the loop of the object that owns the thread.
    template <class T, void (T::*Run)()>
    bool start(T* self) {
        return start(
            [](void* p) -> void* {
                (static_cast<T*>(p)->*Run)();
                return nullptr;
            },
            self);
    }
    // Waits until the thread has ended; nothing when none is running.
    void join();
    bool running() const { return running_; }

  private:
    pthread_t thread_{};
    bool running_ = false;
};

// A count of blocks that one thread raises and the other waits for. A waiter looks again and
// again for a while (the other thread's next block is usually that near) and then sleeps until
// the count is raised or it is woken.
class BlockCount {
  public:
    // How long a waiter looks before it sleeps. A helper is ahead and waits for the main thread
    // as a rule, so it looks briefly. The main thread, which has nothing else to do while it
    // waits, looks longer: a processor that sleeps takes a while to be woken, in a virtual
    // machine much longer, and the main thread's waits are few and short.
    static constexpr std::chrono::microseconds kHelperSpin{100};
    static constexpr std::chrono::microseconds kMainSpin{2000};

    std::uint64_t get() const { return n_.load(std::memory_order_seq_cst); }
    void set(std::uint64_t n) {
        n_.store(n, std::memory_order_seq_cst);
        wake();
    }
    // Wakes the waiter, if it sleeps, to look at its condition again (after another change).
    void wake() {
        if (sleeping_.load(std::memory_order_seq_cst)) {
            std::lock_guard<std::mutex> lock(m_);
            cv_.notify_one();
        }
    }
    // Returns once ready() is true. ready() must read what it depends on with sequentially
    // consistent loads, and whoever changes that must then call set() or wake().
    template <class Ready>
    void wait(Ready ready, std::chrono::microseconds spin_for) {
        if (spin(ready, spin_for)) return;
        std::unique_lock<std::mutex> lock(m_);
        sleeping_.store(true, std::memory_order_seq_cst);
        cv_.wait(lock, ready);
        sleeping_.store(false, std::memory_order_seq_cst);
    }
    // One pause of a waiting loop: the processor's hint that it is spinning.
    static void relax();

  private:
    // Looks until ready() or until spin_for has passed. The clock is read only when the first
    // look fails, and then every 64 looks, which is often enough for the bound and rare enough
    // not to slow the looking.
    template <class Ready>
    static bool spin(Ready& ready, std::chrono::microseconds spin_for) {
        if (ready()) return true;
        const auto until = std::chrono::steady_clock::now() + spin_for;
        for (unsigned i = 1;; i++) {
            relax();
            if (ready()) return true;
            if (i % 64 == 0 && std::chrono::steady_clock::now() >= until) return false;
        }
    }

    std::atomic<std::uint64_t> n_{0};
    std::atomic<bool> sleeping_{false};
    std::mutex m_;
    std::condition_variable cv_;
};

} // namespace morvel::sys
