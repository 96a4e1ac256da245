// The copy, destination-alpha, source-region and source-alpha families: their dispatchers and
// span callbacks. The callbacks are one template over (family, source kind, destination kind);
// the member names below are the seventeen instances of each family.
#pragma once

#include "transfer/pixel_kinds.h"
#include "transfer/transfer_types.h"

namespace tessera {

enum SpanFamily : int {
    kFamilyCopy = 0,
    kFamilyDestAlpha = 1,
    kFamilySourceRegion = 2,
    kFamilySourceAlpha = 3
};

int32_t TransferCopy(PaintState* state, RasterImage* dst, const PixelRect* dstRect,
                     RasterImage* src, const PixelRect* srcRect, TransferFlags flags);
int32_t TransferWithDestAlpha(PaintState* state, RasterImage* dst, const PixelRect* dstRect,
                              RasterImage* src, const PixelRect* srcRect, TransferFlags flags);
int32_t TransferThroughSourceRegion(PaintState* state, RasterImage* dst, const PixelRect* dstRect,
                                    RasterImage* src, const PixelRect* srcRect,
                                    TransferFlags flags);
int32_t TransferWithSourceAlpha(PaintState* state, RasterImage* dst, const PixelRect* dstRect,
                                RasterImage* src, const PixelRect* srcRect, TransferFlags flags);

SpanCallback PickCopySpanCallback(const RasterImage* image, TransferFlags flags);
// The span callback of a family for a pair of kinds, or null for an unsupported pair.
SpanCallback FamilySpanCallback(int family, int srcKind, int dstKind);

template <int F, int S, int D>
int32_t FamilySpan(SpanContext* ctx, uint8_t* dstRow, RegionRow* dstRegionRow, uint8_t* dstAlphaRow,
                   uint8_t* srcRow, RegionRow* srcRegionRow, uint8_t* srcAlphaRow);

// The runs routine of a family: count pixels from dst and src (each at its own bit phase for a
// 1-bit image), divided by the source region row from source x0 when the family uses one, each
// run handed to the pixel operation.
using RunsRoutine = int32_t (*)(SpanContext* ctx, uint8_t* dst, int32_t dstPhase, uint8_t* dstAlpha,
                                uint8_t* src, int32_t srcPhase, uint8_t* srcAlpha, int32_t count,
                                RegionRow* srcRegionRow, int32_t x0);
template <int F, int S, int D>
int32_t FamilyRuns(SpanContext* ctx, uint8_t* dst, int32_t dstPhase, uint8_t* dstAlpha,
                   uint8_t* src, int32_t srcPhase, uint8_t* srcAlpha, int32_t count,
                   RegionRow* srcRegionRow, int32_t x0);

// clang-format off
#define TESSERA_SPAN_PAIRS(X)                                                                               \
    X(BitToBit, kKindBit, kKindBit) X(BitToGray, kKindBit, kKindGray) X(BitToRgb, kKindBit, kKindRgb)       \
    X(BitToIndexed, kKindBit, kKindIndexed) X(GrayToBit, kKindGray, kKindBit)                               \
    X(GrayToGray, kKindGray, kKindGray) X(GrayToRgb, kKindGray, kKindRgb)                                   \
    X(GrayToIndexed, kKindGray, kKindIndexed) X(RgbToBit, kKindRgb, kKindBit)                               \
    X(RgbToGray, kKindRgb, kKindGray) X(RgbToRgb, kKindRgb, kKindRgb) X(RgbToIndexed, kKindRgb, kKindIndexed) \
    X(IndexedToBit, kKindIndexed, kKindBit) X(IndexedToGray, kKindIndexed, kKindGray)                       \
    X(IndexedToRgb, kKindIndexed, kKindRgb) X(IndexedToIndexed, kKindIndexed, kKindIndexed)                 \
    X(32To32, kKindQuad, kKindQuad)

#define TESSERA_DECLARE_SPANS(Name, S, D)                                                                   \
    inline constexpr SpanCallback CopySpan##Name = &FamilySpan<kFamilyCopy, S, D>;                          \
    inline constexpr SpanCallback DestAlphaSpan##Name = &FamilySpan<kFamilyDestAlpha, S, D>;                \
    inline constexpr SpanCallback SourceRegionSpan##Name = &FamilySpan<kFamilySourceRegion, S, D>;          \
    inline constexpr SpanCallback SourceAlphaSpan##Name = &FamilySpan<kFamilySourceAlpha, S, D>;          \
    inline constexpr RunsRoutine SourceRegionRuns##Name = &FamilyRuns<kFamilySourceRegion, S, D>;           \
    inline constexpr RunsRoutine SourceAlphaRuns##Name = &FamilyRuns<kFamilySourceAlpha, S, D>;
// clang-format on
TESSERA_SPAN_PAIRS(TESSERA_DECLARE_SPANS)
#undef TESSERA_DECLARE_SPANS

}  // namespace tessera
