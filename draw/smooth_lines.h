// Anti-aliased one-pixel lines: a filtered line weighted by a coverage profile of the
// perpendicular distance from the centre line (384 entries in 1/256 pixel, entry 0 = 255 on the
// centre line). Level and upright segments are painted plain.
#pragma once

#include <cstdint>

#include "draw/solid_paint.h"
#include "imaging/color_value.h"
#include "imaging/paint_state.h"
#include "imaging/raster_image.h"
#include "imaging/rect.h"

namespace tessera {

inline constexpr int32_t kLineProfileEntries = 384;

// 1, or 0 when memory for the profile is short.
int32_t DrawSmoothSegment(PaintState* state, RasterImage* image, const PixelPoint* p0,
                          const PixelPoint* p1, int32_t skipStart, int32_t skipEnd,
                          const ColorValue* colour);
// Fills the profile of a line one pixel wide; 0 when a coverage falls outside 0 .. 1.
int32_t BuildLineProfile(uint8_t* table, int32_t width = 1);
// The share of the line filter lying beyond a straight edge at distance t (1/256 pixel).
double FilterEdgeShare(int32_t t);

// The smooth segment over a prepared paint; 0 when memory for the profile is short.
int32_t DrawSmoothSegmentWith(SolidPaint* paint, int64_t x0, int64_t y0, int64_t x1, int64_t y1,
                              int64_t skipStart, int64_t skipEnd);

}  // namespace tessera
