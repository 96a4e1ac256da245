// Span callbacks and dispatchers of the copy, destination-alpha, source-region and source-alpha
// families. A span callback divides the row by the destination region (when in use), then, for
// the source-region and source-alpha families, each piece again by the source region, and
// hands every run to the pixel operation with both images addressed at the same offset.
#include "transfer/families.h"

#include "transfer/drivers.h"
#include "transfer/region_walk.h"
#include "transfer/resample.h"
#include "transfer/span_context.h"

namespace tessera {
namespace {

template <int F, int S, int D>
void RunPiece(SpanContext* ctx, uint8_t* dstRow, uint8_t* dstAlphaRow, uint8_t* srcRow, uint8_t* srcAlphaRow,
              const RegionRow* srcRegionRow, int32_t k, int32_t n) {
    auto call = [&](int32_t j, int32_t m) {
        const int32_t at = k + j;
        const uint8_t* a = nullptr;
        const uint8_t* b = nullptr;
        if constexpr (F == kFamilyDestAlpha || F == kFamilySourceRegion) {
            a = dstAlphaRow != nullptr ? dstAlphaRow + at : nullptr;
        } else if constexpr (F == kFamilySourceAlpha) {
            a = srcAlphaRow != nullptr ? srcAlphaRow + at : nullptr;
            b = dstAlphaRow != nullptr ? dstAlphaRow + at : nullptr;
        }
        ctx->pixelOp(SpanPixel<D>(dstRow, ctx->dstBitPhase, at), SpanAux<D>(ctx->dstBitPhase, at, ctx->dstColorTable),
                     SpanPixel<S>(srcRow, ctx->srcBitPhase, at), SpanAux<S>(ctx->srcBitPhase, at, ctx->srcColorTable),
                     a, b, ctx->opacity, m, ctx->opParam);
    };
    if constexpr (F == kFamilySourceRegion || F == kFamilySourceAlpha) {
        if (srcRegionRow != nullptr) {
            WalkRegionRuns(srcRegionRow, ctx->srcRegionX + k, n, call);
            return;
        }
        if constexpr (F == kFamilySourceRegion) {
            return;  // without its source region row this family moves nothing
        }
    }
    call(0, n);
}

}  // namespace

template <int F, int S, int D>
int32_t FamilySpan(SpanContext* ctx, uint8_t* dstRow, RegionRow* dstRegionRow, uint8_t* dstAlphaRow,
                   uint8_t* srcRow, RegionRow* srcRegionRow, uint8_t* srcAlphaRow) {
    if constexpr (F == kFamilyCopy) {
        dstAlphaRow = nullptr;
        srcAlphaRow = nullptr;
        srcRegionRow = nullptr;
    } else if constexpr (F == kFamilyDestAlpha) {
        srcAlphaRow = nullptr;
        srcRegionRow = nullptr;
    } else if constexpr (F == kFamilySourceRegion) {
        srcAlphaRow = nullptr;
    }
    if (dstRegionRow == nullptr) {
        RunPiece<F, S, D>(ctx, dstRow, dstAlphaRow, srcRow, srcAlphaRow, srcRegionRow, 0, ctx->spanWidth);
    } else {
        WalkRegionRuns(dstRegionRow, ctx->dstRegionX, ctx->spanWidth, [&](int32_t k, int32_t n) {
            RunPiece<F, S, D>(ctx, dstRow, dstAlphaRow, srcRow, srcAlphaRow, srcRegionRow, k, n);
        });
    }
    return 1;
}

namespace {

struct SpanTable {
    SpanCallback t[4][kKindCount][kKindCount];
};

template <int F>
constexpr void FillFamily(SpanTable& t) {
#define TESSERA_FILL(Name, S, D) t.t[F][S][D] = &FamilySpan<F, S, D>;
    TESSERA_SPAN_PAIRS(TESSERA_FILL)
#undef TESSERA_FILL
}

constexpr SpanTable MakeSpanTable() {
    SpanTable t{};
    FillFamily<kFamilyCopy>(t);
    FillFamily<kFamilyDestAlpha>(t);
    FillFamily<kFamilySourceRegion>(t);
    FillFamily<kFamilySourceAlpha>(t);
    return t;
}

constexpr SpanTable kSpans = MakeSpanTable();

// The callback for rows that the driver has converted into its smooth intermediate: grey for a
// 1-bit source (24-bit towards a 24-bit destination), 24-bit for an indexed source (grey
// towards a grey destination).
SpanCallback SecondCallback(int family, int s, int d) {
    if (s == kKindBit) {
        return kSpans.t[family][d == kKindRgb ? kKindRgb : kKindGray][d];
    }
    if (s == kKindIndexed) {
        return kSpans.t[family][d == kKindGray ? kKindGray : kKindRgb][d];
    }
    return nullptr;
}

bool RectsUsable(const PixelRect* dstRect, const PixelRect* srcRect) {
    return dstRect != nullptr && srcRect != nullptr && RectWidth(dstRect) > 0 && RectHeight(dstRect) > 0 &&
           RectWidth(srcRect) > 0 && RectHeight(srcRect) > 0;
}

int32_t RunFamily(int family, PaintState* state, RasterImage* dst, const PixelRect* dstRect, RasterImage* src,
                  const PixelRect* srcRect, TransferFlags flags) {
    const int s = KindOfImage(src);
    const int d = KindOfImage(dst);
    if (!SupportedPair(s, d) || !RectsUsable(dstRect, srcRect) ||
        !CompanionsCover(dst, dstRect, src, srcRect, flags)) {
        return 0;
    }
    if (family == kFamilyCopy && s == kKindBit && d == kKindGray &&
        (state == nullptr || (state->opacity == 255 && state->drawOperation == 1 && state->opParam == 0))) {
        const int32_t fast = ScaleBitsToGrayFast(dst, dstRect, src, srcRect);
        if (fast != 0) {
            return fast;
        }
    }
    return DriveTransfer(state, dst, dstRect, src, srcRect, flags, kSpans.t[family][s][d],
                         SecondCallback(family, s, d));
}

}  // namespace

SpanCallback FamilySpanCallback(int family, int srcKind, int dstKind) {
    if (family < 0 || family > 3 || !SupportedPair(srcKind, dstKind)) {
        return nullptr;
    }
    return kSpans.t[family][srcKind][dstKind];
}

int32_t TransferCopy(PaintState* state, RasterImage* dst, const PixelRect* dstRect, RasterImage* src,
                     const PixelRect* srcRect, TransferFlags flags) {
    if (dst == nullptr || src == nullptr) {
        return 0;
    }
    return RunFamily(kFamilyCopy, state, dst, dstRect, src, srcRect, flags & FlagDestRegion);
}

int32_t TransferWithDestAlpha(PaintState* state, RasterImage* dst, const PixelRect* dstRect, RasterImage* src,
                              const PixelRect* srcRect, TransferFlags flags) {
    if (dst == nullptr || src == nullptr || dst->alphaPlane == nullptr) {
        return 0;
    }
    return RunFamily(kFamilyDestAlpha, state, dst, dstRect, src, srcRect, flags | FlagDestAlpha);
}

int32_t TransferThroughSourceRegion(PaintState* state, RasterImage* dst, const PixelRect* dstRect,
                                    RasterImage* src, const PixelRect* srcRect, TransferFlags flags) {
    if (dst == nullptr || src == nullptr || !HasRegionRows(src)) {
        return 0;
    }
    if (dst->alphaPlane == nullptr) {
        flags &= ~FlagDestAlpha;
    }
    return RunFamily(kFamilySourceRegion, state, dst, dstRect, src, srcRect, flags | FlagSourceRegion);
}

int32_t TransferWithSourceAlpha(PaintState* state, RasterImage* dst, const PixelRect* dstRect, RasterImage* src,
                                const PixelRect* srcRect, TransferFlags flags) {
    if (dst == nullptr || src == nullptr || src->alphaPlane == nullptr) {
        return 0;
    }
    if (dst->alphaPlane == nullptr) {
        flags &= ~FlagDestAlpha;
    }
    if (!HasRegionRows(src)) {
        flags &= ~FlagSourceRegion;
    }
    return RunFamily(kFamilySourceAlpha, state, dst, dstRect, src, srcRect, flags | FlagSourceAlpha);
}

SpanCallback PickCopySpanCallback(const RasterImage* image, TransferFlags flags) {
    const int k = KindOfImage(image);
    if (k < 0) {
        return nullptr;
    }
    return kSpans.t[(flags & FlagDestAlpha) != 0 ? kFamilyDestAlpha : kFamilyCopy][k][k];
}

}  // namespace tessera
