// PNG images decoded by libpng into RGBA pixels, for the tests of the page view's images and
// of the browser's screenshots.
#pragma once

#include <string>
#include <vector>

struct Pixels {
    unsigned width = 0, height = 0;
    std::vector<unsigned char> rgba; // four bytes a pixel, row after row
    const unsigned char* at(unsigned x, unsigned y) const { return &rgba[4 * (y * width + x)]; }
    // The colour of a pixel as 0xRRGGBB.
    unsigned rgb(unsigned x, unsigned y) const {
        const unsigned char* p = at(x, y);
        return static_cast<unsigned>(p[0] << 16 | p[1] << 8 | p[2]);
    }
};

// Decodes the PNG bytes; false, with libpng's reason in *why, when they are none.
bool decode_png(const std::string& bytes, Pixels* pixels, std::string* why);
