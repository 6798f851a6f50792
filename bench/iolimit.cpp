// The I/O limit: what any line-oriented converter must do at least. Reads the source in 1 MiB
// blocks, finds every line feed with memchr, and writes an output of the given size (default: the
// size of the source) in 1 MiB blocks. Prints the number of lines found.
//
//   iolimit SOURCE OUTPUT [OUTPUT_BYTES]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kBlock = 1 << 20;
unsigned char in_block[kBlock];
unsigned char out_block[kBlock];

bool write_all(int fd, const unsigned char* p, std::size_t n) {
    while (n > 0) {
        const ssize_t put = write(fd, p, n);
        if (put < 0) return false;
        p += put;
        n -= static_cast<std::size_t>(put);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: iolimit SOURCE OUTPUT [OUTPUT_BYTES]\n");
        return 1;
    }
    const int in = open(argv[1], O_RDONLY);
    // Written in place on purpose: a lower bound of the work, for a scratch file of the benchmark,
    // with nothing of the temporary file and rename that the commands pay for their outputs.
    const int out = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (in < 0 || out < 0) {
        std::perror("iolimit");
        return 1;
    }
    struct stat st;
    if (fstat(in, &st) != 0) return 1;
    unsigned long long left = argc == 4 ? std::strtoull(argv[3], nullptr, 10)
                                        : static_cast<unsigned long long>(st.st_size);
    unsigned long long lines = 0;
    std::size_t pending = 0; // output bytes owed for what has been read
    for (;;) {
        const ssize_t got = read(in, in_block, kBlock);
        if (got < 0) return 1;
        if (got == 0) break;
        const unsigned char* p = in_block;
        const unsigned char* end = in_block + got;
        while (const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(end - p))) {
            lines++;
            p = static_cast<const unsigned char*>(lf) + 1;
        }
        // The output grows with the input, block by block, as a converter's would.
        pending += static_cast<std::size_t>(got);
        while (pending >= kBlock && left > 0) {
            const std::size_t n = left < kBlock ? static_cast<std::size_t>(left) : kBlock;
            if (!write_all(out, out_block, n)) return 1;
            left -= n;
            pending -= kBlock;
        }
    }
    while (left > 0) {
        const std::size_t n = left < kBlock ? static_cast<std::size_t>(left) : kBlock;
        if (!write_all(out, out_block, n)) return 1;
        left -= n;
    }
    std::printf("%llu\n", lines);
    return close(out) == 0 ? 0 : 1;
}
