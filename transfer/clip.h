// Clipping the two rectangles of a transfer against their images, at equal or scaled sizes.
#pragma once

#include "transfer/transfer_types.h"

namespace tessera {

int32_t ClipTransferPlacement(RasterImage* dst, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                              PixelRect* dstRectOut, RasterImage* src, int32_t sx, int32_t sy,
                              int32_t sw, int32_t sh, PixelRect* srcRectOut);
int32_t ClipTransferRects(const PixelRect* dstBounds, int32_t dx, int32_t dy, int32_t w, int32_t h,
                          const PixelRect* srcBounds, int32_t sx, int32_t sy, PixelRect* srcRectOut,
                          PixelRect* dstRectOut);
int32_t ClipScaledRects(RasterImage* dst, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                        RasterImage* src, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                        PixelRect* srcRectOut, PixelRect* dstRectOut);

}  // namespace tessera
