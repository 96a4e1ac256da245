// Raster images of the imaging layer: mode, size, depth, padded row stride, resolution,
// colour table, pixels (rows stored bottom-up), optional alpha plane and region mask.
#pragma once

#include <cstdint>

namespace tessera {

struct RasterImage;

// Frees the image with what it owns; 1, or 0 for null.
int32_t DestroyRasterImage(RasterImage* image);
// A deep copy, or null.
RasterImage* DuplicateRasterImage(const RasterImage* image);

}  // namespace tessera
