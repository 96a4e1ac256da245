// Plain one-pixel lines: level, upright, diagonal and sloped segments, polylines, and the
// span painters.
#include "draw/lines.h"

#include <algorithm>
#include <cstdlib>

#include "draw/pixels.h"
#include "draw/segment_paint.h"
#include "draw/slices.h"
#include "draw/smooth_lines.h"
#include "draw/solid_paint.h"
#include "imaging/mapping.h"

namespace tessera {
namespace {

// Draws one-pixel lines by breaking them into horizontal runs and vertical columns of a prepared
// solid paint. DrawLineTo, DrawLine and DrawPolyline take logical points, map them to device
// pixels and use the pen colour; the segment functions beneath them take device pixels and a
// colour or a prepared paint. DrawSegmentWith sends level, upright and diagonal lines to simple
// loops and the rest to SlopedWith. The state's current position is kept in device pixels and
// links one DrawLineTo to the next.
bool Drawable(const PaintState* state, const RasterImage* image) {
    return state != nullptr && image != nullptr && image->pixels != nullptr;
}

// Needs y0 below y1 and a line that is neither upright nor diagonal. Each step k along the shorter
// axis has one run of pixels along the longer one. A skip shortens just the first or last run, and
// any excess over that run's length is dropped.
void SlopedWith(SolidPaint* paint, int64_t x0, int64_t y0, int64_t x1, int64_t y1,
                int64_t skipStart, int64_t skipEnd) {
    const RasterImage* image = paint->image;
    const int64_t adx = x1 > x0 ? x1 - x0 : x0 - x1;
    const int64_t dy = y1 - y0;
    const int64_t s = x1 >= x0 ? 1 : -1;
    const bool yMajor = adx < dy;
    const LineSlices sl = MakeLineSlices(yMajor ? dy : adx, yMajor ? adx : dy);
    int64_t kLo = 0, kHi = sl.minor;
    if (yMajor) {
        // One run per column x0 + s k; only the image's columns are visited.
        const int64_t w = image->width;
        // Solves 0 <= x0 + s * k <= w - 1 for k. With x0 = -3 and s = 1 the walk starts at k = 3.
        if (s > 0) {
            kLo = std::max<int64_t>(kLo, -x0);
            kHi = std::min<int64_t>(kHi, w - 1 - x0);
        } else {
            kLo = std::max<int64_t>(kLo, x0 - (w - 1));
            kHi = std::min<int64_t>(kHi, x0);
        }
    } else {
        kLo = std::max<int64_t>(kLo, -y0);
        kHi = std::min<int64_t>(kHi, static_cast<int64_t>(image->height) - 1 - y0);
    }
    if (kLo > kHi) {
        return;
    }
    // Starting the walker at kLo keeps the runs where the whole line would have them; moving the
    // end point to the image's edge instead could shift the steps.
    SliceWalker walk = StartSlices(sl, kLo);
    for (int64_t k = kLo; k <= kHi; ++k, NextSlice(&walk)) {
        int64_t start = walk.start;
        int64_t length = walk.length;
        if (k == 0) {
            start += skipStart;
            length -= skipStart;
        }
        if (k == sl.minor) {
            length -= skipEnd;
        }
        if (length <= 0) {
            continue;
        }
        if (yMajor) {
            PaintSolidColumn(paint, x0 + s * k, y0 + start, length);
        } else if (s > 0) {
            PaintSolidRun(paint, x0 + start, y0 + k, length);
        } else {
            // The run goes left from x0 - start, but the painter takes its leftmost pixel. With x0
            // = 20, start 3 and length 4 the pixels are 17 down to 14, so it begins at 14.
            PaintSolidRun(paint, x0 - (start + length - 1), y0 + k, length);
        }
    }
}

}  // namespace

// Either output may be null when just the hit test is wanted, and neither is written on a miss.
// Both points are read in full before a and b are written, so these may be the input points
// themselves.
int32_t ClipLine(PixelPoint* a, PixelPoint* b, const PixelPoint* p0, const PixelPoint* p1,
                 const PixelRect* clip) {
    if (p0 == nullptr || p1 == nullptr || clip == nullptr) {
        return 0;
    }
    // Liang-Barsky on the closed rectangle.
    const double x0 = p0->x, y0 = p0->y;
    const double dx = static_cast<double>(p1->x) - x0, dy = static_cast<double>(p1->y) - y0;
    double t0 = 0.0, t1 = 1.0;
    // Each pair p[i], q[i] describes one edge, in the order left, right, bottom, top; the point at
    // t is inside that edge while p * t <= q.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - clip->left, clip->right - x0, y0 - clip->bottom, clip->top - y0};
    for (int i = 0; i < 4; ++i) {
        // The line runs parallel to this edge, so it is wholly inside or wholly outside it, and
        // dividing would fail.
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return 0;
            continue;
        }
        const double t = q[i] / p[i];
        // A negative p enters across the edge and raises t0, a positive one leaves and lowers t1.
        // From (-10, 5) to (10, 5) with left 0 and right 9, t0 is 0.5 and t1 is 0.95, which gives
        // x = 0 and x = 9.
        if (p[i] < 0.0) {
            if (t > t1) return 0;
            t0 = std::max(t0, t);
        } else {
            if (t < t0) return 0;
            t1 = std::min(t1, t);
        }
    }
    if (a != nullptr)
        *a = PixelPoint{static_cast<int32_t>(x0 + t0 * dx), static_cast<int32_t>(y0 + t0 * dy)};
    if (b != nullptr)
        *b = PixelPoint{static_cast<int32_t>(x0 + t1 * dx), static_cast<int32_t>(y0 + t1 * dy)};
    return 1;
}

void LineColorForImage(ColorValue* out, const PaintState*, const RasterImage* image,
                       const ColorValue* colour) {
    if (image->mode == kModeIndexed) {
        ColorValueForTable(out, image->colorTable, colour);
    } else if (ConvertColorForImage(out, image, colour) == 0) {
        *out = *colour;
    }
}

// The ends must fit in 32 bits because of the casts for the clip test. The result is 1 even when
// the line misses the image.
int32_t DrawSegmentWith(SolidPaint* paint, int64_t x0, int64_t y0, int64_t x1, int64_t y1,
                        int64_t skipStart, int64_t skipEnd) {
    const RasterImage* image = paint->image;
    // One pixel wider than the image on each side. The test just rejects lines; the end points
    // stay unclipped so that a sloped line keeps its pixel pattern.
    const PixelRect visible{-1, image->height, image->width, -1};
    const PixelPoint a{static_cast<int32_t>(x0), static_cast<int32_t>(y0)};
    const PixelPoint b{static_cast<int32_t>(x1), static_cast<int32_t>(y1)};
    if (ClipLine(nullptr, nullptr, &a, &b, &visible) == 0) {
        return 1;
    }
    // The code below counts on y rising. The skips belong to their ends and must be swapped with
    // them.
    if (y0 > y1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
        std::swap(skipStart, skipEnd);
    }
    const int64_t dx = x1 - x0, dy = y1 - y0;
    if (dy == 0) {
        // From x 10 to 4 with skipEnd 1 the run is 5 to 10. A single point with one skip gives an
        // empty run and paints nothing.
        const int64_t from = x0 < x1 ? x0 + skipStart : x1 + skipEnd;
        const int64_t to = x0 < x1 ? x1 - skipEnd : x0 - skipStart;
        if (to >= from) {
            PaintSolidRun(paint, from, y0, to - from + 1);
        }
        return 1;
    }
    if (dx == 0) {
        PaintSolidColumn(paint, x0, y0 + skipStart, y1 - skipEnd - y0 - skipStart + 1);
        return 1;
    }
    if (std::llabs(dx) == dy) {
        // Pixels outside the image are passed over; the visible part is painted.
        const int64_t s = dx > 0 ? 1 : -1;
        // Pixel i sits at (x0 + s * i, y0 + i). The bounds on i combine the skips with the image's
        // rows and then its columns.
        int64_t lo = std::max<int64_t>(skipStart, -y0);
        int64_t hi = std::min<int64_t>(dy - skipEnd, static_cast<int64_t>(image->height) - 1 - y0);
        const int64_t xa = s > 0 ? -x0 : x0 - (static_cast<int64_t>(image->width) - 1);
        const int64_t xb = s > 0 ? static_cast<int64_t>(image->width) - 1 - x0 : x0;
        lo = std::max(lo, xa);
        hi = std::min(hi, xb);
        for (int64_t i = lo; i <= hi; ++i) {
            PaintSolidRun(paint, x0 + s * i, y0 + i, 1);
        }
        return 1;
    }
    SlopedWith(paint, x0, y0, x1, y1, skipStart, skipEnd);
    return 1;
}

// Both ends are device pixels. A paint that would change nothing still counts as success; 0 is
// kept for missing arguments.
int32_t DrawLineSegment(PaintState* state, RasterImage* image, const PixelPoint* p0,
                        const PixelPoint* p1, int32_t skipStart, int32_t skipEnd,
                        const ColorValue* colour) {
    if (!Drawable(state, image) || p0 == nullptr || p1 == nullptr || colour == nullptr) {
        return 0;
    }
    SolidPaint paint;
    if (!PrepareSolidPaintFromState(&paint, state, image, colour)) {
        return 1;
    }
    return DrawSegmentWith(&paint, p0->x, p0->y, p1->x, p1->y, skipStart, skipEnd);
}

// Sorts the ends itself and goes to SlopedWith without the clip test. Level, upright and diagonal
// lines are handed to DrawSegmentWith, since SlopedWith does not handle them.
int32_t DrawSlopedSegment(PaintState* state, RasterImage* image, const PixelPoint* p0,
                          const PixelPoint* p1, int32_t skipStart, int32_t skipEnd,
                          const ColorValue* colour) {
    if (!Drawable(state, image) || p0 == nullptr || p1 == nullptr || colour == nullptr) {
        return 0;
    }
    SolidPaint paint;
    if (!PrepareSolidPaintFromState(&paint, state, image, colour)) {
        return 1;
    }
    int64_t x0 = p0->x, y0 = p0->y, x1 = p1->x, y1 = p1->y;
    int64_t s0 = skipStart, s1 = skipEnd;
    if (y0 > y1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
        std::swap(s0, s1);
    }
    const int64_t adx = std::llabs(x1 - x0);
    if (y1 == y0 || x1 == x0 || adx == y1 - y0) {
        return DrawSegmentWith(&paint, x0, y0, x1, y1, s0, s1);
    }
    SlopedWith(&paint, x0, y0, x1, y1, s0, s1);
    return 1;
}

// Prepares the paint on each call, so code that fills many spans in one colour does less work by
// preparing it once and calling PaintSolidRun. The result is 1 even if nothing was painted.
int32_t FillSpanSolid(PaintState* state, RasterImage* image, int32_t y, int32_t x, int32_t length,
                      const ColorValue* colour) {
    if (image == nullptr || colour == nullptr) {
        return 0;
    }
    SolidPaint paint;
    if (PrepareSolidPaintFromState(&paint, state, image, colour)) {
        PaintSolidRun(&paint, x, y, length);
    }
    return 1;
}

int32_t FillColumnSolid(PaintState* state, RasterImage* image, int32_t x, int32_t y, int32_t length,
                        const ColorValue* colour) {
    if (image == nullptr || colour == nullptr) {
        return 0;
    }
    SolidPaint paint;
    if (PrepareSolidPaintFromState(&paint, state, image, colour)) {
        PaintSolidColumn(&paint, x, y, length);
    }
    return 1;
}

int32_t DrawLineTo(PaintState* state, RasterImage* image, const PixelPoint* to) {
    if (!Drawable(state, image) || to == nullptr) {
        return 0;
    }
    PixelPoint end{};
    LogicalToDevice(&end, state, to);
    ColorValue colour{};
    LineColorForImage(&colour, state, image, &state->penColor);
    // The start is already in device pixels and is passed unmapped, while the new end was mapped
    // above.
    const int32_t result =
        state->antiAlias == 1
            ? DrawSmoothSegment(state, image, &state->currentPosition, &end, 0, 0, &colour)
            : DrawLineSegment(state, image, &state->currentPosition, &end, 0, 0, &colour);
    // The move comes after drawing because the segment starts from the old position. On failure
    // the position stays put, so a repeated call starts from the same place.
    if (result != 0) {
        MoveToPoint(state, to);
    }
    return result;
}

// If the drawing fails after the move, the current position is left at from.
int32_t DrawLine(PaintState* state, RasterImage* image, const PixelPoint* from,
                 const PixelPoint* to) {
    if (MoveToPoint(state, from) == 0) {
        return 0;
    }
    return DrawLineTo(state, image, to);
}

int32_t DrawPolyline(PaintState* state, RasterImage* image, const PixelPoint* points,
                     int32_t count) {
    if (!Drawable(state, image) || points == nullptr || count <= 1) {
        return 0;
    }
    MoveToPoint(state, &points[0]);
    ColorValue colour{};
    LineColorForImage(&colour, state, image, &state->penColor);
    SolidPaint paint;
    // One paint serves all segments. When it would change nothing the loop still runs, paints
    // nothing and returns 1.
    const bool paints = PrepareSolidPaintFromState(&paint, state, image, &colour);
    PixelPoint previous = state->currentPosition;
    int32_t result = 1;
    for (int32_t i = 1; i < count; ++i) {
        PixelPoint next{};
        LogicalToDevice(&next, state, &points[i]);
        // Each segment leaves out its last pixel, because the next one starts there and a blending
        // operation would otherwise paint the joint twice. The points (0, 0), (5, 0), (5, 5) give
        // x 0 to 4 on row 0, then y 0 to 4 in column 5, and the final point stays unpainted.
        if (paints) {
            result =
                state->antiAlias == 1
                    ? DrawSmoothSegmentWith(&paint, previous.x, previous.y, next.x, next.y, 0, 1)
                    : DrawSegmentWith(&paint, previous.x, previous.y, next.x, next.y, 0, 1);
        }
        if (result == 0) {
            break;
        }
        // The next start is kept in this local, so the state's current position remains at the
        // first point after the call.
        previous = next;
    }
    return result;
}

}  // namespace tessera
