// Paint fills: a whole image painted with the paint state's fill descriptor (solid, tiled
// pattern, generated tile, or one of four gradients), and shapes filled with that paint through
// a 1-bit mask or a coverage plane. The paint is laid out over the temporary image of the
// clipped shape's bounding box, from its lower-left corner.
#pragma once

#include <cstdint>

#include "draw/gradients.h"
#include "imaging/byte_plane.h"
#include "imaging/paint_state.h"
#include "imaging/raster_image.h"
#include "imaging/rect.h"
#include "imaging/region.h"

namespace tessera {

// By fill kind: 2 solid rows, 7 tiled pattern, 8 generated tile, 3 to 6 gradients (nothing and
// 1 without levels or stops). 1 on success, 0 for null arguments, another kind, or failure.
int32_t FillWithPaint(PaintState* state, RasterImage* image);
int32_t FillSolidRows(PaintState* state, RasterImage* image, int32_t x, int32_t y, int32_t w,
                      int32_t h);
// Tiles from the lower-left corner; partial tiles in the last row and column. 1 when every tile
// was transferred; 0 without a pattern, for an empty pattern or a failed transfer.
int32_t TilePattern(PaintState* state, RasterImage* image, int32_t x, int32_t y, int32_t w,
                    int32_t h);
int32_t TileGeneratedPattern(PaintState* state, RasterImage* image, int32_t x, int32_t y, int32_t w,
                             int32_t h);
// Installs a descriptor whose stops are moved in by the margin and returns the one it replaced,
// or null when nothing changes.
FillDescriptor* WidenGradientStops(PaintState* state);
int32_t PaintThroughIndexMap(PaintState* state, RasterImage* image, int32_t x, int32_t y, int32_t w,
                             int32_t h, const GradientIndexMap* map, int32_t levels);

// A paint state that paints set bits: a solid white fill with the given state's fill rule.
PaintState* CreateMaskPaintState(const PaintState* state);
// Paints the state's paint where the mask's bits are set; rect (in the mask) placed at origin.
int32_t PaintThroughBitMask(PaintState* state, RasterImage* image, const RasterImage* mask,
                            const PixelPoint* origin, const PixelRect* rect);
// Paints the state's paint weighted by the plane and/or limited by the region.
int32_t PaintThroughPlane(PaintState* state, RasterImage* image, RegionMask* region,
                          BytePlane* coverage, const PixelPoint* origin, const PixelRect* rect);
// Fills device points with the state's paint (kinds 3 to 8) through a 1-bit mask of the part
// of the bounding box inside the image.
int32_t FillPolygonWithPaint(PaintState* state, RasterImage* image, const PixelPoint* devicePoints,
                             int32_t count, const int32_t* polygonCounts);
// The device rectangle, intersected with the image, filled with the state's paint; 0 when
// nothing of it lies inside.
int32_t FillDeviceRectWithPaint(PaintState* state, RasterImage* image, const PixelRect* rect);

}  // namespace tessera
