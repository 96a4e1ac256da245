// Points and inclusive rectangles of the imaging layer. Rectangles use the image's upward
// y axis: a non-empty rectangle has left <= right and top >= bottom, and the whole of an
// image is (0, height - 1, width - 1, 0). Rectangles of window pixels (y down) use the same
// field order. Every operation takes its output first.
#pragma once

#include <cstdint>

namespace tessera {

struct RasterImage;

struct PixelPoint {
    int32_t x;
    int32_t y;
};

struct PixelRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// The rectangle an intersection delivers when either input is empty.
inline constexpr PixelRect kEmptyPixelRect{0, -1, -1, 0};

void SetPixelRect(PixelRect* rect, int32_t left, int32_t top, int32_t right, int32_t bottom);
// The same as SetPixelRect; kept as a second entry point for older callers.
void SetPixelRectValues(PixelRect* rect, int32_t left, int32_t top, int32_t right, int32_t bottom);
// (0, height - 1, width - 1, 0) of the image; the empty rectangle for a null image.
void ImageBoundsRect(PixelRect* rect, const RasterImage* image);
// 1 when right < left or top < bottom (also for null).
int32_t IsEmptyPixelRect(const PixelRect* rect);
int32_t EqualPixelRects(const PixelRect* a, const PixelRect* b);
int32_t OffsetPixelRect(PixelRect* rect, int32_t dx, int32_t dy);
// left -= dx, right += dx, top += dy, bottom -= dy.
int32_t InflatePixelRect(PixelRect* rect, int32_t dx, int32_t dy);
// Orders the edges; out may be in.
void NormalisePixelRect(PixelRect* out, const PixelRect* in);
// out may be null; 1 when the intersection is not empty. An empty input gives
// kEmptyPixelRect; disjoint inputs give the raw (empty) overlap.
int32_t IntersectPixelRects(PixelRect* out, const PixelRect* a, const PixelRect* b);
// 0 with out untouched when both are empty; else 1.
int32_t UnionPixelRects(PixelRect* out, const PixelRect* a, const PixelRect* b);
// 0 when count <= 0 or points is null; else the smallest rectangle holding the points, 1.
int32_t BoundingRectOfPoints(PixelRect* out, const PixelPoint* points, int32_t count);

}  // namespace tessera
