// TAD lengths in CSS pixels. One coordinate unit is 96/dpi px (UNITS -120: 120 dots per inch, so
// 0.8 px); a font size of unit selector 2 is in coordinate units of its text block, so that a
// document's text fits its paper as laid out. Where the format leaves a unit unsettled the choice
// is made here, once.
#pragma once

#include "tad/items.h"

namespace morvel::html {

// Every real document says -120; a stream without a text or figure block gets the same.
inline constexpr double kDefaultUnitPx = 96.0 / 120.0;
// The size a text starts with, in coordinate units (as font size 0x80C0 gives it), and in px at
// the default units.
inline constexpr double kDefaultFontUnits = 9.6;
inline constexpr double kDefaultFontPx = kDefaultFontUnits * kDefaultUnitPx;

// Pixels per coordinate unit: negative UNITS are dots per inch, positive ones dots per
// centimetre, 0 keeps the enclosing block's (inherited).
double unit_px(tad::Units units, double inherited);

// A font size in px: selector 2 as twentieths of a coordinate unit (of unit_px px), selector 1
// as twentieths of a millimetre. False for the other selectors and for 0, which leave the size
// as it was.
bool font_px(const tad::FontSize& size, double unit_px, double* px);

// A SCALE in px: an absolute value in coordinate units, or the ratio A/B of base (a character
// size). B = 0 is read as A/1.
double scale_px(const tad::Scale& s, double unit_px, double base_px);
// The ratio of a SCALE that is not absolute (A/B, B = 0 read as A/1).
double scale_ratio(const tad::Scale& s);

// A RATIO as a factor: A/B; A = 0 (as in the full-width preset, 0/0) means 1.
double ratio_value(const tad::Ratio& r);

} // namespace morvel::html
