// Rows of any image mode read as blue, green, red and written back in a destination's mode:
// the common ground of the direct converters and the plain copy.
#pragma once

#include <cstdint>

#include "imaging/paint_state.h"
#include "imaging/raster_image.h"

namespace tessera {

// Reads width pixels of row y from x on as three bytes each (blue, green, red). 32-bit
// pixels (red, green, blue, k) give blue = blue * k / 255 and so on, rounded; indexed
// pixels give their table entry, black for an index beyond the entries; 1-bit pixels give
// white or black.
void LoadRowBgr(const RasterImage* image, int32_t x, int32_t y, int32_t width, uint8_t* bgr);

// Writes width pixels in the image's mode: 24-bit as they are, grey (B + 6 G + 3 R) / 10,
// 32-bit (red, green, blue, 255), 1-bit white when that grey is >= 128, indexed the nearest
// table entry.
void StoreRowBgr(RasterImage* image, int32_t x, int32_t y, int32_t width, const uint8_t* bgr);

// Converts the rectangle row by row through blue, green, red; 0 when the row buffer cannot
// be made or progress is cancelled. Both rectangles are already validated.
int32_t ConvertThroughBgr(PaintState* paintState, RasterImage* dst, int32_t dstX, int32_t dstY,
                          const RasterImage* src, int32_t srcX, int32_t srcY, int32_t width,
                          int32_t height);

}  // namespace tessera
