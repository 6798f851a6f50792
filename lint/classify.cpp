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
template <int N>
int first_keyword(const char* text, const std::string_view (&keywords)[N]) {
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
    line.directive = first_keyword(line.text, kDirectiveKeywords);
    if (line.directive >= 0) {
        line.kind = Kind::directive;
    } else if (line.before.tcode_on == 1) {
        line.kind = Kind::text;
    } else if (line.before.array_on == 1) {
        line.kind = Kind::numbers;
    } else if ((line.header = first_keyword(line.text, kHeaderKeywords)) >= 0) {
        line.kind = Kind::header;
    } else {
        line.kind = line.before.seg_on == 1 ? Kind::data : Kind::ignored;
    }
}

} // namespace morvel::lint
