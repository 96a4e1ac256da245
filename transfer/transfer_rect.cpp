// Transfer dispatch: clip, compute the flags from the images, and call the family of the type.
#include "transfer/transfer_rect.h"

#include "transfer/boolean.h"
#include "transfer/clip.h"
#include "transfer/families.h"
#include "transfer/mirror_flip.h"
#include "transfer/resample.h"

namespace tessera {

// Clips the two placements and passes the surviving rectangles to the family chosen by type. The
// result is the family's own return value; 0 also comes back for a missing image or pixel buffer,
// a clip that returns 0 and an unknown type.
int32_t TransferRect(PaintState* state, RasterImage* dst, int32_t dx, int32_t dy, int32_t dw,
                     int32_t dh, RasterImage* src, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                     int32_t type) {
    // These types work on the destination alone, so its image and rectangle stand in for the
    // source. Whatever source the caller passed is ignored, and it may be null.
    if (type == kTransferInvert || type == kTransferFlip || type == kTransferMirror) {
        src = dst;
        sx = dx;
        sy = dy;
        sw = dw;
        sh = dh;
    }
    // Must follow the substitution above, otherwise an in-place call with a null source would be
    // turned away.
    if (dst == nullptr || src == nullptr || dst->pixels == nullptr || src->pixels == nullptr) {
        return 0;
    }
    PixelRect dstRect, srcRect;
    if (ClipTransferPlacement(dst, dx, dy, dw, dh, &dstRect, src, sx, sy, sw, sh, &srcRect) == 0) {
        return 0;
    }
    // Only the destination region bit is read from the image here; the other bits follow from the
    // type. For kTransferSourceAlphaRegion on a destination with region rows, the family receives
    // 1 | 4 | 2 = 7.
    const TransferFlags r = HasRegionRows(dst) ? FlagDestRegion : 0;
    switch (type) {
        case kTransferCopy:
            return TransferCopy(state, dst, &dstRect, src, &srcRect, r);
        case kTransferAnd:
            return TransferAndSource(state, dst, &dstRect, src, &srcRect, r);
        case kTransferOr:
            return TransferOrSource(state, dst, &dstRect, src, &srcRect, r);
        case kTransferXor:
            return TransferXorSource(state, dst, &dstRect, src, &srcRect, r);
        case kTransferAndNot:
            return TransferAndNotSource(state, dst, &dstRect, src, &srcRect, r);
        // Source and destination are the same image and rectangle, so the pixels are inverted in
        // place. kTransferNotCopy uses the same family with a real source.
        case kTransferInvert:
            return TransferNotSource(state, dst, &dstRect, dst, &dstRect, r);
        case kTransferDestAlpha:
            return TransferWithDestAlpha(state, dst, &dstRect, src, &srcRect, r | FlagDestAlpha);
        case kTransferSourceRegion:
            return TransferThroughSourceRegion(state, dst, &dstRect, src, &srcRect,
                                               r | FlagSourceRegion);
        case kTransferSourceRegionDestAlpha:
            return TransferThroughSourceRegion(state, dst, &dstRect, src, &srcRect,
                                               r | FlagSourceRegion | FlagDestAlpha);
        case kTransferSourceAlpha:
            return TransferWithSourceAlpha(state, dst, &dstRect, src, &srcRect,
                                           r | FlagSourceAlpha);
        case kTransferSourceAlphaRegion:
            return TransferWithSourceAlpha(state, dst, &dstRect, src, &srcRect,
                                           r | FlagSourceAlpha | FlagSourceRegion);
        case kTransferSourceAlphaDestAlpha:
            return TransferWithSourceAlpha(state, dst, &dstRect, src, &srcRect,
                                           r | FlagSourceAlpha | FlagDestAlpha);
        case kTransferSourceAlphaAll:
            return TransferWithSourceAlpha(state, dst, &dstRect, src, &srcRect,
                                           r | FlagSourceAlpha | FlagSourceRegion | FlagDestAlpha);
        // The flags in r are not passed on, because TransferAuto works out the full set from both
        // images.
        case kTransferAuto:
            return TransferAuto(state, dst, &dstRect, src, &srcRect);
        case kTransferFlip:
            return FlipRectVertically(state, dst, &dstRect);
        case kTransferMirror:
            return MirrorRectHorizontally(state, dst, &dstRect);
        case kTransferNotCopy:
            return TransferNotSource(state, dst, &dstRect, src, &srcRect, r);
        default:
            return 0;
    }
}

// Picks the family from what the images carry, in a fixed order: source alpha, then source region,
// then destination alpha, then plain copy. It can be called without TransferRect, so it checks for
// null and empty rectangles itself, but it does no clipping.
int32_t TransferAuto(PaintState* state, RasterImage* dst, const PixelRect* dstRect,
                     RasterImage* src, const PixelRect* srcRect) {
    if (dst == nullptr || src == nullptr || dstRect == nullptr || srcRect == nullptr ||
        RectWidth(dstRect) <= 0 || RectHeight(dstRect) <= 0 || RectWidth(srcRect) <= 0 ||
        RectHeight(srcRect) <= 0) {
        return 0;
    }
    TransferFlags flags = 0;
    if (HasRegionRows(dst)) {
        flags |= FlagDestRegion;
    }
    if (HasRegionRows(src)) {
        flags |= FlagSourceRegion;
    }
    if (dst->alphaPlane != nullptr) {
        flags |= FlagDestAlpha;
    }
    // Source alpha outranks the rest, and the flags gathered so far go along with it. If both
    // images have region rows and an alpha plane, the value is 1 | 2 | 8 | 4 = 15.
    if (src->alphaPlane != nullptr) {
        flags |= FlagSourceAlpha;
        return TransferWithSourceAlpha(state, dst, dstRect, src, srcRect, flags);
    }
    if ((flags & FlagSourceRegion) != 0) {
        return TransferThroughSourceRegion(state, dst, dstRect, src, srcRect, flags);
    }
    if ((flags & FlagDestAlpha) != 0) {
        return TransferWithDestAlpha(state, dst, dstRect, src, srcRect, flags);
    }
    // With the earlier cases gone, flags is either 0 or FlagDestRegion here.
    return TransferCopy(state, dst, dstRect, src, srcRect, flags);
}

}  // namespace tessera
