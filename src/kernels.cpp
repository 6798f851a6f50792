// The scalar kernels, and the choice of the kernels that run.
#include "src/kernels.h"

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "src/kernels_x86.h"
#include "src/number.h"
#include "src/sjis.h"

namespace morvel::kernels {

namespace {

// The high bit of each byte of v that is zero, exactly (no borrow from a neighbour).
constexpr std::uint64_t zero_bytes(std::uint64_t v) {
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7F;
    return ~(((v & kLow7) + kLow7) | v | kLow7);
}
// The high bits of the eight bytes, as eight bits: byte k's to bit k.
constexpr unsigned gather_high_bits(std::uint64_t h) {
    return static_cast<unsigned>((h * 0x0002040810204081) >> 56);
}

void classify_bytes(const unsigned char* p, std::size_t blocks, std::uint64_t* lf,
                    std::uint64_t* special) {
    for (std::size_t w = 0; w < blocks; w++) {
        std::uint64_t l = 0, s = 0;
        for (unsigned i = 0; i < 64; i++) {
            const unsigned char c = p[64 * w + i];
            l |= std::uint64_t{c == 0x0A} << i;
            s |= std::uint64_t{c == 0x0D || c == 0x1A || c == 0 || c == '\t'} << i;
        }
        lf[w] = l;
        special[w] = s;
    }
}

void classify_scalar(const unsigned char* p, std::size_t blocks, std::uint64_t* lf,
                     std::uint64_t* special) {
    if constexpr (std::endian::native != std::endian::little) {
        classify_bytes(p, blocks, lf, special);
        return;
    }
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    for (std::size_t w = 0; w < blocks; w++) {
        std::uint64_t l = 0, s = 0;
        // Eight bytes at a time: the first byte is the lowest of the word.
        for (unsigned i = 0; i < 64; i += 8) {
            std::uint64_t v;
            std::memcpy(&v, p + 64 * w + i, 8);
            const std::uint64_t hits = zero_bytes(v ^ (kOnes * 0x0D)) |
                                       zero_bytes(v ^ (kOnes * 0x1A)) | zero_bytes(v) |
                                       zero_bytes(v ^ (kOnes * '\t'));
            l |= std::uint64_t{gather_high_bits(zero_bytes(v ^ (kOnes * 0x0A)))} << i;
            s |= std::uint64_t{gather_high_bits(hits)} << i;
        }
        lf[w] = l;
        special[w] = s;
    }
}

int sjis_run_scalar(const unsigned char* p, int n, unsigned char* out) {
    int i = 0;
    for (; i + 1 < n && is_lead_byte(p[i]) && is_trail_byte(p[i + 1]); i += 2) {
        const std::uint16_t code = jmstojis(static_cast<std::uint16_t>(p[i] << 8 | p[i + 1]));
        out[i] = static_cast<unsigned char>(code & 0xFF);
        out[i + 1] = static_cast<unsigned char>(code >> 8);
    }
    return i;
}

// The general reading of a number line takes every token.
const char* decimal_run_none(const char* p, const char*, unsigned char**) {
    return p;
}

// One word after the other, each from one eight-byte load (the line has the padding behind it).
const char* decimal_run_scalar(const char* p, const char* end, unsigned char** out) {
    if constexpr (std::endian::native != std::endian::little) return p;
    unsigned char* o = *out;
    for (;;) {
        while (*p == ' ') p++;
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        const std::uint64_t t = w ^ 0x3030303030303030;
        const int k = digit_run(t);
        if (k == 0 || k == 8 || (t & 0xFF) == 0) break; // none, eight or more, or octal
        // The word ends at a blank, the end, or the line feed that ends the line.
        const char after = p[k];
        const bool last = after == '\n' && p + k + 1 == end;
        if (after != ' ' && p + k != end && !last) break;
        const std::uint32_t v = digits_value(t, k);
        o[0] = static_cast<unsigned char>(v & 0xFF);
        o[1] = static_cast<unsigned char>(v >> 8 & 0xFF);
        o += 2;
        p += k + (last ? 1 : 0);
        if (p == end) break;
    }
    *out = o;
    return p;
}

constexpr Table kScalar{classify_scalar, sjis_run_scalar, decimal_run_scalar};
constexpr Table kReference{classify_bytes, sjis_run_scalar, decimal_run_none};

#if MORVEL_KERNELS_X86
bool cpu_has_avx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0 && __builtin_cpu_supports("bmi") != 0 &&
           __builtin_cpu_supports("bmi2") != 0;
}
#endif

// The build's path: the one MORVEL_SIMD names, or for auto the best this processor runs.
Path initial_path() {
#if MORVEL_SIMD_PATH == 1
    return Path::sse2;
#elif MORVEL_SIMD_PATH == 2
    // A build for AVX2 runs nothing else, so that its tests test those kernels: on a processor
    // without them it stops before it starts.
    if (!available(Path::avx2)) {
        std::fputs("this build of morvel runs the AVX2 kernels (MORVEL_SIMD=avx2): this processor "
                   "lacks AVX2, BMI1 or BMI2\n",
                   stderr);
        std::exit(1);
    }
    return Path::avx2;
#elif MORVEL_KERNELS_X86
    return available(Path::avx2) ? Path::avx2 : Path::sse2;
#else
    return Path::scalar;
#endif
}

Path current = initial_path();

} // namespace

namespace detail {
const Table* active_table = &table(current);
}

bool available(Path p) {
    switch (p) {
    case Path::scalar:
    case Path::reference:
        return true;
#if MORVEL_KERNELS_X86
    case Path::sse2:
        return true;
    case Path::avx2: {
        static const bool has = cpu_has_avx2();
        return has;
    }
#else
    default:
        return false;
#endif
    }
    return false;
}

const Table& table(Path p) {
#if MORVEL_KERNELS_X86
    if (p == Path::sse2) return kSse2;
    if (p == Path::avx2) return kAvx2;
#endif
    return p == Path::reference ? kReference : kScalar;
}

Path active_path() {
    return current;
}

bool select(Path p) {
    if (!available(p)) return false;
    current = p;
    detail::active_table = &table(p);
    return true;
}

const char* path_name(Path p) {
    switch (p) {
    case Path::scalar:
        return "scalar";
    case Path::sse2:
        return "sse2";
    case Path::avx2:
        return "avx2";
    case Path::reference:
        return "reference";
    }
    return "?";
}

} // namespace morvel::kernels
