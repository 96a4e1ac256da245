// The patch outline of the pattern fill dialog. The shape factors follow the kinds' own
// geometry (patternfill/kinds/families_polygon.cpp) so the outline matches the engine's patch.
#include "patternfill/source_outline.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>

#include "patternfill/fixed_point.h"
#include "platform/gfx/gdi.h"

namespace tessera {
using namespace plat;
namespace {

constexpr double kSqrt3 = 1.7320508075688772;

// Rhombus (kind 13), 60 and 120 degree corners: height per width, its inverse, top edge per width.
constexpr double kRhombusHeightPerWidth = 1.0 / kSqrt3;
// The inverse constants serve when the bottom bound cuts the height and the width has to follow
// from it.
constexpr double kRhombusWidthPerHeight = kSqrt3;
// A slanted edge runs W / 3 across and W / sqrt(3) down, which makes its length 2W / 3 as well, so
// the four edges are equal.
constexpr double kRhombusTopPerWidth = 2.0 / 3.0;
// Equilateral triangle (kind 14): height per side and its inverse.
constexpr double kEquilateralHeightPerSide = kSqrt3 / 2.0;
constexpr double kEquilateralSidePerHeight = 2.0 / kSqrt3;
// Kites (kinds 15 and 16): height per width and its inverse.
constexpr double kKiteHeightPerWidth = kSqrt3 / 2.0;
constexpr double kKiteWidthPerHeight = 2.0 / kSqrt3;
// Half-equilateral triangle (kind 17): height per base and its inverse.
constexpr double kHalfTriangleHeightPerBase = kSqrt3;
constexpr double kHalfTriangleBasePerHeight = 1.0 / kSqrt3;

// Blend limits, the same shares of the patch the engine's kinds scale the percentage by.
constexpr double kTriangleBlendShare = 0.25;                     // isosceles triangles
constexpr double kRhombusBlendShare = 0.45;                      // of the rhombus height
constexpr double kKiteHeightPerSpan = kSqrt3 / 2.0 * 3.0 / 4.0;  // kite height per 4/3 width
constexpr double kKiteBandWeight = 1.0;

constexpr double kEpsilon = 1e-6;
constexpr double kFarCoordinate = 1e6;

// Rounds correctly from 0 upward only; the cast drops the fraction toward zero, so -1.2 gives 0.
int32_t RoundHalfUp(double v) {
    return static_cast<int32_t>(v + 0.5);
}
int32_t Truncate(double v) {
    return static_cast<int32_t>(v);
}

// The count includes the closing point that repeats the first: 5 for a quadrilateral, 4 for a
// triangle. The caller's array must have room for it.
void SetPoints(PixelPoint* out, std::initializer_list<PixelPoint> points, int32_t* count) {
    int32_t n = 0;
    for (const PixelPoint& p : points) out[n++] = p;
    *count = n;
}
// Handles are indices into the points. The array needs one place more than the handles for the
// closing -1.
void SetHandles(int32_t* out, std::initializer_list<int32_t> handles) {
    int32_t n = 0;
    for (int32_t h : handles) out[n++] = h;
    out[n] = -1;
}

OutlineBounds BoxOf(const PixelPoint* points, int32_t count) {
    OutlineBounds box;
    PolygonBounds(points, count, &box);
    return box;
}

}  // namespace

// Fits the shape of the kind into a box at (x, y), cut to the bounds, and writes a closed outline
// that runs down the left side first. BlendZoneRegion relies on that direction to grow outward.
// Bad arguments return 0 with the outputs untouched.
int32_t SourceOutline(int32_t kind, int32_t x, int32_t y, int32_t w, int32_t h, int32_t shear,
                      PixelPoint* points, int32_t* handles, int32_t* count,
                      const OutlineBounds& bounds) {
    if (kind < 1 || kind > 17 || points == nullptr || handles == nullptr || count == nullptr)
        return 0;
    // The minimum applies to the requested size, before the cut at the bounds.
    w = std::max(w, kOutlineMinSize);
    h = std::max(h, kOutlineMinSize);
    const int32_t X = std::max(x, bounds.left);
    const int32_t Y = std::max(y, bounds.top);
    // W and H are distances between corner pixels, one less than the box size: x = 10 and w = 100
    // give 99, so the last column is 109. With bounds.right = 60 W is 49 and the corner sits on
    // column 59, the last one inside.
    int32_t W = std::min(x + w, bounds.right) - X - 1;
    const int32_t H = std::min(y + h, bounds.bottom) - Y - 1;
    const int32_t B = bounds.bottom;
    // These shapes take their side from the width alone and ignore H. With Y = 10, W = 99 and B =
    // 80 the side is cut to 69, so the lowest row is 79.
    auto triangleSide = [&] { return Y + W >= B ? B - Y - 1 : W; };
    switch (kind) {
        case 1:
            // shear is the top left x minus the bottom left x. With W = 100 and shear 20 the top
            // edge runs from 20 to 100 and the bottom from 0 to 80; with -20 the two swap. Both
            // edges keep the length W - |shear|, and the shape stays inside the box.
            if (shear > 0) {
                SetPoints(points,
                          {{X + shear, Y},
                           {X, Y + H},
                           {X + W - shear, Y + H},
                           {X + W, Y},
                           {X + shear, Y}},
                          count);
            } else {
                SetPoints(points,
                          {{X, Y}, {X - shear, Y + H}, {X + W, Y + H}, {X + W + shear, Y}, {X, Y}},
                          count);
            }
            // Point 1, at the bottom left, changes lean and height; point 3, at the top right,
            // changes the width. ResizeOutline depends on these two numbers.
            SetHandles(handles, {1, 3});
            break;
        case 2:
        case 9:
        case 10:
        case 11: {
            const int32_t S = triangleSide();
            SetPoints(points, {{X, Y}, {X, Y + S}, {X + S, Y + S}, {X, Y}}, count);
            SetHandles(handles, {2});
            break;
        }
        case 8: {
            const int32_t S = triangleSide();
            SetPoints(points, {{X, Y}, {X, Y + S}, {X + S, Y + S}, {X + S, Y}, {X, Y}}, count);
            SetHandles(handles, {2});
            break;
        }
        case 13: {
            // The height follows from the width: W = 90 gives D = 52 and a top edge of 60. If that
            // passes the bottom, the height is cut and the width is worked out again, which keeps
            // the angles.
            int32_t D = RoundHalfUp(W * kRhombusHeightPerWidth);
            if (Y + D >= B) {
                D = B - Y - 1;
                W = RoundHalfUp(D * kRhombusWidthPerHeight);
            }
            const int32_t F = RoundHalfUp(W * kRhombusTopPerWidth);
            SetPoints(points, {{X, Y}, {X + F / 2, Y + D}, {X + W, Y + D}, {X + F, Y}, {X, Y}},
                      count);
            SetHandles(handles, {3});
            break;
        }
        case 14: {
            // W = 100 gives a height of 86. As with the rhombus, a cut at the bottom shrinks the
            // width too, so the sides stay equal up to rounding.
            int32_t C = Truncate(W * kEquilateralHeightPerSide);
            if (Y + C >= B) {
                C = B - Y - 1;
                W = Truncate(C * kEquilateralSidePerHeight);
            }
            SetPoints(points, {{X, Y}, {X + W / 2, Y + C}, {X + W, Y}, {X, Y}}, count);
            SetHandles(handles, {2});
            break;
        }
        case 15:
        case 16: {
            // W = 90 gives C = 77, the bottom right corner at 60 across and the tip at 90 across
            // and 38 down.
            int32_t C = Truncate(W * kKiteHeightPerWidth);
            if (Y + C >= B) {
                C = B - Y - 1;
                W = Truncate(C * kKiteWidthPerHeight);
            }
            SetPoints(points,
                      {{X, Y}, {X, Y + C}, {X + (4 * W) / 6, Y + C}, {X + W, Y + C / 2}, {X, Y}},
                      count);
            SetHandles(handles, {3});
            break;
        }
        case 17: {
            // The height is larger than the base, 86 for a base of 50, so the bottom bound often
            // decides the size.
            int32_t C = Truncate(W * kHalfTriangleHeightPerBase);
            int32_t base = W;
            if (Y + C >= B) {
                C = B - Y - 1;
                base = Truncate(C * kHalfTriangleBasePerHeight);
            }
            SetPoints(points, {{X, Y}, {X, Y + C}, {X + base, Y + C}, {X, Y}}, count);
            SetHandles(handles, {2});
            break;
        }
        default:  // 3, 4, 5, 6, 7, 12: rectangles
            SetPoints(points, {{X, Y}, {X, Y + H}, {X + W, Y + H}, {X + W, Y}, {X, Y}}, count);
            SetHandles(handles, {2});
            break;
    }
    return 1;
}

// The box is half open: right and bottom lie one past the outermost point. Points from 10 to 109
// give 10 and 110, a width of 100, which is the width SourceOutline needs to produce the same
// points again.
void PolygonBounds(const PixelPoint* points, int32_t count, OutlineBounds* box) {
    if (points == nullptr || box == nullptr) return;
    if (count <= 0) {
        *box = OutlineBounds{};
        return;
    }
    OutlineBounds b{points[0].x, points[0].y, points[0].x, points[0].y};
    for (int32_t i = 1; i < count; ++i) {
        b.left = std::min(b.left, points[i].x);
        b.top = std::min(b.top, points[i].y);
        b.right = std::max(b.right, points[i].x);
        b.bottom = std::max(b.bottom, points[i].y);
    }
    b.right += 1;
    b.bottom += 1;
    *box = b;
}

// Returns the point index of the handle that was hit, else kOutlineInside or kOutlineMiss. Handles
// are tried first, so a corner wins over the inside and can also be caught from just outside the
// shape.
int32_t HitTestOutline(PixelPoint point, const PixelPoint* points, const int32_t* handles,
                       int32_t count) {
    if (points == nullptr || count <= 0) return kOutlineMiss;
    for (int32_t i = 0; handles != nullptr && i < kOutlineMaxHandles && handles[i] >= 0; ++i) {
        // An index beyond the current points is skipped and the search goes on; a negative entry
        // ends it.
        if (handles[i] >= count) continue;
        const PixelPoint h = points[handles[i]];
        // Half open: the square reaches kOutlineHandleReach pixels to the left and above, and one
        // pixel less to the right and below.
        if (point.x >= h.x - kOutlineHandleReach && point.x < h.x + kOutlineHandleReach &&
            point.y >= h.y - kOutlineHandleReach && point.y < h.y + kOutlineHandleReach)
            return handles[i];
    }
    POINT corners[kOutlineMaxPoints];
    const int32_t n = std::min(count, kOutlineMaxPoints);
    for (int32_t i = 0; i < n; ++i) corners[i] = POINT{points[i].x, points[i].y};
    // The region belongs to this function and is deleted before the result is returned.
    HRGN region = CreatePolygonRgn(corners, n, ALTERNATE);
    if (region == nullptr) return kOutlineMiss;
    const bool inside = PtInRegion(region, point.x, point.y) != 0;
    DeleteObject(region);
    return inside ? kOutlineInside : kOutlineMiss;
}

// Shifts the whole outline without changing its shape. delta is cut to the movement the bounds
// allow and written back, so the caller learns how far the outline really went.
void MoveOutline(PixelPoint* delta, PixelPoint* points, int32_t count,
                 const OutlineBounds& bounds) {
    if (delta == nullptr || points == nullptr) return;
    const OutlineBounds box = BoxOf(points, count);
    int32_t dx = delta->x;
    int32_t dy = delta->y;
    // With box.right = 480, bounds.right = 500 and dx = 40, dx becomes 20. One correction is made
    // per axis, so an outline larger than the bounds is fitted to one side only.
    if (box.right + dx > bounds.right)
        dx -= box.right + dx - bounds.right;
    else if (box.left + dx < bounds.left)
        dx += bounds.left - (box.left + dx);
    if (box.top + dy < bounds.top)
        dy += bounds.top - (box.top + dy);
    else if (box.bottom + dy > bounds.bottom)
        dy -= box.bottom + dy - bounds.bottom;
    for (int32_t i = 0; i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    *delta = PixelPoint{dx, dy};
}

// Kind 1 edits its points in place to keep its lean; the other shapes are rebuilt by SourceOutline
// from the resized box. Point 0 stays fixed in the in-place branches, so the closing point remains
// equal to it.
void ResizeOutline(int32_t kind, PixelPoint delta, PixelPoint* points, int32_t* handles,
                   int32_t* count, int32_t handle, const OutlineBounds& bounds, bool ctrl) {
    if (points == nullptr || handles == nullptr || count == nullptr) return;
    const OutlineBounds box = BoxOf(points, *count);
    // The last column and row a point may take (bounds are exclusive).
    const int32_t lastX = bounds.right - 1;
    const int32_t lastY = bounds.bottom - 1;
    if (kind == 1 && handle == 3) {
        const int32_t topLength = std::abs(points[3].x - points[0].x);
        const int32_t offset = std::abs(points[0].x - points[1].x);
        points[2].x += delta.x;
        points[3].x += delta.x;
        // The lean may not exceed the edge length: with offset 40, a top edge of 60 and delta.x =
        // -30, the edge stops at 40 instead of 30.
        if (offset > topLength + delta.x) {
            points[3].x = points[0].x + offset;
            points[2].x = points[1].x + offset;
        }
        // Tested after the lean, so the minimum size has the last word on the length.
        if (topLength + delta.x < kOutlineMinSize) {
            points[3].x = points[0].x + kOutlineMinSize;
            points[2].x = points[1].x + kOutlineMinSize;
        }
        // Points 2 and 3 are pushed back by the same amount, which keeps the top and bottom edges
        // equally long.
        if (points[3].x > lastX) {
            points[2].x -= points[3].x - lastX;
            points[3].x = lastX;
        } else if (points[2].x > lastX) {
            points[3].x -= points[2].x - lastX;
            points[2].x = lastX;
        }
        return;
    }
    // With ctrl held the shear is dropped and the shape becomes a rectangle again. The left side
    // follows the mouse, and since the width shrinks by the same delta.x, the right side stays
    // put.
    if (kind == 1 && handle == 1 && ctrl) {
        SourceOutline(kind, box.left + delta.x, box.top, box.right - box.left - delta.x,
                      box.bottom - box.top + delta.y, 0, points, handles, count, bounds);
        return;
    }
    if (kind == 1 && handle == 1) {
        // Measured before the points move: the bottom edge then slides at constant length, also
        // when it is stopped at a bound.
        const int32_t bottomLength = points[2].x - points[1].x;
        points[1].x += delta.x;
        points[2].x += delta.x;
        points[1].y += delta.y;
        points[2].y += delta.y;
        if (points[1].x < bounds.left) {
            points[1].x = bounds.left;
            points[2].x = bounds.left + bottomLength;
        } else if (points[2].x > lastX) {
            points[2].x = lastX;
            points[1].x = lastX - bottomLength;
        }
        // The minimum height comes first and the last row second, so the bound wins if both cannot
        // be met.
        if (points[1].y < points[0].y + kOutlineMinSize)
            points[1].y = points[2].y = points[0].y + kOutlineMinSize;
        if (points[1].y > lastY) points[1].y = points[2].y = lastY;
        const int32_t lean = points[0].x - points[1].x;
        // Holds the sideways lean to one edge length. With point 0 at 100, point 1 at 20 and a
        // length of 60 the lean is 80, so point 1 goes back to 40 and point 2 to 100.
        if (std::abs(lean) > bottomLength) {
            points[1].x = lean > 0 ? points[0].x - bottomLength : points[0].x + bottomLength;
            points[2].x = points[1].x + bottomLength;
        }
        return;
    }
    // The top left corner stays and the size changes by delta. SourceOutline applies the minimum,
    // the bounds and the proportions again, so a shape sized by its width ignores delta.y.
    SourceOutline(kind, box.left, box.top, box.right - box.left + delta.x,
                  box.bottom - box.top + delta.y, 0, points, handles, count, bounds);
}

// The widest blend, in pixels, that the patch allows; the stored percentage is a share of it. Zero
// means the kind does not blend.
double MaxBlendWidth(int32_t kind, int32_t width, int32_t height, int32_t shear) {
    const double W = width;
    const double H = height;
    double m = 0.0;
    switch (kind) {
        case 1: {
            if (height <= 0) return 0.0;
            // k is the slope of the slanted side and c the cosine of its lean, which turns W / 2
            // into half the distance between the slanted sides. Shear 30 over height 40 gives 0.75
            // and 0.8; for W = 100 that allows 40, but half the height, 20, is smaller and wins.
            const int32_t k = FixedDiv(std::abs(shear) * kFixedOne, height * kFixedOne);
            const double kd = FixedToDouble(k);
            const int32_t c = FixedDiv(kFixedOne, DoubleToFixed(std::sqrt(1.0 + kd * kd)));
            m = std::min(H * 0.5, std::floor(W / 2.0 * FixedToDouble(c)));
            break;
        }
        case 2:
        case 9:
        case 11:
            m = W * kTriangleBlendShare;
            break;
        case 3:
        case 4:
        case 5:
        case 6:
        case 12:
            // Half the shorter side less one pixel: 100 x 60 gives 29.
            m = std::min(W, H) * 0.5 - 1.0;
            break;
        case 8:
            m = W * 0.5 - 1.0;
            break;
        case 13:
            m = std::min(H * kRhombusBlendShare, H * 0.5) - 1.0;
            break;
        case 15:
        case 16: {
            const double u = static_cast<double>((4 * width) / 3);
            const double v = u * kKiteHeightPerSpan;
            if (u + kKiteBandWeight * v <= 0.0) return 0.0;
            // With the weight at 1 this equals u * v / (u + v) - 1. Width 90 gives u = 120 and v
            // about 77.9, so m is about 46.
            m = v - kKiteBandWeight * v * v / (u + kKiteBandWeight * v) - 1.0;
            break;
        }
        default:  // 7, 10, 14, 17 and anything else: no blending
            m = 0.0;
            break;
    }
    return std::fabs(m);
}

int32_t BlendPixelsFromPercent(int32_t kind, int32_t percent, int32_t width, int32_t height,
                               int32_t shear) {
    const double m = MaxBlendWidth(kind, width, height, shear);
    // -1 tells a patch that cannot blend from one whose percentage merely rounds down to 0 pixels.
    if (std::fabs(m) < kEpsilon) return -1;
    // Rounded down so the limit is not exceeded: 50 percent of 29 gives 14.
    return static_cast<int32_t>(std::floor(percent * m / 100.0));
}

// Lowers the blend width to the free space around the box. Returns -1 when nothing had to change,
// else the percentage that goes with the lowered width.
int32_t ShrinkBlendToBounds(int32_t kind, int32_t* pixels, int32_t shear, const OutlineBounds& box,
                            const OutlineBounds& bounds) {
    if (pixels == nullptr) return -1;
    const int32_t r = *pixels;
    int32_t lowered = r;
    if (box.right + r > bounds.right) lowered = std::min(lowered, bounds.right - box.right);
    // Each side is compared with the room left there: box.left = 10 with bounds.left = 0 lowers a
    // width of 15 to 10.
    if (box.left - r < bounds.left) lowered = std::min(lowered, box.left - bounds.left);
    if (box.bottom + r > bounds.bottom) lowered = std::min(lowered, bounds.bottom - box.bottom);
    if (box.top - r < bounds.top) lowered = std::min(lowered, box.top - bounds.top);
    if (lowered == r) return -1;
    // A box that already passes a bound yields a negative room, which counts as no blend.
    lowered = std::max(lowered, 0);
    *pixels = lowered;
    const double m = MaxBlendWidth(kind, box.right - box.left, box.bottom - box.top, shear);
    if (m < kEpsilon) return 0;
    // With a limit of 29, 10 pixels come out as 34 percent.
    return static_cast<int32_t>(std::floor(lowered / m * 100.0));
}

// Points on the line satisfy x * dy - y * dx = c. The products are taken in double because two
// large int32 coordinates could overflow.
OutlineLine LineThroughPoints(PixelPoint a, PixelPoint b) {
    return OutlineLine{b.x - a.x, b.y - a.y,
                       static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y};
}

// c is scaled by the length of (dx, dy), so the line moves by distance pixels at right angles. For
// the line from (0, 0) down to (0, 100), distance -5 makes c = -500, which is the line x = -5.
OutlineLine OffsetLine(OutlineLine line, double distance) {
    const double length =
        std::sqrt(static_cast<double>(line.dx) * line.dx + static_cast<double>(line.dy) * line.dy);
    line.c += distance * length;
    return line;
}

// Solves the two line equations by Cramer's rule. On false *out is left as it was, and
// BlendZoneRegion uses this to keep its fallback corner.
bool IntersectLines(const OutlineLine& a, const OutlineLine& b, PixelPoint* out) {
    const double det = static_cast<double>(a.dx) * b.dy - static_cast<double>(a.dy) * b.dx;
    // The directions are integers, so det is a whole number and this catches exactly the parallel
    // lines.
    if (std::fabs(det) < kEpsilon) return false;
    const double x = (a.dx * b.c - b.dx * a.c) / det;
    const double y = (a.dy * b.c - b.dy * a.c) / det;
    // Nearly parallel lines meet very far away; refusing them also keeps the rounded values within
    // int32.
    if (std::fabs(x) > kFarCoordinate || std::fabs(y) > kFarCoordinate) return false;
    if (out != nullptr)
        *out =
            PixelPoint{static_cast<int32_t>(std::lround(x)), static_cast<int32_t>(std::lround(y))};
    return true;
}

// Builds the outline grown by the blend width as a GDI region. An old region in *region is deleted
// and the new one belongs to the caller. percent is read and may be lowered, while pixels is
// output only.
int32_t BlendZoneRegion(int32_t kind, const PixelPoint* points, int32_t count, plat::HRGN* region,
                        int32_t shear, int32_t* percent, int32_t* pixels,
                        const OutlineBounds& bounds) {
    if (region == nullptr || percent == nullptr || pixels == nullptr) return 0;
    if (*region != nullptr) {
        DeleteObject(*region);
        *region = nullptr;
    }
    if (points == nullptr || count < 3 || count > kOutlineMaxPoints) {
        *pixels = 0;
        return 0;
    }
    const OutlineBounds box = BoxOf(points, count);
    int32_t r =
        BlendPixelsFromPercent(kind, *percent, box.right - box.left, box.bottom - box.top, shear);
    // Covers both the -1 of a kind without blending and a width that rounds to 0.
    if (r < 1) {
        *pixels = 0;
        return 0;
    }
    const int32_t e = ShrinkBlendToBounds(kind, &r, shear, box, bounds);
    // -1 means the width fitted, and the user's percentage is then left exactly as it was.
    if (e >= 0) *percent = e;
    *pixels = r;
    const int32_t edges = count - 1;  // the last point repeats the first
    OutlineLine lines[kOutlineMaxPoints];
    // The outline runs down its left side first, so a negative distance moves the edges outward.
    for (int32_t i = 0; i < edges; ++i)
        lines[i] = OffsetLine(LineThroughPoints(points[i], points[i + 1]), -r);
    POINT grown[kOutlineMaxPoints];
    // Edges i and i + 1 meet at point i + 1, so grown[i] is that corner. The modulo joins the last
    // edge to the first, which gives the corner of point 0.
    for (int32_t i = 0; i < edges; ++i) {
        PixelPoint v = points[i + 1];  // kept where neighbouring edges are parallel
        IntersectLines(lines[i], lines[(i + 1) % edges], &v);
        grown[i] = POINT{v.x, v.y};
    }
    grown[edges] = grown[0];
    HRGN polygon = CreatePolygonRgn(grown, edges + 1, ALTERNATE);
    // Sharp corners shoot out when their edges are moved: at a 45 degree corner the tip lands
    // about 2.4 r beyond the box. Cutting with the box grown by r keeps the zone within the room
    // that ShrinkBlendToBounds checked.
    HRGN grownBox = CreateRectRgn(box.left - r, box.top - r, box.right + r, box.bottom + r);
    // CombineRgn needs an existing region to write into, so an empty one is made first.
    HRGN result = CreateRectRgn(0, 0, 0, 0);
    if (polygon != nullptr && grownBox != nullptr && result != nullptr)
        CombineRgn(result, polygon, grownBox, RGN_AND);
    // The two inputs are released here whether or not the combination ran; only result lives on.
    if (polygon != nullptr) DeleteObject(polygon);
    if (grownBox != nullptr) DeleteObject(grownBox);
    *region = result;
    return result != nullptr ? 1 : 0;
}

}  // namespace tessera
