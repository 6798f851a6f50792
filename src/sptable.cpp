#include "src/sptable.h"

#include <cstring>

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

} // namespace morvel
