// Painting a raster image into a device context.
#pragma once

#include <cstdint>

#include "platform/ui/ui_types.h"

namespace tessera {

struct RasterImage;

// Draws the part (sx, sy, sw, sh) of image (y counted from the bottom row, as the image
// stores rows) into the destination (dx, dy, dw, dh), resized to it. False for an image
// without pixels or an empty rectangle.
bool PaintImage(plat::HDC dc, const RasterImage* image, int32_t dx, int32_t dy, int32_t dw,
                int32_t dh, int32_t sx, int32_t sy, int32_t sw, int32_t sh);

}  // namespace tessera
