// The one entry point that moves a rectangle of one raster image into another under a
// transfer type, and the automatic choice of a family from the images.
#pragma once

#include "transfer/transfer_types.h"

namespace tessera {

inline constexpr TransferType kTransferCopy = 1;
inline constexpr TransferType kTransferAnd = 2;
inline constexpr TransferType kTransferOr = 3;
inline constexpr TransferType kTransferXor = 4;
inline constexpr TransferType kTransferAndNot = 5;
inline constexpr TransferType kTransferInvert = 6;
inline constexpr TransferType kTransferDestAlpha = 7;
inline constexpr TransferType kTransferSourceRegion = 8;
inline constexpr TransferType kTransferSourceRegionDestAlpha = 9;
inline constexpr TransferType kTransferSourceAlpha = 10;
inline constexpr TransferType kTransferSourceAlphaRegion = 11;
inline constexpr TransferType kTransferSourceAlphaDestAlpha = 12;
inline constexpr TransferType kTransferSourceAlphaAll = 13;
inline constexpr TransferType kTransferAuto = 14;
inline constexpr TransferType kTransferFlip = 15;
inline constexpr TransferType kTransferMirror = 16;
inline constexpr TransferType kTransferNotCopy = 17;

int32_t TransferRect(PaintState* state, RasterImage* dst, int32_t dx, int32_t dy, int32_t dw,
                     int32_t dh, RasterImage* src, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                     int32_t type);
int32_t TransferAuto(PaintState* state, RasterImage* dst, const PixelRect* dstRect,
                     RasterImage* src, const PixelRect* srcRect);

}  // namespace tessera
