/*
 * Finds rows of kPresets by name, number or exact bytes, and writes the bytes of the preset that a
 * symbol names.
 */
#include "src/revf.h"

#include <cstring>

#include "src/asm.h"

namespace morvel {

int get_rev_fusen(const char* s) {
    constexpr int kNameMax = 39;
    char str[kNameMax + 1];
    int n = 0;
    // The name ends at a blank, tab, line end or terminator, or after 39 bytes, which leaves room
    // in str for the terminator.
    while (n < kNameMax && s[n] != '\0' && s[n] != ' ' && s[n] != '\t' && s[n] != '\r' &&
           s[n] != '\n') {
        str[n] = s[n];
        n++;
    }
    str[n] = '\0';
    for (const Preset& p : kPresets) {
        if (keyword_equal(p.name, str, n)) return p.number;
    }
    // An unknown name gives 0, which write_rev_fusen looks up like any other number; without a row
    // of that number nothing is written.
    return 0;
}

const Preset* preset_by_number(int number) {
    for (const Preset& p : kPresets) {
        if (p.number == number) return &p;
    }
    return nullptr;
}

const char* preset_of(const BYTE* bytes, std::size_t size) {
    for (const Preset& p : kPresets)
        if (p.size == size && std::memcmp(p.form, bytes, size) == 0) return p.name;
    return nullptr;
}

void Asm::write_rev_fusen(const char* symbol) {
    // Written straight to the output: a preset never enters a segment's byte count.
    const int number = get_rev_fusen(symbol);
    if (const Preset* p = preset_by_number(number)) {
        fp2.put(p->form, p->size);
        if (watch != nullptr) [[unlikely]]
            tell(DetailKind::preset_written, span_of(kSetNameOffset, buf_len), number,
                 static_cast<std::int64_t>(p->size));
    }
}

} // namespace morvel
