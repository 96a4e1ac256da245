/*
 * Maps mesh grid nodes into a preview control's client area, draws the grid there as cubic curves,
 * and finds the inner node under a client point. MeshViewOfPreview fills the MeshView that drawing
 * and hit testing both take, so it has to succeed first. DrawMeshGrid hands the rows and then the
 * columns to DrawGridLine, which fits slopes at the nodes and passes the pieces on to
 * DrawBezierSegment; BezierSegmentPoints turns a piece into short lines. Nothing is kept between
 * calls, so the caller must pass the same grid and view again to take a drawn grid off.
 */
#include "shell/dialogs/mesh/mesh_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "effects/kernels/splines.h"
#include "filters/editor_blocks.h"
#include "imaging/raster_image.h"
#include "platform/gfx/gdi.h"
#include "platform/ui/window.h"
#include "ui/preview_control.h"

namespace tessera {

using namespace plat;

namespace {

// The inner control points of a curve piece lie on the tangents at its ends, this many times
// the square root of the piece's length away (at most half the length).
constexpr double kTangentFactor = 1.5;
// A node's hit box is 8 pixels wide, starting this far left of and above the node.
constexpr int32_t kHitBox = 8;
// Half of kHitBox: a node at client x 100 is hit from 96 to 103.
constexpr int32_t kHitOffset = 4;
// Coordinates beyond this are brought into 0 .. kFixedLimit before stepping: range * kRescale
// is the factor.
constexpr int32_t kFixedLimit = 1000;
// Example: a range of 2500 gives a factor of 2.5 pixels per stepping unit.
constexpr double kRescale = 1.0 / kFixedLimit;
constexpr int64_t kMicro = 1000000;
constexpr int32_t kNodeRadius = 3;

// Index of a node in the coordinate arrays. Rows are kMeshGridPitch apart whatever the number of
// columns in use, so a smaller grid leaves the end of its rows unused.
int32_t At(int32_t r, int32_t c) {
    return r * kMeshGridPitch + c;
}

// How a segment's coordinates were brought into the stepping range. The defaults (minimum 0,
// factor 1) stand for no change.
struct Rescale {
    int32_t minX = 0, minY = 0;
    double fx = 1.0, fy = 1.0;
    bool on = false;
};

// One maximum beyond kFixedLimit rescales both axes, each with its own factor. Example: x from 500
// to 3000 gives minX 500 and fx 2.5, so 3000 becomes (3000 - 500) / 2.5 = 1000.
Rescale RescaleFor(const int32_t* xs, const int32_t* ys) {
    Rescale s;
    const auto [minX, maxX] = std::minmax_element(xs, xs + 4);
    const auto [minY, maxY] = std::minmax_element(ys, ys + 4);
    if (*maxX <= kFixedLimit && *maxY <= kFixedLimit) return s;
    s.on = true;
    s.minX = *minX;
    s.minY = *minY;
    const double rangeX = static_cast<double>(*maxX) - *minX;
    const double rangeY = static_cast<double>(*maxY) - *minY;
    // A segment with no extent on an axis has range 0; factor 1 avoids the division by zero, and
    // its coordinates become 0 and map back to the minimum.
    s.fx = rangeX != 0.0 ? rangeX * kRescale : 1.0;
    s.fy = rangeY != 0.0 ? rangeY * kRescale : 1.0;
    return s;
}

// One coordinate's forward differences over `steps` equal parameter steps, in millionths.
struct Stepper {
    int64_t position, d1, d2, d3;

    // Writes the Bezier coordinate as a*t^3 + b*t^2 + c*t + p0 and takes its first, second and
    // third differences at t = 0. Example: 0, 10, 20, 30 in 5 steps gives c = 30, b = a = 0 and d1
    // = 6000000, so Next returns 6, 12, 18, 24, 30. steps must not be 0.
    Stepper(int32_t p0, int32_t p1, int32_t p2, int32_t p3, int32_t steps) {
        const double c = 3.0 * (p1 - p0);
        const double b = 3.0 * (p2 - p1) - c;
        const double a = (p3 - p0) - c - b;
        const double h = 1.0 / steps;
        const double h2 = h * h;
        const double h3 = h2 * h;
        position = int64_t{p0} * kMicro;
        d1 = static_cast<int64_t>((a * h3 + b * h2 + c * h) * kMicro);
        d2 = static_cast<int64_t>((6.0 * a * h3 + 2.0 * b * h2) * kMicro);
        d3 = static_cast<int64_t>(6.0 * a * h3 * kMicro);
    }
    int64_t Next() {
        // The order matters: each difference is added in before it is itself advanced to the next
        // step.
        position += d1;
        d1 += d2;
        d2 += d3;
        // Half a pixel is added before the division cuts the fraction: 6500000 becomes 7.
        return (position + kMicro / 2) / kMicro;
    }
};

// Holds v in low .. highExclusive - 1: with 0 and 200, a value of 250 becomes 199. std::clamp
// needs the range to hold at least one pixel.
double Clamp(double v, int32_t low, int32_t highExclusive) {
    return std::clamp(v, static_cast<double>(low), static_cast<double>(highExclusive - 1));
}

double ClientX(float x, const MeshView& view) {
    return static_cast<double>(x) * view.toClientX + view.originX;
}
double ClientY(float y, const MeshView& view) {
    return static_cast<double>(y) * view.toClientY + view.originY;
}

// One grid line (a row when alongRows, else a column) as curve pieces through its nodes:
// u runs along the line, v across it, both in client pixels.
void DrawGridLine(HDC dc, const float* gridX, const float* gridY, int32_t count, int32_t first,
                  int32_t stride, bool alongRows, const MeshView& view) {
    // The arrays have room for kMeshGridPitch nodes; DrawMeshGrid turns larger counts away before
    // it gets here.
    float u[kMeshGridPitch] = {};
    float v[kMeshGridPitch] = {};
    for (int32_t k = 0; k < count; ++k) {
        const int32_t i = first + k * stride;
        const double x = Clamp(ClientX(gridX[i], view), view.picture.left, view.picture.right);
        const double y = Clamp(ClientY(gridY[i], view), view.picture.top, view.picture.bottom);
        // Swapping the axes for columns lets one fit, v as a function of u, serve both directions.
        u[k] = static_cast<float>(alongRows ? x : y);
        v[k] = static_cast<float>(alongRows ? y : x);
    }
    float slopes[kMeshGridPitch] = {};
    bool curved = true;
    // v can be a function of u only while u strictly grows. One pair of nodes crossed, or held at
    // the same picture edge, makes the whole line straight pieces, as does a failed fit or a slope
    // that is not finite.
    for (int32_t k = 0; k + 1 < count; ++k) curved = curved && u[k + 1] > u[k];
    curved = curved && FitSpline(u, v, slopes, count) == 0;
    for (int32_t k = 0; curved && k < count; ++k) curved = std::isfinite(slopes[k]);
    for (int32_t k = 0; k + 1 < count; ++k) {
        const double u0 = u[k], u1 = u[k + 1], v0 = v[k], v1 = v[k + 1];
        const double du = u1 - u0;
        double s0 = 0.0, s1 = 0.0, length = 0.0;
        if (curved) {
            // Example: du = 36 gives min(6 * 1.5, 18) = 9, du = 4 gives min(2 * 1.5, 2) = 2. The
            // cap at half keeps the two inner control points from passing each other.
            length = std::min(std::sqrt(std::fabs(du)) * kTangentFactor, std::fabs(du) / 2);
            s0 = static_cast<double>(slopes[k]);
            s1 = static_cast<double>(slopes[k + 1]);
        } else {
            // Crossed or coinciding nodes: a straight piece.
            length = du / 3;
            // The length keeps the sign of du, so a piece running backwards works too: 60 to 30
            // gives length -10 and control points 60, 50, 40, 30. With du = 0 the inner points
            // fall on the ends.
            s0 = s1 = du != 0.0 ? (v1 - v0) / du : 0.0;
        }
        const double pu[4] = {u0, u0 + length, u1 - length, u1};
        const double pv[4] = {v0, v0 + s0 * length, v1 - s1 * length, v1};
        int32_t px[4], py[4];
        for (int32_t j = 0; j < 4; ++j) {
            const double x = alongRows ? pu[j] : pv[j];
            const double y = alongRows ? pv[j] : pu[j];
            // A steep slope can put an inner control point outside the picture though both nodes
            // are inside. A Bezier curve stays within the hull of its control points, so holding
            // all four holds the curve.
            px[j] = static_cast<int32_t>(Clamp(x, view.picture.left, view.picture.right));
            py[j] = static_cast<int32_t>(Clamp(y, view.picture.top, view.picture.bottom));
        }
        DrawBezierSegment(dc, px[0], py[0], px[1], py[1], px[2], py[2], px[3], py[3]);
    }
}

}  // namespace

// Works out scale and origin from the part of the image shown. Example: an image 400 wide, a grid
// area 800 wide and 200 image pixels shown on 300 client pixels give toClientX = 300 * 400 / (200
// * 800) = 0.75. *view is written only once all checks have passed.
bool MeshViewOfPreview(HWND control, int32_t width, int32_t height, MeshView* view) {
    if (view == nullptr || width <= 0 || height <= 0) return false;
    const RasterImage* image = PreviewGetImage(GetParent(control), GetDlgCtrlID(control));
    PreviewPlacement p{};
    if (image == nullptr || image->width <= 0 || image->height <= 0 ||
        !PreviewGetPlacement(control, &p)) {
        return false;
    }
    const double iw = image->width, ih = image->height;
    view->toClientX = (p.viewW * iw) / (static_cast<double>(p.shownW) * width);
    view->toClientY = (p.viewH * ih) / (static_cast<double>(p.shownH) * height);
    view->toImageX = (static_cast<double>(width) * p.shownW) / (iw * p.viewW);
    view->toImageY = (static_cast<double>(height) * p.shownH) / (ih * p.viewH);
    const double perPixelX = static_cast<double>(p.viewW) / p.shownW;
    const double perPixelY = static_cast<double>(p.viewH) / p.shownH;
    // Where the image's own left edge would lie, often outside the shown part: with originX 10,
    // left 50 and 1.5 client pixels per image pixel it is 10 - 75 = -65.
    view->originX = p.originX - p.left * perPixelX;
    view->originY = p.originY - p.rowTop * perPixelY;
    view->picture = RECT{static_cast<LONG>(std::floor(view->originX)),
                         static_cast<LONG>(std::floor(view->originY)),
                         static_cast<LONG>(std::floor(view->originX + iw * perPixelX)),
                         static_cast<LONG>(std::floor(view->originY + ih * perPixelY))};
    view->visible = RECT{p.originX, p.originY, p.originX + p.viewW, p.originY + p.viewH};
    return true;
}

std::vector<POINT> BezierSegmentPoints(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2,
                                       int32_t y2, int32_t x3, int32_t y3) {
    int32_t xs[4] = {x0, x1, x2, x3};
    int32_t ys[4] = {y0, y1, y2, y3};
    const Rescale s = RescaleFor(xs, ys);
    if (s.on) {
        for (int32_t j = 0; j < 4; ++j) {
            xs[j] = static_cast<int32_t>((static_cast<double>(xs[j]) - s.minX) / s.fx);
            ys[j] = static_cast<int32_t>((static_cast<double>(ys[j]) - s.minY) / s.fy);
        }
    }
    const auto back = [&](int64_t x, int64_t y) {
        if (!s.on) return POINT{static_cast<LONG>(x), static_cast<LONG>(y)};
        // Undoes the rescaling: multiply by the factor, round, then add the minimum.
        return POINT{static_cast<LONG>(std::lround(static_cast<double>(x) * s.fx)) + s.minX,
                     static_cast<LONG>(std::lround(static_cast<double>(y) * s.fy)) + s.minY};
    };
    // The step count comes from the travel between the first three control points, one step per 5
    // pixels and at least 5: a travel of 100 gives 20 steps.
    const int32_t travel = std::abs(xs[0] - xs[1]) + std::abs(xs[1] - xs[2]) +
                           std::abs(ys[0] - ys[1]) + std::abs(ys[1] - ys[2]);
    const int32_t steps = std::max(travel / 5, 5);
    std::vector<POINT> points;
    points.reserve(static_cast<size_t>(steps) + 2);
    points.push_back(back(xs[0], ys[0]));
    Stepper sx(xs[0], xs[1], xs[2], xs[3], steps);
    Stepper sy(ys[0], ys[1], ys[2], ys[3], steps);
    for (int32_t i = 0; i < steps; ++i) {
        const int64_t x = sx.Next();
        const int64_t y = sy.Next();
        points.push_back(back(x, y));
    }
    // The differences were cut to whole millionths, so the last stepped point may miss the end.
    // Adding the exact end makes neighbouring pieces meet.
    points.push_back(POINT{x3, y3});
    return points;
}

void DrawBezierSegment(HDC dc, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2,
                       int32_t y2, int32_t x3, int32_t y3) {
    const std::vector<POINT> points = BezierSegmentPoints(x0, y0, x1, y1, x2, y2, x3, y3);
    MoveToEx(dc, points[0].x, points[0].y, nullptr);
    // LineTo leaves out its end pixel, so the joint of two lines is not inverted twice.
    for (size_t i = 1; i < points.size(); ++i) LineTo(dc, points[i].x, points[i].y);
}

void DrawMeshGrid(HDC dc, const float* gridX, const float* gridY, int32_t columns, int32_t rows,
                  const MeshView& view) {
    // Below 3 there is no inner node to drag; above kMeshGridPitch DrawGridLine's arrays would
    // overflow.
    if (dc == nullptr || columns < 3 || rows < 3 || columns > kMeshGridPitch ||
        rows > kMeshGridPitch) {
        return;
    }
    const int saved = SaveDC(dc);
    // Curves are held inside the whole picture, which may reach past the part shown, hence the
    // clipping.
    IntersectClipRect(dc, view.visible.left, view.visible.top, view.visible.right,
                      view.visible.bottom);
    // R2_NOT inverts what is on the screen and ignores the pen colour, so the same drawing over
    // the same pixels restores them.
    SetROP2(dc, R2_NOT);
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    SelectObject(dc, pen);
    // Without the null brush Ellipse would invert the inside of the circles as well.
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    for (int32_t r = 0; r < rows; ++r)
        DrawGridLine(dc, gridX, gridY, columns, At(r, 0), 1, true, view);
    for (int32_t c = 0; c < columns; ++c)
        DrawGridLine(dc, gridX, gridY, rows, At(0, c), kMeshGridPitch, false, view);
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < columns; ++c) {
            const auto x = static_cast<int32_t>(
                Clamp(ClientX(gridX[At(r, c)], view), view.picture.left, view.picture.right));
            const auto y = static_cast<int32_t>(
                Clamp(ClientY(gridY[At(r, c)], view), view.picture.top, view.picture.bottom));
            // Right and bottom are exclusive, hence the + 1: a node at 50 gets a circle from 47 to
            // 53.
            Ellipse(dc, x - kNodeRadius, y - kNodeRadius, x + kNodeRadius + 1, y + kNodeRadius + 1);
        }
    }
    // Restoring the DC deselects the pen, which must happen before the pen is deleted.
    RestoreDC(dc, saved);
    DeleteObject(pen);
}

// Where boxes overlap, the lower row and then the lower column wins. *row and *column are left as
// they were when nothing is hit.
bool HitMeshPoint(const float* gridX, const float* gridY, int32_t columns, int32_t rows,
                  const MeshView& view, int32_t x, int32_t y, int32_t* row, int32_t* column) {
    for (int32_t r = 1; r + 1 < rows; ++r) {
        for (int32_t c = 1; c + 1 < columns; ++c) {
            // The box corner is cut to a whole pixel: a node at 100.6 gives 96.6, so 96, and the
            // box covers 96 to 103.
            const auto left =
                static_cast<int64_t>(std::trunc(ClientX(gridX[At(r, c)], view) - kHitOffset));
            const auto top =
                static_cast<int64_t>(std::trunc(ClientY(gridY[At(r, c)], view) - kHitOffset));
            if (x >= left && x < left + kHitBox && y >= top && y < top + kHitBox) {
                *row = r;
                *column = c;
                return true;
            }
        }
    }
    return false;
}

}  // namespace tessera
