// The SSE2 kernels: 16 bytes, or 8 double-byte characters, per step.
#include "src/kernels_x86.h"

#if MORVEL_KERNELS_X86
#include <emmintrin.h>

namespace morvel::kernels {

namespace {

using x86::Bits;

__m128i load(const void* p) {
    return _mm_loadu_si128(static_cast<const __m128i*>(p));
}
std::uint64_t bits(__m128i m) {
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(m)));
}

void classify_sse2(const unsigned char* p, std::size_t blocks, std::uint64_t* lf,
                   std::uint64_t* special) {
    const __m128i kLF = _mm_set1_epi8(0x0A);
    const __m128i kCR = _mm_set1_epi8(0x0D);
    const __m128i kCtrlZ = _mm_set1_epi8(0x1A);
    const __m128i kTab = _mm_set1_epi8(0x09);
    const __m128i kNul = _mm_setzero_si128();
    for (std::size_t w = 0; w < blocks; w++) {
        std::uint64_t l = 0, s = 0;
        for (unsigned j = 0; j < 4; j++) {
            const __m128i v = load(p + 64 * w + 16 * j);
            const __m128i sp =
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, kCR), _mm_cmpeq_epi8(v, kCtrlZ)),
                             _mm_or_si128(_mm_cmpeq_epi8(v, kNul), _mm_cmpeq_epi8(v, kTab)));
            l |= bits(_mm_cmpeq_epi8(v, kLF)) << (16 * j);
            s |= bits(sp) << (16 * j);
        }
        lf[w] = l;
        special[w] = s;
    }
}

// Per byte, the lead byte's value at the even positions and the trail byte's at the odd ones.
__m128i pairwise(std::uint8_t even, std::uint8_t odd) {
    return _mm_set1_epi16(static_cast<short>(odd << 8 | even));
}

// x - lo <= len (unsigned), per byte.
__m128i in_range(__m128i x, __m128i lo, __m128i len) {
    return _mm_cmpeq_epi8(_mm_subs_epu8(_mm_sub_epi8(x, lo), len), _mm_setzero_si128());
}
// x >= c (unsigned), per byte.
__m128i at_least(__m128i x, __m128i c) {
    return _mm_cmpeq_epi8(_mm_max_epu8(x, c), x);
}

// Eight pairs: the lead byte H at the even positions, the trail byte L at the odd ones. The
// vector step takes the lead bytes 0x81 to 0x9F and 0xE0 to 0xEF; the pairs from 0xF0 (code 0)
// go one by one.
int sjis_run_sse2(const unsigned char* p, int n, unsigned char* out) {
    const __m128i lo1 = pairwise(0x81, 0x40), len1 = pairwise(0x9F - 0x81, 0x7E - 0x40);
    const __m128i lo2 = pairwise(0xE0, 0x80), len2 = pairwise(0xEF - 0xE0, 0xFC - 0x80);
    const __m128i even = pairwise(0xFF, 0), odd = pairwise(0, 0xFF);
    const __m128i high = pairwise(0xA0, 0x9F), base = pairwise(0xE1, 0x1F);
    const __m128i high_sub = pairwise(0x80, 0x5E), k80 = _mm_set1_epi8(static_cast<char>(0x80));
    int i = 0;
    for (;;) {
        while (i + 1 < n) {
            const __m128i v = load(p + i);
            const __m128i ok = _mm_or_si128(in_range(v, lo1, len1), in_range(v, lo2, len2));
            const std::uint64_t m = bits(ok);
            const std::uint64_t pairs_ok = m & (m >> 1) & 0x5555;
            // Row 2H - 0xE1 (less 0x80 from H = 0xE0) plus one from L = 0x9F; cell L - 0x1F,
            // less one from L = 0x80, less 0x5E more from L = 0x9F.
            const __m128i ge = at_least(v, high);
            __m128i c = _mm_add_epi8(v, _mm_and_si128(v, even));
            c = _mm_sub_epi8(c, base);
            c = _mm_sub_epi8(c, _mm_and_si128(ge, high_sub));
            c = _mm_add_epi8(c, _mm_and_si128(at_least(v, k80), odd));
            c = _mm_sub_epi8(c, _mm_srli_epi16(ge, 8));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                             _mm_or_si128(_mm_slli_epi16(c, 8), _mm_srli_epi16(c, 8)));
            const int valid = __builtin_ctzll(~pairs_ok & 0x15555) / 2;
            const int room = (n - i) / 2;
            const int pairs = valid < room ? valid : room;
            i += 2 * pairs;
            if (pairs < 8) break;
        }
        const int one = x86::sjis_pair(p, i, n, out);
        if (one == 0) return i;
        i += one;
    }
}

// The words of the slots: the digits with their leading zeros (see Slots), two slots per
// step, then each word by multiplication (SSE2 has no multiply-add of bytes).
unsigned char* slot_values_sse2(const x86::Slots& slots, unsigned char* out) {
    const __m128i k80 = _mm_set1_epi8(static_cast<char>(0x80)), k0F = _mm_set1_epi8(0x0F);
    alignas(16) std::uint64_t digits[64];
    for (int i = 0; i < slots.count; i += 2) {
        const __m128i s = _mm_load_si128(reinterpret_cast<const __m128i*>(slots.digits + i));
        __m128i other = _mm_andnot_si128(s, k80);
        other = _mm_or_si128(other, _mm_srli_epi64(other, 8));
        other = _mm_or_si128(other, _mm_srli_epi64(other, 16));
        other = _mm_or_si128(other, _mm_srli_epi64(other, 32));
        _mm_store_si128(reinterpret_cast<__m128i*>(digits + i),
                        _mm_andnot_si128(_mm_cmpeq_epi8(other, k80), _mm_and_si128(s, k0F)));
    }
    for (int i = 0; i < slots.count; i++) {
        std::uint64_t v = digits[i];
        v = (v * 10) + (v >> 8);
        v = (((v & 0x000000FF000000FF) * 0x000F424000000064) +
             (((v >> 16) & 0x000000FF000000FF) * 0x0000271000000001)) >>
            32;
        out[0] = static_cast<unsigned char>(v & 0xFF);
        out[1] = static_cast<unsigned char>(v >> 8 & 0xFF);
        out += 2;
    }
    return out;
}

// The masks of the 128 bytes at p and their digit copy, for decimal_words.
const char* decimal_run_sse2(const char* p, const char* end, unsigned char** out) {
    const __m128i zero = _mm_set1_epi8('0'), nine = _mm_set1_epi8(9);
    const __m128i blank = _mm_set1_epi8(' '), k80 = _mm_set1_epi8(static_cast<char>(0x80));
    std::uint64_t d[2]{}, b[2]{}, z[2]{};
    x86::Digits copy;
    std::memset(copy.bytes, 0, 8);
    for (int j = 0; j < 8; j++) {
        const __m128i v = load(p + 16 * j);
        const int w = j / 4, at = 16 * (j % 4);
        const __m128i value = _mm_sub_epi8(v, zero);
        const __m128i is_digit = _mm_cmpeq_epi8(_mm_subs_epu8(value, nine), _mm_setzero_si128());
        _mm_storeu_si128(reinterpret_cast<__m128i*>(copy.at() + 16 * j),
                         _mm_and_si128(_mm_or_si128(value, k80), is_digit));
        z[w] |= bits(_mm_cmpeq_epi8(v, zero)) << at;
        d[w] |= bits(is_digit) << at;
        b[w] |= bits(_mm_cmpeq_epi8(v, blank)) << at;
    }
    return x86::decimal_words<slot_values_sse2>(p, end, Bits{d[1]} << 64 | d[0],
                                                Bits{b[1]} << 64 | b[0], Bits{z[1]} << 64 | z[0],
                                                copy.at(), out);
}

} // namespace

const Table kSse2{classify_sse2, sjis_run_sse2, decimal_run_sse2};

} // namespace morvel::kernels
#endif
