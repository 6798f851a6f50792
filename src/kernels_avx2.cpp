// The AVX2 kernels: 32 bytes, or 16 double-byte characters, per step. Compiled for AVX2 (and the
// bit instructions BMI1 and BMI2, which every processor with AVX2 has, for the shifts and bit
// scans of the number words) function by function, so that nothing else in the program needs
// the instructions.
#include "src/kernels_x86.h"

#if MORVEL_KERNELS_X86
#include <immintrin.h>

#define MORVEL_AVX2 __attribute__((target("avx2,bmi,bmi2")))

namespace morvel::kernels {

namespace {

using x86::Bits;

MORVEL_AVX2 inline __m256i load(const void* p) {
    return _mm256_loadu_si256(static_cast<const __m256i*>(p));
}
MORVEL_AVX2 inline std::uint64_t bits(__m256i m) {
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(m)));
}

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
        const __m256i a = load(p + 64 * w), b = load(p + 64 * w + 32);
        const __m256i sa =
            _mm256_cmpeq_epi8(_mm256_shuffle_epi8(kSpecial, _mm256_and_si256(a, kLowNibble)), a);
        const __m256i sb =
            _mm256_cmpeq_epi8(_mm256_shuffle_epi8(kSpecial, _mm256_and_si256(b, kLowNibble)), b);
        lf[w] = bits(_mm256_cmpeq_epi8(a, kLF)) | bits(_mm256_cmpeq_epi8(b, kLF)) << 32;
        special[w] = bits(sa) | bits(sb) << 32;
    }
}

// Per byte, the lead byte's value at the even positions and the trail byte's at the odd ones.
MORVEL_AVX2 inline __m256i pairwise(std::uint8_t even, std::uint8_t odd) {
    return _mm256_set1_epi16(static_cast<short>(odd << 8 | even));
}
// x - lo <= len (unsigned), per byte.
MORVEL_AVX2 inline __m256i in_range(__m256i x, __m256i lo, __m256i len) {
    return _mm256_cmpeq_epi8(_mm256_subs_epu8(_mm256_sub_epi8(x, lo), len), _mm256_setzero_si256());
}
// x >= c (unsigned), per byte.
MORVEL_AVX2 inline __m256i at_least(__m256i x, __m256i c) {
    return _mm256_cmpeq_epi8(_mm256_max_epu8(x, c), x);
}

// Sixteen pairs: the lead byte H at the even positions, the trail byte L at the odd ones. The
// vector step takes the lead bytes 0x81 to 0x9F and 0xE0 to 0xEF; the pairs from 0xF0 (code 0)
// go one by one.
MORVEL_AVX2 int sjis_run_avx2(const unsigned char* p, int n, unsigned char* out) {
    const __m256i lo1 = pairwise(0x81, 0x40), len1 = pairwise(0x9F - 0x81, 0x7E - 0x40);
    const __m256i lo2 = pairwise(0xE0, 0x80), len2 = pairwise(0xEF - 0xE0, 0xFC - 0x80);
    const __m256i even = pairwise(0xFF, 0), odd = pairwise(0, 0xFF);
    const __m256i high = pairwise(0xA0, 0x9F), base = pairwise(0xE1, 0x1F);
    const __m256i high_sub = pairwise(0x80, 0x5E);
    const __m256i k80 = _mm256_set1_epi8(static_cast<char>(0x80));
    int i = 0;
    for (;;) {
        while (i + 1 < n) {
            const __m256i v = load(p + i);
            const __m256i ok = _mm256_or_si256(in_range(v, lo1, len1), in_range(v, lo2, len2));
            const std::uint64_t m = bits(ok);
            const std::uint64_t pairs_ok = m & (m >> 1) & 0x55555555;
            // Row 2H - 0xE1 (less 0x80 from H = 0xE0) plus one from L = 0x9F; cell L - 0x1F,
            // less one from L = 0x80, less 0x5E more from L = 0x9F.
            const __m256i ge = at_least(v, high);
            __m256i c = _mm256_add_epi8(v, _mm256_and_si256(v, even));
            c = _mm256_sub_epi8(c, base);
            c = _mm256_sub_epi8(c, _mm256_and_si256(ge, high_sub));
            c = _mm256_add_epi8(c, _mm256_and_si256(at_least(v, k80), odd));
            c = _mm256_sub_epi8(c, _mm256_srli_epi16(ge, 8));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                                _mm256_or_si256(_mm256_slli_epi16(c, 8), _mm256_srli_epi16(c, 8)));
            const int valid = __builtin_ctzll(~pairs_ok & 0x155555555) / 2;
            const int room = (n - i) / 2;
            const int pairs = valid < room ? valid : room;
            i += 2 * pairs;
            if (pairs < 16) break;
        }
        const int one = x86::sjis_pair(p, i, n, out);
        if (one == 0) return i;
        i += one;
    }
}

// The words of four slots per step: the digits with their leading zeros (see Slots), then
// digit pairs, fours and the eight.
MORVEL_AVX2 unsigned char* slot_values_avx2(const x86::Slots& slots, unsigned char* out) {
    const __m256i k80 = _mm256_set1_epi8(static_cast<char>(0x80)), k0F = _mm256_set1_epi8(0x0F);
    const __m256i tens = _mm256_set1_epi16(0x010A);              // bytes 10, 1
    const __m256i hundreds = _mm256_set1_epi32(0x00010064);      // words 100, 1
    const __m256i ten_thousands = _mm256_set1_epi32(0x00012710); // words 10000, 1
    // The low two bytes of the two values of each half.
    const __m256i low_words =
        _mm256_setr_epi8(0, 1, 4, 5, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 1, 4, 5, -1,
                         -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    for (int i = 0; i < slots.count; i += 4) {
        const __m256i s = _mm256_load_si256(reinterpret_cast<const __m256i*>(slots.digits + i));
        __m256i other = _mm256_andnot_si256(s, k80);
        other = _mm256_or_si256(other, _mm256_srli_epi64(other, 8));
        other = _mm256_or_si256(other, _mm256_srli_epi64(other, 16));
        other = _mm256_or_si256(other, _mm256_srli_epi64(other, 32));
        const __m256i d =
            _mm256_andnot_si256(_mm256_cmpeq_epi8(other, k80), _mm256_and_si256(s, k0F));
        const __m256i fours = _mm256_madd_epi16(_mm256_maddubs_epi16(d, tens), hundreds);
        const __m256i eights = _mm256_madd_epi16(_mm256_packus_epi32(fours, fours), ten_thousands);
        const __m256i words = _mm256_shuffle_epi8(eights, low_words);
        _mm_storel_epi64(
            reinterpret_cast<__m128i*>(out + 2 * i),
            _mm_unpacklo_epi32(_mm256_castsi256_si128(words), _mm256_extracti128_si256(words, 1)));
    }
    return out + 2 * slots.count;
}

// The masks of the 128 bytes at p and their digit copy, for decimal_words.
MORVEL_AVX2 const char* decimal_run_avx2(const char* p, const char* end, unsigned char** out) {
    const __m256i zero = _mm256_set1_epi8('0'), nine = _mm256_set1_epi8(9);
    const __m256i blank = _mm256_set1_epi8(' '), k80 = _mm256_set1_epi8(static_cast<char>(0x80));
    std::uint64_t d[2]{}, b[2]{}, z[2]{};
    x86::Digits copy;
    std::memset(copy.bytes, 0, 8);
    for (int j = 0; j < 4; j++) {
        const __m256i v = load(p + 32 * j);
        const int w = j / 2, at = 32 * (j % 2);
        const __m256i value = _mm256_sub_epi8(v, zero);
        const __m256i is_digit =
            _mm256_cmpeq_epi8(_mm256_subs_epu8(value, nine), _mm256_setzero_si256());
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(copy.at() + 32 * j),
                            _mm256_and_si256(_mm256_or_si256(value, k80), is_digit));
        z[w] |= bits(_mm256_cmpeq_epi8(v, zero)) << at;
        d[w] |= bits(is_digit) << at;
        b[w] |= bits(_mm256_cmpeq_epi8(v, blank)) << at;
    }
    return x86::decimal_words<slot_values_avx2>(p, end, Bits{d[1]} << 64 | d[0],
                                                Bits{b[1]} << 64 | b[0], Bits{z[1]} << 64 | z[0],
                                                copy.at(), out);
}

} // namespace

const Table kAvx2{classify_avx2, sjis_run_avx2, decimal_run_avx2};

} // namespace morvel::kernels
#endif
