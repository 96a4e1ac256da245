// The driver of a mode pair: same-size rows, smooth resampling or nearest-neighbour resizing.
#pragma once

#include "transfer/transfer_types.h"

namespace tessera {

// cb1 takes rows in the source's own mode; cb2 (for 1-bit and indexed sources) rows in the
// mode of the smooth intermediate. The rectangles are clipped and the pair is supported.
int32_t DriveTransfer(PaintState* state, RasterImage* dst, const PixelRect* dstRect,
                      RasterImage* src, const PixelRect* srcRect, TransferFlags flags,
                      SpanCallback cb1, SpanCallback cb2);

}  // namespace tessera
