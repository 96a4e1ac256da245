// Rectangle arithmetic shared by the graphics and window layers.
#include <algorithm>

#include "platform/gfx/gfx_types.h"

namespace tessera::plat {

BOOL SetRect(RECT* r, int left, int top, int right, int bottom) {
    if (r == nullptr) return FALSE;
    *r = RECT{left, top, right, bottom};
    return TRUE;
}

// Delegates to SetRect, so a null pointer yields FALSE here too.
BOOL SetRectEmpty(RECT* r) {
    return SetRect(r, 0, 0, 0, 0);
}

BOOL IsRectEmpty(const RECT* r) {
    // Null counts as empty, and so does a rectangle whose sides have crossed, not just one of zero
    // size.
    return r == nullptr || r->right <= r->left || r->bottom <= r->top ? TRUE : FALSE;
}

// Left and top edges are inside, right and bottom are outside: with sides 0 and 10, x = 0 hits and
// x = 10 misses. Adjacent rectangles therefore never share a point.
BOOL PtInRect(const RECT* r, POINT p) {
    return r != nullptr && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom
               ? TRUE
               : FALSE;
}

BOOL OffsetRect(RECT* r, int dx, int dy) {
    if (r == nullptr) return FALSE;
    r->left += dx;
    r->right += dx;
    r->top += dy;
    r->bottom += dy;
    return TRUE;
}

// Each side moves, so the width grows by 2 * dx. Negative amounts shrink, and may push the sides
// past each other; IsRectEmpty then reports the result as empty.
BOOL InflateRect(RECT* r, int dx, int dy) {
    if (r == nullptr) return FALSE;
    r->left -= dx;
    r->right += dx;
    r->top -= dy;
    r->bottom += dy;
    return TRUE;
}

BOOL IntersectRect(RECT* out, const RECT* a, const RECT* b) {
    if (out == nullptr || a == nullptr || b == nullptr) return FALSE;
    // Built in a local so that out may be the same rectangle as a or b.
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    // Rectangles that only touch have no common pixel. The output is zeroed rather than left with
    // crossed sides.
    if (r.right <= r.left || r.bottom <= r.top) {
        *out = RECT{};
        return FALSE;
    }
    *out = r;
    return TRUE;
}

BOOL UnionRect(RECT* out, const RECT* a, const RECT* b) {
    if (out == nullptr || a == nullptr || b == nullptr) return FALSE;
    // An empty input is ignored, since its coordinates would otherwise stretch the bounding box
    // towards a place that holds no pixels.
    if (IsRectEmpty(a)) {
        *out = IsRectEmpty(b) ? RECT{} : *b;
    } else if (IsRectEmpty(b)) {
        *out = *a;
    } else {
        *out = RECT{std::min(a->left, b->left), std::min(a->top, b->top),
                    std::max(a->right, b->right), std::max(a->bottom, b->bottom)};
    }
    return IsRectEmpty(out) ? FALSE : TRUE;
}

BOOL EqualRect(const RECT* a, const RECT* b) {
    return a != nullptr && b != nullptr && a->left == b->left && a->top == b->top &&
                   a->right == b->right && a->bottom == b->bottom
               ? TRUE
               : FALSE;
}

BOOL CopyRect(RECT* out, const RECT* in) {
    if (out == nullptr || in == nullptr) return FALSE;
    *out = *in;
    return TRUE;
}

}  // namespace tessera::plat
