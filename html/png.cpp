/*
 * Encodes image pixels as PNG with libpng and turns the output into base64 as it appears, so
 * neither the PNG nor its text is held whole. png_base64 owns the row buffers, the base64 encoder
 * and the libpng structures, and encode makes the calls that write the image. libpng hands each
 * piece of output to on_write, which finds the encoder through the io pointer. An error jumps back
 * into encode, which returns false so that png_base64 can clean up.
 */
#include "html/png.h"

#include <csetjmp>
#include <png.h>
#include <vector>

namespace morvel::html {

namespace {

// Base64 of a byte stream, flushed to the markup in pieces.
class Base64 {
  public:
    explicit Base64(Markup& m) : m_(m) {}
    // Bytes may arrive in pieces of any length, so up to two are held over to the next call.
    // Padding each piece by itself would put "=" in the middle of the text.
    void add(const unsigned char* p, std::size_t n) {
        for (std::size_t i = 0; i < n; i++) {
            held_[held_n_++] = p[i];
            if (held_n_ == 3) emit(3);
        }
    }
    // Call once, after the last add: it pads the one or two bytes left over and writes out the
    // rest of the buffer.
    void finish() {
        if (held_n_ > 0) emit(held_n_);
        flush();
    }

  private:
    void emit(int n) {
        static const char kAlphabet[] =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        // Missing bytes count as zero. The single byte 0x4D gives v = 0x4D0000, whose first two
        // six-bit groups are 19 and 16, so the text is "TQ==".
        const unsigned v = static_cast<unsigned>(held_[0]) << 16 |
                           static_cast<unsigned>(n > 1 ? held_[1] : 0) << 8 |
                           (n > 2 ? held_[2] : 0u);
        out_[out_n_++] = kAlphabet[v >> 18 & 63];
        out_[out_n_++] = kAlphabet[v >> 12 & 63];
        out_[out_n_++] = n > 1 ? kAlphabet[v >> 6 & 63] : '=';
        out_[out_n_++] = n > 2 ? kAlphabet[v & 63] : '=';
        held_n_ = 0;
        // Flushing as soon as another group of four would not fit means emit can store its
        // characters without a check first.
        if (out_n_ + 4 > sizeof out_) flush();
    }
    void flush() {
        m_.raw({out_, out_n_});
        out_n_ = 0;
    }
    Markup& m_;
    unsigned char held_[3] = {};
    int held_n_ = 0;
    char out_[4096] = {};
    std::size_t out_n_ = 0;
};

void on_write(png_structp png, png_bytep data, png_size_t n) {
    static_cast<Base64*>(png_get_io_ptr(png))->add(data, n);
}
void on_flush(png_structp) {}
// libpng requires that an error handler does not return, so this jumps to the setjmp in encode.
[[noreturn]] void on_error(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void on_warning(png_structp, png_const_charp) {}

// The libpng calls between setjmp and the end, with no object that has a destructor.
bool encode(png_structp png, png_infop info, const tad::ImagePixels& pixels, bool alpha,
            unsigned char* rgba, unsigned char* row) {
    // setjmp returns 0 at first and 1 after on_error, so any later libpng error ends here. The
    // jump runs no destructors, which is why the buffers are passed in as plain pointers.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(pixels.width()),
                 static_cast<png_uint_32>(pixels.height()), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const int w = pixels.width();
    for (int y = 0; y < pixels.height(); y++) {
        pixels.row(y, rgba);
        if (alpha) {
            png_write_row(png, rgba);
            continue;
        }
        // Without alpha every fourth byte is dropped: pixel 2 moves from bytes 8-10 of rgba to
        // bytes 6-8 of row.
        for (int x = 0; x < w; x++) {
            row[3 * x] = rgba[4 * x];
            row[3 * x + 1] = rgba[4 * x + 1];
            row[3 * x + 2] = rgba[4 * x + 2];
        }
        png_write_row(png, row);
    }
    png_write_end(png, info);
    return true;
}

} // namespace

bool png_base64(const tad::ImagePixels& pixels, bool alpha, Markup& m) {
    const auto w = static_cast<std::size_t>(pixels.width());
    // Allocated outside encode, so that they are released normally after an error jump too.
    std::vector<unsigned char> rgba(4 * w), row(3 * w);
    Base64 b64(m);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, on_error, on_warning);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    bool ok = info != nullptr;
    if (ok) {
        png_set_write_fn(png, &b64, on_write, on_flush);
        ok = encode(png, info, pixels, alpha, rgba.data(), row.data());
    }
    png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    // Also done after a failure, so that the base64 text ends in a whole group even when the PNG
    // in it is cut short.
    b64.finish();
    return ok;
}

} // namespace morvel::html
