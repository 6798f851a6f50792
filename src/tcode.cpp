// Text blocks: Shift_JIS characters, hexadecimal codes, mnemonics and character references
// become 16-bit TRON codes.
#include <cstring>

#include "src/asm.h"
#include "src/number.h"
#include "src/sjis.h"
#include "src/sptable.h"
#include "src/tcode.h"

namespace morvel {

namespace {

constexpr int kSymbolMax = 20; // token bytes kept; the rest of a longer token is consumed

} // namespace

void Asm::decode_tcode() {
    const int limit = buf_len;
    const auto* b = reinterpret_cast<const unsigned char*>(buf.b);
    LineWords codes;
    BYTE* out = codes.bytes;
    for (int i = 0; i < limit;) {
        // b[limit] is the terminator, which is no trail byte.
        if (is_lead_byte(b[i]) && is_trail_byte(b[i + 1])) {
            out = codes.add(out, jmstojis(static_cast<std::uint16_t>(b[i] << 8 | b[i + 1])));
            i += 2;
            continue;
        }
        int next = i;
        TCODE tc = 0;
        if (decode_tcode_symbol(i, &next, &tc) == 1) {
            out = codes.add(out, tc);
            i = next;
        } else {
            i++;
        }
    }
    codes.write(*this, out);
}

DBYTE Asm::decode_tcode_symbol(int sta, int* next, TCODE* val) {
    char symbol[kSymbolMax + 1];
    int stored = 0;
    int pos = sta;
    for (; pos < buf_len; pos++) {
        const auto c = static_cast<unsigned char>(buf.b[pos]);
        if (is_lead_byte(c)) break;
        if (c == ' ') {
            if (stored == 0) continue; // blanks before the token
            break;
        }
        if (stored < kSymbolMax) symbol[stored++] = static_cast<char>(c);
    }
    *next = pos;
    symbol[stored] = '\0';

    if (symbol[0] == '0' && (symbol[1] == 'x' || symbol[1] == 'X')) {
        *val = static_cast<TCODE>(read_number(symbol));
        return 1;
    }
    for (const Mnemonic& m : kMnemonics) {
        if (keyword_equal(symbol, m.name, 3)) {
            *val = m.code;
            return 1;
        }
    }
    if (hit_sp_table(symbol, val) == 1) return 1;
    if (stored > 0 && symbol[0] != '\n' && last_err_line_no != line_no) {
        error(line_no, "no support character symbol? %s\n", symbol);
        last_err_line_no = line_no;
    }
    return 0;
}

} // namespace morvel
