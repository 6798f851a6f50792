/*
 * Turns the pixels of an image segment into RGBA rows and looks up the segment's extension items.
 * ImagePixels::open checks the format and that planes and palette lie inside the body; the
 * per-pixel code relies on those checks and makes none of its own, so row may be called only after
 * open returned true. For each pixel, row has value gather the bits of all planes into one number,
 * which color then maps through the palette or the channel descriptors.
 */
#include "tad/image.h"

#include "src/tad_format.h"

namespace morvel::tad {

namespace {

using tad_format::load_le16;
using tad_format::load_le32;

// A width of 0 or a position past bit 31 yields 0, which also avoids an undefined shift. With info
// 0x0A05 the channel is 5 bits from bit 10, so v = 0x7C00 gives 31, widened to 255.
unsigned channel(std::uint32_t v, std::uint16_t info) {
    const unsigned pos = info >> 8, bits = info & 0xFF;
    if (bits == 0 || pos >= 32) return 0;
    const std::uint32_t m = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
    return widen_to_8((v >> pos) & m, bits);
}

// The subtraction comes after the offset test, so it cannot wrap, and no sum of offset and size is
// formed that could overflow.
bool fits(std::uint64_t offset, std::uint64_t size, std::size_t body) {
    return offset <= body && size <= body - offset;
}

} // namespace

unsigned widen_to_8(unsigned value, unsigned bits) {
    if (bits == 0) return 0;
    if (bits > 32) bits = 32; // a channel is no wider than the pixel value
    // Wider values keep their top 8 bits: 0x1234 of 16 bits becomes 0x12.
    if (bits >= 8) return (value >> (bits - 8)) & 0xFF;
    unsigned out = 0;
    int filled = 0;
    while (filled < 8) {
        // Value must have no bits above its width, or they would spill into the earlier copies.
        // For 5 in 3 bits, three copies make 101101101, and dropping the lowest bit leaves
        // 10110110 = 182.
        out = out << bits | value;
        filled += static_cast<int>(bits);
    }
    return (out >> (filled - 8)) & 0xFF;
}

bool ImagePixels::open(const Image& image, const char** why) {
    // The copy holds pointers into the body, not the bytes, so the body must outlive the use of
    // row.
    image_ = image;
    width_ = image.width();
    height_ = image.height();
    stored_ = image.stored_bits();
    significant_ = image.significant_bits();
    if (image.compac != 0) return *why = "compressed pixels, a method not described", false;
    if (image.planes < 1) return *why = "no plane", false;
    if (width_ <= 0 || height_ <= 0) return *why = "empty bounds", false;
    if (stored_ != 1 && stored_ != 2 && stored_ != 4 && stored_ != 8 && stored_ != 16 &&
        stored_ != 24 && stored_ != 32)
        return *why = "stored bits per pixel not described", false;
    // The planes are stacked in one 32-bit value, so their significant bits together may not
    // exceed 32.
    if (significant_ == 0 || significant_ > stored_ ||
        significant_ * static_cast<unsigned>(image.planes) > 32)
        return *why = "significant bits per pixel do not fit", false;
    if (!image.palette() && image.mode() > 2) return *why = "colour mode not described", false;
    // Rounded up to whole bytes: 10 pixels of 1 bit need (10 + 7) / 8 = 2.
    const std::uint64_t row_bytes = (static_cast<std::uint64_t>(width_) * stored_ + 7) / 8;
    if (image.rowbytes <= 0 || static_cast<std::uint64_t>(image.rowbytes) < row_bytes)
        return *why = "row bytes smaller than a row", false;
    // The last row counts only its used bytes, so a plane may end without the padding that
    // rowbytes adds to the others.
    const std::uint64_t span = static_cast<std::uint64_t>(height_ - 1) * image.rowbytes + row_bytes;
    for (int p = 0; p < image.planes; p++)
        if (!fits(image.plane_offset(static_cast<std::size_t>(p)), span, image.body_size))
            return *why = "pixels outside the segment", false;
    if (image.palette()) {
        // With a palette, cinfo holds no channels: words 2 and 3 are the high and low half of the
        // map's offset, word 0 its size in bytes, at 4 per entry.
        const std::uint32_t offset =
            static_cast<std::uint32_t>(image.cinfo[2]) << 16 | image.cinfo[3];
        const std::size_t entries = image.cinfo[0] / 4u;
        if (entries == 0 || !fits(offset, entries * 4u, image.body_size))
            return *why = "colour map outside the segment", false;
        palette_ = {image.body + offset, entries};
    }
    return true;
}

std::uint32_t ImagePixels::value(int x, int y) const {
    std::uint32_t v = 0;
    const std::uint32_t sig_mask = significant_ >= 32 ? 0xFFFFFFFFu : (1u << significant_) - 1;
    for (int p = 0; p < image_.planes; p++) {
        const unsigned char* row =
            image_.body + image_.plane_offset(static_cast<std::size_t>(p)) +
            static_cast<std::size_t>(y) * static_cast<std::size_t>(image_.rowbytes);
        std::uint32_t s;
        const auto ux = static_cast<std::size_t>(x);
        if (stored_ <= 8) {
            // For 2 stored bits and x = 5, bit is 10, so the pixel is in byte 1 and a shift of 8 -
            // 2 - 2 = 4 brings it down.
            const std::size_t bit = ux * stored_;
            const unsigned shift = 8 - stored_ - static_cast<unsigned>(bit % 8);
            s = (row[bit / 8] >> shift) & ((1u << stored_) - 1);
        } else if (stored_ == 16) {
            s = load_le16(row + 2 * ux);
        } else if (stored_ == 24) {
            const unsigned char* q = row + 3 * ux;
            s = q[0] | q[1] << 8 | static_cast<std::uint32_t>(q[2]) << 16;
        } else {
            s = load_le32(row + 4 * ux);
        }
        // Plane 0 lands in the lowest bits; with 8 significant bits, plane 2 fills bits 16 to 23.
        v |= (s & sig_mask) << (static_cast<unsigned>(p) * significant_ % 32);
    }
    return v;
}

void ImagePixels::color(std::uint32_t v, unsigned char* rgba) const {
    rgba[3] = 255;
    if (image_.palette()) {
        // A pixel value past the end of the palette gets a default Color instead of a read beyond
        // the entries.
        const Color c = v < palette_.count ? palette_.at(v) : Color{};
        std::uint32_t rgb = 0;
        if (c.is_rgb()) {
            rgb = c.rgb();
        } else if (c.is_index() && c.index() < 16) {
            rgb = kSystemColors[c.index()];
        }
        rgba[0] = static_cast<unsigned char>(rgb >> 16);
        rgba[1] = static_cast<unsigned char>(rgb >> 8);
        rgba[2] = static_cast<unsigned char>(rgb);
        if (c.transparent()) rgba[3] = 0;
        return;
    }
    const std::uint16_t* ci = image_.cinfo;
    if (image_.mode() == 1) {
        for (int i = 0; i < 3; i++) rgba[i] = static_cast<unsigned char>(channel(v, ci[i]));
    } else if (image_.mode() == 0) {
        // Grey: the first channel, or the whole value; 0 is white unless the image says inverted.
        unsigned g = (ci[0] & 0xFF) != 0 ? channel(v, ci[0]) : widen_to_8(v, significant_);
        if (!image_.inverted()) g = 255 - g;
        rgba[0] = rgba[1] = rgba[2] = static_cast<unsigned char>(g);
    } else {
        // An absent ink has width 0 and reads as 0, no ink. With no cyan and k = 128, red is 255 *
        // 127 / 255 = 127.
        const unsigned k = channel(v, ci[3]);
        for (int i = 0; i < 3; i++)
            rgba[i] = static_cast<unsigned char>((255 - channel(v, ci[i])) * (255 - k) / 255);
    }
}

void ImagePixels::row(int y, unsigned char* rgba) const {
    for (int x = 0; x < width_; x++) color(value(x, y), rgba + 4 * x);
}

bool image_extension(const Image& image, std::uint16_t id, const unsigned char** data,
                     std::size_t* size) {
    if (!fits(image.extoff, image.extlen, image.body_size)) return false;
    const unsigned char* p = image.body + image.extoff;
    std::size_t left = image.extlen;
    // Each item is an id word, a length word and the data. A length running past the area ends the
    // search with false, and of duplicate ids the first one wins.
    while (left >= 4) {
        const std::uint16_t item = load_le16(p);
        const std::size_t len = load_le16(p + 2);
        if (len > left - 4) return false;
        if (item == id) {
            *data = p + 4;
            *size = len;
            return true;
        }
        p += 4 + len;
        left -= 4 + len;
    }
    return false;
}

bool image_background(const Image& image, Color* out) {
    const unsigned char* data;
    std::size_t size;
    if (!image_extension(image, 0, &data, &size) || size < 4) return false;
    *out = {load_le32(data)};
    return true;
}

} // namespace morvel::tad
