// Pixels, lines and shapes: lines follow Bresenham's steps and leave out their end point;
// shapes fill the pixels whose centres lie inside and draw their outline with the pen.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/gfx/gdi_internal.h"

namespace tessera::plat {
namespace {

// Draws one pen point: a single pixel for widths 0 and 1, a square of the pen's width
// centred on the point otherwise.
void PenDot(DcData& d, const GdiObject* pen, POINT s, uint32_t color) {
    // Width 4 gives half = 1 and covers offsets -1 to +2, so an even width leans one pixel to the
    // right and down. Width 3 is symmetric, -1 to +1.
    const int32_t w = std::max(pen->width, 1);
    const int32_t half = (w - 1) / 2;
    for (int32_t dy = 0; dy < w; ++dy) {
        for (int32_t dx = 0; dx < w; ++dx) {
            PutPenPixel(d, s.x - half + dx, s.y - half + dy, color);
        }
    }
}

// Tells whether the pen is down at a given step along the line. Dashes run 6 on and 2 off, dots
// alternate, and styles not listed draw solid.
bool PenOn(const GdiObject* pen, int32_t step) {
    switch (pen->style) {
        case PS_DOT:
            return step % 2 == 0;
        case PS_DASH:
            return step % 8 < 6;
        case PS_DASHDOT: {
            const int32_t phase = step % 12;  // a dash of 6, a gap, a dot, a gap
            return phase < 6 || phase == 8;
        }
        default:
            return true;
    }
}

// Cuts the segment a-b to the rectangle (Liang and Barsky); false when nothing is left.
// The end flag tells whether the cut segment still ends at b (which is not drawn).
bool ClipSegment(RECT box, POINT* a, POINT* b, bool* endsAtB) {
    // Doubles are used because surface coordinates reach 2^30 either way, so a difference can
    // exceed the 32-bit range.
    const double x0 = a->x, y0 = a->y;
    const double dx = static_cast<double>(b->x) - x0, dy = static_cast<double>(b->y) - y0;
    double t0 = 0.0, t1 = 1.0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - box.left, box.right - 1 - x0, y0 - box.top, box.bottom - 1 - y0};
    // Each pass handles one side of the box; the segment is a + t * (b - a) with t from 0 to 1.
    // Negative p means the segment enters across that side and raises t0, positive means it leaves
    // and lowers t1. For a box 0..10 and x from -5 to 15, t0 is 5/20 and t1 is 14/20, leaving x
    // from 0 to 9.
    for (int i = 0; i < 4; ++i) {
        // Parallel to this side: the segment is either wholly outside it, or the side sets no
        // limit. Handling it here also avoids a division by zero.
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
    }
    // The entry lies past the exit, so the line misses the box, for instance by passing a corner.
    if (t0 > t1) return false;
    *endsAtB = t1 >= 1.0;
    const POINT start{static_cast<int32_t>(std::lround(x0 + t0 * dx)),
                      static_cast<int32_t>(std::lround(y0 + t0 * dy))};
    const POINT end{static_cast<int32_t>(std::lround(x0 + t1 * dx)),
                    static_cast<int32_t>(std::lround(y0 + t1 * dy))};
    *a = start;
    *b = end;
    return true;
}

// Takes logical points and draws nothing when the pen is missing or PS_NULL. Callers still treat
// that as success.
void PenLine(DcData& d, POINT from, POINT to) {
    const GdiObject* pen = LookupObject(d.pen, GdiKind::Pen);
    if (pen == nullptr || pen->style == PS_NULL) return;
    const uint32_t color = ResolveColor(d, pen->color);
    POINT a = ToSurface(d, from.x, from.y);
    POINT b = ToSurface(d, to.x, to.y);
    // Only the part near the clip box is stepped through, so far-away lines cost nothing.
    const int32_t margin = std::max(pen->width, 1);
    RECT box = d.clipBox;
    // Widened by the pen width so that a wide line running just outside the clip box still lays
    // down the dots that reach into it. PutPenPixel does the exact clipping.
    InflateRect(&box, margin, margin);
    bool endsAtB = true;
    // The clip box itself has to be tested for emptiness, because the widened copy would no longer
    // be empty.
    if (IsRectEmpty(&d.clipBox) || !ClipSegment(box, &a, &b, &endsAtB)) return;
    // dy is kept negative so one error term serves both axes. From (0,0) to (4,2): dx = 4, dy =
    // -2, error = 2, and the loop draws (0,0), (1,1), (2,1) and (3,2), then stops at (4,2).
    const int32_t dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
    const int32_t sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    int32_t error = dx + dy;
    int32_t step = 0;
    for (;;) {
        const bool atEnd = a.x == b.x && a.y == b.y;
        // The true end point is left out, so a line of zero length draws nothing. If clipping
        // moved the end, that pixel belongs to the middle of the line and is drawn before the
        // second break.
        if (atEnd && endsAtB) break;
        if (PenOn(pen, step++)) PenDot(d, pen, a, color);
        if (atEnd) break;
        const int32_t e2 = 2 * error;
        if (e2 >= dy) {
            error += dy;
            a.x += sx;
        }
        if (e2 <= dx) {
            error += dx;
            a.y += sy;
        }
    }
}

// Fills the surface span [x0, x1) of row y with the brush under the pen's raster operation.
void BrushSpan(DcData& d, uint32_t color, int32_t y, int32_t x0, int32_t x1) {
    // The clamp only bounds the loop, so a very wide span costs no more than the clip box. The row
    // and the clip region are still checked by PutPenPixel.
    x0 = std::max(x0, d.clipBox.left);
    x1 = std::min(x1, d.clipBox.right);
    for (int32_t x = x0; x < x1; ++x) PutPenPixel(d, x, y, color);
}

// Inside test for the ellipse with box [l, r) x [t, b) at a pixel centre.
bool InEllipse(double cx, double cy, double rx, double ry, int32_t x, int32_t y) {
    // An ellipse without width or height contains no pixels, and the divisions below would
    // otherwise be by zero.
    if (rx <= 0 || ry <= 0) return false;
    // Adding 0.5 tests the pixel's centre. For a box 0..4 in both directions, pixel (1,0) gives
    // 0.0625 + 0.5625 and is inside, while (0,0) gives 1.125 and is outside.
    const double u = (x + 0.5 - cx) / rx, v = (y + 0.5 - cy) / ry;
    return u * u + v * v <= 1.0;
}

// Converts two logical corners to an ordered surface rectangle, so the shapes accept corners in
// either order. Right and bottom are exclusive for the callers.
RECT Normalised(const DcData& d, int left, int top, int right, int bottom) {
    const POINT a = ToSurface(d, left, top);
    const POINT b = ToSurface(d, right, bottom);
    return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

}  // namespace

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
    DcData* d = LookupDc(dc);
    if (d == nullptr) return CLR_INVALID;
    const POINT s = ToSurface(*d, x, y);
    if (!SurfacePointVisible(*d, s.x, s.y)) return CLR_INVALID;
    // Stored directly, so the context's raster operation does not apply. The value is read back
    // for the return, which then reports what the surface really holds.
    StoreSurfacePixel(d->surface, s.x, s.y, ResolveColor(*d, color));
    return ColorFromPixel(SurfacePixel(*d->surface, s.x, s.y));
}

COLORREF GetPixel(HDC dc, int x, int y) {
    const DcData* d = LookupDc(dc);
    if (d == nullptr) return CLR_INVALID;
    const POINT s = ToSurface(*d, x, y);
    // The clip applies to reading too: a pixel that exists but is clipped away gives CLR_INVALID.
    if (!SurfacePointVisible(*d, s.x, s.y)) return CLR_INVALID;
    return ColorFromPixel(SurfacePixel(*d->surface, s.x, s.y));
}

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous) {
    DcData* d = LookupDc(dc);
    if (d == nullptr) return FALSE;
    if (previous != nullptr) *previous = d->position;
    // Kept in logical coordinates and converted only when a line is drawn, so changing an origin
    // before LineTo also shifts the starting point.
    d->position = POINT{x, y};
    return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
    DcData* d = LookupDc(dc);
    if (d == nullptr) return FALSE;
    // The line starts from the old position, so drawing comes before the update. The position
    // moves even if the pen draws nothing.
    PenLine(*d, d->position, POINT{x, y});
    d->position = POINT{x, y};
    return TRUE;
}

BOOL Polyline(HDC dc, const POINT* points, int count) {
    DcData* d = LookupDc(dc);
    if (d == nullptr || points == nullptr || count < 2) return FALSE;
    // Each segment omits its end, and the next one draws that point as its start, so joints are
    // drawn once and the last point stays blank. The current position is neither used nor changed.
    for (int i = 0; i + 1 < count; ++i) PenLine(*d, points[i], points[i + 1]);
    return TRUE;
}

BOOL Polygon(HDC dc, const POINT* points, int count) {
    DcData* d = LookupDc(dc);
    if (d == nullptr || points == nullptr || count < 2) return FALSE;
    const GdiObject* brush = LookupObject(d->brush, GdiKind::Brush);
    // Two points enclose no area, so only the outline is drawn. The fill goes first and the
    // outline lands on top of it.
    if (count >= 3 && BrushPaints(brush)) {
        // The region is a temporary in logical coordinates, which yields the interior as spans for
        // each row under the current fill mode. It is deleted below once the spans are painted.
        HRGN region = CreatePolygonRgn(points, count, d->polyFillMode);
        if (const GdiObject* r = LookupObject(region, GdiKind::Region)) {
            const uint32_t color = ResolveColor(*d, brush->color);
            for (size_t i = 0; i < r->region.rows.size(); ++i) {
                const int32_t y = r->region.top + static_cast<int32_t>(i);
                for (const Span& s : r->region.rows[i]) {
                    // Only the left end is converted and the width carried over, which works
                    // because ToSurface shifts without scaling.
                    const POINT a = ToSurface(*d, s.left, y);
                    BrushSpan(*d, color, a.y, a.x, a.x + (s.right - s.left));
                }
            }
        }
        DeleteObject(region);
    }
    // The modulo joins the last point back to the first: three points give sides 0-1, 1-2 and 2-0.
    // Every corner is the start of one side, so leaving out end points loses none.
    for (int i = 0; i < count; ++i) PenLine(*d, points[i], points[(i + 1) % count]);
    return TRUE;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
    DcData* d = LookupDc(dc);
    if (d == nullptr) return FALSE;
    const RECT r = Normalised(*d, left, top, right, bottom);
    const GdiObject* pen = LookupObject(d->pen, GdiKind::Pen);
    const GdiObject* brush = LookupObject(d->brush, GdiKind::Brush);
    const bool framed = pen != nullptr && pen->style != PS_NULL;
    // A pen of width 0 still frames one pixel. For a rectangle 0,0 to 10,5 with width 1, the inner
    // area below becomes 1,1 to 9,4.
    const int32_t w = framed ? std::max(pen->width, 1) : 0;
    // Without a pen the filled area is one pixel smaller at the right and bottom.
    const RECT inner = framed ? RECT{r.left + w, r.top + w, r.right - w, r.bottom - w}
                              : RECT{r.left, r.top, r.right - 1, r.bottom - 1};
    if (BrushPaints(brush)) {
        const uint32_t color = ResolveColor(*d, brush->color);
        // Limiting the rows to the clip box keeps huge rectangles cheap; BrushSpan does the same
        // for columns.
        const int32_t y0 = std::max(inner.top, d->clipBox.top);
        const int32_t y1 = std::min(inner.bottom, d->clipBox.bottom);
        for (int32_t y = y0; y < y1; ++y) BrushSpan(*d, color, y, inner.left, inner.right);
    }
    if (framed) {
        const uint32_t color = ResolveColor(*d, pen->color);
        const int32_t y0 = std::max(r.top, d->clipBox.top);
        const int32_t y1 = std::min(r.bottom, d->clipBox.bottom);
        for (int32_t y = y0; y < y1; ++y) {
            // Rows above or below the inner area are all frame, as is every row when the pen is so
            // wide that no inner columns remain. Width 3 on a rectangle 5 wide gives inner 3..2,
            // so each row is filled whole.
            if (y < inner.top || y >= inner.bottom || inner.left >= inner.right) {
                BrushSpan(*d, color, y, r.left, r.right);
            } else {
                // Left and right frame pieces only. Fill and frame never overlap, so each pixel is
                // combined once, which matters for operations such as exclusive or.
                BrushSpan(*d, color, y, r.left, std::min(inner.left, r.right));
                BrushSpan(*d, color, y, std::max(inner.right, r.left), r.right);
            }
        }
    }
    return TRUE;
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
    DcData* d = LookupDc(dc);
    if (d == nullptr) return FALSE;
    const RECT r = Normalised(*d, left, top, right, bottom);
    const GdiObject* pen = LookupObject(d->pen, GdiKind::Pen);
    const GdiObject* brush = LookupObject(d->brush, GdiKind::Brush);
    const bool framed = pen != nullptr && pen->style != PS_NULL;
    const int32_t w = framed ? std::max(pen->width, 1) : 0;
    // Computed in double because the sum of two clamped coordinates can exceed 32 bits.
    const double cx = (static_cast<double>(r.left) + r.right) / 2.0;
    const double cy = (static_cast<double>(r.top) + r.bottom) / 2.0;
    const double rx = (static_cast<double>(r.right) - r.left) / 2.0;
    const double ry = (static_cast<double>(r.bottom) - r.top) / 2.0;
    const uint32_t penColor = framed ? ResolveColor(*d, pen->color) : 0;
    const bool fill = BrushPaints(brush);
    const uint32_t brushColor = fill ? ResolveColor(*d, brush->color) : 0;
    const int32_t y0 = std::max(r.top, d->clipBox.top), y1 = std::min(r.bottom, d->clipBox.bottom);
    const int32_t x0 = std::max(r.left, d->clipBox.left), x1 = std::min(r.right, d->clipBox.right);
    for (int32_t y = y0; y < y1; ++y) {
        for (int32_t x = x0; x < x1; ++x) {
            // Visits only the clipped part of the box, while the test still uses the full ellipse,
            // so clipping does not alter the shape.
            if (!InEllipse(cx, cy, rx, ry, x, y)) continue;
            // On the outline when a point within the pen width lies outside.
            bool edge = false;
            // Looks w pixels away in the four axis directions. In a 4 by 4 box with width 1, pixel
            // (1,0) has an outside neighbour at (1,-1) and takes the pen, while (1,1) has all four
            // inside and takes the brush.
            if (framed) {
                edge = !InEllipse(cx, cy, rx, ry, x - w, y) ||
                       !InEllipse(cx, cy, rx, ry, x + w, y) ||
                       !InEllipse(cx, cy, rx, ry, x, y - w) || !InEllipse(cx, cy, rx, ry, x, y + w);
            }
            if (edge) {
                PutPenPixel(*d, x, y, penColor);
            } else if (fill) {
                PutPenPixel(*d, x, y, brushColor);
            }
        }
    }
    return TRUE;
}

// Paints with the brush passed in, not the selected one, and PATCOPY makes it independent of rop2.
// A bad context, rectangle or brush returns 0; a brush that paints nothing returns 1.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    DcData* d = LookupDc(dc);
    const GdiObject* b = LookupObject(brush, GdiKind::Brush);
    if (d == nullptr || rect == nullptr || b == nullptr) return 0;
    if (!BrushPaints(b)) return 1;
    FillSurfaceRect(*d, Normalised(*d, rect->left, rect->top, rect->right, rect->bottom),
                    ResolveColor(*d, b->color), PATCOPY);
    return 1;
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
    DcData* d = LookupDc(dc);
    const GdiObject* b = LookupObject(brush, GdiKind::Brush);
    if (d == nullptr || rect == nullptr || b == nullptr) return 0;
    // Emptiness is checked on the caller's rectangle before its corners are ordered, so a reversed
    // rectangle draws nothing here although FillRect would fill it.
    if (!BrushPaints(b) || IsRectEmpty(rect)) return 1;
    const RECT r = Normalised(*d, rect->left, rect->top, rect->right, rect->bottom);
    const uint32_t c = ResolveColor(*d, b->color);
    // Four strips, one pixel thick, lying inside the rectangle. They share the corner pixels,
    // which does no harm because PATCOPY stores the same colour again.
    FillSurfaceRect(*d, RECT{r.left, r.top, r.right, r.top + 1}, c, PATCOPY);
    FillSurfaceRect(*d, RECT{r.left, r.bottom - 1, r.right, r.bottom}, c, PATCOPY);
    FillSurfaceRect(*d, RECT{r.left, r.top, r.left + 1, r.bottom}, c, PATCOPY);
    FillSurfaceRect(*d, RECT{r.right - 1, r.top, r.right, r.bottom}, c, PATCOPY);
    return 1;
}

BOOL InvertRect(HDC dc, const RECT* rect) {
    DcData* d = LookupDc(dc);
    if (d == nullptr || rect == nullptr) return FALSE;
    // DSTINVERT depends on the destination alone, so the pattern argument of 0 has no effect.
    FillSurfaceRect(*d, Normalised(*d, rect->left, rect->top, rect->right, rect->bottom), 0,
                    DSTINVERT);
    return TRUE;
}

BOOL DrawFocusRect(HDC dc, const RECT* rect) {
    DcData* d = LookupDc(dc);
    if (d == nullptr || rect == nullptr) return FALSE;
    const RECT r = Normalised(*d, rect->left, rect->top, rect->right, rect->bottom);
    if (r.right <= r.left || r.bottom <= r.top) return TRUE;
    // Flips the colour bits directly, bypassing pen and rop2, after checking clip box and region.
    auto invert = [d](int32_t x, int32_t y) {
        if (!SurfacePointVisible(*d, x, y)) return;
        StoreSurfacePixel(d->surface, x, y, ~SurfacePixel(*d->surface, x, y) & 0xFFFFFF);
    };
    // Every other pixel along the border; drawing it twice removes it again.
    for (int32_t x = r.left; x < r.right; x += 2) {
        invert(x, r.top);
        // With a height of one pixel, top and bottom are the same row, and a second inversion
        // would undo the first. The vertical loop guards a width of one in the same way.
        if (r.bottom - 1 > r.top) invert(x, r.bottom - 1);
    }
    // Starts two rows down to carry on the spacing from the top-left corner, and stops before the
    // bottom row, which the horizontal loop has already handled.
    for (int32_t y = r.top + 2; y < r.bottom - 1; y += 2) {
        invert(r.left, y);
        if (r.right - 1 > r.left) invert(r.right - 1, y);
    }
    return TRUE;
}

}  // namespace tessera::plat
