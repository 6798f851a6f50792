// What the dispatcher took a line for: the same tests in the same order, with morvel's own
// keyword tables and tests.
#include "lint/line.h"
#include "src/keywords.h"

namespace morvel::lint {

Snapshot Snapshot::of(const Asm& a) {
    return {a.tad_on,      a.seg_on,    a.data_on,    a.tcode_on,  a.array_on,
            a.id_on,       a.length_on, a.subid_on,   a.attr_on,   a.write_seg,
            a.write_fusen, a.auto_op,   a.auto_count, a.auto_line, a.auto_given};
}

namespace {

// The bytes that can begin a keyword, in either case: most lines are told apart by their first.
struct Starts {
    bool can[256]{};
    template <int N>
    constexpr explicit Starts(const std::string_view (&keywords)[N]) {
        for (std::string_view k : keywords) {
            const auto c = static_cast<unsigned char>(k[0]);
            can[c] = true;
            if (c >= 'A' && c <= 'Z') can[c + 32] = true;
        }
    }
};
constexpr Starts kDirectiveStarts{kDirectiveKeywords};
constexpr Starts kHeaderStarts{kHeaderKeywords};

template <int N>
int first_keyword(const char* text, const std::string_view (&keywords)[N], const Starts& starts) {
    if (!starts.can[static_cast<unsigned char>(text[0])]) return -1;
    for (int i = 0; i < N; i++) {
        if (begins_with_keyword(text, keywords[i])) return i;
    }
    return -1;
}

} // namespace

void classify(Line& line) {
    line.directive = line.header = -1;
    if (Asm::check_line(line.text) == 0) {
        line.kind = Kind::skipped;
        return;
    }
    line.directive = first_keyword(line.text, kDirectiveKeywords, kDirectiveStarts);
    if (line.directive >= 0) {
        line.kind = Kind::directive;
    } else if (line.before.tcode_on == 1) {
        line.kind = Kind::text;
    } else if (line.before.array_on == 1) {
        line.kind = Kind::numbers;
    } else if ((line.header = first_keyword(line.text, kHeaderKeywords, kHeaderStarts)) >= 0) {
        line.kind = Kind::header;
    } else {
        line.kind = line.before.seg_on == 1 ? Kind::data : Kind::ignored;
    }
}

} // namespace morvel::lint
