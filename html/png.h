// The pixels of a TS_IMAGE as a PNG image (libpng), written as base64 for a data: URI while it
// is encoded: memory stays at one row.
#pragma once

#include "html/markup.h"
#include "tad/image.h"

namespace morvel::html {

// Writes the base64 text of the PNG of pixels to m; alpha keeps the transparency of palette
// colours. False when libpng fails (what was written is then incomplete).
bool png_base64(const tad::ImagePixels& pixels, bool alpha, Markup& m);

} // namespace morvel::html
