// The pixels of TS_IMAGE segments as RGBA, for the formats of the format note, and the images
// whose pixels cannot be read.
#include <gtest/gtest.h>

#include "tad/image.h"
#include "tad/walker.h"
#include "tests/support/expect.h"

using namespace morvel;
using namespace morvel::tad;

namespace {

// The low word goes first: 0x12345678 becomes the bytes 78 56 34 12.
std::string le32(std::uint32_t v) {
    return le16(v & 0xFFFF) + le16(v >> 16);
}

// The defaults describe a 2 x 2 image of 16-bit pixels: 4 bytes per row and 8 bytes in its single
// plane. Each test changes just the fields it is about.
struct Format {
    unsigned color = 1;                     // mode and flags
    unsigned cinfo[4] = {0, 0, 0, 0};       // channel bit positions and widths
    unsigned stored = 16, significant = 16; // bits per pixel
    int width = 2, height = 2, rowbytes = 4, planes = 1;
    unsigned compac = 0;
};

// An image body: the 60-byte header, the plane offsets, then the planes and a palette.
std::string image_body(const Format& f, const std::vector<std::string>& planes,
                       const std::string& palette = "") {
    // f.planes must equal the number of strings in planes: the header size is reckoned from the
    // field, while the offsets are written from the strings. One plane gives 60 + 4 = 64.
    const std::uint32_t header = 60 + 4 * static_cast<std::uint32_t>(f.planes);
    std::string b;
    for (unsigned v : {0, 0, f.width, f.height, 0, 0, f.width, f.height}) b += le16(v);
    b += le16(0xFF88) + le16(0xFF88) + le16(0) + le16(f.color);
    // Ends up just past the last plane, which is where the palette is appended.
    std::uint32_t offset = header;
    for (const auto& p : planes) offset += static_cast<std::uint32_t>(p.size());
    unsigned cinfo[4] = {f.cinfo[0], f.cinfo[1], f.cinfo[2], f.cinfo[3]};
    // With a palette, the channel words carry its size in bytes and its offset, high word first.
    // The 16-byte palette behind a 2-byte plane gives 16, 0, 0, 66, as 64 + 2 = 66.
    if (!palette.empty()) {
        cinfo[0] = static_cast<unsigned>(palette.size());
        cinfo[2] = offset >> 16;
        cinfo[3] = offset & 0xFFFF;
    }
    for (unsigned c : cinfo) b += le16(c);
    b += le32(0) + le32(0) + le32(0); // extlen, extoff, maskoff
    b += le16(f.compac) + le16(static_cast<unsigned>(f.planes)) +
         le16(f.stored << 8 | f.significant) + le16(static_cast<unsigned>(f.rowbytes));
    for (unsigned v : {0, 0, f.width, f.height}) b += le16(v);
    std::uint32_t at = header;
    for (const auto& p : planes) {
        // Plane offsets count from the start of the body, not of the stream.
        b += le32(at);
        at += static_cast<std::uint32_t>(p.size());
    }
    for (const auto& p : planes) b += p;
    return b + palette;
}

// Decodes the first image of a stream; "" on success, else the reason.
class Decode final : public Document {
  public:
    // Called by walk for each item; those that are not images are passed over. If open refuses the
    // image, its reason is kept and no pixels are added.
    void item(const Segment&, const Item& item) override {
        const auto* im = std::get_if<Image>(&item);
        if (im == nullptr) return;
        ImagePixels px;
        const char* why = "";
        if (!px.open(*im, &why)) {
            error = why;
            return;
        }
        // Four bytes per pixel: red, green, blue and alpha.
        std::vector<unsigned char> row(4 * static_cast<std::size_t>(px.width()));
        for (int y = 0; y < px.height(); y++) {
            px.row(y, row.data());
            for (std::size_t i = 0; i < row.size(); i += 4) {
                char h[16];
                // Each pixel becomes six hex digits and a space, with /t before the space when
                // alpha is not 255. The expected strings therefore end in a space.
                std::snprintf(h, sizeof h, "%02x%02x%02x%s ", row[i], row[i + 1], row[i + 2],
                              row[i + 3] == 255 ? "" : "/t");
                pixels += h;
            }
        }
    }
    std::string pixels, error;
};

// Wraps the body in a segment with the large header: the length word 0xFFFF says that a 32-bit
// length follows.
Decode decode(const std::string& body) {
    const std::string tad =
        le16(0xFFE5) + le16(0xFFFF) + le32(static_cast<std::uint32_t>(body.size())) + body;
    Decode d;
    walk(reinterpret_cast<const unsigned char*>(tad.data()), tad.size(), d);
    return d;
}

} // namespace

TEST(TadImage, PixelFormats) {
    Format rgb565;
    // A channel word holds the bit position in its high byte and the width in its low byte. 0x0B05
    // is 5 bits from bit 11, so 0xF800 is pure red.
    rgb565.cinfo[0] = 0x0B05;
    rgb565.cinfo[1] = 0x0506;
    rgb565.cinfo[2] = 0x0005;
    Format xrgb = rgb565;
    xrgb.stored = 32;
    xrgb.significant = 24;
    xrgb.rowbytes = 8;
    xrgb.cinfo[0] = 0x1008;
    xrgb.cinfo[1] = 0x0808;
    xrgb.cinfo[2] = 0x0008;
    Format rgb24 = xrgb;
    rgb24.stored = 24;
    rgb24.rowbytes = 6;
    // With 1 as black, A0 40 reads from the top bit as 1010000001, so pixels 0, 2 and 9 of the ten
    // are black. Ten bits need the 2 bytes per row.
    Format grey1;
    grey1.color = 0;
    grey1.stored = grey1.significant = 1;
    grey1.width = 10;
    grey1.height = 1;
    grey1.rowbytes = 2;
    Format inverted = grey1;
    inverted.color = 0x80;
    Format palette4;
    palette4.color = 0x08;
    palette4.stored = palette4.significant = 4;
    palette4.width = 3;
    palette4.height = 1;
    palette4.rowbytes = 2;
    // The first plane gives the low bit of the index and the second the high bit: 0101 and 0011
    // make the indices 0, 1, 2, 3.
    Format two_planes = palette4;
    two_planes.stored = two_planes.significant = 1;
    two_planes.planes = 2;
    two_planes.width = 4;
    // The last entry has the transparent bit set and shows as ffffff/t.
    const std::string pal =
        le32(0x10FF0000) + le32(0x1000FF00) + le32(0x100000FF) + le32(0x80000000);
    struct Case {
        const char* what;
        std::string body;
        std::string pixels;
    } cases[] = {
        {"RGB565", image_body(rgb565, {le16(0xF800) + le16(0x07E0) + le16(0x001F) + le16(0xFFFF)}),
         "ff0000 00ff00 0000ff ffffff "},
        {"XRGB32",
         image_body(xrgb, {le32(0xAA123456) + le32(0x00FFFFFF) + le32(0) + le32(0x00808080)}),
         "123456 ffffff 000000 808080 "},
        {"RGB24",
         image_body(rgb24, {std::string("\x56\x34\x12\x00\x00\xFF\x01\x02\x03\x04\x05\x06", 12)}),
         "123456 ff0000 030201 060504 "},
        {"1-bit grey, 1 is black", image_body(grey1, {"\xA0\x40"}),
         "000000 ffffff 000000 ffffff ffffff ffffff ffffff ffffff ffffff 000000 "},
        {"1-bit grey inverted", image_body(inverted, {"\xA0\x40"}),
         "ffffff 000000 ffffff 000000 000000 000000 000000 000000 000000 ffffff "},
        {"4-bit palette", image_body(palette4, {"\x12\x30"}, pal), "00ff00 0000ff ffffff/t "},
        {"two planes", image_body(two_planes, {"\x50\x00", "\x30\x00"}, pal),
         "ff0000 00ff00 0000ff ffffff/t "},
    };
    for (const Case& c : cases) {
        const Decode d = decode(c.body);
        EXPECT_EQ(d.error, "") << c.what;
        EXPECT_EQ(d.pixels, c.pixels) << c.what;
    }
}

TEST(TadImage, UnreadablePixels) {
    Format f;
    f.cinfo[0] = 0x0B05;
    const std::string four = le16(0) + le16(0) + le16(0) + le16(0);
    // Each variant spoils one property of a readable image, so the reason can come from that
    // alone. With 12 stored bits, for instance, a row needs 3 bytes and still fits its 4.
    Format compressed = f, small_rows = f, odd_bits = f, empty = f;
    compressed.compac = 1;
    small_rows.rowbytes = 3;
    odd_bits.stored = 12;
    odd_bits.significant = 12;
    empty.width = 0;
    Format too_tall = f;
    // Three rows of 4 bytes need 12 bytes, and the plane has 8.
    too_tall.height = 3;
    struct Case {
        std::string body;
        const char* why;
    } cases[] = {
        {image_body(compressed, {four}), "compressed pixels, a method not described"},
        {image_body(small_rows, {four}), "row bytes smaller than a row"},
        {image_body(odd_bits, {four}), "stored bits per pixel not described"},
        {image_body(empty, {four}), "empty bounds"},
        {image_body(too_tall, {four}), "pixels outside the segment"},
    };
    for (const Case& c : cases) EXPECT_EQ(decode(c.body).error, c.why);
}

TEST(TadImage, ChannelsWidenByRepeatingTheirBits) {
    // The bits are repeated from the top until 8 are filled: 10000 becomes 10000 100, which is
    // 0x84, and 10 becomes 10101010. A full channel thus gives 0xFF at each width. Values wider
    // than 8 bits keep their top 8.
    EXPECT_EQ(widen_to_8(0x10, 5), 0x84u);
    EXPECT_EQ(widen_to_8(0x1F, 5), 0xFFu);
    EXPECT_EQ(widen_to_8(0x3F, 6), 0xFFu);
    EXPECT_EQ(widen_to_8(1, 1), 0xFFu);
    EXPECT_EQ(widen_to_8(2, 2), 0xAAu);
    EXPECT_EQ(widen_to_8(0x1234, 16), 0x12u);
    // A width beyond the 32 bits of a pixel value reads as 32 (found by fuzzing).
    EXPECT_EQ(widen_to_8(0x12345678, 91), 0x12u);
}
