// The filtered line: a midpoint stepping along the major axis whose error term gives each
// pixel's distance from the centre line; the pixel and its two neighbours across the line are
// painted with the profile's coverage at their distances. The stepping has a closed form (the
// minor offset after i steps is floor((2 minor i + major) / (2 major))), so only the visible
// steps are taken, however far the ends lie.
#include "draw/smooth_lines.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "draw/lines.h"
#include "draw/segment_paint.h"
#include "draw/slices.h"
#include "platform/memory.h"

namespace tessera {
namespace {

// The filter: a disc of one pixel radius (256 units) with a Gaussian weight. The profile's byte
// scale is 255.
constexpr double kRadius = 256.0;
constexpr double kPi = 3.14159265358979323846;
// The weight is exp(-d * d / 4096): 1 at the edge, about 0.37 at 64 units (a quarter pixel) and
// about 0.02 at 128.
constexpr double kGaussFactor = -1.0 / 4096.0;
constexpr double kProfileScale = 255.0;

// Division in C++ rounds toward zero, so an inexact quotient of operands with different signs is
// lowered by one: -7 / 2 gives -4 instead of -3.
int64_t FloorDiv(WideInt a, WideInt b) {
    WideInt q = a / b;
    if ((a % b) != 0 && ((a < 0) != (b < 0))) --q;
    return static_cast<int64_t>(q);
}

// The index is a distance in 1/256 pixel. Distances past the end of the profile paint nothing, so
// callers need not test them.
void Cover(SolidPaint* paint, const uint8_t* profile, int64_t x, int64_t y, int64_t index) {
    if (index < 0 || index >= kLineProfileEntries || profile[index] == 0) {
        return;
    }
    PaintCoveredRun(paint, x, y, 1, &profile[index]);
}

// Needs y1 > y0 and x1 != x0, which DrawSmoothSegmentWith ensures. That keeps the length and the
// major extent above 0, so the divisions are defined.
void Filtered(SolidPaint* paint, const uint8_t* profile, int64_t x0, int64_t y0, int64_t x1,
              int64_t y1, int64_t skipStart, int64_t skipEnd) {
    const RasterImage* image = paint->image;
    const int64_t dxa = std::llabs(x1 - x0), dy = y1 - y0, s = x1 >= x0 ? 1 : -1;
    // This is 1 / (2 L) for a line of length L, and it turns the doubled error term into a
    // distance at right angles to the line. For 4 across and 3 up, L is 5 and invD is 0.1.
    const double invD = 1.0 / (2.0 * std::sqrt(static_cast<double>(dxa) * static_cast<double>(dxa) +
                                               static_cast<double>(dy) * static_cast<double>(dy)));
    const bool xMajor = dxa >= dy;
    const int64_t major = xMajor ? dxa : dy, minor = xMajor ? dy : dxa;
    // How much that distance changes when moving one pixel across the line: 0.8 for the 4 by 3
    // line.
    const double edge = 2.0 * static_cast<double>(major) * invD;
    int64_t lo = skipStart, hi = major - skipEnd;
    // Steps whose pixels (or neighbours) can lie in the image.
    if (xMajor) {
        const int64_t w = image->width;
        // Solves x0 + s * i for columns -1 to the width, one beyond the image on both sides. With
        // x0 = -1000, a width of 100 and s = 1, steps 999 to 1100 remain. Rows are not limited
        // here; PaintCoveredRun drops those outside.
        lo = std::max(lo, s > 0 ? -1 - x0 : x0 - w);
        hi = std::min(hi, s > 0 ? w - x0 : x0 + 1);
    } else {
        const int64_t h = image->height;
        lo = std::max(lo, -1 - y0);
        hi = std::min(hi, h - y0);
    }
    for (int64_t i = lo; i <= hi; ++i) {
        // The product is formed in 128 bits because twice the product of two 32-bit extents can
        // exceed 64.
        const int64_t m =
            FloorDiv(static_cast<WideInt>(2) * minor * i + major, static_cast<WideInt>(2) * major);
        // The difference is taken in exact integers before the conversion, so long lines lose no
        // precision. On the 4 by 3 line, step 1 has m = 1 and a difference of 3 - 4 = -1, so dist
        // is -0.2 and the neighbours lie at 1.0 and 0.6.
        const double twoV = 2.0 * (static_cast<double>(static_cast<WideInt>(minor) * i -
                                                       static_cast<WideInt>(major) * m));
        const double dist = twoV * invD;
        const auto centre = static_cast<int64_t>(std::fabs(std::trunc(dist * 256.0)));
        // A positive dist means the true line lies beyond the chosen pixel in the stepping
        // direction of the minor axis, so the neighbour on that side is nearer and gets edge -
        // dist.
        const auto a = static_cast<int64_t>(std::trunc((edge - dist) * 256.0));
        const auto b = static_cast<int64_t>(std::trunc((edge + dist) * 256.0));
        if (xMajor) {
            const int64_t x = x0 + s * i, y = y0 + m;
            Cover(paint, profile, x, y, centre);
            Cover(paint, profile, x, y + 1, a);
            Cover(paint, profile, x, y - 1, b);
        } else {
            const int64_t x = x0 + s * m, y = y0 + i;
            Cover(paint, profile, x, y, centre);
            Cover(paint, profile, x + s, y, a);
            Cover(paint, profile, x - s, y, b);
        }
    }
}

}  // namespace

double FilterEdgeShare(int32_t t) {
    if (t < 0 || t >= 256) {
        return 0.0;
    }
    const double d = t;
    // The fraction of the disc's area cut off by a chord at distance d: one half at 0 and about
    // 0.196 at 128, before the Gaussian weight.
    const double area = std::acos(d / kRadius) / kPi -
                        d * std::sqrt(kRadius * kRadius - d * d) / (kPi * kRadius * kRadius);
    const double share = area * std::exp(kGaussFactor * d * d);
    return share < 0.0 ? 0.0 : share;
}

int32_t BuildLineProfile(uint8_t* table, int32_t width) {
    if (table == nullptr || width != 1) {
        return 0;
    }
    const int32_t half = 128;
    int32_t first = 0;
    for (int32_t i = 0; i < kLineProfileEntries; ++i) {
        // Inside the line the shares beyond both edges, 128 units from the centre, are taken off.
        // Outside, only the share past the nearer edge remains, and it reaches 0 at 128 + 256 =
        // 384, the table's length.
        const double cov = i < half ? 1.0 - FilterEdgeShare(half + i) - FilterEdgeShare(half - i)
                                    : FilterEdgeShare(i - half);
        if (cov < 0.0 || cov > 1.0) {
            return 0;
        }
        if (i == 0) {
            // Coverage on the centre line is about 0.993, giving 253. Later entries are raised by
            // the missing 2, so entry 128, with coverage 0.5, becomes 129 instead of 127.
            first = static_cast<int32_t>(kProfileScale * cov);
            table[0] = static_cast<uint8_t>(first);
        } else {
            table[i] = static_cast<uint8_t>(
                static_cast<int32_t>(kProfileScale * cov + kProfileScale - first) & 0xFF);
        }
    }
    table[0] = 255;
    return 1;
}

int32_t DrawSmoothSegmentWith(SolidPaint* paint, int64_t x0, int64_t y0, int64_t x1, int64_t y1,
                              int64_t skipStart, int64_t skipEnd) {
    const RasterImage* image = paint->image;
    // One pixel wider than the image on all sides, so a line just outside still shades the border
    // pixels with its neighbours. The ends must fit 32 bits for this test.
    const PixelRect visible{-1, image->height, image->width, -1};
    const PixelPoint a{static_cast<int32_t>(x0), static_cast<int32_t>(y0)};
    const PixelPoint b{static_cast<int32_t>(x1), static_cast<int32_t>(y1)};
    if (ClipLine(nullptr, nullptr, &a, &b, &visible) == 0) {
        return 1;
    }
    // Later code assumes y rises. The skips belong to the ends, so they change places too.
    if (y0 > y1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
        std::swap(skipStart, skipEnd);
    }
    if (y0 == y1 || x0 == x1) {
        return DrawSegmentWith(paint, x0, y0, x1, y1, skipStart, skipEnd);
    }
    auto* profile = static_cast<uint8_t*>(MemAlloc(kLineProfileEntries));
    if (profile == nullptr) {
        return 0;
    }
    if (BuildLineProfile(profile, 1) == 0) {
        MemFree(profile);
        return 0;
    }
    const int64_t adx = std::llabs(x1 - x0), s = x1 > x0 ? 1 : -1;
    if (adx == y1 - y0) {
        // On an exact diagonal the neighbours lie 1 / sqrt(2) pixel from the line, and 256 / 1.414
        // is 181.
        const uint8_t centre = profile[0], side = profile[181];
        const int64_t last = adx - skipEnd;
        const int64_t lo = std::max(skipStart, -2 - y0);
        const int64_t hi = std::min(last, static_cast<int64_t>(image->height) + 1 - y0);
        for (int64_t i = lo; i <= hi; ++i) {
            const int64_t x = x0 + s * i, y = y0 + i;
            PaintCoveredRun(paint, x, y, 1, &centre);
            // The side pixels fill the two corners between this step and the next, so the last
            // step has none. For (0,0) to (3,3) with skipEnd 1, steps 0 to 2 get a centre and
            // steps 0 and 1 get sides.
            if (i != last) {
                PaintCoveredRun(paint, x + s, y, 1, &side);
                PaintCoveredRun(paint, x, y + 1, 1, &side);
            }
        }
    } else {
        Filtered(paint, profile, x0, y0, x1, y1, skipStart, skipEnd);
    }
    MemFree(profile);
    return 1;
}

int32_t DrawSmoothSegment(PaintState* state, RasterImage* image, const PixelPoint* p0,
                          const PixelPoint* p1, int32_t skipStart, int32_t skipEnd,
                          const ColorValue* colour) {
    if (state == nullptr || image == nullptr || image->pixels == nullptr || p0 == nullptr ||
        p1 == nullptr || colour == nullptr) {
        return 0;
    }
    SolidPaint paint;
    // A paint that cannot be prepared counts as done, so 0 is left for null arguments and a
    // missing profile.
    if (!PrepareSolidPaintFromState(&paint, state, image, colour)) {
        return 1;
    }
    return DrawSmoothSegmentWith(&paint, p0->x, p0->y, p1->x, p1->y, skipStart, skipEnd);
}

}  // namespace tessera
