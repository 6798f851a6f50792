/*
 * Resolves stored colour values to 24-bit RGB and writes them as CSS text. A palette keeps the
 * document's map as raw values and looks indexes up at each call, so a colour depends on the map
 * set last before it.
 */
#include "html/color.h"

#include <cstdio>

namespace morvel::html {

void Palette::set(const tad::Colors& entries) {
    map_.clear();
    for (std::size_t i = 0; i < entries.count && i < kMaxEntries; i++)
        map_.push_back(entries.at(i).raw);
}

bool Palette::rgb(tad::Color c, std::uint32_t* out) const {
    if (c.transparent()) return false;
    *out = 0;
    if (c.is_rgb()) {
        *out = c.rgb();
    } else if (c.is_index()) {
        // A map that is set replaces the system colours altogether: with 3 entries, index 5 does
        // not fall back to kSystemColors.
        if (!map_.empty()) {
            // An entry of the map is itself a COLOR; only its absolute form is followed.
            const tad::Color e{c.index() < map_.size() ? map_[c.index()] : 0u};
            if (e.transparent()) return false;
            if (e.is_rgb()) *out = e.rgb();
        } else if (c.index() < 16) {
            *out = tad::kSystemColors[c.index()];
        }
    }
    return true;
}

std::string Palette::css(tad::Color c, const char* fallback) const {
    std::uint32_t v;
    return rgb(c, &v) ? hex_color(v) : fallback;
}

std::string hex_color(std::uint32_t rgb) {
    char b[8];
    // The mask keeps the text to seven characters, which with the terminator fill b exactly.
    std::snprintf(b, sizeof b, "#%06x", rgb & 0xFFFFFFu);
    return b;
}

} // namespace morvel::html
