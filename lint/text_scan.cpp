// The encoder's loop over a text line, recording what it does: the same tests of morvel's
// decode_tcode, with its token reader read_tcode_token and conversion jmstojis.
#include "lint/text_scan.h"

#include <cstring>

#include "lint/line.h"
#include "src/number.h"
#include "src/sjis.h"
#include "src/tcode.h"

namespace morvel::lint {

namespace {

// The bytes of a matched token that make its code.
int meaning_end(const char* b, int start, int end, ItemKind kind) {
    switch (kind) {
    case ItemKind::hex: {
        const char* stop;
        read_number(b + start, &stop);
        // The encoder keeps the token's first 20 bytes and reads the number from them.
        int e = static_cast<int>(stop - b);
        if (e > start + 20) e = start + 20;
        return e > start ? (e < end ? e : end) : start + 1;
    }
    case ItemKind::mnemonic:
        return start + 3 < end ? start + 3 : end;
    case ItemKind::reference:
        for (int i = start; i < end; i++) {
            if (b[i] == ';') return i + 1;
        }
        return end;
    case ItemKind::character:
        break;
    }
    return end;
}

ItemKind token_kind(const char* t) {
    if (t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) return ItemKind::hex;
    if (t[0] == '&') return ItemKind::reference;
    return ItemKind::mnemonic;
}

} // namespace

void scan_text(const Line& line, const unsigned char* written, TextScan& out) {
    const auto* b = reinterpret_cast<const unsigned char*>(line.text);
    const int limit = line.len;
    const auto bytes = static_cast<std::size_t>(limit) + 1;
    out.count = 0;
    out.reported = -1;
    out.consistent = true;
    bool covered[kLineMax + 1];
    std::memset(covered, 0, bytes);
    std::memset(out.pair, 0, bytes);
    bool maybe_dropped = false;
    // The codes of the tokens are compared with the bytes the line wrote; those of the
    // characters are the conversion's (0 only for first bytes from 0xF0 on).
    std::size_t word = 0;
    for (int i = 0; i < limit;) {
        if (is_lead_byte(b[i]) && is_trail_byte(b[i + 1])) {
            if (b[i] >= 0xF0) out.items[out.count++] = {i, i + 2, i + 2, 0, ItemKind::character};
            out.pair[i] = out.pair[i + 1] = true;
            word++;
            i += 2;
            continue;
        }
        const TcodeToken token = read_tcode_token(line.text, limit, i);
        const int next = token.stop;
        const TCODE tc = token.code;
        const int start = token.from;
        if (token.found) {
            const std::size_t at = 2 * word++;
            if (at + 2 > line.out_len || written[at] != (tc & 0xFF) || written[at + 1] != tc >> 8)
                out.consistent = false;
            const ItemKind kind = token_kind(line.text + start);
            const int meaning = meaning_end(line.text, start, next, kind);
            out.items[out.count++] = {start, next, meaning, tc, kind};
            for (int k = start; k < meaning; k++) covered[k] = true;
            // What the token consumed beyond its code is dropped unless blank.
            for (int k = meaning; k < next && !maybe_dropped; k++)
                maybe_dropped = b[k] != ' ' && b[k] != '\n';
            i = next;
        } else {
            if (start < limit && b[start] != '\n') {
                maybe_dropped = true;
                // The message is printed for the first token that is not empty and does not
                // begin with the line feed.
                if (out.reported < 0 && !is_lead_byte(b[start])) out.reported = start;
            }
            i++;
        }
    }
    if (2 * word != line.out_len) out.consistent = false;
    out.any_dropped = false;
    std::memset(out.dropped, 0, bytes);
    if (!maybe_dropped) return;
    bool any = false; // a local, which the stores into the arrays cannot alias
    for (int k = 0; k < limit; k++) {
        const bool dropped = !out.pair[k] && !covered[k] && b[k] != ' ' && b[k] != '\n';
        out.dropped[k] = dropped;
        any = any || dropped;
    }
    out.any_dropped = any;
}

} // namespace morvel::lint
