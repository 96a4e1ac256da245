// Resizing the rows of a transfer: the nearest row repeat and stretch rules with their readers,
// the smooth row resampler, and the fast reduction of a 1-bit source into grey.
#pragma once

#include "transfer/transfer_types.h"

namespace tessera {

// The source count comes before the destination count here, the reverse of the stretch functions
// below, and all three arguments have the same type, so a swapped call still compiles.
int32_t RowRepeatCount(int32_t srcN, int32_t dstN, int32_t i);
int32_t StretchRow8(uint8_t* out, const uint8_t* in, int32_t outCount, int32_t inCount);
int32_t StretchRow24(uint8_t* out, const uint8_t* in, int32_t outCount, int32_t inCount);
int32_t StretchRow32(uint8_t* out, const uint8_t* in, int32_t outCount, int32_t inCount);
// Only the source has a bit phase: a source row may begin in the middle of a byte, while the
// output position can be given only as a whole byte address.
int32_t StretchRowBit(uint8_t* out, const uint8_t* in, int32_t inBitPhase, int32_t outCount,
                      int32_t inCount);

using NearestReader = void (*)(SpanContext* ctx, uint8_t* scratch, uint8_t* out,
                               const uint8_t* srcRow, int32_t srcBitPhase, int32_t dstWidth,
                               int32_t srcWidth);
using ShrinkReader = int32_t (*)(SpanContext* ctx, uint8_t* scratch, const uint8_t* table,
                                 uint8_t* out, int32_t dstWidth, const uint8_t* srcRow,
                                 int32_t srcWidth);
using EnlargeReader = int32_t (*)(SpanContext* ctx, uint8_t* scratch, uint8_t* out,
                                  int32_t dstWidth, const uint8_t* srcRow, int32_t srcWidth);

// The unnamed context, scratch and bit phase parameters must stay, because the signature has to
// match NearestReader exactly for the function's address to be passed as one. The order is output,
// source row, phase, destination width, source width, which differs from the two smooth reader
// types.
void ReadStretchBytes(SpanContext*, uint8_t*, uint8_t* out, const uint8_t* srcRow, int32_t,
                      int32_t dstWidth, int32_t srcWidth);
void ReadStretchIndices(SpanContext*, uint8_t*, uint8_t* out, const uint8_t* srcRow, int32_t,
                        int32_t dstWidth, int32_t srcWidth);
// This reader names its scratch argument as well as the bit phase, so a caller going through
// NearestReader has to supply both whatever the source format is.
void ReadStretchBitsAsGray(SpanContext*, uint8_t* scratch, uint8_t* out, const uint8_t* srcRow,
                           int32_t srcBitPhase, int32_t dstWidth, int32_t srcWidth);
void ReadStretchBits(SpanContext*, uint8_t*, uint8_t* out, const uint8_t* srcRow,
                     int32_t srcBitPhase, int32_t dstWidth, int32_t srcWidth);
void ReadStretchRgb(SpanContext*, uint8_t*, uint8_t* out, const uint8_t* srcRow, int32_t,
                    int32_t dstWidth, int32_t srcWidth);
void ReadStretchQuad(SpanContext*, uint8_t*, uint8_t* out, const uint8_t* srcRow, int32_t,
                     int32_t dstWidth, int32_t srcWidth);

// Declares a matched pair for one conversion: the first function fits ShrinkReader and the second
// EnlargeReader, so both can be handed to ResampleRows together. Only the shrinking one takes the
// weight table, placed between scratch and output. Changing either pointer type means changing
// this macro too.
#define TESSERA_SMOOTH_READERS(Name)                                                              \
    int32_t ReadShrink##Name(SpanContext* ctx, uint8_t* scratch, const uint8_t* table,            \
                             uint8_t* out, int32_t dstWidth, const uint8_t* srcRow,               \
                             int32_t srcWidth);                                                   \
    int32_t ReadEnlarge##Name(SpanContext* ctx, uint8_t* scratch, uint8_t* out, int32_t dstWidth, \
                              const uint8_t* srcRow, int32_t srcWidth);
// A new conversion needs one line here and two definitions, ReadShrink and ReadEnlarge followed by
// the same name. The macro is undefined after the list so that it does not leak into including
// files.
TESSERA_SMOOTH_READERS(Gray)
TESSERA_SMOOTH_READERS(BitsAsGray)
TESSERA_SMOOTH_READERS(BitsAsRgb)
TESSERA_SMOOTH_READERS(Rgb)
TESSERA_SMOOTH_READERS(IndexedAsRgb)
TESSERA_SMOOTH_READERS(IndexedAsGray)
TESSERA_SMOOTH_READERS(Quad)
#undef TESSERA_SMOOTH_READERS

int32_t ResampleRows(PaintState* state, RasterImage* dst, const PixelRect* dstRect,
                     RasterImage* src, const PixelRect* srcRect, TransferFlags flags,
                     int32_t intermediateMode, ShrinkReader shrink, EnlargeReader enlarge,
                     SpanCallback cb);

int32_t ScaleBitsToGrayFast(RasterImage* dst, const PixelRect* dstRect, RasterImage* src,
                            const PixelRect* srcRect);
// Unlike ScaleBitsToGrayFast, this and the next two functions do not take just the images and
// rectangles: the caller also passes the level bytes, which are read only.
int32_t ScaleBitsToGrayBy2(RasterImage* dst, const PixelRect* dstRect, RasterImage* src,
                           const PixelRect* srcRect, const uint8_t* level);
int32_t ScaleBitsToGrayBy4(RasterImage* dst, const PixelRect* dstRect, RasterImage* src,
                           const PixelRect* srcRect, const uint8_t* level);
// The reduction without the packed 2:1 and 4:1 paths, for any factors that the fast path accepts.
int32_t ScaleBitsToGrayGeneral(RasterImage* dst, const PixelRect* dstRect, RasterImage* src,
                               const PixelRect* srcRect, const uint8_t* level);

// A header without pixels describing an intermediate row of the given mode, kept in the caller's
// frame (it owns nothing).
RasterImage IntermediateHeader(int32_t mode, int32_t width, int32_t height, ColorTable* table);

// Both edges belong to the rectangle, hence the + 1: left 3 and right 3 is one column, left 3 and
// right 10 is eight. An empty rectangle has right equal to left - 1 and gives 0; edges further
// apart in that direction give a negative width.
inline int32_t RectWidth(const PixelRect* r) {
    return r->right - r->left + 1;
}
// Rows count upward, so top is the larger edge and is inclusive too: top 9 and bottom 0 is ten
// rows. Swapping the two, as a top-down rectangle would, gives -8.
inline int32_t RectHeight(const PixelRect* r) {
    return r->top - r->bottom + 1;
}

}  // namespace tessera
