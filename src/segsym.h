// The segment identifier symbols of ID: rows.
#pragma once

#include "src/types.h"

namespace morvel {

struct SegSymbol {
    const char* name;
    SCODE id; // low byte of the identifier; the high byte is always 0xFF
};

// In the order they are tested: every symbol comes before any shorter one that begins it.
inline constexpr SegSymbol kSegSymbols[] = {
    {"TS_INFO", 0xE0},   {"TS_TEXTEND", 0xE2}, {"TS_TEXT", 0xE1},  {"TS_FIGEND", 0xE4},
    {"TS_FIG", 0xE3},    {"TS_IMAGE", 0xE5},   {"TS_VOBJ", 0xE6},  {"TS_DFUSEN", 0xE7},
    {"TS_FFUSEN", 0xE8}, {"TS_SFUSEN", 0xE9},  {"TS_TPAGE", 0xA0}, {"TS_TRULER", 0xA1},
    {"TS_TFONT", 0xA2},  {"TS_TCHAR", 0xA3},   {"TS_TATTR", 0xA4}, {"TS_TSTYLE", 0xA5},
    {"TS_TVAR", 0xAD},   {"TS_TMEMO", 0xAE},   {"TS_TAPPL", 0xAF}, {"TS_FPRIM", 0xB0},
    {"TS_FDEF", 0xB1},   {"TS_FGRP", 0xB2},    {"TS_FMAC", 0xB3},  {"TS_FATTR", 0xB4},
    {"TS_FPAGE", 0xB5},  {"TS_FMEMO", 0xBE},   {"TS_FAPPL", 0xBF},
};

// The symbol of an identifier byte, or nullptr.
const char* seg_symbol_name(SCODE id);

} // namespace morvel
