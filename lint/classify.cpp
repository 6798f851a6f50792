// What the dispatcher took a line for: the same tests in the same order, with morvel's own
// keyword tables and tests.
#include <bit>
#include <cstdint>
#include <cstring>

#include "lint/line.h"
#include "src/keywords.h"

namespace morvel::lint {

Snapshot Snapshot::of(const Asm& a) {
    return {a.tad_on,      a.seg_on,    a.data_on,    a.tcode_on,  a.array_on,
            a.id_on,       a.length_on, a.subid_on,   a.attr_on,   a.write_seg,
            a.write_fusen, a.auto_op,   a.auto_count, a.auto_line, a.auto_given};
}

namespace {

// The keywords as patterns of two words, for a comparison of 16 bytes at a time: a byte of the
// text matches a letter of a keyword in either case (its 0x20 bit set first), any other byte
// only itself, and bytes past the keyword do not count. So a keyword matches exactly where
// begins_with_keyword() finds it.
struct Pattern {
    std::uint64_t fold[2]{}, want[2]{}, care[2]{};
};
template <int N>
struct Patterns {
    bool can[256]{}; // the bytes that can begin a keyword, in either case
    Pattern p[N]{};
    constexpr explicit Patterns(const std::string_view (&keywords)[N]) {
        for (int k = 0; k < N; k++) {
            const std::string_view w = keywords[k];
            const auto c = static_cast<unsigned char>(w[0]);
            can[c] = true;
            if (c >= 'A' && c <= 'Z') can[c + 32] = true;
            for (std::size_t i = 0; i < w.size() && i < 16; i++) {
                const auto b = static_cast<unsigned char>(w[i]);
                const bool letter = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
                const int shift = static_cast<int>(8 * (i % 8));
                p[k].fold[i / 8] |= static_cast<std::uint64_t>(letter ? 0x20 : 0) << shift;
                p[k].want[i / 8] |= static_cast<std::uint64_t>(letter ? (b | 0x20) : b) << shift;
                p[k].care[i / 8] |= std::uint64_t{0xFF} << shift;
            }
        }
    }
};
constexpr Patterns<kDirectiveCount> kDirectives{kDirectiveKeywords};
constexpr Patterns<kHeaderCount> kHeaders{kHeaderKeywords};
static_assert([] {
    for (std::string_view k : kDirectiveKeywords)
        if (k.size() > 16) return false;
    for (std::string_view k : kHeaderKeywords)
        if (k.size() > 16) return false;
    return true;
}());

// The first keyword that begins text, or -1. The line has kLinePad readable bytes behind its
// terminator, so 16 bytes can always be loaded.
template <int N>
int first_keyword(const char* text, const Patterns<N>& keywords) {
    if (!keywords.can[static_cast<unsigned char>(text[0])]) return -1;
    std::uint64_t t[2];
    std::memcpy(t, text, sizeof t);
    if constexpr (std::endian::native == std::endian::big) {
        t[0] = __builtin_bswap64(t[0]); // the patterns hold the first byte lowest
        t[1] = __builtin_bswap64(t[1]);
    }
    for (int i = 0; i < N; i++) {
        const Pattern& p = keywords.p[i];
        if ((((t[0] | p.fold[0]) ^ p.want[0]) & p.care[0]) == 0 &&
            (((t[1] | p.fold[1]) ^ p.want[1]) & p.care[1]) == 0)
            return i;
    }
    return -1;
}

} // namespace

void classify(Line& line) {
    line.directive = line.header = -1;
    if (Asm::check_line(line.text, line.len) == 0) {
        line.kind = Kind::skipped;
        return;
    }
    line.directive = first_keyword(line.text, kDirectives);
    if (line.directive >= 0) {
        line.kind = Kind::directive;
    } else if (line.before.tcode_on == 1) {
        line.kind = Kind::text;
    } else if (line.before.array_on == 1) {
        line.kind = Kind::numbers;
    } else if ((line.header = first_keyword(line.text, kHeaders)) >= 0) {
        line.kind = Kind::header;
    } else {
        line.kind = line.before.seg_on == 1 ? Kind::data : Kind::ignored;
    }
}

} // namespace morvel::lint
