// Span context set-up and the same-size row loop. Region and alpha rows move on only when they
// are in use: a side whose mask or plane takes no part has null rows and they stay null.
#include "transfer/span_context.h"

#include "transfer/support.h"

namespace tessera {

// Turns images, inclusive rectangles and flags into starting row pointers and a span context, then
// runs a callback over the rows of two rectangles of equal size. Set-up points each side at the
// left pixel of its rectangle's bottom row and picks the pixel operation from the rows that really
// take part. TransferSameSize calls the callback for a row, then moves both sides on with
// AdvanceSide, from bottom towards top. Set-up tests no bounds, so CompanionsCover has to hold
// beforehand for the masks and planes in use.
void SetUpSpanContext(SpanContext* ctx, PaintState* state, uint8_t** dstRow,
                      RegionRow** dstRegionRow, uint8_t** dstAlphaRow, uint8_t** srcRow,
                      RegionRow** srcRegionRow, uint8_t** srcAlphaRow, RasterImage* dst,
                      const PixelRect* dstRect, RasterImage* src, const PixelRect* srcRect,
                      TransferFlags flags) {
    // The fields are cleared first because a null image skips its block below and leaves them at
    // these values. That side's row pointers are then not written at all.
    ctx->spanWidth = 0;
    ctx->srcBitPhase = 0;
    ctx->dstBitPhase = 0;
    ctx->srcRegionX = 0;
    ctx->dstRegionX = 0;
    ctx->srcColorTable = nullptr;
    ctx->dstColorTable = nullptr;
    uint8_t* dstAlpha = nullptr;
    uint8_t* srcAlpha = nullptr;
    if (dst != nullptr) {
        ctx->dstColorTable = dst->colorTable;
        // Both edges belong to the rectangle: left 3 and right 10 give 8 pixels. A reversed
        // rectangle gives 0 instead of a negative width.
        ctx->spanWidth = dstRect->right < dstRect->left ? 0 : dstRect->right - dstRect->left + 1;
        if (dstRow != nullptr) {
            *dstRow = ImagePixelAt(dst, dstRect->left, dstRect->bottom);
        }
        // The phase is the bit offset inside the first byte. A 1-bit image with left 13 gives 5, a
        // 4-bit one with left 3 gives 12 & 7 = 4, and whole-byte depths give 0.
        ctx->dstBitPhase = (dst->bitsPerPixel * dstRect->left) & 7;
        RegionRow* region = nullptr;
        if ((flags & FlagDestRegion) != 0 && HasRegionRows(dst)) {
            region = RegionRowAt(dst->regionMask, dstRect->bottom);
            ctx->dstRegionX = dstRect->left;
        }
        if (dstRegionRow != nullptr) {
            *dstRegionRow = region;
        }
        if ((flags & FlagDestAlpha) != 0 && dst->alphaPlane != nullptr) {
            const BytePlane* plane = dst->alphaPlane;
            // Alpha has one byte per pixel, so left is added unscaled. The cast makes the row
            // offset a pointer-sized product, which a 32-bit one could overflow on a large plane.
            dstAlpha = plane->data + static_cast<ptrdiff_t>(plane->rowBytes) * dstRect->bottom +
                       dstRect->left;
        }
        if (dstAlphaRow != nullptr) {
            *dstAlphaRow = dstAlpha;
        } else {
            // A caller that takes no alpha row cannot pass one to the operation, so alpha must not
            // influence the choice of operation below either.
            dstAlpha = nullptr;
        }
    }
    if (src != nullptr) {
        ctx->srcColorTable = src->colorTable;
        if (srcRow != nullptr) {
            *srcRow = ImagePixelAt(src, srcRect->left, srcRect->bottom);
        }
        ctx->srcBitPhase = (src->bitsPerPixel * srcRect->left) & 7;
        RegionRow* region = nullptr;
        if ((flags & FlagSourceRegion) != 0 && HasRegionRows(src)) {
            region = RegionRowAt(src->regionMask, srcRect->bottom);
            ctx->srcRegionX = srcRect->left;
        }
        if (srcRegionRow != nullptr) {
            *srcRegionRow = region;
        }
        if ((flags & FlagSourceAlpha) != 0 && src->alphaPlane != nullptr) {
            const BytePlane* plane = src->alphaPlane;
            srcAlpha = plane->data + static_cast<ptrdiff_t>(plane->rowBytes) * srcRect->bottom +
                       srcRect->left;
        }
        if (srcAlphaRow != nullptr) {
            *srcAlphaRow = srcAlpha;
        } else {
            srcAlpha = nullptr;
        }
    }
    ctx->opParam = state != nullptr ? state->opParam : 0;
    // Without a paint state the transfer is fully opaque and has no operation parameter.
    ctx->opacity = state != nullptr ? state->opacity : 255;
    if (dst == nullptr) {
        ctx->pixelOp = ChoosePixelOp(state, dst, nullptr, src, nullptr);
    } else if (src == nullptr) {
        // With no source image the destination stands in for it, without source alpha, so the
        // choice still has an image to examine.
        ctx->pixelOp = ChoosePixelOp(state, dst, dstAlpha, dst, nullptr);
    } else {
        ctx->pixelOp = ChoosePixelOp(state, dst, dstAlpha, src, srcAlpha);
    }
}

// Steps by byte strides, except for the region, whose next row comes from NextRegionRow. A
// companion that is null stays null, which keeps its meaning of not in use for the whole transfer.
void AdvanceSide(SideRows* side) {
    side->row += side->rowBytes;
    if (side->region != nullptr) {
        side->region = NextRegionRow(side->region);
    }
    if (side->alpha != nullptr) {
        side->alpha += side->alphaRowBytes;
    }
}

// Both images must be non-null. Width and row count come from the destination rectangle, so the
// source needs at least as many. Returns 1 when all rows succeed, and also when there are no rows.
int32_t TransferSameSize(PaintState* state, RasterImage* dst, const PixelRect* dstRect,
                         RasterImage* src, const PixelRect* srcRect, TransferFlags flags,
                         SpanCallback cb) {
    SpanContext ctx;
    SideRows d, s;
    SetUpSpanContext(&ctx, state, &d.row, &d.region, &d.alpha, &s.row, &s.region, &s.alpha, dst,
                     dstRect, src, srcRect, flags);
    d.rowBytes = ImageRowBytes(dst);
    s.rowBytes = ImageRowBytes(src);
    d.alphaRowBytes = dst->alphaPlane != nullptr ? dst->alphaPlane->rowBytes : 0;
    s.alphaRowBytes = src->alphaPlane != nullptr ? src->alphaPlane->rowBytes : 0;
    const int32_t rows = dstRect->top - dstRect->bottom + 1;
    ProgressCounter counter;
    ProgressBegin(&counter, state, rows);
    int32_t result = 1;
    for (int32_t y = 0; y < rows; ++y) {
        // A cancel ends the transfer at once with 0, and rows already drawn stay drawn.
        if (ProgressCount(&counter) == 0) {
            return 0;
        }
        int32_t r;
        // With these flags set-up has left the remaining companions null, so the shorter calls
        // pass the same values as the general one.
        if (flags == 0) {
            r = cb(&ctx, d.row, nullptr, nullptr, s.row, nullptr, nullptr);
        } else if (flags == FlagDestRegion) {
            r = cb(&ctx, d.row, d.region, nullptr, s.row, nullptr, nullptr);
        } else {
            r = cb(&ctx, d.row, d.region, d.alpha, s.row, s.region, s.alpha);
        }
        // A failed row clears the result but does not stop the loop. The callback's value is
        // reduced to 0 or 1 first, since a success value of 2 would give 1 & 2 = 0.
        result &= (r != 0 ? 1 : 0);
        AdvanceSide(&d);
        AdvanceSide(&s);
    }
    return result;
}

// A flag whose mask or plane is absent does not fail the test, because set-up then leaves that row
// null and nothing is read. The source may be null, the destination may not.
bool CompanionsCover(const RasterImage* dst, const PixelRect* dstRect, const RasterImage* src,
                     const PixelRect* srcRect, TransferFlags flags) {
    if ((flags & FlagDestRegion) != 0 && HasRegionRows(dst) &&
        !RegionCovers(dst->regionMask, dstRect)) {
        return false;
    }
    if ((flags & FlagDestAlpha) != 0 && dst->alphaPlane != nullptr &&
        !PlaneCovers(dst->alphaPlane, dstRect)) {
        return false;
    }
    if (src != nullptr) {
        if ((flags & FlagSourceRegion) != 0 && HasRegionRows(src) &&
            !RegionCovers(src->regionMask, srcRect)) {
            return false;
        }
        if ((flags & FlagSourceAlpha) != 0 && src->alphaPlane != nullptr &&
            !PlaneCovers(src->alphaPlane, srcRect)) {
            return false;
        }
    }
    return true;
}

}  // namespace tessera
