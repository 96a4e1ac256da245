// Span callbacks and dispatchers of the copy, destination-alpha, source-region and source-alpha
// families. A span callback divides the row by the destination region (when in use), then, for
// the source-region and source-alpha families, each stretch again by the source region, and
// hands every run to the pixel operation with both images addressed at the same offset.
#include "transfer/drivers.h"
#include "transfer/families.h"
#include "transfer/region_walk.h"
#include "transfer/resample.h"
#include "transfer/span_context.h"

namespace tessera {

// Moves pixels in runs, with one callback compiled for each supported combination of family,
// source kind and destination kind. The public transfer functions check the images and settle the
// flags; RunFamily then checks kinds, rectangles and companions and gives DriveTransfer callbacks
// from the constant table kSpans. For a row, FamilySpan cuts the span by the destination region,
// FamilyRuns cuts a stretch by the source region where the family uses one, and the context's
// pixel operation handles the run. The context must be set up before a callback runs, as it
// supplies width, phases, tables and operation.
template <int F, int S, int D>
int32_t FamilyRuns(SpanContext* ctx, uint8_t* dst, int32_t dstPhase, uint8_t* dstAlpha,
                   uint8_t* src, int32_t srcPhase, uint8_t* srcAlpha, int32_t count,
                   RegionRow* srcRegionRow, int32_t x0) {
    // Here j is the run's offset from the start of the stretch and m its length. The same j is
    // applied to pixels and alpha on both sides, which keeps them aligned.
    auto call = [&](int32_t j, int32_t m) {
        const uint8_t* a = nullptr;
        const uint8_t* b = nullptr;
        // The meaning of the two alpha arguments depends on the family. The first is destination
        // alpha for the destination-alpha and source-region families; for source alpha the first
        // is the source's and the second the destination's. The copy family passes null for both.
        if constexpr (F == kFamilyDestAlpha || F == kFamilySourceRegion) {
            a = dstAlpha != nullptr ? dstAlpha + j : nullptr;
        } else if constexpr (F == kFamilySourceAlpha) {
            a = srcAlpha != nullptr ? srcAlpha + j : nullptr;
            b = dstAlpha != nullptr ? dstAlpha + j : nullptr;
        }
        ctx->pixelOp(SpanPixel<D>(dst, dstPhase, j), SpanAux<D>(dstPhase, j, ctx->dstColorTable),
                     SpanPixel<S>(src, srcPhase, j), SpanAux<S>(srcPhase, j, ctx->srcColorTable), a,
                     b, ctx->opacity, m, ctx->opParam);
    };
    if constexpr (F == kFamilySourceRegion || F == kFamilySourceAlpha) {
        if (srcRegionRow != nullptr) {
            // x0 is the stretch's start in the region's own coordinates, while the runs come back
            // as offsets from that start, ready for use as j.
            WalkRegionRuns(srcRegionRow, x0, count, call);
            return 1;
        }
        if constexpr (F == kFamilySourceRegion) {
            return 1;  // without its source region row this family moves nothing
        }
    }
    // The copy and destination-alpha families come straight here. The source-alpha family does so
    // when no source region is in use, and then draws the whole stretch.
    call(0, count);
    return 1;
}

// The row callback stored in kSpans. It has no failing path and returns 1 even for a row in which
// nothing is drawn.
template <int F, int S, int D>
int32_t FamilySpan(SpanContext* ctx, uint8_t* dstRow, RegionRow* dstRegionRow, uint8_t* dstAlphaRow,
                   uint8_t* srcRow, RegionRow* srcRegionRow, uint8_t* srcAlphaRow) {
    // The family decides which companions take part, whatever the flags brought in.
    // TransferWithDestAlpha, for one, passes its caller's flags on, so a source region row can
    // arrive and is dropped here.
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
    // Both images are addressed k pixels into their spans; a 1-bit image's phase moves with k.
    auto stretch = [&](int32_t k, int32_t n) {
        // The phase is computed afresh for the pixel k in: phase 5 and k 6 give 11, so the stretch
        // begins at bit 3 of its byte. FamilyRuns then adds its own offsets to that new start.
        // Other kinds keep 0.
        const int32_t dp = D == kKindBit ? (ctx->dstBitPhase + k) & 7 : 0;
        const int32_t sp = S == kKindBit ? (ctx->srcBitPhase + k) & 7 : 0;
        // Everything moves by the same k, including the source region's x. With srcRegionX 20 and
        // k 6 the source region is walked from 26; without the k, its runs would select the wrong
        // source pixels.
        FamilyRuns<F, S, D>(ctx, SpanPixel<D>(dstRow, ctx->dstBitPhase, k), dp,
                            dstAlphaRow != nullptr ? dstAlphaRow + k : nullptr,
                            SpanPixel<S>(srcRow, ctx->srcBitPhase, k), sp,
                            srcAlphaRow != nullptr ? srcAlphaRow + k : nullptr, n, srcRegionRow,
                            ctx->srcRegionX + k);
    };
    // A null region means that the destination is not clipped, so the full width is one stretch.
    // It does not mean an empty region.
    if (dstRegionRow == nullptr) {
        stretch(0, ctx->spanWidth);
    } else {
        WalkRegionRuns(dstRegionRow, ctx->dstRegionX, ctx->spanWidth, stretch);
    }
    return 1;
}

namespace {

// Indexed by family, source kind and destination kind, in that order. The family constants serve
// directly as the first index and must stay within 0 to 3.
struct SpanTable {
    SpanCallback t[4][kKindCount][kKindCount];
};

template <int F>
constexpr void FillFamily(SpanTable& t) {
// Taking the address also instantiates the callback. The fill and the explicit instantiations at
// the end use the same pair list, so a pair added there reaches both.
#define TESSERA_FILL(Name, S, D) t.t[F][S][D] = &FamilySpan<F, S, D>;
    TESSERA_SPAN_PAIRS(TESSERA_FILL)
#undef TESSERA_FILL
}

constexpr SpanTable MakeSpanTable() {
    // The braces set all entries to null, so a pair missing from the list stays null instead of
    // holding an indeterminate pointer.
    SpanTable t{};
    FillFamily<kFamilyCopy>(t);
    FillFamily<kFamilyDestAlpha>(t);
    FillFamily<kFamilySourceRegion>(t);
    FillFamily<kFamilySourceAlpha>(t);
    return t;
}

// Built at compile time, so it is ready before any dynamic initialisation and can be read from
// several threads without locking.
constexpr SpanTable kSpans = MakeSpanTable();

// The callback for rows that the driver has converted into its smooth intermediate: grey for a
// 1-bit source (24-bit towards a 24-bit destination), 24-bit for an indexed source (grey
// towards a grey destination).
SpanCallback SecondCallback(int family, int s, int d) {
    if (s == kKindBit) {
        // A 1-bit source towards an indexed destination therefore uses the grey-to-indexed
        // callback, and towards a 24-bit one the 24-bit to 24-bit callback.
        return kSpans.t[family][d == kKindRgb ? kKindRgb : kKindGray][d];
    }
    if (s == kKindIndexed) {
        return kSpans.t[family][d == kKindGray ? kKindGray : kKindRgb][d];
    }
    // For grey and 24-bit sources there is no second callback, and the driver receives null.
    return nullptr;
}

// Requires at least one pixel in both rectangles. The null tests come first because the size tests
// read the rectangles.
bool RectsUsable(const PixelRect* dstRect, const PixelRect* srcRect) {
    return dstRect != nullptr && srcRect != nullptr && RectWidth(dstRect) > 0 &&
           RectHeight(dstRect) > 0 && RectWidth(srcRect) > 0 && RectHeight(srcRect) > 0;
}

// Returns 0 before anything is drawn when the kinds, rectangles or companions do not fit.
int32_t RunFamily(int family, PaintState* state, RasterImage* dst, const PixelRect* dstRect,
                  RasterImage* src, const PixelRect* srcRect, TransferFlags flags) {
    const int s = KindOfImage(src);
    const int d = KindOfImage(dst);
    // The order matters: the pair is checked before the kinds index kSpans, where a negative kind
    // would read outside the table, and the rectangles are checked before CompanionsCover uses
    // them.
    if (!SupportedPair(s, d) || !RectsUsable(dstRect, srcRect) ||
        !CompanionsCover(dst, dstRect, src, srcRect, flags)) {
        return 0;
    }
    // The quick route is tried for a 1-bit to grey copy with plain paint: full opacity, draw
    // operation 1 and no parameter. A null state counts as plain too.
    if (family == kFamilyCopy && s == kKindBit && d == kKindGray &&
        (state == nullptr ||
         (state->opacity == 255 && state->drawOperation == 1 && state->opParam == 0))) {
        const int32_t fast = ScaleBitsToGrayFast(dst, dstRect, src, srcRect);
        // Zero from the quick scaler is not passed on as a failure; the general driver below then
        // does the transfer.
        if (fast != 0) {
            return fast;
        }
    }
    return DriveTransfer(state, dst, dstRect, src, srcRect, flags, kSpans.t[family][s][d],
                         SecondCallback(family, s, d));
}

}  // namespace

// Checks the indices before the table is read, so an unknown family or unsupported pair gives
// null, which the caller must test for.
SpanCallback FamilySpanCallback(int family, int srcKind, int dstKind) {
    if (family < 0 || family > 3 || !SupportedPair(srcKind, dstKind)) {
        return nullptr;
    }
    return kSpans.t[family][srcKind][dstKind];
}

int32_t TransferCopy(PaintState* state, RasterImage* dst, const PixelRect* dstRect,
                     RasterImage* src, const PixelRect* srcRect, TransferFlags flags) {
    if (dst == nullptr || src == nullptr) {
        return 0;
    }
    // The mask leaves just the destination region flag, so alpha or source region flags from the
    // caller have no effect on a plain copy.
    return RunFamily(kFamilyCopy, state, dst, dstRect, src, srcRect, flags & FlagDestRegion);
}

// A destination alpha plane is required, and without one the result is 0. The flag is added here,
// so the caller need not set it.
int32_t TransferWithDestAlpha(PaintState* state, RasterImage* dst, const PixelRect* dstRect,
                              RasterImage* src, const PixelRect* srcRect, TransferFlags flags) {
    if (dst == nullptr || src == nullptr || dst->alphaPlane == nullptr) {
        return 0;
    }
    return RunFamily(kFamilyDestAlpha, state, dst, dstRect, src, srcRect, flags | FlagDestAlpha);
}

// The source region is required and its flag is forced on. Destination alpha is optional: its flag
// is removed when there is no plane, and the transfer goes on without it.
int32_t TransferThroughSourceRegion(PaintState* state, RasterImage* dst, const PixelRect* dstRect,
                                    RasterImage* src, const PixelRect* srcRect,
                                    TransferFlags flags) {
    if (dst == nullptr || src == nullptr || !HasRegionRows(src)) {
        return 0;
    }
    if (dst->alphaPlane == nullptr) {
        flags &= ~FlagDestAlpha;
    }
    return RunFamily(kFamilySourceRegion, state, dst, dstRect, src, srcRect,
                     flags | FlagSourceRegion);
}

// Source alpha alone is required. A request for destination alpha or for the source region is
// dropped when the image lacks it, so the call still draws.
int32_t TransferWithSourceAlpha(PaintState* state, RasterImage* dst, const PixelRect* dstRect,
                                RasterImage* src, const PixelRect* srcRect, TransferFlags flags) {
    if (dst == nullptr || src == nullptr || src->alphaPlane == nullptr) {
        return 0;
    }
    if (dst->alphaPlane == nullptr) {
        flags &= ~FlagDestAlpha;
    }
    if (!HasRegionRows(src)) {
        flags &= ~FlagSourceRegion;
    }
    return RunFamily(kFamilySourceAlpha, state, dst, dstRect, src, srcRect,
                     flags | FlagSourceAlpha);
}

// Chooses a callback for a source and destination of the same kind, hence the repeated k. Of the
// flags, destination alpha alone affects the choice; a destination region is handled inside the
// callback. An image of unknown kind gives null.
SpanCallback PickCopySpanCallback(const RasterImage* image, TransferFlags flags) {
    const int k = KindOfImage(image);
    if (k < 0) {
        return nullptr;
    }
    return kSpans.t[(flags & FlagDestAlpha) != 0 ? kFamilyDestAlpha : kFamilyCopy][k][k];
}

}  // namespace tessera

namespace tessera {

// Every member is instantiated here, where the templates are defined, so that the names of
// families.h link from any file.
#define TESSERA_INSTANTIATE(Name, S, D)                                                            \
    template int32_t FamilySpan<kFamilyCopy, S, D>(SpanContext*, uint8_t*, RegionRow*, uint8_t*,   \
                                                   uint8_t*, RegionRow*, uint8_t*);                \
    template int32_t FamilySpan<kFamilyDestAlpha, S, D>(SpanContext*, uint8_t*, RegionRow*,        \
                                                        uint8_t*, uint8_t*, RegionRow*, uint8_t*); \
    template int32_t FamilySpan<kFamilySourceRegion, S, D>(                                        \
        SpanContext*, uint8_t*, RegionRow*, uint8_t*, uint8_t*, RegionRow*, uint8_t*);             \
    template int32_t FamilySpan<kFamilySourceAlpha, S, D>(                                         \
        SpanContext*, uint8_t*, RegionRow*, uint8_t*, uint8_t*, RegionRow*, uint8_t*);             \
    template int32_t FamilyRuns<kFamilySourceRegion, S, D>(SpanContext*, uint8_t*, int32_t,        \
                                                           uint8_t*, uint8_t*, int32_t, uint8_t*,  \
                                                           int32_t, RegionRow*, int32_t);          \
    template int32_t FamilyRuns<kFamilySourceAlpha, S, D>(SpanContext*, uint8_t*, int32_t,         \
                                                          uint8_t*, uint8_t*, int32_t, uint8_t*,   \
                                                          int32_t, RegionRow*, int32_t);
// This has to follow the template definitions. FamilyRuns is listed for the two families that can
// walk a source region; for the other two FamilySpan instantiates it by calling it.
TESSERA_SPAN_PAIRS(TESSERA_INSTANTIATE)
#undef TESSERA_INSTANTIATE

}  // namespace tessera
