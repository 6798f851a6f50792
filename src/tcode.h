// The control mnemonics of text blocks.
#pragma once

#include <cstdint>
#include <string_view>

#include "src/types.h"

namespace morvel {

struct Mnemonic {
    const char* name; // compared over its three letters, without regard to case
    TCODE code;
};

inline constexpr Mnemonic kMnemonics[] = {
    {"NUL", 0x0000}, {"TAB", 0x0009}, {"PAR", 0x000A}, {"COL", 0x000B}, {"PAG", 0x000C},
    {"LIN", 0x000D}, {"SEP", 0x0020}, {"JAP", 0x0021}, {"JPX", 0x0022}, {"ENG", 0x0080},
};

// How a token of a text line names its code.
enum class TcodeKind : std::uint8_t { hex, mnemonic, reference };

// One token of a text line as the encoder reads it from position sta (0-based): from is its
// first byte (blanks before it skipped), stop the byte after it (a blank or a lead byte ends it),
// stored how many of its bytes name the code (at most 20); found tells whether they name one,
// code is that code (0 when none) and kind how it is named.
struct TcodeToken {
    int from = 0;
    int stop = 0;
    int stored = 0;
    bool found = false;
    TCODE code = 0;
    TcodeKind kind = TcodeKind::reference;
};
// text is len bytes long and terminated; it is not changed, and nothing is reported.
TcodeToken read_tcode_token(const char* text, int len, int sta);

// The mnemonic of a control code, or nullptr.
constexpr const char* mnemonic_of(TCODE code) {
    for (const Mnemonic& m : kMnemonics)
        if (m.code == code) return m.name;
    return nullptr;
}

// The code of a mnemonic given by its name as in the table.
consteval TCODE mnemonic_code(std::string_view name) {
    for (const Mnemonic& m : kMnemonics)
        if (name == m.name) return m.code;
    throw "no such mnemonic";
}

} // namespace morvel
