// One-pixel lines: free lines, polylines and single segments between device points with skip
// counts, and the span painters that the lines and fills write through.
//
// Logical coordinates are mapped to device pixels by the paint state's mapping; device y grows
// upward. Lines use the paint state's pen colour under its opacity, drawing operation and
// operation parameter, and the image's region mask and alpha plane. Segments far outside the
// image are stepped only where they can be seen, with the same pixels as if stepped from their
// ends.
#pragma once

#include <cstdint>

#include "imaging/color_value.h"
#include "imaging/paint_state.h"
#include "imaging/raster_image.h"
#include "imaging/rect.h"

namespace tessera {

// MoveToPoint (from), then DrawLineTo (to).
int32_t DrawLine(PaintState* state, RasterImage* image, const PixelPoint* from,
                 const PixelPoint* to);
// From the current position to the mapped point, skip 0/0; the current position becomes `to`
// on success. 0 for a null state, image or point, or an image without pixels.
int32_t DrawLineTo(PaintState* state, RasterImage* image, const PixelPoint* to);
// Segments p[i-1] -> p[i] with skip 0/1, so each joint is painted once and the last point not
// at all. 0 for null arguments, an image without pixels or count <= 1.
int32_t DrawPolyline(PaintState* state, RasterImage* image, const PixelPoint* points,
                     int32_t count);

// A segment between device points; skipStart and skipEnd pixels are left out at p0 and p1.
// 1 also when the segment lies outside the image.
int32_t DrawLineSegment(PaintState* state, RasterImage* image, const PixelPoint* p0,
                        const PixelPoint* p1, int32_t skipStart, int32_t skipEnd,
                        const ColorValue* colour);
// The sloped case (neither level, upright nor diagonal), as run-length slices.
int32_t DrawSlopedSegment(PaintState* state, RasterImage* image, const PixelPoint* p0,
                          const PixelPoint* p1, int32_t skipStart, int32_t skipEnd,
                          const ColorValue* colour);

// length pixels of row y from x (of column x from y upward); only the part inside the image is
// painted; length <= 0 paints nothing. The colour is converted for the image. 1, or 0 for a
// null image or colour.
int32_t FillSpanSolid(PaintState* state, RasterImage* image, int32_t y, int32_t x, int32_t length,
                      const ColorValue* colour);
int32_t FillColumnSolid(PaintState* state, RasterImage* image, int32_t x, int32_t y, int32_t length,
                        const ColorValue* colour);

// 0 when the segment lies wholly outside clip; otherwise 1 with the clipped ends in a and b
// (either may be null).
int32_t ClipLine(PixelPoint* a, PixelPoint* b, const PixelPoint* p0, const PixelPoint* p1,
                 const PixelRect* clip);

// The pen colour in the form painted into the image (a table index for indexed images).
void LineColorForImage(ColorValue* out, const PaintState* state, const RasterImage* image,
                       const ColorValue* colour);

}  // namespace tessera
