// Every segment kind and fusen sub-ID whose layout is described, written once: the segment
// symbol, the sub-ID (kNoFusen: the body has no fusen word; kAnySub: any sub-ID), the name the
// listing shows, and the function that decodes the body (tad/decode.h).
#pragma once

#include <cstdint>

namespace morvel::tad {

// Holds a table as an X macro: MORVEL_TAD_KINDS(X) expands to one X(symbol, sub-ID, name, decoder)
// per row. An includer defines X with four parameters and expands the list, so a switch, an array
// or a set of declarations can be built from the same rows. The decoder is a bare identifier,
// which X may call, qualify or paste into another name. The TS_ symbols and the decoders are not
// declared here, so whatever X uses of them has to be visible where the list is expanded. Two
// negative markers fill the sub-ID column for symbols that are not split by sub-ID.
inline constexpr int kNoFusen = -1;
// Differs from kNoFusen in that the body does have a fusen word, but its sub-ID does not choose
// the row: TS_TMEMO with sub-ID 0x00 or 0x7F gives memo both times. A symbol with this marker has
// no other row, so row order does not decide a match. Elsewhere a symbol and sub-ID pair appears
// once, and gaps are real: TS_TFONT has no 0x05 and TS_FPAGE no 0x02. Rows may share a decoder, as
// start and end pairs do. A new row needs a trailing backslash unless it is last, and a // comment
// inside the list would swallow the rows after it.
inline constexpr int kAnySub = -2;

// clang-format off
#define MORVEL_TAD_KINDS(X)                                                      \
    X(TS_INFO,    kNoFusen, "information",                  info)               \
    X(TS_TEXT,    kNoFusen, "text block",                   text_block)         \
    X(TS_TEXTEND, kNoFusen, "end of text block",            text_end)           \
    X(TS_FIG,     kNoFusen, "figure block",                 figure_block)       \
    X(TS_FIGEND,  kNoFusen, "end of figure block",          figure_end)         \
    X(TS_IMAGE,   kNoFusen, "image",                        image)              \
    X(TS_VOBJ,    kNoFusen, "virtual object",               virtual_object)     \
    X(TS_DFUSEN,  kNoFusen, "specified fusen",              specified_fusen)    \
    X(TS_FFUSEN,  kNoFusen, "function fusen",               undescribed)        \
    X(TS_SFUSEN,  kNoFusen, "setting fusen",                undescribed)        \
    X(TS_TPAGE,   0x00,     "paper",                        paper)              \
    X(TS_TPAGE,   0x01,     "margins",                      margins)            \
    X(TS_TPAGE,   0x02,     "columns",                      columns)            \
    X(TS_TPAGE,   0x03,     "overlay definition",           overlay_definition) \
    X(TS_TPAGE,   0x04,     "overlay selection",            overlay_selection)  \
    X(TS_TPAGE,   0x05,     "frame opening",                frame_opening)      \
    X(TS_TPAGE,   0x06,     "page number",                  page_number)        \
    X(TS_TPAGE,   0x07,     "conditional page break",       conditional_break)  \
    X(TS_TPAGE,   0x08,     "fill line",                    fill_line)          \
    X(TS_TRULER,  0x00,     "line spacing",                 line_spacing)       \
    X(TS_TRULER,  0x01,     "alignment",                    alignment)          \
    X(TS_TRULER,  0x02,     "tab format",                   tab_format)         \
    X(TS_TRULER,  0x03,     "field format",                 field_format)       \
    X(TS_TRULER,  0x04,     "text direction",               text_direction)     \
    X(TS_TRULER,  0x05,     "line-start move",              line_start_move)    \
    X(TS_TFONT,   0x00,     "font name",                    font_name)          \
    X(TS_TFONT,   0x01,     "font type",                    font_type)          \
    X(TS_TFONT,   0x02,     "font size",                    font_size)          \
    X(TS_TFONT,   0x03,     "font scale",                   font_scale)         \
    X(TS_TFONT,   0x04,     "character spacing",            char_spacing)       \
    X(TS_TFONT,   0x06,     "font colour",                  font_color)         \
    X(TS_TFONT,   0x07,     "baseline move",                baseline_move)      \
    X(TS_TCHAR,   0x00,     "fixed-width space",            fixed_space)        \
    X(TS_TCHAR,   0x01,     "fill character",               fill_character)     \
    X(TS_TATTR,   0x00,     "ligature start",               ligature)           \
    X(TS_TATTR,   0x01,     "ligature end",                 ligature)           \
    X(TS_TATTR,   0x02,     "warichu start",                warichu)            \
    X(TS_TATTR,   0x03,     "warichu end",                  warichu)            \
    X(TS_TATTR,   0x04,     "sub/superscript start",        script)             \
    X(TS_TATTR,   0x05,     "sub/superscript end",          script)             \
    X(TS_TATTR,   0x06,     "ruby start",                   ruby)               \
    X(TS_TATTR,   0x07,     "ruby end",                     ruby)               \
    X(TS_TATTR,   0x08,     "kinsoku, not at line start",   kinsoku)            \
    X(TS_TATTR,   0x09,     "kinsoku, not at line end",     kinsoku)            \
    X(TS_TATTR,   0x0A,     "fixed-width space",            fixed_space)        \
    X(TS_TSTYLE,  0x00,     "underline start",              decoration)         \
    X(TS_TSTYLE,  0x01,     "underline end",                decoration)         \
    X(TS_TSTYLE,  0x02,     "overline start",               decoration)         \
    X(TS_TSTYLE,  0x03,     "overline end",                 decoration)         \
    X(TS_TSTYLE,  0x04,     "strike-through start",         decoration)         \
    X(TS_TSTYLE,  0x05,     "strike-through end",           decoration)         \
    X(TS_TSTYLE,  0x06,     "box start",                    decoration)         \
    X(TS_TSTYLE,  0x07,     "box end",                      decoration)         \
    X(TS_TSTYLE,  0x08,     "emphasis dots above start",    decoration)         \
    X(TS_TSTYLE,  0x09,     "emphasis dots above end",      decoration)         \
    X(TS_TSTYLE,  0x0A,     "emphasis dots below start",    decoration)         \
    X(TS_TSTYLE,  0x0B,     "emphasis dots below end",      decoration)         \
    X(TS_TSTYLE,  0x0C,     "inverse start",                decoration)         \
    X(TS_TSTYLE,  0x0D,     "inverse end",                  decoration)         \
    X(TS_TSTYLE,  0x0E,     "mesh start",                   decoration)         \
    X(TS_TSTYLE,  0x0F,     "mesh end",                     decoration)         \
    X(TS_TSTYLE,  0x10,     "background start",             decoration)         \
    X(TS_TSTYLE,  0x11,     "background end",               decoration)         \
    X(TS_TSTYLE,  0x12,     "no-print start",               decoration)         \
    X(TS_TSTYLE,  0x13,     "no-print end",                 decoration)         \
    X(TS_TVAR,    kAnySub,  "variable reference",           variable)           \
    X(TS_TMEMO,   kAnySub,  "text memo",                    memo)               \
    X(TS_TAPPL,   kAnySub,  "text application fusen",      application)        \
    X(TS_FPRIM,   0x00,     "rectangle",                    rectangle)          \
    X(TS_FPRIM,   0x01,     "rounded rectangle",            rounded_rectangle)  \
    X(TS_FPRIM,   0x02,     "ellipse",                      ellipse)            \
    X(TS_FPRIM,   0x03,     "arc",                          arc)                \
    X(TS_FPRIM,   0x04,     "chord",                        arc)                \
    X(TS_FPRIM,   0x05,     "polygon",                      polygon)            \
    X(TS_FPRIM,   0x06,     "line",                         line)               \
    X(TS_FPRIM,   0x07,     "elliptical arc",               elliptical_arc)     \
    X(TS_FPRIM,   0x08,     "polyline",                     polyline)           \
    X(TS_FPRIM,   0x09,     "curve",                        curve)              \
    X(TS_FPRIM,   0x0A,     "marker",                       marker)             \
    X(TS_FPRIM,   0x0B,     "free figure",                  free_figure)        \
    X(TS_FDEF,    0x00,     "colour map",                   color_map)          \
    X(TS_FDEF,    0x01,     "mask",                         mask)               \
    X(TS_FDEF,    0x02,     "colour pattern",               color_pattern)      \
    X(TS_FDEF,    0x03,     "line type",                    line_type)          \
    X(TS_FDEF,    0x04,     "marker definition",            marker_definition)  \
    X(TS_FGRP,    0x00,     "group start",                  group)              \
    X(TS_FGRP,    0x01,     "group end",                    group)              \
    X(TS_FMAC,    kAnySub,  "macro",                        undescribed)        \
    X(TS_FATTR,   0x00,     "arrows",                       arrows)             \
    X(TS_FATTR,   0x01,     "transform",                    transform)          \
    X(TS_FPAGE,   0x00,     "figure paper",                 paper)              \
    X(TS_FPAGE,   0x01,     "figure margins",               margins)            \
    X(TS_FPAGE,   0x03,     "figure overlay definition",    overlay_definition) \
    X(TS_FPAGE,   0x04,     "figure overlay selection",     overlay_selection)  \
    X(TS_FPAGE,   0x06,     "figure page number",           page_number)        \
    X(TS_FMEMO,   kAnySub,  "figure memo",                  memo)               \
    X(TS_FAPPL,   kAnySub,  "figure application fusen",    application)
// clang-format on

} // namespace morvel::tad
