// The window-to-image arithmetic of a render description: cells, point and extent
// conversion, and the image pixel shown at a window pixel.
//
// Cell (i, j) covers window columns windowOrigin.x + i * xNumerator .. + xNumerator - 1 and
// rows windowOrigin.y + j * yNumerator .. (downward); it shows image columns
// viewportOrigin.x + i * xDenominator .. and image rows viewportOrigin.y - j * yDenominator
// downward, since the image's y axis grows upward.
#pragma once

#include <cstdint>

#include "imaging/paint_state.h"
#include "imaging/rect.h"
#include "imaging/view/image_view.h"

namespace tessera {

inline int64_t FloorDiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}
inline int64_t CeilDiv(int64_t a, int64_t b) {
    return -FloorDiv(-a, b);
}

// The four scale words (reduced fractions of the mapping extents) and the band mode.
void InitRenderDesc(RenderDesc* desc, const PaintState* paintState, int32_t reserved1,
                    int32_t reserved2);
// Window pixel of an image pixel.
void RenderDescMapPoint(PixelPoint* out, const RenderDesc* desc, int32_t imageX, int32_t imageY);
// Cell of a window pixel.
void RenderDescPointToCell(PixelPoint* out, const RenderDesc* desc, int32_t x, int32_t y);
// Cells needed to cover a window extent.
void RenderDescExtentToCells(PixelPoint* out, const RenderDesc* desc, int32_t width,
                             int32_t height);
// Cells of a window rectangle (kept with top = the larger cell row).
void RenderDescMapRect(PixelRect* out, const RenderDesc* desc, const PixelRect* windowRect);

// Image column and row shown at a window column and row.
inline int32_t ImageColumnOf(const RenderDesc* desc, int32_t windowX) {
    return static_cast<int32_t>(
        desc->viewportOrigin.x +
        FloorDiv((static_cast<int64_t>(windowX) - desc->windowOrigin.x) * desc->xDenominator,
                 desc->xNumerator));
}
inline int32_t ImageRowOf(const RenderDesc* desc, int32_t windowY) {
    return static_cast<int32_t>(
        desc->viewportOrigin.y -
        FloorDiv((static_cast<int64_t>(windowY) - desc->windowOrigin.y) * desc->yDenominator,
                 desc->yNumerator));
}

}  // namespace tessera
