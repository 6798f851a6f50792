// How fast bytes pass from one processor to another through a ring like the helper threads' own:
// a thread started as the helpers are (on another processor) fills 64 KiB blocks of a 1 MiB ring
// from a source in memory, and the main thread copies each block out as the reader would and
// touches every line of it. The thread's copy is either an ordinary memcpy, which leaves the
// lines in its own cache, or copy_past_caches (streaming stores), which leaves them in memory.
// The two kinds run in turn; prints the median and the fastest time of each.
//
//   bench_ring_transfer [MEGABYTES=32] [RUNS=9]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "sys/helper_thread.h"

namespace {

constexpr std::size_t kBlock = 64 * 1024;
constexpr std::size_t kBlocks = 16;

struct Transfer {
    const unsigned char* source = nullptr;
    std::size_t blocks = 0;
    bool streamed = false;
    unsigned char* ring = nullptr;
    std::atomic<std::uint64_t> filled{0};
    std::atomic<std::uint64_t> emptied{0};

    void run() {
        for (std::uint64_t n = 0; n < blocks; n++) {
            while (n - emptied.load() >= kBlocks) morvel::sys::BlockCount::relax();
            unsigned char* dst = ring + (n % kBlocks) * kBlock;
            if (streamed) {
                morvel::sys::copy_past_caches(dst, source + n * kBlock, kBlock);
            } else {
                std::memcpy(dst, source + n * kBlock, kBlock);
            }
            filled.store(n + 1);
        }
    }
};

// One pass of the whole source through the ring; milliseconds, or a negative figure when the
// thread could not start.
double pass(const unsigned char* source, std::size_t blocks, unsigned char* ring, bool streamed,
            std::uint64_t* sum) {
    static unsigned char buffer[kBlock];
    Transfer t;
    t.source = source;
    t.blocks = blocks;
    t.streamed = streamed;
    t.ring = ring;
    const auto start = std::chrono::steady_clock::now();
    morvel::sys::HelperThread thread;
    if (!thread.start<Transfer, &Transfer::run>(&t)) return -1;
    for (std::uint64_t n = 0; n < blocks; n++) {
        while (t.filled.load() <= n) morvel::sys::BlockCount::relax();
        std::memcpy(buffer, ring + (n % kBlocks) * kBlock, kBlock);
        for (std::size_t i = 0; i < kBlock; i += 64) *sum += buffer[i];
        t.emptied.store(n + 1);
    }
    thread.join();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

} // namespace

int main(int argc, char** argv) {
    const std::size_t mb = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 32;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 9;
    const std::size_t blocks = mb * 1024 * 1024 / kBlock;
    if (blocks == 0 || runs <= 0) {
        std::fprintf(stderr, "usage: bench_ring_transfer [MEGABYTES] [RUNS]\n");
        return 2;
    }
    auto memory = std::make_unique<unsigned char[]>(blocks * kBlock + (kBlocks + 1) * kBlock);
    unsigned char* source = memory.get();
    // The ring 64-byte aligned, as the helpers' rings are.
    unsigned char* ring = source + blocks * kBlock;
    ring += (64 - reinterpret_cast<std::uintptr_t>(ring) % 64) % 64;
    for (std::size_t i = 0; i < blocks * kBlock; i++) source[i] = static_cast<unsigned char>(i);
    std::memset(ring, 0, kBlocks * kBlock);

    std::vector<double> plain, streamed;
    std::uint64_t sum = 0;
    for (int r = 0; r < runs; r++) {
        const double a = pass(source, blocks, ring, false, &sum);
        const double b = pass(source, blocks, ring, true, &sum);
        if (a < 0 || b < 0) {
            std::fprintf(stderr, "bench_ring_transfer: no helper thread (one processor?)\n");
            return 1;
        }
        plain.push_back(a);
        streamed.push_back(b);
    }
    std::sort(plain.begin(), plain.end());
    std::sort(streamed.begin(), streamed.end());
    std::printf("%zu MB through a ring of %zu x %zu KiB, %d runs of each in turn (check %llu)\n",
                mb, kBlocks, kBlock / 1024, runs, static_cast<unsigned long long>(sum % 1000));
    std::printf("ordinary stores:  median %.2f ms, fastest %.2f ms\n", plain[plain.size() / 2],
                plain[0]);
    std::printf("streaming stores: median %.2f ms, fastest %.2f ms\n",
                streamed[streamed.size() / 2], streamed[0]);
    return 0;
}
