// COLOR values as CSS colours: absolute RGB as #rrggbb, an index through the document's colour
// map (TS_FDEF sub 0) or, without one, the 16-colour system map.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tad/values.h"

namespace morvel::html {

class Palette {
  public:
    // The document's colour map from here on (at most kMaxEntries entries are kept).
    void set(const tad::Colors& entries);
    // The colour as 0xRRGGBB; false when it is transparent. An index with no entry, or a mode
    // with no described meaning, gives black.
    bool rgb(tad::Color c, std::uint32_t* out) const;
    // "#rrggbb", or fallback when the colour is transparent.
    std::string css(tad::Color c, const char* fallback = "transparent") const;

    static constexpr std::size_t kMaxEntries = 4096;

  private:
    std::vector<std::uint32_t> map_; // COLOR values as stored
};

std::string hex_color(std::uint32_t rgb);

} // namespace morvel::html
