// The SSE2 kernels: 16 bytes, or 8 double-byte characters, per step.
#include "src/kernels_x86.h"

#if MORVEL_KERNELS_X86
#include <emmintrin.h>

namespace morvel::kernels {

namespace {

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
            const __m128i v =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 64 * w + 16 * j));
            const __m128i sp =
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, kCR), _mm_cmpeq_epi8(v, kCtrlZ)),
                             _mm_or_si128(_mm_cmpeq_epi8(v, kNul), _mm_cmpeq_epi8(v, kTab)));
            l |= static_cast<std::uint64_t>(
                     static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, kLF))))
                 << (16 * j);
            s |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(sp)))
                 << (16 * j);
        }
        lf[w] = l;
        special[w] = s;
    }
}

// lo < x < hi for each 16-bit lane, the lanes holding 0 to 255.
inline __m128i between(__m128i x, short lo, short hi) {
    return _mm_and_si128(_mm_cmpgt_epi16(x, _mm_set1_epi16(lo)),
                         _mm_cmpgt_epi16(_mm_set1_epi16(hi), x));
}

int sjis_run_sse2(const unsigned char* p, int n, unsigned char* out) {
    int i = 0;
    while (i + 1 < n) {
        // Lane k: the lead byte H in its low half, the trail byte L in its high half.
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i h = _mm_and_si128(v, _mm_set1_epi16(0x00FF));
        const __m128i l = _mm_srli_epi16(v, 8);
        const __m128i lead = _mm_or_si128(between(h, 0x80, 0xA0), between(h, 0xDF, 0xFD));
        const __m128i trail = _mm_or_si128(between(l, 0x3F, 0x7F), between(l, 0x7F, 0xFD));
        // Row 2(H - 0x81) + 0x21 (H - 0xC1 from 0xE0), plus one from L = 0x9F; cell L - 0x1F,
        // L - 0x20 from 0x80, L - 0x7E from 0x9F; 0 for the lead bytes from 0xF0.
        const __m128i l9f = _mm_cmpgt_epi16(l, _mm_set1_epi16(0x9E));
        const __m128i row =
            _mm_sub_epi16(_mm_sub_epi16(_mm_add_epi16(h, h), _mm_set1_epi16(0xE1)),
                          _mm_add_epi16(_mm_and_si128(_mm_cmpgt_epi16(h, _mm_set1_epi16(0x9F)),
                                                      _mm_set1_epi16(0x80)),
                                        l9f));
        const __m128i cell = _mm_sub_epi16(_mm_add_epi16(_mm_sub_epi16(l, _mm_set1_epi16(0x1F)),
                                                         _mm_cmpgt_epi16(l, _mm_set1_epi16(0x7F))),
                                           _mm_and_si128(l9f, _mm_set1_epi16(0x5E)));
        const __m128i code = _mm_and_si128(_mm_or_si128(_mm_slli_epi16(row, 8), cell),
                                           _mm_cmpgt_epi16(_mm_set1_epi16(0xF0), h));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), code);
        const unsigned bad = ~static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(lead, trail)));
        const int valid = __builtin_ctz(bad | 0x10000u) / 2;
        const int room = (n - i) / 2;
        const int pairs = valid < room ? valid : room;
        i += 2 * pairs;
        if (pairs < 8) break;
    }
    return i;
}

} // namespace

const Table kSse2{classify_sse2, sjis_run_sse2, decimal_run_swar};

} // namespace morvel::kernels
#endif
