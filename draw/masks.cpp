// Channels, masks, planes and stencils.
#include "draw/masks.h"

#include <algorithm>
#include <cstring>

#include "draw/solid_paint.h"
#include "transfer/support.h"
#include "transfer/transfer_rect.h"

namespace tessera {
namespace {

// Moves pixel data between raster images and region masks, byte planes or one channel of a colour
// image, and paints a colour through a 1-bit image. ExtractChannel and InsertChannel share one row
// loop in ExchangeChannel, which tests both rectangles with RectInside first because the loop does
// no clipping. CombineRegionMasks turns both masks into 1-bit images, runs a transfer between them
// and reads the result back into the destination mask. PaintThroughStencil clips instead of
// rejecting, then uses FindBitEdge to split stencil rows into runs for PaintSolidRun.
bool RectInside(const RasterImage* image, int32_t x, int32_t y, int32_t w, int32_t h) {
    // The sums are formed in 64 bits, so a large x plus a large w cannot wrap and pass the test.
    return x >= 0 && y >= 0 && w >= 0 && h >= 0 && int64_t{x} + w <= image->width &&
           int64_t{y} + h <= image->height;
}

// toGray picks which image is written; the other is only read, and the const_cast in both callers
// relies on that.
int32_t ExchangeChannel(PaintState* state, RasterImage* gray, int32_t gx, int32_t gy, int32_t width,
                        int32_t height, RasterImage* colour, int32_t cx, int32_t cy,
                        int32_t channel, bool toGray) {
    if (gray == nullptr || colour == nullptr || gray->pixels == nullptr ||
        colour->pixels == nullptr || gray->mode != kModeGray ||
        (colour->mode != kModeRgb && colour->mode != kModeQuad)) {
        return 0;
    }
    const int32_t bytes = colour->mode == kModeQuad ? 4 : 3;
    if (channel < 0 || channel >= bytes || !RectInside(gray, gx, gy, width, height) ||
        !RectInside(colour, cx, cy, width, height)) {
        return 0;
    }
    // The same inversion serves both directions: grey 40 is stored as 255 - 40 = 215 and comes
    // back as 255 - 215 = 40.
    const bool invert = colour->mode == kModeQuad;
    ProgressCounter counter;
    ProgressBegin(&counter, state, height);
    for (int32_t r = 0; r < height; ++r) {
        uint8_t* g = PixelAddress(gray, gx, gy + r);
        uint8_t* c = PixelAddress(colour, cx, cy + r) + channel;
        for (int32_t k = 0; k < width; ++k, c += bytes) {
            if (toGray) {
                g[k] = invert ? static_cast<uint8_t>(255 - *c) : *c;
            } else {
                *c = invert ? static_cast<uint8_t>(255 - g[k]) : g[k];
            }
        }
        // Counted after the row is written, so a cancelled exchange returns 0 but leaves the
        // finished rows changed.
        if (ProgressCount(&counter) == 0) {
            return 0;
        }
    }
    return 1;
}

}  // namespace

int32_t ExtractChannel(PaintState* state, RasterImage* grayImage, int32_t dstX, int32_t dstY,
                       int32_t width, int32_t height, const RasterImage* colorImage, int32_t srcX,
                       int32_t srcY, int32_t channel) {
    return ExchangeChannel(state, grayImage, dstX, dstY, width, height,
                           const_cast<RasterImage*>(colorImage), srcX, srcY, channel, true);
}

int32_t InsertChannel(PaintState* state, RasterImage* colorImage, int32_t dstX, int32_t dstY,
                      int32_t width, int32_t height, const RasterImage* grayImage, int32_t srcX,
                      int32_t srcY, int32_t channel) {
    return ExchangeChannel(state, const_cast<RasterImage*>(grayImage), srcX, srcY, width, height,
                           colorImage, dstX, dstY, channel, false);
}

RegionMask* RegionMaskFromBitImage(const RasterImage* image) {
    if (image == nullptr || image->mode != kModeBit || image->pixels == nullptr) {
        return nullptr;
    }
    RegionMask* mask = CreateRegionMask(image->width, image->height);
    if (mask == nullptr) {
        return nullptr;
    }
    if (RegionFromBits(mask, image->pixels, image->rowBytes) == 0) {
        FreeRegionMask(mask);
        return nullptr;
    }
    return mask;
}

RasterImage* BitImageFromRegionMask(const RegionMask* mask) {
    if (mask == nullptr) {
        return nullptr;
    }
    RasterImage* image = CreateRasterImage(kModeBit, mask->width, mask->height, 0, 0);
    if (image == nullptr) {
        return nullptr;
    }
    if (RegionToBitImage(image, mask) == 0) {
        DestroyRasterImage(image);
        return nullptr;
    }
    return image;
}

int32_t CombineRegionMasks(RegionMask* dstMask, int32_t dstX, int32_t dstY, int32_t width,
                           int32_t height, const RegionMask* srcMask, int32_t srcX, int32_t srcY,
                           int32_t transferType) {
    if (dstMask == nullptr || srcMask == nullptr) {
        return 0;
    }
    RasterImage* dstBits = BitImageFromRegionMask(dstMask);
    RasterImage* srcBits = dstBits != nullptr ? BitImageFromRegionMask(srcMask) : nullptr;
    PaintState* state = srcBits != nullptr ? CreatePaintState() : nullptr;
    int32_t result = 0;
    if (state != nullptr) {
        result = TransferRect(state, dstBits, dstX, dstY, width, height, srcBits, srcX, srcY, width,
                              height, transferType);
        DestroyPaintState(state);
        // dstMask is written only here, after the transfer has succeeded; until then the work
        // happens in dstBits.
        if (result != 0 && RegionFromBits(dstMask, dstBits->pixels, dstBits->rowBytes) == 0) {
            result = 0;
        }
    }
    DestroyRasterImage(srcBits);
    DestroyRasterImage(dstBits);
    return result;
}

BytePlane* BytePlaneFromGrayImage(const RasterImage* image) {
    if (image == nullptr || image->mode != kModeGray || image->pixels == nullptr) {
        return nullptr;
    }
    BytePlane* plane = CreateBytePlane(image->width, image->height);
    if (plane == nullptr) {
        return nullptr;
    }
    // Copied as one block, so the rows line up only while plane and image use the same row stride
    // and row order.
    std::memcpy(plane->data, image->pixels,
                static_cast<size_t>(std::min(plane->size, image->imageBytes)));
    return plane;
}

RasterImage* WrapBytePlaneAsImage(BytePlane* plane) {
    if (plane == nullptr) {
        return nullptr;
    }
    // The image uses the plane's own bytes, so painting into it changes the plane, and the plane
    // must outlive it.
    return WrapRasterImage(kModeGray, plane->width, plane->height, 0, 0, plane->data);
}

int32_t FindBitEdge(const uint8_t** cursor, int32_t position, int32_t end, int32_t wantSet) {
    if (cursor == nullptr || *cursor == nullptr || position < 0 || position >= end) {
        return position;
    }
    const uint8_t* p = *cursor;
    while (position < end) {
        // The leftmost pixel is the top bit. In a byte 0x38 (00111000) the search from 0 for a set
        // bit stops at 2, and from 2 for a clear bit at 5, a run of 3 pixels.
        const bool set = ((*p >> (7 - (position & 7))) & 1) != 0;
        if (set == (wantSet != 0)) {
            break;
        }
        ++position;
        if ((position & 7) == 0) {
            ++p;
        }
    }
    *cursor = p;
    return position;
}

int32_t PaintThroughStencil(PaintState* state, RasterImage* image, int32_t dstX, int32_t dstY,
                            int32_t width, int32_t height, const RasterImage* stencil,
                            int32_t stencilX, int32_t stencilY, const ColorValue* colour,
                            int32_t transparencyPercent) {
    if (image == nullptr || image->pixels == nullptr || stencil == nullptr ||
        stencil->mode != kModeBit || stencil->pixels == nullptr || colour == nullptr) {
        return 0;
    }
    const int32_t percent = std::clamp(transparencyPercent, 0, 100);
    const int32_t o = state != nullptr ? state->opacity : 255;
    // Both steps round down: 25 percent transparency gives 75 * 255 / 100 = 191, and with a state
    // opacity of 128 the result is 191 * 128 / 255 = 95.
    const int32_t p = (100 - percent) * 255 / 100;
    const auto opacity = static_cast<uint8_t>(p * o / 255);
    if (opacity == 0) {
        return 0;
    }
    // Clip in the order the stencil first, then the image, in 64 bits.
    int64_t dx = dstX, dy = dstY, sx = stencilX, sy = stencilY, w = width, h = height;
    // A negative start shortens the width and shifts the other side by the same amount: sx = -3,
    // dx = 2, w = 10 become sx = 0, dx = 5, w = 7.
    if (sx < 0) {
        w += sx;
        dx -= sx;
        sx = 0;
    }
    if (sy < 0) {
        h += sy;
        dy -= sy;
        sy = 0;
    }
    w = std::min<int64_t>(w, stencil->width - sx);
    h = std::min<int64_t>(h, stencil->height - sy);
    // Here w shrinks by as much as sx grows, so sx + w is unchanged and the stencil limit applied
    // above still holds.
    if (dx < 0) {
        w += dx;
        sx -= dx;
        dx = 0;
    }
    if (dy < 0) {
        h += dy;
        sy -= dy;
        dy = 0;
    }
    w = std::min<int64_t>(w, image->width - dx);
    h = std::min<int64_t>(h, image->height - dy);
    SolidPaint paint;
    const bool ok = state != nullptr
                        ? PrepareSolidPaint(&paint, image, colour, opacity, state->drawOperation,
                                            state->opParam)
                        : PrepareSolidPaint(&paint, image, colour, opacity, kDrawPaint, 0);
    // A rectangle clipped away to nothing counts as success.
    if (!ok || w <= 0 || h <= 0) {
        return 1;
    }
    const auto end = static_cast<int32_t>(sx + w);
    for (int64_t r = 0; r < h; ++r) {
        const uint8_t* row = PixelAddress(stencil, 0, static_cast<int32_t>(sy + r));
        const uint8_t* cursor = row + (sx >> 3);
        auto at = static_cast<int32_t>(sx);
        while (at < end) {
            const int32_t first = FindBitEdge(&cursor, at, end, 1);
            if (first >= end) break;
            // The cursor already addresses the byte holding first, so the search for the clear bit
            // carries on without seeking again.
            const int32_t stop = FindBitEdge(&cursor, first, end, 0);
            PaintSolidRun(&paint, first - sx + dx, dy + r, stop - first);
            at = stop;
        }
    }
    return 1;
}

}  // namespace tessera
