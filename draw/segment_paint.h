// The segment stepper over a prepared solid paint, shared by lines, outlines and the scan
// fill's two-point polygons.
#pragma once

#include <cstdint>

#include "draw/solid_paint.h"

namespace tessera {

// Draws the device segment (x0, y0) - (x1, y1) with the skips; always 1.
int32_t DrawSegmentWith(SolidPaint* paint, int64_t x0, int64_t y0, int64_t x1, int64_t y1,
                        int64_t skipStart, int64_t skipEnd);

}  // namespace tessera
