// Text blocks: Shift_JIS characters, hexadecimal codes, mnemonics and character references
// become 16-bit TRON codes.
#include <cstring>

#include "src/asm.h"
#include "src/kernels.h"
#include "src/number.h"
#include "src/sjis.h"
#include "src/sptable.h"
#include "src/tcode.h"

namespace morvel {

namespace {

constexpr int kSymbolMax = 20; // token bytes kept; the rest of a longer token is consumed

// What a byte is to the token scan: kEnds for the bytes that end a token (the blank and the lead
// bytes), kStarts for those that can begin a token naming a code (the 0 of a hexadecimal code,
// the & of a character reference, and the first letters of the mnemonics in either case).
constexpr unsigned char kEnds = 1;
constexpr unsigned char kStarts = 2;
struct TokenBytes {
    unsigned char cls[256]{};
    constexpr TokenBytes() {
        cls[static_cast<unsigned char>(' ')] = kEnds;
        for (int c = 0; c < 256; c++) {
            if (is_lead_byte(static_cast<unsigned char>(c))) cls[c] = kEnds;
        }
        cls[static_cast<unsigned char>('0')] = kStarts;
        cls[static_cast<unsigned char>('&')] = kStarts;
        for (const Mnemonic& m : kMnemonics) {
            const auto c = static_cast<unsigned char>(m.name[0]);
            cls[c] = kStarts;
            if (c >= 'A' && c <= 'Z') cls[c + 32] = kStarts;
        }
    }
};
constexpr TokenBytes kTokenBytes{};

// The token from sta: blanks before it are skipped; a blank after it or a lead byte ends it, and
// a lead byte is not part of it.
inline void token_bounds(const unsigned char* b, int len, int sta, int* from, int* stop) {
    int f = sta;
    while (f < len && b[f] == ' ') f++;
    int t = f;
    while (t < len && kTokenBytes.cls[b[t]] != kEnds) t++;
    *from = f;
    *stop = t;
}

// The token's first bytes (at most kSymbolMax), terminated; returns how many.
inline int keep_symbol(const unsigned char* b, int from, int stop, char (&symbol)[kSymbolMax + 1]) {
    const int stored = stop - from < kSymbolMax ? stop - from : kSymbolMax;
    std::memcpy(symbol, b + from, static_cast<std::size_t>(stored));
    symbol[stored] = '\0';
    return stored;
}

// The code that a token's kept bytes name: a hexadecimal code, a mnemonic (its first three
// letters) or a character reference.
inline bool symbol_code(const char* symbol, TCODE* val, TcodeKind* kind) {
    if (symbol[0] == '0' && (symbol[1] == 'x' || symbol[1] == 'X')) {
        *val = static_cast<TCODE>(read_number(symbol));
        *kind = TcodeKind::hex;
        return true;
    }
    for (const Mnemonic& m : kMnemonics) {
        if (keyword_equal(symbol, m.name, 3)) {
            *val = m.code;
            *kind = TcodeKind::mnemonic;
            return true;
        }
    }
    *kind = TcodeKind::reference;
    return hit_sp_table(symbol, val) == 1;
}

} // namespace

TcodeToken read_tcode_token(const char* text, int len, int sta) {
    const auto* b = reinterpret_cast<const unsigned char*>(text);
    TcodeToken t;
    token_bounds(b, len, sta, &t.from, &t.stop);
    char symbol[kSymbolMax + 1];
    t.stored = keep_symbol(b, t.from, t.stop, symbol);
    t.found = symbol_code(symbol, &t.code, &t.kind);
    if (!t.found) t.code = 0;
    return t;
}

void Asm::decode_tcode() {
    const int limit = buf_len;
    const auto* b = reinterpret_cast<const unsigned char*>(buf.b);
    const kernels::Table& k = kernels::active();
    LineWords codes(*this);
    BYTE* out = codes.bytes;
    sym_stop = -1;
    for (int i = 0; i < limit;) {
        // b[limit] is the terminator, which is no trail byte.
        if (is_lead_byte(b[i]) && is_trail_byte(b[i + 1])) {
            const int used = k.sjis_run(b + i, limit - i, out);
            out += used;
            i += used;
            continue;
        }
        // The line's own line feed, standing alone, names no code and is never reported.
        if (b[i] == '\n' && i + 1 == limit) break;
        int next = i;
        TCODE tc = 0;
        if (decode_tcode_symbol(i, &next, &tc) == 1) {
            if (watch != nullptr) [[unlikely]]
                inspect_code(i, next, tc, codes.bytes, out);
            out = codes.add(out, tc);
            i = next;
            continue;
        }
        // Unmatched: the scan is retried from the next byte. Inside the token just scanned (or
        // its leading blanks), a retry from a byte that begins no code finds the same nothing,
        // and the token has been reported already (or was never to be): those bytes are passed
        // over at once.
        i = i + 1 > sym_from ? i + 1 : sym_from;
        while (i < sym_stop && kTokenBytes.cls[b[i]] != kStarts) i++;
    }
    if (watch != nullptr && out != codes.bytes) [[unlikely]]
        last_code = load_le16(out - 2);
    codes.write(*this, out);
}

DBYTE Asm::decode_tcode_symbol(int sta, int* next, TCODE* val) {
    const auto* b = reinterpret_cast<const unsigned char*>(buf.b);
    int from, stop;
    if (sta > sym_sta && sta < sym_stop) {
        // A retry inside the token of the latest scan: it ends where that scan stopped.
        from = sta > sym_from ? sta : sym_from;
        stop = sym_stop;
    } else {
        token_bounds(b, buf_len, sta, &from, &stop);
        sym_sta = sta;
        sym_from = from;
        sym_stop = stop;
    }
    *next = stop;
    // The token's first bytes are kept; the rest is consumed.
    char symbol[kSymbolMax + 1];
    const int stored = keep_symbol(b, from, stop, symbol);
    TcodeKind kind;
    if (symbol_code(symbol, val, &kind)) return 1;
    if (stored > 0 && symbol[0] != '\n' && last_err_line_no != line_no) {
        report(MessageId::no_character, line_no, span_of(from, stop), symbol);
        last_err_line_no = line_no;
    }
    return 0;
}

} // namespace morvel
