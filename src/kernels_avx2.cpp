// The AVX2 kernels: 32 bytes, or 16 double-byte characters, per step. Compiled for AVX2 function
// by function, so that nothing else in the program needs the instructions.
#include "src/kernels_x86.h"

#if MORVEL_KERNELS_X86
#include <immintrin.h>

#define MORVEL_AVX2 __attribute__((target("avx2")))

namespace morvel::kernels {

namespace {

MORVEL_AVX2 void classify_avx2(const unsigned char* p, std::size_t blocks, std::uint64_t* lf,
                               std::uint64_t* special) {
    const __m256i kLF = _mm256_set1_epi8(0x0A);
    const __m256i kLowNibble = _mm256_set1_epi8(0x0F);
    // By low nibble, the one special byte with that nibble (NUL, tab, Ctrl-Z, CR); 0 where
    // there is none, which no byte with a non-zero low nibble can equal.
    const __m256i kSpecial =
        _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 0, 0x09, 0x1A, 0, 0, 0x0D, 0, 0, 0, 0, 0, 0, 0, 0,
                         0, 0, 0, 0x09, 0x1A, 0, 0, 0x0D, 0, 0);
    for (std::size_t w = 0; w < blocks; w++) {
        std::uint64_t l = 0, s = 0;
        for (unsigned j = 0; j < 2; j++) {
            const __m256i v =
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 64 * w + 32 * j));
            const __m256i sp = _mm256_cmpeq_epi8(
                _mm256_shuffle_epi8(kSpecial, _mm256_and_si256(v, kLowNibble)), v);
            l |= static_cast<std::uint64_t>(
                     static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, kLF))))
                 << (32 * j);
            s |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(sp)))
                 << (32 * j);
        }
        lf[w] = l;
        special[w] = s;
    }
}

// lo < x < hi for each 16-bit lane, the lanes holding 0 to 255.
MORVEL_AVX2 inline __m256i between(__m256i x, short lo, short hi) {
    return _mm256_and_si256(_mm256_cmpgt_epi16(x, _mm256_set1_epi16(lo)),
                            _mm256_cmpgt_epi16(_mm256_set1_epi16(hi), x));
}

MORVEL_AVX2 int sjis_run_avx2(const unsigned char* p, int n, unsigned char* out) {
    int i = 0;
    while (i + 1 < n) {
        // Lane k: the lead byte H in its low half, the trail byte L in its high half.
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        const __m256i h = _mm256_and_si256(v, _mm256_set1_epi16(0x00FF));
        const __m256i l = _mm256_srli_epi16(v, 8);
        const __m256i lead = _mm256_or_si256(between(h, 0x80, 0xA0), between(h, 0xDF, 0xFD));
        const __m256i trail = _mm256_or_si256(between(l, 0x3F, 0x7F), between(l, 0x7F, 0xFD));
        // Row 2(H - 0x81) + 0x21 (H - 0xC1 from 0xE0), plus one from L = 0x9F; cell L - 0x1F,
        // L - 0x20 from 0x80, L - 0x7E from 0x9F; 0 for the lead bytes from 0xF0.
        const __m256i l9f = _mm256_cmpgt_epi16(l, _mm256_set1_epi16(0x9E));
        const __m256i row = _mm256_sub_epi16(
            _mm256_sub_epi16(_mm256_add_epi16(h, h), _mm256_set1_epi16(0xE1)),
            _mm256_add_epi16(_mm256_and_si256(_mm256_cmpgt_epi16(h, _mm256_set1_epi16(0x9F)),
                                              _mm256_set1_epi16(0x80)),
                             l9f));
        const __m256i cell =
            _mm256_sub_epi16(_mm256_add_epi16(_mm256_sub_epi16(l, _mm256_set1_epi16(0x1F)),
                                              _mm256_cmpgt_epi16(l, _mm256_set1_epi16(0x7F))),
                             _mm256_and_si256(l9f, _mm256_set1_epi16(0x5E)));
        const __m256i code = _mm256_and_si256(_mm256_or_si256(_mm256_slli_epi16(row, 8), cell),
                                              _mm256_cmpgt_epi16(_mm256_set1_epi16(0xF0), h));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), code);
        const std::uint64_t bad =
            ~static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_and_si256(lead, trail)));
        const int valid = __builtin_ctzll(bad | std::uint64_t{1} << 32) / 2;
        const int room = (n - i) / 2;
        const int pairs = valid < room ? valid : room;
        i += 2 * pairs;
        if (pairs < 16) break;
    }
    return i;
}

} // namespace

const Table kAvx2{classify_avx2, sjis_run_avx2, decimal_run_swar};

} // namespace morvel::kernels
#endif
