// Image-map displacement over a plain view of the map's pixels, so that the kernel does not
// depend on how the imaging layer stores its images.
#pragma once

#include <cstddef>
#include <cstdint>

#include "effects/effects_api.h"

namespace tessera {

// Rows are addressed as pixels + row * rowBytes, map row 0 first in memory.
struct ImageMapView {
    const uint8_t* pixels;
    int32_t width;
    int32_t height;
    ptrdiff_t rowBytes;
    int32_t bytesPerPixel;  // 1, 3 or 4
};

// stretched: the map already has the image's size and is read at (x, y); otherwise it is
// repeated from the top left. edgeMode 1 wraps, any other value clamps. Scales are limited
// to 1..100 percent. Returns 0, -99 on abort, -1 for a missing or empty map.
int32_t DisplaceByMapView(const uint8_t* src, uint8_t* dst, ptrdiff_t srcStride,
                          ptrdiff_t dstStride, int32_t width, int32_t height, int32_t pixelMode,
                          bool stretched, int32_t edgeMode, int32_t horizontalScale,
                          int32_t verticalScale, const ImageMapView& map, ProgressProc progress,
                          AbortProc abort);

}  // namespace tessera
