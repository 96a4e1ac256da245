// Block transfers: PatBlt, BitBlt and StretchBlt with any ternary raster operation. A
// monochrome source drawn into a colour surface takes the destination's text colour for
// black and its background colour for white; a colour source drawn into a monochrome
// surface gives white where it equals the source's background colour, black elsewhere.
#include <algorithm>
#include <cstdlib>

#include "platform/gfx/gdi_internal.h"

namespace tessera::plat {
namespace {

// Bits 16 to 23 of the code are the truth table of the operation, indexed by pattern (4), source
// (2) and destination (1). The source matters when the entries with its bit set differ from those
// without it. Table 0xCC gives 0x33 against 0 and uses it; 0xF0 gives 0x30 on both sides and does
// not.
bool UsesSource(DWORD rop) {
    const uint32_t t = (rop >> 16) & 0xFF;
    return ((t >> 2) & 0x33) != (t & 0x33);
}

// The pattern is one colour for the whole transfer, and 0 when BrushPaints rejects the brush.
uint32_t BrushPattern(const DcData& d) {
    const GdiObject* brush = LookupObject(d.brush, GdiKind::Brush);
    return BrushPaints(brush) ? ResolveColor(d, brush->color) : 0;
}

// Turns a source pixel into the destination's terms. The colours for a monochrome source come from
// the destination context, while the comparison for a monochrome destination uses the source
// context. Between surfaces that are both monochrome or both colour, the pixel passes unchanged.
uint32_t ConvertDepth(const DcData& dest, const DcData* source, uint32_t pixel) {
    if (source == nullptr) return pixel;
    const int32_t from = source->surface->depth, to = dest.surface->depth;
    if (from == 1 && to != 1) {
        return (pixel & 0xFFFFFF) != 0 ? ResolveColor(dest, dest.bkColor)
                                       : ResolveColor(dest, dest.textColor);
    }
    if (to == 1 && from != 1) {
        return (pixel & 0xFFFFFF) == ResolveColor(*source, source->bkColor) ? 0xFFFFFFu : 0u;
    }
    return pixel;
}

// Common path of the three public calls: find the contexts, clip the destination rectangle, read
// and convert the source block, then combine and store pixel by pixel. FALSE means an unusable
// context; an empty or fully clipped rectangle is a success with nothing drawn.
BOOL Transfer(HDC dc, int x, int y, int width, int height, HDC source, int sx, int sy,
              int sourceWidth, int sourceHeight, DWORD rop) {
    DcData* d = LookupDc(dc);
    if (d == nullptr) return FALSE;
    const bool needSource = UsesSource(rop);
    // The source handle is looked up only when the operation needs it, so it may be null
    // otherwise.
    const DcData* s = needSource ? LookupDc(source) : nullptr;
    if (needSource && s == nullptr) return FALSE;
    if (width == 0 || height == 0) return TRUE;
    const POINT origin = ToSurface(*d, x, y);
    // Sizes beyond any surface are cut so that no sum below can overflow.
    constexpr int64_t kMaxSize = int64_t{1} << 29;
    // Widening to 64 bits before std::abs matters for the smallest int, whose magnitude does not
    // fit in an int.
    const auto w = static_cast<int32_t>(std::min(std::abs(int64_t{width}), kMaxSize));
    const auto h = static_cast<int32_t>(std::min(std::abs(int64_t{height}), kMaxSize));
    // The destination rectangle in surface coordinates, clipped.
    RECT target{origin.x, origin.y, origin.x + w, origin.y + h};
    // A negative width extends to the left and includes the origin pixel: width -3 at 10 covers 8
    // to 10, which is left 8 and right 11. The height works the same way upwards.
    if (width < 0) target = RECT{origin.x - w + 1, target.top, origin.x + 1, target.bottom};
    if (height < 0) target = RECT{target.left, origin.y - h + 1, target.right, origin.y + 1};
    RECT clipped;
    if (!IntersectRect(&clipped, &target, &d->clipBox)) return TRUE;
    const uint32_t pattern = BrushPattern(*d);
    // The source block is read before anything is written, so overlapping copies within
    // one surface behave.
    std::vector<uint32_t> block;
    // Marks the pixels whose source position lies inside the source surface. The others are left
    // alone in the destination rather than filled with a made-up colour.
    std::vector<bool> present;
    const int32_t cw = clipped.right - clipped.left, ch = clipped.bottom - clipped.top;
    if (needSource) {
        block.resize(static_cast<size_t>(cw) * static_cast<size_t>(ch));
        present.resize(block.size());
        const POINT so = ToSurface(*s, sx, sy);
        const auto sw = static_cast<int32_t>(std::min(std::abs(int64_t{sourceWidth}), kMaxSize));
        const auto sh = static_cast<int32_t>(std::min(std::abs(int64_t{sourceHeight}), kMaxSize));
        for (int32_t ty = clipped.top; ty < clipped.bottom; ++ty) {
            // Offset within the destination rectangle, in drawing order.
            int32_t oy = height < 0 ? origin.y - ty : ty - origin.y;
            if (sourceHeight < 0) oy = h - 1 - oy;
            // Samples at the centre of each destination pixel. Shrinking 4 rows to 2 gives (1 * 4)
            // / 4 = 1 and (3 * 4) / 4 = 3; with equal sizes the result is oy itself. Both sizes
            // are at most 2^29, so the product stays below 2^60.
            const int64_t syOffset = ((2 * int64_t{oy} + 1) * sh) / (2 * int64_t{h});
            const int64_t srcY = so.y + syOffset;
            for (int32_t tx = clipped.left; tx < clipped.right; ++tx) {
                int32_t ox = width < 0 ? origin.x - tx : tx - origin.x;
                if (sourceWidth < 0) ox = w - 1 - ox;
                const int64_t sxOffset = ((2 * int64_t{ox} + 1) * sw) / (2 * int64_t{w});
                const int64_t srcX = so.x + sxOffset;
                // The block covers just the clipped rectangle, row by row. The write loop below
                // computes the same index and has to change together with this one.
                const size_t i = static_cast<size_t>(ty - clipped.top) * static_cast<size_t>(cw) +
                                 static_cast<size_t>(tx - clipped.left);
                const bool inside =
                    srcX >= 0 && srcY >= 0 && srcX < s->surface->width && srcY < s->surface->height;
                present[i] = inside;
                if (inside) {
                    // Converting during the read means that the raster operation below works on
                    // values in the destination's depth.
                    block[i] = ConvertDepth(*d, s,
                                            SurfacePixel(*s->surface, static_cast<int32_t>(srcX),
                                                         static_cast<int32_t>(srcY)));
                }
            }
        }
    }
    for (int32_t ty = clipped.top; ty < clipped.bottom; ++ty) {
        for (int32_t tx = clipped.left; tx < clipped.right; ++tx) {
            const size_t i = static_cast<size_t>(ty - clipped.top) * static_cast<size_t>(cw) +
                             static_cast<size_t>(tx - clipped.left);
            if (needSource && !present[i]) continue;
            // The clip region is kept relative to the device origin, while tx and ty are surface
            // coordinates, hence the subtraction. clipBox is already in surface coordinates and
            // was applied above.
            if (d->hasClipRegion &&
                !RegionContains(d->clipRegion, tx - d->deviceOrigin.x, ty - d->deviceOrigin.y)) {
                continue;
            }
            // The destination is read right before its own store, and each position is visited
            // once, so the operation sees the value from before the transfer.
            const uint32_t dest = SurfacePixel(*d->surface, tx, ty);
            const uint32_t src = needSource ? block[i] : 0;
            StoreSurfacePixel(d->surface, tx, ty, ApplyRop3(rop, pattern, src, dest));
        }
    }
    return TRUE;
}

}  // namespace

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
    // There is no source to read from, so an operation that needs one is refused before any
    // drawing.
    if (UsesSource(rop)) return FALSE;
    return Transfer(dc, x, y, width, height, nullptr, 0, 0, width, height, rop);
}

BOOL BitBlt(HDC dc, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop) {
    // The source gets the same size as the destination but without the sign, so Transfer copies
    // one to one and a negative width or height mirrors the picture. The magnitude of the smallest
    // int is cut to INT32_MAX to fit the parameter.
    const auto magnitude = [](int v) {
        return static_cast<int>(std::min<int64_t>(std::abs(int64_t{v}), INT32_MAX));
    };
    return Transfer(dc, x, y, width, height, source, sx, sy, magnitude(width), magnitude(height),
                    rop);
}

BOOL StretchBlt(HDC dc, int x, int y, int width, int height, HDC source, int sx, int sy,
                int sourceWidth, int sourceHeight, DWORD rop) {
    // An empty source block has no pixel to sample. The check is skipped when the operation
    // ignores the source, and an empty destination is still a success in Transfer.
    if (UsesSource(rop) && (sourceWidth == 0 || sourceHeight == 0)) return FALSE;
    return Transfer(dc, x, y, width, height, source, sx, sy, sourceWidth, sourceHeight, rop);
}

}  // namespace tessera::plat
