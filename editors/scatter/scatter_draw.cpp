/*
 * Draws one copy of a grey shape into image rows, one row at a time. SetUpItemQuad turns the
 * copy's centre, size and angle into four corners, two edge walkers and a fixed-point position in
 * the shape. StepItemQuad then moves both walkers over one row, hands the clipped span to
 * PaintItemSpan and goes on to the next, so rows must be taken in order from the top corner down.
 * SetShapeConstants has to run first, because corners and sampling limits read its results. The
 * rest converts between host pixels, blue-green-red bytes and hue, saturation and value.
 */
#include "editors/scatter/scatter_draw.h"

#include <algorithm>
#include <cmath>

#include "imaging/color_value.h"

namespace tessera {
namespace {

constexpr double kFullTurn = 6.283185307179586;
constexpr float kFlatEdge = 1e-4f;

// Rounds down rather than toward zero, so a corner at y = -0.5 belongs to row -1; a plain cast
// would put it on row 0.
int32_t RowOf(double y) {
    return static_cast<int32_t>(std::floor(y));
}
// Corners are numbered clockwise on screen, so from the top corner the next one lies down the
// right side and the previous one down the left.
int32_t NextCorner(int32_t k) {
    return (k + 1) & 3;
}
int32_t PreviousCorner(int32_t k) {
    return (k + 3) & 3;
}

int32_t BytesPerPixel(int32_t pixelFormat) {
    return pixelFormat == kScatterGrey ? 1 : (pixelFormat == kScatterQuad ? 4 : 3);
}

// The copy's colour as light amounts in the order of the host's channels: the grey, or
// blue, green, red, or for inverted four-channel pixels red, green, blue and no black.
int32_t LightTarget(const ScatterItem& item, int32_t pixelFormat, int32_t target[4]) {
    switch (pixelFormat) {
        case kScatterGrey:
            target[0] = GrayFromBgr(item.blue, item.green, item.red);
            return 1;
        case kScatterQuad:
            target[0] = item.red;
            target[1] = item.green;
            target[2] = item.blue;
            target[3] = 255;
            return 4;
        default:
            target[0] = item.blue;
            target[1] = item.green;
            target[2] = item.red;
            return 3;
    }
}

uint8_t Clamp255(double v) {
    // Written as a negated test so that NaN also gives 0. Values in between are cut, not rounded:
    // 0.5 becomes 127.
    if (!(v > 0.0)) return 0;
    if (v >= 1.0) return 255;
    return static_cast<uint8_t>(v * 255.0);
}

// Left edge walk of one row: the walker moves over every corner on row r, the span limit
// takes the outline's leftmost x within the row. Right is the same in the other direction.
void WalkEdge(ItemQuad* q, int32_t r, bool leftSide) {
    uint8_t& walker = leftSide ? q->leftCorner : q->rightCorner;
    float& x = leftSide ? q->leftX : q->rightX;
    float& prevX = leftSide ? q->leftPrevX : q->rightPrevX;
    float& slope = leftSide ? q->leftSlope : q->rightSlope;
    const auto step = [leftSide](int32_t k) {
        return leftSide ? PreviousCorner(k) : NextCorner(k);
    };
    const auto wider = [leftSide](float a, float b) {
        return leftSide ? std::min(a, b) : std::max(a, b);
    };

    // The walker names the next corner this side has to reach. On a row without it, x holds the
    // edge at the row's upper boundary and one slope step takes it to the lower one, so prevX and
    // x bracket the edge within the row.
    int32_t k = walker;
    if (RowOf(q->cornerY[k]) != r) {
        prevX = x;
        x += slope;
        return;
    }
    float limit = wider(x, q->cornerX[k]);
    while (k != q->bottomCorner && RowOf(q->cornerY[step(k)]) == RowOf(q->cornerY[k])) {
        k = step(k);
        limit = wider(limit, q->cornerX[k]);
    }
    // Both sides stop at the bottom corner; moving the walker on would climb the opposite side.
    if (k == q->bottomCorner) {
        prevX = limit;
        x = q->cornerX[k];
        slope = 0.0f;
        walker = static_cast<uint8_t>(k);
        return;
    }
    const int32_t n = step(k);
    const float dy = q->cornerY[n] - q->cornerY[k];
    // A corner at (10, 4.25) followed by (16, 7.25) has slope 2 and 0.75 of row 4 left, so x
    // becomes 11.5 at the boundary and 13.5 one row later. Two corners less than kFlatEdge apart
    // across a boundary would give a huge slope, so the edge stays upright until the next row
    // picks up the second corner.
    if (std::fabs(dy) > kFlatEdge) {
        slope = (q->cornerX[n] - q->cornerX[k]) / dy;
        const float toBoundary = static_cast<float>(RowOf(q->cornerY[k]) + 1) - q->cornerY[k];
        x = q->cornerX[k] + toBoundary * slope;
    } else {
        slope = 0.0f;
        x = q->cornerX[k];
    }
    prevX = limit;
    walker = static_cast<uint8_t>(n);
}

}  // namespace

void SetShapeConstants(ScatterDrawing* drawing) {
    const ShapeBitmap* shape = drawing->shape;
    const int32_t w = shape != nullptr && shape->pixels != nullptr ? shape->width : 0;
    const int32_t h = shape != nullptr && shape->pixels != nullptr ? shape->height : 0;
    drawing->halfWidth = w * 0.5;
    drawing->halfHeight = h * 0.5;
    drawing->uLimit = static_cast<int64_t>(w) << 16;
    drawing->vLimit = static_cast<int64_t>(h) << 16;
}

void ItemCorners(const ScatterItem& item, const ScatterDrawing& drawing, double cornerX[4],
                 double cornerY[4]) {
    // A 40 by 20 shape with size 51 has scale 0.2; unturned at (100, 50) its corners are (96, 48),
    // (104, 48), (104, 52) and (96, 52). WalkEdge relies on this corner order.
    const double s = item.size / 255.0;
    const double a = item.angle / 255.0 * kFullTurn;
    const double c = std::cos(a);
    const double n = std::sin(a);
    const double w = drawing.halfWidth * 2.0;
    const double h = drawing.halfHeight * 2.0;
    const double u[4] = {0.0, w, w, 0.0};
    const double v[4] = {0.0, 0.0, h, h};
    for (int32_t k = 0; k < 4; ++k) {
        const double du = u[k] - drawing.halfWidth;
        const double dv = v[k] - drawing.halfHeight;
        cornerX[k] = du * c * s - dv * n * s + item.x;
        cornerY[k] = du * n * s + dv * c * s + item.y;
    }
}

int32_t ItemBounds(ScatterItem* item, const ScatterDrawing& drawing, int32_t width,
                   int32_t height) {
    double cx[4];
    double cy[4];
    ItemCorners(*item, drawing, cx, cy);
    const double minX = std::min({cx[0], cx[1], cx[2], cx[3]});
    const double maxX = std::max({cx[0], cx[1], cx[2], cx[3]});
    const double minY = std::min({cy[0], cy[1], cy[2], cy[3]});
    const double maxY = std::max({cy[0], cy[1], cy[2], cy[3]});
    item->left = static_cast<int16_t>(std::clamp(std::floor(minX), -32768.0, 32767.0));
    item->top = static_cast<int16_t>(std::clamp(std::floor(minY), -32768.0, 32767.0));
    // Touching counts as inside: with width 100 a copy starting at x = 100 is kept, and the
    // clipping in StepItemQuad leaves it nothing to paint.
    if (width < minX || 0 > maxX || 0 > maxY || height < minY) return 0;
    return 1;
}

void SetUpItemQuad(ItemQuad* quad, const ScatterItem& item, const ScatterDrawing& drawing) {
    double cx[4];
    double cy[4];
    ItemCorners(item, drawing, cx, cy);
    int32_t bottom = 0;
    int32_t top = 0;
    for (int32_t k = 0; k < 4; ++k) {
        quad->cornerX[k] = static_cast<float>(cx[k]);
        quad->cornerY[k] = static_cast<float>(cy[k]);
        // Strict comparisons keep the lowest index on a tie, so an unturned copy gets corner 0 as
        // top and corner 2 as bottom. Both walkers start at the top, and a second corner on that
        // row is passed in the first step.
        if (cy[k] > cy[bottom]) bottom = k;
        if (cy[k] < cy[top]) top = k;
    }
    quad->bottomCorner = static_cast<uint8_t>(bottom);
    quad->leftCorner = static_cast<uint8_t>(top);
    quad->rightCorner = static_cast<uint8_t>(top);
    quad->leftX = quad->leftPrevX = quad->cornerX[top];
    quad->rightX = quad->rightPrevX = quad->cornerX[top];
    quad->leftSlope = quad->rightSlope = 0.0f;
    quad->row = RowOf(cy[top]);
    quad->lastRow = RowOf(std::min(cy[bottom], static_cast<double>(drawing.imageHeight - 1)));

    // The inverse of the placing: the shape point under image point (X, y) is
    // (((X - X0) c + (y - Y0) n) / s + hw, ((y - Y0) c - (X - X0) n) / s + hh). Pixels are
    // sampled at their centres, so a copy at scale 1 shows every shape pixel once.
    const double s = item.size / 255.0;
    // At size 0 all four corners coincide and the inverse would divide by zero, so every step is
    // 0.
    if (s == 0.0) {
        quad->rowU = quad->rowV = 0;
        quad->uPerColumn = quad->uPerRow = quad->vPerColumn = quad->vPerRow = 0;
        return;
    }
    const double a = item.angle / 255.0 * kFullTurn;
    const double c = std::cos(a);
    const double n = std::sin(a);
    const double dx = 0.5 - item.x;
    const double dy = quad->row + 0.5 - item.y;
    constexpr double kOne = 65536.0;
    // Unturned at full size with halfWidth 20 and x = 100, rowU is -79.5 shape pixels; at column
    // 80 the sum is 0.5, the centre of the first shape column. Column 0 is the reference even when
    // it lies outside the copy, so negative starts are normal.
    quad->rowU =
        static_cast<int64_t>(std::floor(((dx * c + dy * n) / s + drawing.halfWidth) * kOne));
    quad->rowV =
        static_cast<int64_t>(std::floor(((dy * c - dx * n) / s + drawing.halfHeight) * kOne));
    // Size 1 gives steps of 255 shape pixels, or 16711680 in fixed point; a few hundred columns of
    // that exceed 32 bits, hence the 64-bit positions.
    quad->uPerColumn = static_cast<int64_t>(c / s * kOne);
    quad->uPerRow = static_cast<int64_t>(n / s * kOne);
    quad->vPerColumn = static_cast<int64_t>(-n / s * kOne);
    quad->vPerRow = static_cast<int64_t>(c / s * kOne);
}

int32_t StepItemQuad(ItemQuad* quad, const ScatterItem& item, const ScatterDrawing& drawing,
                     uint8_t* row, bool paint) {
    const int32_t r = quad->row;
    // Both edges move on every row, painted or not: a walker notices a corner only when that
    // corner's own row comes by, so a skipped row would lose it.
    WalkEdge(quad, r, true);
    WalkEdge(quad, r, false);
    if (paint && r >= 0) {
        const float lo = std::min(quad->leftPrevX, quad->leftX);
        const float hi = std::max(quad->rightPrevX, quad->rightX);
        // Every pixel the outline touches on this row is tried; the shape sample at the
        // pixel's centre decides whether it is painted.
        int32_t start = RowOf(lo);
        int32_t end = RowOf(hi);
        start = std::max(start, 0);
        end = std::min(end, drawing.imageWidth - 1);
        if (end >= start) PaintItemSpan(item, *quad, drawing, row, start, end);
    }
    quad->rowU += quad->uPerRow;
    quad->rowV += quad->vPerRow;
    quad->row += 1;
    return quad->row > quad->lastRow ? 1 : 0;
}

void PaintItemSpan(const ScatterItem& item, const ItemQuad& quad, const ScatterDrawing& drawing,
                   uint8_t* row, int32_t start, int32_t end) {
    const ShapeBitmap* shape = drawing.shape;
    if (shape == nullptr || shape->pixels == nullptr || row == nullptr) return;
    int32_t target[4];
    const int32_t channels = LightTarget(item, drawing.pixelFormat, target);
    const bool inverted = drawing.pixelFormat == kScatterQuad;
    const int32_t opacity = item.opacity;
    int64_t u = quad.rowU + start * quad.uPerColumn;
    int64_t v = quad.rowV + start * quad.vPerColumn;
    for (int32_t x = start; x <= end; ++x, u += quad.uPerColumn, v += quad.vPerColumn) {
        // The span can include pixels whose centre falls outside the shape. Passing this test also
        // makes u and v non-negative, so the shifts below give valid column and row indexes.
        if (u < 0 || v < 0 || u >= drawing.uLimit || v >= drawing.vLimit) continue;
        const int32_t t = shape->pixels[(v >> 16) * shape->rowBytes + (u >> 16)];
        if (t == 0) continue;
        uint8_t* p = row + static_cast<ptrdiff_t>(x) * channels;
        if (!drawing.coverageMode) {
            // Shape value 128 at opacity 200 gives a = 100; light 50 moving to target 200 then
            // becomes 50 + 59 = 109. Inverted pixels run the same sum on light, so a stored 205
            // becomes 146.
            const int32_t a = (opacity * t + 128) >> 8;
            for (int32_t k = 0; k < channels; ++k) {
                const int32_t light = inverted ? 255 - p[k] : p[k];
                const int32_t out = light + (((target[k] - light) * a + 128) >> 8);
                p[k] = static_cast<uint8_t>(inverted ? 255 - out : out);
            }
            continue;
        }
        // Holds the strongest shape value painted in this column on this row. A copy paints only
        // where its own value is higher, so at equal values the one drawn first stays. The
        // coverage array must exist in this mode.
        uint8_t& cover = drawing.coverage[x];
        if (t <= cover) continue;
        for (int32_t k = 0; k < channels; ++k) {
            const int32_t light = inverted ? 255 - p[k] : p[k];
            // The shape darkens the colour; the black of inverted four-channel pixels is
            // not a colour channel and stays as the colour has it (none).
            const int32_t darkened = (inverted && k == 3) ? target[k] : (target[k] * t + 128) >> 8;
            const int32_t blended = (light + (((darkened - light) * opacity + 128) >> 8)) & 0xFF;
            // The shape value enters twice: above it darkens the colour, here it sets how far the
            // pixel moves toward the blend.
            const int32_t out = light + (((blended - light) * t + 128) >> 8);
            p[k] = static_cast<uint8_t>(inverted ? 255 - out : out);
        }
        cover = static_cast<uint8_t>(t);
    }
}

void SampleRowColour(const uint8_t* row, int32_t x, int32_t pixelFormat, uint8_t bgr[3]) {
    const int32_t bytes = BytesPerPixel(pixelFormat);
    const uint8_t* p = row + static_cast<ptrdiff_t>(x) * bytes;
    switch (pixelFormat) {
        case kScatterGrey:
            bgr[0] = bgr[1] = bgr[2] = p[0];
            break;
        case kScatterQuad: {
            // Black scales the three colour lights: with p[0] = 55 and p[3] = 127, red is (200 *
            // 128 + 127) / 255 = 100.
            const int32_t light = 255 - p[3];
            bgr[2] = static_cast<uint8_t>(((255 - p[0]) * light + 127) / 255);
            bgr[1] = static_cast<uint8_t>(((255 - p[1]) * light + 127) / 255);
            bgr[0] = static_cast<uint8_t>(((255 - p[2]) * light + 127) / 255);
            break;
        }
        default:
            bgr[0] = p[0];
            bgr[1] = p[1];
            bgr[2] = p[2];
            break;
    }
}

void FillRowColour(uint8_t* row, int32_t width, int32_t pixelFormat, const uint8_t bgr[3]) {
    uint8_t pixel[4];
    int32_t bytes = BytesPerPixel(pixelFormat);
    switch (pixelFormat) {
        case kScatterGrey:
            pixel[0] = GrayFromBgr(bgr[0], bgr[1], bgr[2]);
            break;
        case kScatterQuad:
            pixel[0] = static_cast<uint8_t>(255 - bgr[2]);
            pixel[1] = static_cast<uint8_t>(255 - bgr[1]);
            pixel[2] = static_cast<uint8_t>(255 - bgr[0]);
            pixel[3] = 0;
            break;
        default:
            pixel[0] = bgr[0];
            pixel[1] = bgr[1];
            pixel[2] = bgr[2];
            break;
    }
    for (int32_t x = 0; x < width; ++x) {
        for (int32_t k = 0; k < bytes; ++k) row[static_cast<ptrdiff_t>(x) * bytes + k] = pixel[k];
    }
}

void RgbToHsv(const uint8_t bgr[3], double* hue, double* saturation, double* value) {
    const double r = bgr[2] / 255.0;
    const double g = bgr[1] / 255.0;
    const double b = bgr[0] / 255.0;
    const double hi = std::max({r, g, b});
    const double lo = std::min({r, g, b});
    *value = hi;
    *saturation = hi > 0.0 ? (hi - lo) / hi : 0.0;
    // A grey has no hue and hi equals lo, so returning here also avoids dividing by zero below.
    if (*saturation == 0.0) {
        *hue = 0.0;
        return;
    }
    const double d = hi - lo;
    double h;
    // Each branch measures from its own primary in sixths of a turn: red 0, green 2, blue 4.
    // Magenta gives (0 - 1) / 1 = -1, then -1/6, and the wrap makes it 5/6.
    if (r == hi) {
        h = (g - b) / d;
    } else if (g == hi) {
        h = 2.0 + (b - r) / d;
    } else {
        h = 4.0 + (r - g) / d;
    }
    h /= 6.0;
    if (h < 0.0) h += 1.0;
    *hue = h;
}

void HsvToRgb(double hue, double saturation, double value, uint8_t bgr[3]) {
    double r = value;
    double g = value;
    double b = value;
    if (saturation != 0.0) {
        double h = hue * 6.0;
        int32_t sector = static_cast<int32_t>(h);
        // Hue 1.0 yields sector 6; it is the same red as hue 0, and f is 0 there, so folding it to
        // sector 0 keeps the colour.
        if (sector >= 6 || sector < 0) sector = 0;
        const double f = h - std::floor(h);
        const double p = value * (1.0 - saturation);
        const double q = value * (1.0 - saturation * f);
        const double t = value * (1.0 - saturation * (1.0 - f));
        switch (sector) {
            case 0:
                r = value;
                g = t;
                b = p;
                break;
            case 1:
                r = q;
                g = value;
                b = p;
                break;
            case 2:
                r = p;
                g = value;
                b = t;
                break;
            case 3:
                r = p;
                g = q;
                b = value;
                break;
            case 4:
                r = t;
                g = p;
                b = value;
                break;
            default:
                r = value;
                g = p;
                b = q;
                break;
        }
    }
    bgr[2] = Clamp255(r);
    bgr[1] = Clamp255(g);
    bgr[0] = Clamp255(b);
}

void ChangeColour(uint8_t bgr[3], double dh, double ds, double dv) {
    double h;
    double s;
    double v;
    RgbToHsv(bgr, &h, &s, &v);
    // One correction is enough while dh stays within -1..1, since the hue starts in 0..1. A grey
    // starts at hue 0, so adding saturation without a hue change tints it red.
    h += dh;
    if (h > 1.0) {
        h -= 1.0;
    } else if (h < 0.0) {
        h += 1.0;
    }
    s = std::clamp(s + ds, 0.0, 1.0);
    v = std::clamp(v + dv, 0.0, 1.0);
    HsvToRgb(h, s, v, bgr);
}

}  // namespace tessera
