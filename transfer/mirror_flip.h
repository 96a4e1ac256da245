// Mirror left to right and flip top to bottom of a rectangle in place, at every depth.
#pragma once

#include "transfer/transfer_types.h"

namespace tessera {

int32_t MirrorRectHorizontally(PaintState* state, RasterImage* image, const PixelRect* rect);
int32_t FlipRectVertically(PaintState* state, RasterImage* image, const PixelRect* rect);

}  // namespace tessera
