// Runs of one colour painted through the pixel operation of the image's kind. The colour is
// laid out once as a source row of the image's own kind (so the operation's whole-run fast
// path applies to opaque paint), and the operation is called per region run and per chunk.
#include "draw/solid_paint.h"

#include <algorithm>
#include <cstring>

#include "draw/pixels.h"
#include "transfer/pixel_kinds.h"
#include "transfer/region_walk.h"

namespace tessera {
namespace {

// 1- and 4-bit indexed images have no pixel operation: the index is stored wherever the
// weight is not 0, without blending (there is no colour between two entries to blend to).
void PaintSmallIndexed(SolidPaint* p, uint8_t* row, int64_t x, int64_t n, const uint8_t* coverage,
                       const uint8_t* alpha) {
    // PrepareSolidPaint lets only 1 and 4 through for these images, so the else branch below can
    // assume 4 bits.
    const int32_t bits = p->image->bitsPerPixel;
    for (int64_t k = 0; k < n; ++k) {
        if (p->opacity == 0 || (alpha != nullptr && alpha[k] == 0) ||
            (coverage != nullptr && coverage[k] == 0)) {
            continue;
        }
        const int64_t px = x + k;
        if (bits == 1) {
            PutBit(row, 0, static_cast<int32_t>(px), (p->smallIndex & 1) != 0);
        } else {
            // Two pixels share a byte with the even one in the high half, and the other half must
            // be kept: pixel 5 is the low half of byte 2.
            uint8_t* b = row + (px >> 1);
            const auto v = static_cast<uint8_t>(p->smallIndex & 15);
            *b = (px & 1) == 0 ? static_cast<uint8_t>((*b & 0x0F) | (v << 4))
                               : static_cast<uint8_t>((*b & 0xF0) | v);
        }
    }
}

// The source row grows on demand, so short runs do not pay for a full one. With 10 pixels laid out
// and 25 wanted, only 10 to 24 are written. The row stays valid while the pixel value does, which
// is why PrepareSolidPaint resets filled to 0. n must not exceed kSolidChunkPixels.
void EnsureFilled(SolidPaint* p, int32_t n) {
    if (p->filled >= n) {
        return;
    }
    if (p->kind == kKindBit) {
        // The pixel byte is 0x00 or 0xFF here, so one memset lays out the entire row for any bit
        // position.
        std::memset(p->row, p->pixel[0], sizeof p->row);
        p->filled = kSolidChunkPixels;
        return;
    }
    const int32_t bpp = BytesOfKind(p->kind);
    for (int32_t k = p->filled; k < n; ++k) {
        std::memcpy(p->row + static_cast<ptrdiff_t>(k) * bpp, p->pixel, static_cast<size_t>(bpp));
    }
    p->filled = n;
}

// Pixels x .. x + n - 1 of row y, all inside the image, region already applied; coverage (or
// null) holds the weight of pixel x first.
void PaintInside(SolidPaint* p, int64_t x, int64_t y, int64_t n, const uint8_t* coverage) {
    RasterImage* image = p->image;
    const uint8_t* alpha = nullptr;
    if (const BytePlane* plane = image->alphaPlane; plane != nullptr) {
        // Pixels the plane does not reach have no weight: they are left as they are.
        if (y >= plane->height || x >= plane->width) {
            return;
        }
        // Shortens the run where the plane is narrower than the image. The test above guarantees
        // that at least one pixel is left.
        n = std::min<int64_t>(n, plane->width - x);
        alpha = plane->data + static_cast<ptrdiff_t>(y) * plane->rowBytes + x;
    }
    uint8_t* row = image->pixels + static_cast<ptrdiff_t>(y) * image->rowBytes;
    if (p->kind < 0) {
        PaintSmallIndexed(p, row, x, n, coverage, alpha);
        return;
    }
    if (p->kind == kKindBit) {
        // Pixel 13 lies in byte 1 at bit position 5. The phase is worked out once and reused for
        // later chunks, which is right only while a full chunk is a multiple of 8 pixels. The last
        // chunk may be any length, as nothing follows it.
        uint8_t* dst = row + (x >> 3);
        const auto phase = static_cast<PixelAux>(x & 7);
        while (n > 0) {
            const auto c = static_cast<int32_t>(std::min<int64_t>(n, kSolidChunkPixels));
            EnsureFilled(p, c);
            p->op(dst, phase, p->row, 0, coverage, alpha, p->opacity, c, p->opParam);
            dst += c >> 3;
            if (alpha != nullptr) alpha += c;
            if (coverage != nullptr) coverage += c;
            n -= c;
        }
        return;
    }
    const int32_t bpp = BytesOfKind(p->kind);
    uint8_t* dst = row + static_cast<ptrdiff_t>(x) * bpp;
    while (n > 0) {
        const auto c = static_cast<int32_t>(std::min<int64_t>(n, kSolidChunkPixels));
        EnsureFilled(p, c);
        // The same table value is given for target and source, because the source row holds pixels
        // of the image's own kind.
        p->op(dst, p->tableAux, p->row, p->tableAux, coverage, alpha, p->opacity, c, p->opParam);
        dst += static_cast<ptrdiff_t>(c) * bpp;
        if (alpha != nullptr) alpha += c;
        if (coverage != nullptr) coverage += c;
        n -= c;
    }
}

// Row y of the image's region mask; the next row up is reached from the last one looked up.
const RegionRow* RegionRowOf(SolidPaint* p, int64_t y) {
    // Painting upward row by row costs one step per row instead of a fresh lookup. Rows 4, 5, 5, 9
    // lead to a lookup, a step, a reuse and a lookup. The y passed in must not be negative, which
    // PaintCoveredRun ensures.
    const RegionMask* mask = p->image->regionMask;
    if (y >= mask->height) {
        return nullptr;
    }
    if (p->regionRow != nullptr && y == p->regionY + 1) {
        p->regionRow = NextRegionRow(p->regionRow);
    } else if (p->regionRow == nullptr || y != p->regionY) {
        p->regionRow = RegionRowAt(mask, static_cast<int32_t>(y));
    }
    p->regionY = y;
    return p->regionRow;
}

}  // namespace

bool PrepareSolidPaint(SolidPaint* paint, RasterImage* image, const ColorValue* colour,
                       uint8_t opacity, int32_t drawOperation, int32_t opParam) {
    paint->image = image;
    // Cleared before the checks, so after a failed one the paint is inert: the run and column
    // painters return at once on a null op.
    paint->op = nullptr;
    paint->filled = 0;
    paint->regionY = -1;
    paint->regionRow = nullptr;
    paint->opacity = opacity;
    paint->opParam = opParam;
    if (image == nullptr || image->pixels == nullptr || colour == nullptr ||
        drawOperation < kDrawPaint || drawOperation > kDrawXor) {
        return false;
    }
    paint->kind = KindOfImage(image);
    ColorValue c{};
    if (image->mode == kModeIndexed) {
        if (image->colorTable == nullptr) {
            return false;
        }
        // An indexed image stores table positions, so the colour is first turned into an entry of
        // the image's own table.
        ColorValueForTable(&c, image->colorTable, colour);
        const int32_t index = ColorIndexValue(&c);
        if (paint->kind < 0) {
            if (image->bitsPerPixel != 1 && image->bitsPerPixel != 4) {
                return false;
            }
            paint->smallIndex = index;
            // This function is not used for painting, since PaintInside sends negative kinds to
            // PaintSmallIndexed. It is there so that the painters' null test on op lets these
            // images through.
            paint->op = [](uint8_t*, PixelAux, const uint8_t*, PixelAux, const uint8_t*,
                           const uint8_t*, uint8_t, int32_t, int32_t) {};
            return true;
        }
        paint->pixel[0] = static_cast<uint8_t>(index);
        // The table's address travels in the aux argument, so the table, like the image, has to
        // outlive the paint.
        paint->tableAux = reinterpret_cast<PixelAux>(image->colorTable);
    } else {
        if (paint->kind < 0 || ConvertColorForImage(&c, image, colour) == 0) {
            return false;
        }
        paint->tableAux = 0;
        if (paint->kind == kKindBit) {
            // The bit is spread over a whole byte so that EnsureFilled can lay out eight pixels at
            // a time.
            paint->pixel[0] = ColorBitValue(&c) != 0 ? 0xFF : 0x00;
        } else {
            std::memcpy(paint->pixel, c.components, 4);
        }
    }
    // A temporary state that carries just the operation is enough to choose the function; opacity
    // and parameter are handed over with each call.
    PaintState opState{};
    opState.drawOperation = drawOperation;
    paint->op = ChoosePixelOp(&opState, image, nullptr, image, nullptr);
    // What the pixel operation's whole-run path would store, without a call per pixel.
    paint->direct =
        drawOperation == kDrawPaint && opacity == 255 && (opParam < 18 || opParam > 20) &&
        (paint->kind == kKindGray || paint->kind == kKindRgb || paint->kind == kKindQuad) &&
        !GenericPixelOps();
    return paint->op != nullptr;
}

bool PrepareSolidPaintFromState(SolidPaint* paint, const PaintState* state, RasterImage* image,
                                const ColorValue* colour) {
    // Without a state the colour is painted opaquely with the plain operation.
    if (state == nullptr) {
        return PrepareSolidPaint(paint, image, colour, 255, kDrawPaint, 0);
    }
    return PrepareSolidPaint(paint, image, colour, state->opacity, state->drawOperation,
                             state->opParam);
}

void PaintSolidRun(SolidPaint* paint, int64_t x, int64_t y, int64_t count) {
    PaintCoveredRun(paint, x, y, count, nullptr);
}

// Solid runs and covered runs both pass through here, so callers may hand in runs that lie partly
// or wholly outside the image. A null coverage means full weight. The region mask is applied here
// and the alpha plane later, in PaintInside.
void PaintCoveredRun(SolidPaint* paint, int64_t x, int64_t y, int64_t count,
                     const uint8_t* coverage) {
    RasterImage* image = paint->image;
    if (paint->op == nullptr || count <= 0 || y < 0 || y >= image->height) {
        return;
    }
    const int64_t x0 = std::max<int64_t>(x, 0);
    const int64_t x1 = std::min<int64_t>(x + count - 1, static_cast<int64_t>(image->width) - 1);
    if (x1 < x0) {
        return;
    }
    if (coverage != nullptr) {
        // The weights must follow the clipped start. For x = -3, count 10 and width 5, x0 is 0, x1
        // is 4, and the first three weights are passed over.
        coverage += x0 - x;
    }
    const int64_t n = x1 - x0 + 1;
    // The shortcut replaces whole bytes, so it is closed to anything that could weaken or hide a
    // pixel. It is limited to grey, where one byte is one pixel.
    if (paint->direct && paint->kind == kKindGray && coverage == nullptr &&
        image->alphaPlane == nullptr && !HasRegionRows(image)) {
        std::memset(image->pixels + static_cast<ptrdiff_t>(y) * image->rowBytes + x0,
                    paint->pixel[0], static_cast<size_t>(n));
        return;
    }
    if (!HasRegionRows(image)) {
        PaintInside(paint, x0, y, n, coverage);
        return;
    }
    const RegionRow* regionRow = RegionRowOf(paint, y);
    if (regionRow == nullptr) {
        return;  // the mask does not reach this row
    }
    // Offsets count from x0, the clipped start, and so match the coverage pointer moved above. The
    // casts are in range because the run already lies inside the image.
    WalkRegionRuns(regionRow, static_cast<int32_t>(x0), static_cast<int32_t>(n),
                   [&](int32_t offset, int32_t length) {
                       PaintInside(paint, x0 + offset, y, length,
                                   coverage == nullptr ? nullptr : coverage + offset);
                   });
}

void PaintSolidColumn(SolidPaint* paint, int64_t x, int64_t y, int64_t count) {
    RasterImage* image = paint->image;
    if (paint->op == nullptr || count <= 0 || x < 0 || x >= image->width) {
        return;
    }
    const int64_t y0 = std::max<int64_t>(y, 0);
    const int64_t y1 = std::min<int64_t>(y + count - 1, static_cast<int64_t>(image->height) - 1);
    // Here the shortcut serves grey, RGB and quad alike, since a column is one small copy per row.
    // With y1 below y0 the loop does not run and the address is not used.
    if (paint->direct && image->alphaPlane == nullptr && !HasRegionRows(image)) {
        const int32_t bpp = BytesOfKind(paint->kind);
        uint8_t* p = image->pixels + static_cast<ptrdiff_t>(y0) * image->rowBytes +
                     static_cast<ptrdiff_t>(x) * bpp;
        for (int64_t row = y0; row <= y1; ++row, p += image->rowBytes) {
            std::memcpy(p, paint->pixel, static_cast<size_t>(bpp));
        }
        return;
    }
    // Rows are visited upward, which lets RegionRowOf step to the next mask row instead of
    // searching again.
    for (int64_t row = y0; row <= y1; ++row) {
        PaintSolidRun(paint, x, row, 1);
    }
}

}  // namespace tessera
