// TAD lengths in CSS pixels. One coordinate unit is 96/dpi px (UNITS -120: 120 dots per inch, so
// 0.8 px); font sizes are taken as points (1/72 inch). Where the format leaves a unit unsettled the
// choice is made here, once.
#pragma once

#include "tad/items.h"

namespace morvel::html {

// Every real document says -120; a stream without a text or figure block gets the same.
inline constexpr double kDefaultUnitPx = 96.0 / 120.0;
// Font size 0x80C0 (9.6 in twentieths of a point), the size a document starts with.
inline constexpr double kPointPx = 96.0 / 72.0;
inline constexpr double kDefaultFontPx = 9.6 * kPointPx;

// Pixels per coordinate unit: negative UNITS are dots per inch, positive ones dots per
// centimetre, 0 keeps the enclosing block's (inherited).
double unit_px(tad::Units units, double inherited);

// A font size in px: selector 2 as twentieths of a point, selector 1 as twentieths of a
// millimetre. False for the other selectors and for 0, which leave the size as it was.
bool font_px(const tad::FontSize& size, double* px);

// A SCALE in px: an absolute value in coordinate units, or the ratio A/B of base (a character
// size). B = 0 is read as A/1.
double scale_px(const tad::Scale& s, double unit_px, double base_px);
// The ratio of a SCALE that is not absolute (A/B, B = 0 read as A/1).
double scale_ratio(const tad::Scale& s);

// A RATIO as a factor: A/B; A = 0 (as in the full-width preset, 0/0) means 1.
double ratio_value(const tad::Ratio& r);

} // namespace morvel::html
