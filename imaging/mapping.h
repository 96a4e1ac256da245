// The window-to-viewport mapping of a PaintState: classification of each axis, points,
// rectangles, spans and lengths between logical and device coordinates.
//
// Points: device = viewportOrigin + f(logical - windowOrigin), where f is by class the
// identity, a negation, or floor((d + K) * ratio) with the sign on the side that carries it.
// K (kMappingRoundingOffset) is a small constant that keeps exact multiples from falling
// one below through floating-point error; it is far below 1/4, so a box corner at the window
// origin still lands on the viewport origin at 4x supersampling.
#pragma once

#include <cstdint>

#include "imaging/paint_state.h"
#include "imaging/rect.h"

namespace tessera {

struct RasterImage;

inline constexpr double kMappingRoundingOffset = 1.0 / 65536.0;

// Class of one axis and its two ratios (both 1.0 for classes 0, 1 and 2).
int32_t ClassifyMapping(int32_t windowExtent, int32_t viewportExtent, double* logicalPerDevice,
                        double* devicePerLogical);

// Nothing is written for a null argument. A null state maps by the identity.
void LogicalToDevice(PixelPoint* out, const PaintState* paintState, const PixelPoint* point);
void DeviceToLogical(PixelPoint* out, const PaintState* paintState, const PixelPoint* point);
// LogicalToDevice on each point; 0 for a null pointer or count <= 0, else 1.
int32_t MapPointsToDevice(PixelPoint* out, const PaintState* paintState, const PixelPoint* points,
                          int32_t count);
// currentPosition = LogicalToDevice of the point; 0 for a null argument, else 1.
int32_t MoveToPoint(PaintState* paintState, const PixelPoint* logicalPoint);
// Copies the extents, the window origin and the viewport origin; 0 for null, else 1.
int32_t CopyMapping(PaintState* dstPaintState, const PaintState* srcPaintState);

// Maps the corners (x, y) and (x + width - 1, y + height - 1) and orders them (top >=
// bottom). A width or height <= 0 gives the empty rectangle kEmptyPixelRect.
void MapRectToDevice(PixelRect* out, const PaintState* paintState, int32_t x, int32_t y,
                     int32_t width, int32_t height);
// Maps (left, bottom) and (right, top) back; x, y = the smaller mapped values, width and
// height = difference + 1.
void MapRectToLogicalXYWH(const PaintState* paintState, int32_t* x, int32_t* y, int32_t* width,
                          int32_t* height, const PixelRect* deviceRect);
// Maps (left, bottom) and (right, top) back, stored as (left, top, right, bottom) without
// reordering.
void MapRectToLogical(PixelRect* out, const PaintState* paintState, const PixelRect* deviceRect);
// Maps the pixel spans of a device rectangle so that the logical span covers every logical
// pixel the device pixels reach; not reordered. A degenerate axis maps to the window origin.
void MapRectSpansToLogical(PixelRect* out, const PaintState* paintState,
                           const PixelRect* deviceRect);
// The inclusive span [a, b] by class and ratio; class 0 gives (0, 0).
void MapSpan(int32_t mappingClass, double ratio, int32_t* outA, int32_t* outB, int32_t a,
             int32_t b);

// floor(n * ratio) of the axis, 0 for a degenerate axis or a null state.
int32_t ScaleLengthToLogicalX(const PaintState* paintState, int32_t n);
int32_t ScaleLengthToLogicalY(const PaintState* paintState, int32_t n);
int32_t ScaleLengthToDeviceX(const PaintState* paintState, int32_t n);
int32_t ScaleLengthToDeviceY(const PaintState* paintState, int32_t n);

}  // namespace tessera
