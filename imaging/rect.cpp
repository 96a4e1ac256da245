// Points and inclusive, upward rectangles.
#include "imaging/rect.h"

#include <algorithm>

#include "imaging/raster_image.h"

namespace tessera {

void SetPixelRect(PixelRect* rect, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (rect == nullptr) return;
    *rect = PixelRect{left, top, right, bottom};
}

void SetPixelRectValues(PixelRect* rect, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    SetPixelRect(rect, left, top, right, bottom);
}

// The edges are inclusive, hence the subtraction: a 640 x 480 image gives (0, 479, 639, 0).
void ImageBoundsRect(PixelRect* rect, const RasterImage* image) {
    if (rect == nullptr) return;
    if (image == nullptr) {
        *rect = kEmptyPixelRect;
        return;
    }
    *rect = PixelRect{0, image->height - 1, image->width - 1, 0};
}

int32_t IsEmptyPixelRect(const PixelRect* rect) {
    if (rect == nullptr) return 1;
    // Equal edges still hold one row or column, so (3, 3, 3, 3) is a single pixel and not empty.
    return rect->right < rect->left || rect->top < rect->bottom ? 1 : 0;
}

// Compares edges, not covered area, so two empty rectangles with different edges are unequal, and
// null equals nothing, not even null.
int32_t EqualPixelRects(const PixelRect* a, const PixelRect* b) {
    if (a == nullptr || b == nullptr) return 0;
    return a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom
               ? 1
               : 0;
}

int32_t OffsetPixelRect(PixelRect* rect, int32_t dx, int32_t dy) {
    if (rect == nullptr) return 0;
    rect->left += dx;
    rect->right += dx;
    rect->top += dy;
    rect->bottom += dy;
    return 1;
}

// Each side moves, so the width grows by 2 * dx. Negative amounts shrink, and shrinking too far
// crosses the edges, which IsEmptyPixelRect then reports as empty.
int32_t InflatePixelRect(PixelRect* rect, int32_t dx, int32_t dy) {
    if (rect == nullptr) return 0;
    rect->left -= dx;
    rect->right += dx;
    rect->top += dy;
    rect->bottom -= dy;
    return 1;
}

// With the y axis pointing up, top takes the larger y. Edges (5, 0, 1, 3) become (1, 3, 5, 0).
void NormalisePixelRect(PixelRect* out, const PixelRect* in) {
    if (out == nullptr || in == nullptr) return;
    const PixelRect r = *in;
    *out = PixelRect{std::min(r.left, r.right), std::max(r.top, r.bottom),
                     std::max(r.left, r.right), std::min(r.top, r.bottom)};
}

int32_t IntersectPixelRects(PixelRect* out, const PixelRect* a, const PixelRect* b) {
    // Working in a local lets out be the same rectangle as a or b, and gives a result to test when
    // out is null.
    PixelRect result = kEmptyPixelRect;
    if (a != nullptr && b != nullptr && !IsEmptyPixelRect(a) && !IsEmptyPixelRect(b)) {
        // The overlap takes the inner edge on each side: (0, 9, 9, 0) and (5, 20, 20, 5) give (5,
        // 9, 9, 5).
        result = PixelRect{std::max(a->left, b->left), std::min(a->top, b->top),
                           std::min(a->right, b->right), std::max(a->bottom, b->bottom)};
    }
    if (out != nullptr) *out = result;
    return IsEmptyPixelRect(&result) ? 0 : 1;
}

int32_t UnionPixelRects(PixelRect* out, const PixelRect* a, const PixelRect* b) {
    if (out == nullptr) return 0;
    // A null input counts as empty, so the branches below dereference only a rectangle that
    // exists.
    const bool aEmpty = IsEmptyPixelRect(a) != 0;
    const bool bEmpty = IsEmptyPixelRect(b) != 0;
    if (aEmpty && bEmpty) return 0;
    if (aEmpty) {
        *out = *b;
        return 1;
    }
    if (bEmpty) {
        *out = *a;
        return 1;
    }
    *out = PixelRect{std::min(a->left, b->left), std::max(a->top, b->top),
                     std::max(a->right, b->right), std::min(a->bottom, b->bottom)};
    return 1;
}

int32_t BoundingRectOfPoints(PixelRect* out, const PixelPoint* points, int32_t count) {
    if (out == nullptr || points == nullptr || count <= 0) return 0;
    // Starting from the first point keeps the edges ordered from the outset, so a coordinate can
    // lie beyond one edge of an axis at most and the else-if chains suffice.
    PixelRect r{points[0].x, points[0].y, points[0].x, points[0].y};
    for (int32_t i = 1; i < count; ++i) {
        const PixelPoint p = points[i];
        if (p.x < r.left) {
            r.left = p.x;
        } else if (p.x > r.right) {
            r.right = p.x;
        }
        if (p.y < r.bottom) {
            r.bottom = p.y;
        } else if (p.y > r.top) {
            r.top = p.y;
        }
    }
    *out = r;
    return 1;
}

}  // namespace tessera
