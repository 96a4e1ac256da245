// Coverage stamping: the clipped placement, then one covered run per row or region run.
#include "draw/coverage.h"

#include <algorithm>

#include "draw/solid_paint.h"

namespace tessera {

int32_t StampCoverage(PaintState* state, RasterImage* image, int32_t x, int32_t y, int32_t w,
                      int32_t h, const BytePlane* plane, int32_t px, int32_t py,
                      const ColorValue* colour) {
    if (image == nullptr || image->pixels == nullptr || plane == nullptr || colour == nullptr) {
        return 0;
    }
    // Clip the placement against both the image and the plane, in 64 bits.
    int64_t dx = x, dy = y, sx = px, sy = py, cw = w, ch = h;
    if (sx < 0) {
        cw += sx;
        dx -= sx;
        sx = 0;
    }
    if (sy < 0) {
        ch += sy;
        dy -= sy;
        sy = 0;
    }
    if (dx < 0) {
        cw += dx;
        sx -= dx;
        dx = 0;
    }
    if (dy < 0) {
        ch += dy;
        sy -= dy;
        dy = 0;
    }
    cw = std::min(
        {cw, static_cast<int64_t>(image->width) - dx, static_cast<int64_t>(plane->width) - sx});
    ch = std::min(
        {ch, static_cast<int64_t>(image->height) - dy, static_cast<int64_t>(plane->height) - sy});
    if (cw <= 0 || ch <= 0) {
        return 0;
    }
    SolidPaint paint;
    bool ok;
    switch (image->mode) {
        case kModeRgb:
        case kModeQuad:
        case kModeGray:
        case kModeBit:
            ok = PrepareSolidPaintFromState(&paint, state, image, colour);
            break;
        case kModeIndexed:
            // Only 8-bit tables blend; the state's settings do not apply to them.
            if (image->bitsPerPixel != 8) return 0;
            ok = PrepareSolidPaint(&paint, image, colour, 255, kDrawPaint, 0);
            break;
        default:
            return 0;
    }
    if (!ok) {
        return 1;  // an operation that paints nothing
    }
    for (int64_t i = 0; i < ch; ++i) {
        const uint8_t* coverage =
            plane->data + static_cast<ptrdiff_t>(sy + i) * plane->rowBytes + sx;
        PaintCoveredRun(&paint, dx, dy + i, cw, coverage);
    }
    return 1;
}

}  // namespace tessera
