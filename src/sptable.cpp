#include "src/sptable.h"

#include <cstdint>
#include <cstring>
#include <iterator>

namespace morvel {

DBYTE hit_sp_table(const char* symbol, TCODE* tc) {
    *tc = 0;
    if (symbol[0] != '&') return 0;
    const bool decimal = symbol[1] == '#';
    for (const SP_TABLE& row : spt) {
        const char* form = decimal ? row.decimal : row.mnemonic;
        if (form[0] == '\0') continue;
        if (std::strncmp(symbol, form, std::strlen(form)) == 0) {
            *tc = row.tc;
            return row.tc != 0 ? 1 : 0;
        }
    }
    return 0;
}

namespace {

// The rows with a code, sorted by code, for looking codes up.
struct CodeIndex {
    struct Entry {
        TCODE code;
        std::uint8_t row;
    };
    Entry entries[std::size(spt)]{};
    int count = 0;
    constexpr CodeIndex() {
        for (int i = 0; i < static_cast<int>(std::size(spt)); i++) {
            if (spt[i].tc == 0) continue;
            int j = count++;
            // The first row of a code wins; insertion keeps the order stable.
            while (j > 0 && entries[j - 1].code > spt[i].tc) {
                entries[j] = entries[j - 1];
                j--;
            }
            entries[j] = {spt[i].tc, static_cast<std::uint8_t>(i)};
        }
    }
};
constexpr CodeIndex kCodeIndex{};

} // namespace

int reference_row(TCODE code) {
    int lo = 0, hi = kCodeIndex.count;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (kCodeIndex.entries[mid].code < code) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return lo < kCodeIndex.count && kCodeIndex.entries[lo].code == code ? kCodeIndex.entries[lo].row
                                                                        : -1;
}

const char* reference_of(TCODE code) {
    const int row = reference_row(code);
    if (row < 0) return nullptr;
    return spt[row].mnemonic[0] != '\0' ? spt[row].mnemonic : spt[row].decimal;
}

int latin1_of_code(TCODE code) {
    // Rows 1 to 4 stand for > < & and the quotation mark; the others for 161 to 255 in order.
    constexpr int kNamedOnly[] = {'>', '<', '&', '"'};
    const int row = reference_row(code);
    if (row < 0) return -1;
    return row < 4 ? kNamedOnly[row] : 161 + (row - 4);
}

} // namespace morvel
