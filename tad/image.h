// The pixels of a TS_IMAGE as 8-bit RGBA, one row at a time (memory: one row), for the pixel
// formats the format note describes: uncompressed, 1 to 8 bits packed most significant first or
// 16, 24 and 32 bits little-endian, one or more planes, grey, RGB, CMYK or a palette.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tad/items.h"

namespace morvel::tad {

class ImagePixels {
  public:
    // False with the reason in *why when the format is not a described one or the pixels lie
    // outside the body.
    bool open(const Image& image, const char** why);
    int width() const { return width_; }
    int height() const { return height_; }
    // A 1-bit mask is present but not applied: its row layout is not described.
    bool has_mask() const { return image_.maskoff != 0; }
    // Row y (0 = top): width() x 4 bytes R, G, B, A (A 0 only for a transparent palette colour).
    void row(int y, unsigned char* rgba) const;

  private:
    std::uint32_t value(int x, int y) const;
    void color(std::uint32_t v, unsigned char* rgba) const;
    Image image_;
    int width_ = 0, height_ = 0;
    unsigned stored_ = 0, significant_ = 0;
    Colors palette_;
};

// The extension item with this id (its data, or for an id with bit 15 set the UW offset it
// holds), or false.
bool image_extension(const Image& image, std::uint16_t id, const unsigned char** data,
                     std::size_t* size);
// The background colour (extension item 0), or false.
bool image_background(const Image& image, Color* out);

// Up to 8 bits of a channel widened to 8 by repeating its bits ("5 bits abcde" -> abcdeabc).
unsigned widen_to_8(unsigned value, unsigned bits);

} // namespace morvel::tad
