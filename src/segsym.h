// The segment identifier symbols of ID: rows.
#pragma once

#include <cstdint>

#include "src/types.h"

namespace morvel {

// Each symbol and the low byte of its identifier (the high byte is always the TRON escape), in
// the order they are tested: every symbol comes before any shorter one that begins it.
#define MORVEL_SEGMENT_SYMBOLS(X)                                                                  \
    X(TS_INFO, 0xE0)                                                                               \
    X(TS_TEXTEND, 0xE2)                                                                            \
    X(TS_TEXT, 0xE1)                                                                               \
    X(TS_FIGEND, 0xE4)                                                                             \
    X(TS_FIG, 0xE3)                                                                                \
    X(TS_IMAGE, 0xE5)                                                                              \
    X(TS_VOBJ, 0xE6)                                                                               \
    X(TS_DFUSEN, 0xE7)                                                                             \
    X(TS_FFUSEN, 0xE8)                                                                             \
    X(TS_SFUSEN, 0xE9)                                                                             \
    X(TS_TPAGE, 0xA0)                                                                              \
    X(TS_TRULER, 0xA1)                                                                             \
    X(TS_TFONT, 0xA2)                                                                              \
    X(TS_TCHAR, 0xA3)                                                                              \
    X(TS_TATTR, 0xA4)                                                                              \
    X(TS_TSTYLE, 0xA5)                                                                             \
    X(TS_TVAR, 0xAD)                                                                               \
    X(TS_TMEMO, 0xAE)                                                                              \
    X(TS_TAPPL, 0xAF)                                                                              \
    X(TS_FPRIM, 0xB0)                                                                              \
    X(TS_FDEF, 0xB1)                                                                               \
    X(TS_FGRP, 0xB2)                                                                               \
    X(TS_FMAC, 0xB3)                                                                               \
    X(TS_FATTR, 0xB4)                                                                              \
    X(TS_FPAGE, 0xB5)                                                                              \
    X(TS_FMEMO, 0xBE)                                                                              \
    X(TS_FAPPL, 0xBF)

// The identifier bytes by name: seg_id::TS_TEXT is 0xE1.
namespace seg_id {
#define MORVEL_SEG_ID(name, id) inline constexpr SCODE name = id;
MORVEL_SEGMENT_SYMBOLS(MORVEL_SEG_ID)
#undef MORVEL_SEG_ID
} // namespace seg_id

// The whole 16-bit identifier word of a segment: seg_word(seg_id::TS_TEXT) is 0xFFE1.
constexpr std::uint16_t seg_word(SCODE id) {
    return tad_format::segment_word(id);
}

struct SegSymbol {
    const char* name;
    SCODE id;
};

inline constexpr SegSymbol kSegSymbols[] = {
#define MORVEL_SEG_ROW(name, id) {#name, id},
    MORVEL_SEGMENT_SYMBOLS(MORVEL_SEG_ROW)
#undef MORVEL_SEG_ROW
};

// The symbol of an identifier byte, or nullptr.
const char* seg_symbol_name(SCODE id);

} // namespace morvel
