// Rectangles (framed with the pen colour or filled) and polygons (outlined or scan-filled) in
// logical coordinates, mapped to device pixels by the paint state.
#pragma once

#include <cstdint>

#include "imaging/color_value.h"
#include "imaging/paint_state.h"
#include "imaging/raster_image.h"
#include "imaging/rect.h"

namespace tessera {

// Fills the mapped rectangle with the colour; nothing for a null state or image or an image
// without pixels.
void FillRectangleWithColor(PaintState* state, RasterImage* image, int32_t x, int32_t y, int32_t w,
                            int32_t h, const ColorValue* colour);
// By the fill kind of the state's descriptor: 1 frames with the pen colour, 2 fills with stop 0,
// 3 to 8 fill the part inside the image with the paint. 0 for a null state or image, an image
// without pixels, or another kind.
int32_t FillRectangle(PaintState* state, RasterImage* image, const PixelPoint* origin, int32_t w,
                      int32_t h);
// Fills the polygon with the state's fill by the descriptor's fill rule (kind 2 solid, 3 to 8
// the paint through a mask; kind 1 and others outline it with the pen colour). With antiAlias 1
// the edges are smoothed through a supersampled coverage plane. A last point equal to the first
// is dropped. 1 for 0 points or a state without a descriptor; 0 for null arguments, count < 0,
// an image without pixels or short memory.
int32_t FillPolygon(PaintState* state, RasterImage* image, const PixelPoint* points, int32_t count);

// Device-rectangle helpers.
void MapRectangle(PixelRect* out, const PaintState* state, int32_t x, int32_t y, int32_t w,
                  int32_t h);
int32_t FrameRectangle(PaintState* state, RasterImage* image, const PixelRect* rect);
int32_t FillDeviceRectWithColor(PaintState* state, RasterImage* image, const PixelRect* rect,
                                const ColorValue* colour);
// 1 when the state paints plainly (operation 1, opacity 255, parameter 0), the image has no
// region mask and no alpha plane, and its mode is 1, 3 or 5.
int32_t CanFillDirect(const PaintState* state, const RasterImage* image);
// Sets every pixel of the rectangle inside the image to the converted colour; 0 when nothing of
// it lies inside.
int32_t FillRectDirect(PaintState* state, RasterImage* image, const PixelRect* rect,
                       const ColorValue* converted);
// Outline through the device points, closing segment included, skip 0/1.
int32_t DrawPolygonOutline(PaintState* state, RasterImage* image, const PixelPoint* devicePoints,
                           int32_t count);

}  // namespace tessera
