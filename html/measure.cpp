/*
 * Turns TAD units, sizes and ratios into CSS pixels or plain factors by arithmetic alone, keeping
 * no state.
 */
#include "html/measure.h"

namespace morvel::html {

double unit_px(tad::Units units, double inherited) {
    // Negated as a double, so the smallest integer cannot overflow; -120 gives 0.8.
    if (units.raw < 0) return 96.0 / -static_cast<double>(units.raw);
    if (units.raw > 0) return 96.0 / (2.54 * units.raw);
    return inherited;
}

bool font_px(const tad::FontSize& size, double unit_px, double* px) {
    // *px is left untouched whenever the result is false.
    if (size.value() == 0) return false;
    if (size.selector() == 2) {
        *px = size.value() / 20.0 * unit_px;
        return true;
    }
    // A value of 200 is 10 mm, about 37.8 px.
    if (size.selector() == 1) {
        *px = size.value() / 20.0 * 96.0 / 25.4;
        return true;
    }
    return false;
}

double scale_ratio(const tad::Scale& s) {
    const unsigned b = s.denominator();
    return static_cast<double>(s.numerator()) / (b == 0 ? 1 : b);
}

double scale_px(const tad::Scale& s, double unit_px, double base_px) {
    if (s.absolute()) return s.value() * unit_px;
    return scale_ratio(s) * base_px;
}

double ratio_value(const tad::Ratio& r) {
    if (r.numerator() == 0) return 1;
    return static_cast<double>(r.numerator()) / r.denominator();
}

} // namespace morvel::html
