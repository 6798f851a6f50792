// The byte kernels of the hot path: finding the line ends and the bytes that need the general
// line path, converting runs of double-byte characters, and reading plain decimal words.
//
// Each kernel has a portable scalar form (word at a time where that helps), and on x86-64 an SSE2
// and an AVX2 form. The build option MORVEL_SIMD fixes which one runs (auto: AVX2 where the
// processor has it, else SSE2). All give the results of the reference forms, which do what the
// general code does, one byte at a time: the tests and the differential fuzzer switch between
// them all with select().
#pragma once

#include <cstddef>
#include <cstdint>

namespace morvel::kernels {

// reference: the byte-at-a-time forms, which no build runs, for the tests.
enum class Path { scalar, sse2, avx2, reference };

// Bytes that every kernel may read past the end of the text it is given; whoever hands a line
// to the kernels keeps this many readable bytes behind its terminator.
inline constexpr int kPad = 128;

struct Table {
    // For the 64 * blocks bytes at p: bit i of lf[w] is set when byte 64w+i is a line feed, and
    // bit i of special[w] when it is a CR, a Ctrl-Z, a NUL or a tab.
    void (*classify)(const unsigned char* p, std::size_t blocks, std::uint64_t* lf,
                     std::uint64_t* special);
    // The double-byte characters at the start of p[0, n): while the byte at 2k is a lead byte
    // and the byte at 2k+1 < n a trail byte, writes the character's JIS X 0208 code (0 for lead
    // bytes from 0xF0) as two bytes, low byte first, to out + 2k. Returns the bytes consumed.
    // Writes up to 32 bytes past the last code.
    int (*sjis_run)(const unsigned char* p, int n, unsigned char* out);
    // The plain decimal words at the start of the text [p, end) of a number line (end at most
    // 119 bytes on, where its terminator is): a word is a token of 1 to 8 decimal digits that
    // does not begin with 0, between blanks, the start, the end, or the line feed that ends the
    // line. Writes each word's value, low byte first, at *out and advances *out; returns where
    // the first token that is no such word begins, or end.
    const char* (*decimal_run)(const char* p, const char* end, unsigned char** out);
};

namespace detail {
extern const Table* active_table;
}

// The kernels in use.
inline const Table& active() {
    return *detail::active_table;
}
Path active_path();
// Whether this build and this processor can run the path.
bool available(Path p);
// Switches to the path; false (and nothing changes) when it is not available.
bool select(Path p);
const char* path_name(Path p);

// The forms of each path, for the tests and the differential fuzzer.
const Table& table(Path p);

} // namespace morvel::kernels
