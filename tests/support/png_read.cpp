/*
 * Decodes with libpng's simplified interface in two steps, header and then pixels; when either
 * fails, the caller gets the message libpng left in the image struct.
 */
#include "tests/support/png_read.h"

#include <png.h>

bool decode_png(const std::string& bytes, Pixels* pixels, std::string* why) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        *why = image.message;
        return false;
    }
    // Set before PNG_IMAGE_SIZE, which then counts four bytes a pixel.
    image.format = PNG_FORMAT_RGBA;
    pixels->width = image.width;
    pixels->height = image.height;
    pixels->rgba.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, pixels->rgba.data(), 0, nullptr)) {
        *why = image.message;
        return false;
    }
    return true;
}
