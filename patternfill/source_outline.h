// Geometry of the patch outline the pattern fill dialog draws over its source view: the
// outline of each kind built from a dragged box, hit testing, moving and resizing within
// bounds, the blend width limits and the blend-zone region. Coordinates are view pixels
// (client coordinates of the source view, rows downward).
#pragma once

#include <cstdint>

#include "imaging/rect.h"
#include "platform/gfx/gfx_types.h"

namespace tessera {

// Left, top, right, bottom; right and bottom exclusive.
struct OutlineBounds {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// dy * x - dx * y = c.
struct OutlineLine {
    int32_t dx = 0;
    int32_t dy = 0;
    double c = 0.0;
};

inline constexpr int32_t kOutlineMaxPoints = 5;
inline constexpr int32_t kOutlineMaxHandles = 3;  // the last entry is -1
inline constexpr int32_t kOutlineMinSize = 10;
inline constexpr int32_t kOutlineHandleReach = 4;
inline constexpr int32_t kOutlineInside = -2;
inline constexpr int32_t kOutlineMiss = -1;

// Builds the outline of kind from the box (x, y, w, h) and shear within bounds. 1, or 0 for
// a kind outside 1 .. 17 (outputs untouched).
int32_t SourceOutline(int32_t kind, int32_t x, int32_t y, int32_t w, int32_t h, int32_t shear,
                      PixelPoint* points, int32_t* handles, int32_t* count,
                      const OutlineBounds& bounds);

// (min x, min y, max x + 1, max y + 1); (0, 0, 0, 0) for no points. Null pointers: no write.
void PolygonBounds(const PixelPoint* points, int32_t count, OutlineBounds* box);

// The handle index under point, kOutlineInside inside the outline, kOutlineMiss otherwise.
int32_t HitTestOutline(PixelPoint point, const PixelPoint* points, const int32_t* handles,
                       int32_t count);

// Moves the outline by delta after correcting it to keep the box inside bounds; the corrected
// delta is written back.
void MoveOutline(PixelPoint* delta, PixelPoint* points, int32_t count, const OutlineBounds& bounds);

// Applies the drag of one handle by delta. ctrl: the Ctrl key was held (kind 1's corner).
void ResizeOutline(int32_t kind, PixelPoint delta, PixelPoint* points, int32_t* handles,
                   int32_t* count, int32_t handle, const OutlineBounds& bounds, bool ctrl);

double MaxBlendWidth(int32_t kind, int32_t width, int32_t height, int32_t shear);
// floor(percent * MaxBlendWidth / 100), or -1 when the kind allows no blending.
int32_t BlendPixelsFromPercent(int32_t kind, int32_t percent, int32_t width, int32_t height,
                               int32_t shear);
// Lowers *pixels so the grown box stays in bounds; the matching percentage, or -1 when no
// lowering was needed.
int32_t ShrinkBlendToBounds(int32_t kind, int32_t* pixels, int32_t shear, const OutlineBounds& box,
                            const OutlineBounds& bounds);

OutlineLine LineThroughPoints(PixelPoint a, PixelPoint b);
OutlineLine OffsetLine(OutlineLine line, double distance);
// False (and *out untouched) for parallel lines or a far-away intersection.
bool IntersectLines(const OutlineLine& a, const OutlineLine& b, PixelPoint* out);

// Makes *region the blend zone around the outline (an existing region is deleted first).
// 1 when a region was made, 0 when the width is below one pixel (*pixels = 0).
int32_t BlendZoneRegion(int32_t kind, const PixelPoint* points, int32_t count, plat::HRGN* region,
                        int32_t shear, int32_t* percent, int32_t* pixels,
                        const OutlineBounds& bounds);

}  // namespace tessera
