// Filling the span context of a transfer and the same-size row loop.
#pragma once

#include "transfer/transfer_types.h"

namespace tessera {

void SetUpSpanContext(SpanContext* ctx, PaintState* state, uint8_t** dstRow,
                      RegionRow** dstRegionRow, uint8_t** dstAlphaRow, uint8_t** srcRow,
                      RegionRow** srcRegionRow, uint8_t** srcAlphaRow, RasterImage* dst,
                      const PixelRect* dstRect, RasterImage* src, const PixelRect* srcRect,
                      TransferFlags flags);

int32_t TransferSameSize(PaintState* state, RasterImage* dst, const PixelRect* dstRect,
                         RasterImage* src, const PixelRect* srcRect, TransferFlags flags,
                         SpanCallback cb);

// The row pointers of one side of a transfer, moved on one image row at a time.
struct SideRows {
    uint8_t* row = nullptr;
    RegionRow* region = nullptr;
    uint8_t* alpha = nullptr;
    ptrdiff_t rowBytes = 0;
    ptrdiff_t alphaRowBytes = 0;
};
void AdvanceSide(SideRows* side);

// True when the region masks and alpha planes that the flags use cover the two rectangles, so
// that no row of a companion is read outside its block.
bool CompanionsCover(const RasterImage* dst, const PixelRect* dstRect, const RasterImage* src,
                     const PixelRect* srcRect, TransferFlags flags);

}  // namespace tessera
