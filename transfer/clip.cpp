// Transfer clipping. Coordinates are computed in 64 bits and refused when a rectangle does not
// fit 32 bits. The equal-size clip moves each rectangle by as much as the other lost on the
// left and at the bottom, measured from the bounds' own edges, so bounds need not start at 0.
#include "transfer/clip.h"

#include <algorithm>
#include <cmath>

namespace tessera {
namespace {

// Works out which part of a transfer lies inside both images, giving a source and a destination
// rectangle or 0 when nothing is left. Edges are inclusive and rows count upwards, so top is the
// larger number and width is right - left + 1. Equal sizes take a path of whole-pixel shifts;
// different sizes carry each cut across through the scale factors. In both, the destination is
// clipped first, its loss is passed to the source, and what the source then loses is passed back.
// The output rectangles are written just before returning 1.
struct Box {
    int64_t left, top, right, bottom;
};

// Tests just the outer sides, which is enough because both callers have ruled out an empty box:
// with left <= right, a left above INT32_MIN and a right below INT32_MAX bound both.
bool Fits(const Box& b) {
    return b.left >= INT32_MIN && b.right <= INT32_MAX && b.bottom >= INT32_MIN &&
           b.top <= INT32_MAX;
}

PixelRect ToRect(const Box& b) {
    return {static_cast<int32_t>(b.left), static_cast<int32_t>(b.top),
            static_cast<int32_t>(b.right), static_cast<int32_t>(b.bottom)};
}

Box Intersect(const Box& a, const PixelRect& b) {
    return {a.left > b.left ? a.left : b.left, a.top < b.top ? a.top : b.top,
            a.right < b.right ? a.right : b.right, a.bottom > b.bottom ? a.bottom : b.bottom};
}

// Edges are inclusive, so left == right is still one pixel wide. An image of width 0 has bounds
// from 0 to -1, and any intersection with it comes out empty.
bool Empty(const Box& b) {
    return b.right < b.left || b.top < b.bottom;
}

PixelRect Bounds(const RasterImage* image) {
    return {0, image->height - 1, image->width - 1, 0};
}

}  // namespace

int32_t ClipTransferRects(const PixelRect* dstBounds, int32_t dx, int32_t dy, int32_t w, int32_t h,
                          const PixelRect* srcBounds, int32_t sx, int32_t sy, PixelRect* srcRectOut,
                          PixelRect* dstRectOut) {
    if (dstBounds == nullptr || srcBounds == nullptr || w <= 0 || h <= 0) {
        return 0;
    }
    // Widening before the addition keeps dx + w - 1 from overflowing 32 bits.
    Box d{dx, static_cast<int64_t>(dy) + h - 1, static_cast<int64_t>(dx) + w - 1, dy};
    Box s{sx, static_cast<int64_t>(sy) + h - 1, static_cast<int64_t>(sx) + w - 1, sy};
    Box i = Intersect(d, *dstBounds);
    if (Empty(i)) {
        return 0;
    }
    // Example: dx = -2, w = 5, sx = 3 gives d 0..2 after clipping to a 10-pixel row, and s.left
    // moves from 3 to 5.
    s.left += i.left - d.left;
    s.bottom += i.bottom - d.bottom;
    d = i;
    Box j = Intersect(s, *srcBounds);
    if (Empty(j)) {
        return 0;
    }
    d.left += j.left - s.left;
    d.bottom += j.bottom - s.bottom;
    s = j;
    // Each side may have been cut on the right or top independently, so the smaller extent wins.
    // Continuing the example with a source ending at 5: min(2 - 0, 5 - 5) + 1 = 1 pixel, at
    // destination 0 and source 5. A shifted left edge can also pass the right one, giving a width
    // of 0 or less.
    const int64_t width = std::min(d.right - d.left, s.right - s.left) + 1;
    const int64_t height = std::min(d.top - d.bottom, s.top - s.bottom) + 1;
    if (width <= 0 || height <= 0) {
        return 0;
    }
    d.right = d.left + width - 1;
    d.top = d.bottom + height - 1;
    s.right = s.left + width - 1;
    s.top = s.bottom + height - 1;
    if (!Fits(d) || !Fits(s)) {
        return 0;
    }
    if (srcRectOut != nullptr) {
        *srcRectOut = ToRect(s);
    }
    if (dstRectOut != nullptr) {
        *dstRectOut = ToRect(d);
    }
    return 1;
}

// The sizes wd, hd, ws and hs are tracked beside the boxes, because a cut on one side becomes a
// truncated, scaled cut on the other.
int32_t ClipScaledRects(RasterImage* dst, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                        RasterImage* src, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                        PixelRect* srcRectOut, PixelRect* dstRectOut) {
    if (dst == nullptr || src == nullptr || dw < 1 || dh < 1 || sw < 1 || sh < 1) {
        return 0;
    }
    const double scaleX = static_cast<double>(sw) / dw;
    const double scaleY = static_cast<double>(sh) / dh;
    Box d{dx, static_cast<int64_t>(dy) + dh - 1, static_cast<int64_t>(dx) + dw - 1, dy};
    Box s{sx, static_cast<int64_t>(sy) + sh - 1, static_cast<int64_t>(sx) + sw - 1, sy};
    int64_t wd = dw, hd = dh, ws = sw, hs = sh;
    auto trunc = [](double v) { return static_cast<int64_t>(std::trunc(v)); };
    const Box i = Intersect(d, Bounds(dst));
    if (Empty(i)) {
        return 0;
    }
    // -d.left is the overhang because image bounds start at 0. With sw = 8, dw = 4 and dx = -1,
    // the scale is 2: the source loses 2 columns and the destination 1, leaving 6 and 3.
    if (d.left < i.left) {
        const int64_t t = trunc(static_cast<double>(-d.left) * scaleX);
        s.left += t;
        ws -= t;
        wd += d.left;
    }
    if (d.bottom < i.bottom) {
        const int64_t t = trunc(static_cast<double>(-d.bottom) * scaleY);
        s.bottom += t;
        hs -= t;
        hd += d.bottom;
    }
    if (d.right > i.right) {
        const int64_t e = d.right - i.right;
        const int64_t t = trunc(static_cast<double>(e) * scaleX);
        s.right -= t;
        ws -= t;
        wd -= e;
    }
    if (d.top > i.top) {
        const int64_t e = d.top - i.top;
        const int64_t t = trunc(static_cast<double>(e) * scaleY);
        s.top -= t;
        hs -= t;
        hd -= e;
    }
    d = i;
    const Box j = Intersect(s, Bounds(src));
    if (Empty(j)) {
        return 0;
    }
    // The reverse direction divides by the scale: s.left = -3 at scale 2 moves d.left by
    // trunc(1.5) = 1. s still holds its unclipped edges here, so s = j has to wait until the four
    // tests are done.
    if (s.left < 0) {
        const int64_t t = trunc(static_cast<double>(-s.left) / scaleX);
        d.left += t;
        wd -= t;
        ws += s.left;
    }
    if (s.bottom < 0) {
        const int64_t t = trunc(static_cast<double>(-s.bottom) / scaleY);
        d.bottom += t;
        hd -= t;
        hs += s.bottom;
    }
    if (s.right > j.right) {
        const int64_t e = s.right - j.right;
        ws -= e;
        const int64_t t = trunc(static_cast<double>(e) / scaleX);
        d.right -= t;
        wd -= t;
    }
    if (s.top > j.top) {
        const int64_t e = s.top - j.top;
        const int64_t t = trunc(static_cast<double>(e) / scaleY);
        d.top -= t;
        hd -= t;
        hs -= e;
    }
    s = j;
    s.right = s.left + ws - 1;
    s.top = s.bottom + hs - 1;
    d.right = d.left + wd - 1;
    d.top = d.bottom + hd - 1;
    // The carried cut can use up the destination. Stretching 3 columns to 100 with dx = -66, sx =
    // -2 and a 10-pixel destination leaves wd = 10; the source overhang of 1 then removes 33, so
    // wd is -23 and the transfer is refused.
    if (Empty(s) || Empty(d) || !Fits(s) || !Fits(d)) {
        return 0;
    }
    // Rounding of the carried overhang may leave a rectangle one pixel past its image.
    const PixelRect db = Bounds(dst), sb = Bounds(src);
    if (d.left < db.left || d.right > db.right || d.bottom < db.bottom || d.top > db.top ||
        s.left < sb.left || s.right > sb.right || s.bottom < sb.bottom || s.top > sb.top) {
        Box dd = Intersect(d, db), ss = Intersect(s, sb);
        if (Empty(dd) || Empty(ss)) {
            return 0;
        }
        d = dd;
        s = ss;
    }
    if (srcRectOut != nullptr) {
        *srcRectOut = ToRect(s);
    }
    if (dstRectOut != nullptr) {
        *dstRectOut = ToRect(d);
    }
    return 1;
}

// Equal sizes avoid the floating-point scaling altogether. Note the order of the outputs: the
// destination rectangle comes before the source here, but after it in the two routines called.
int32_t ClipTransferPlacement(RasterImage* dst, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                              PixelRect* dstRectOut, RasterImage* src, int32_t sx, int32_t sy,
                              int32_t sw, int32_t sh, PixelRect* srcRectOut) {
    if (dst == nullptr || src == nullptr) {
        return 0;
    }
    if (dw == sw && dh == sh) {
        const PixelRect db = Bounds(dst), sb = Bounds(src);
        return ClipTransferRects(&db, dx, dy, dw, dh, &sb, sx, sy, srcRectOut, dstRectOut);
    }
    return ClipScaledRects(dst, dx, dy, dw, dh, src, sx, sy, sw, sh, srcRectOut, dstRectOut);
}

}  // namespace tessera
