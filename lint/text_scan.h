// A text block line as morvel's encoder takes it: its double-byte characters, its tokens
// (hexadecimal codes, mnemonics, character references) with the code each writes and the bytes
// that give it, and the bytes it drops.
#pragma once

#include <cstdint>

#include "src/asm.h"
#include "src/types.h"

namespace morvel::lint {

enum class ItemKind : std::uint8_t { character, hex, mnemonic, reference };

struct TextItem {
    int pos;     // 0-based position of its first byte
    int end;     // after the bytes the encoder consumed for it
    int meaning; // after the bytes that make its code; [meaning, end) are dropped
    TCODE code;
    ItemKind kind;
};

struct TextScan {
    // The tokens, and the double-byte characters whose code is 0; the other characters are
    // only marked in pair.
    TextItem items[kLineMax];
    int count = 0;
    bool pair[kLineMax + 1];    // the byte belongs to a double-byte character
    bool dropped[kLineMax + 1]; // bytes that give no code (blanks and the line feed excepted)
    bool any_dropped = false;
    int reported = -1;       // where the token of morvel's message begins, -1 for none
    bool consistent = false; // the codes are the bytes the line wrote
};

struct Line;
// Scans the line with the encoder's own token reader; written holds the bytes the line wrote.
void scan_text(const Line& line, const unsigned char* written, TextScan& out);

} // namespace morvel::lint
