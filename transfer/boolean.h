// Boolean transfers: NOT (types 6 and 17), AND, OR, XOR and AND NOT (types 2 to 5). They
// ignore the paint state's operation and opacity, the alpha planes and the source region; only
// the destination region limits them.
#pragma once

#include "transfer/transfer_types.h"

namespace tessera {

enum BooleanOp : int { kBoolNot = 0, kBoolAnd = 1, kBoolOr = 2, kBoolXor = 3, kBoolAndNot = 4 };

int32_t TransferNotSource(PaintState* state, RasterImage* dst, const PixelRect* dstRect,
                          RasterImage* src, const PixelRect* srcRect, TransferFlags flags);
int32_t TransferAndSource(PaintState* state, RasterImage* dst, const PixelRect* dstRect,
                          RasterImage* src, const PixelRect* srcRect, TransferFlags flags);
int32_t TransferOrSource(PaintState* state, RasterImage* dst, const PixelRect* dstRect,
                         RasterImage* src, const PixelRect* srcRect, TransferFlags flags);
int32_t TransferXorSource(PaintState* state, RasterImage* dst, const PixelRect* dstRect,
                          RasterImage* src, const PixelRect* srcRect, TransferFlags flags);
int32_t TransferAndNotSource(PaintState* state, RasterImage* dst, const PixelRect* dstRect,
                             RasterImage* src, const PixelRect* srcRect, TransferFlags flags);

// The 1-bit row routines; false when the realigned source row cannot be allocated (the span
// is then left as it was).
bool NotSourceRowBitToBit(uint8_t* dst, int32_t dstPhase, const uint8_t* src, int32_t srcPhase,
                          int32_t n);
bool AndSourceRowBitToBit(uint8_t* dst, int32_t dstPhase, const uint8_t* src, int32_t srcPhase,
                          int32_t n);
bool OrSourceRowBitToBit(uint8_t* dst, int32_t dstPhase, const uint8_t* src, int32_t srcPhase,
                         int32_t n);
bool XorSourceRowBitToBit(uint8_t* dst, int32_t dstPhase, const uint8_t* src, int32_t srcPhase,
                          int32_t n);
bool AndNotSourceRowBitToBit(uint8_t* dst, int32_t dstPhase, const uint8_t* src, int32_t srcPhase,
                             int32_t n);

// The span callback of a boolean family for a pair of kinds, or null.
SpanCallback BooleanSpanCallback(int op, int srcKind, int dstKind);

}  // namespace tessera
