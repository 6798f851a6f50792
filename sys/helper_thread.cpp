/*
 * Starts threads kept off the caller's processor, copies blocks with streaming stores and supplies
 * the pause for spinning waiters. HelperThread turns the error number that start_helper_thread
 * returns into false plus errno, and remembers whether a join is still owed.
 */
#include "sys/helper_thread.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sched.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace morvel::sys {

namespace {
constexpr std::size_t kStack = 256 * 1024; // the helpers' loops and a system call
} // namespace

int start_helper_thread(pthread_t* thread, void* (*fn)(void*), void* arg) {
    cpu_set_t others;
    CPU_ZERO(&others);
    const int here = sched_getcpu();
    if (sched_getaffinity(0, sizeof others, &others) != 0 || here < 0) return errno;
    CPU_CLR(here, &others);
    // Allowed processors {0, 3} with the caller on 3 leave {0}; {3} alone leaves nothing, so the
    // start is refused or 3 is put back.
    if (CPU_COUNT(&others) == 0) {
        const char* always = std::getenv("MORVEL_HELPER_THREADS");
        if (always == nullptr || std::strcmp(always, "always") != 0) return EAGAIN;
        CPU_SET(here, &others);
    }

    pthread_attr_t attr;
    if (const int err = pthread_attr_init(&attr); err != 0) return err;
    pthread_attr_setstacksize(&attr, kStack);
    pthread_attr_setaffinity_np(&attr, sizeof others, &others);
    sigset_t all;
    sigset_t old;
    sigfillset(&all);
    // Blocked before the creation, since a thread that blocked signals itself could take one
    // first; the caller's mask returns even when creation fails.
    pthread_sigmask(SIG_SETMASK, &all, &old); // the new thread inherits the mask
    const int err = pthread_create(thread, &attr, fn, arg);
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    pthread_attr_destroy(&attr);
    return err;
}

void copy_past_caches(unsigned char* dst, const unsigned char* src, std::size_t n) {
    std::size_t i = 0;
#if defined(__SSE2__)
    // The loads accept any src alignment, the streaming stores do not for dst. With n = 150, two
    // rounds copy 128 bytes and memcpy the last 22; without SSE2 it copies all.
    for (; i + 64 <= n; i += 64) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 16));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 32));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 48));
        _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i), a);
        _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i + 16), b);
        _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i + 32), c);
        _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i + 48), d);
    }
    _mm_sfence(); // ordinary stores, the tail's and the count's, are not passed by these
#endif
    std::memcpy(dst + i, src + i, n - i);
}

bool HelperThread::start(void* (*fn)(void*), void* arg) {
    if (const int err = start_helper_thread(&thread_, fn, arg); err != 0) {
        errno = err;
        return false;
    }
    running_ = true;
    return true;
}

// Clearing running_ makes a second call harmless, as joining a pthread twice is undefined.
void HelperThread::join() {
    if (!running_) return;
    pthread_join(thread_, nullptr);
    running_ = false;
}

void BlockCount::relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

} // namespace morvel::sys
