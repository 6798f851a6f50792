// The control mnemonics of text blocks.
#pragma once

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
