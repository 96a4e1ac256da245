// Paint fills over temporary images composited with the transfer engine.
#include "draw/paint_fill.h"

#include <algorithm>
#include <cstring>

#include "draw/lines.h"
#include "draw/masks.h"
#include "draw/scan_fill.h"
#include "imaging/convert/convert_image.h"
#include "platform/memory.h"
#include "transfer/imaging_bridge.h"
#include "transfer/region_walk.h"
#include "transfer/transfer_rect.h"

namespace tessera {
namespace {

// Fills images, rectangles, polygons and masked areas with the paint described by state->fill.
// FillWithPaint is the centre: it covers a whole image with solid spans, pattern tiles or a
// gradient, which goes through a map of levels and a colour table. The shaped fills paint a
// temporary image with it and composite that with TransferAuto, through a region mask or alpha
// plane where there is one; polygons are first scan-filled into a 1-bit mask. Generated patterns
// and widened gradients change state->fill for a while, and it must be put back before the fill
// returns.
int32_t TableKindOfMode(int32_t mode) {
    switch (mode) {
        case kModeRgb:
            return kColorKindBgr;
        case kModeQuad:
            return kColorKindQuad;
        case kModeGray:
        case kModeBit:
            return kColorKindGray;
        // Indexed images are painted as 24-bit first and reduced afterwards, so their table holds
        // the same kind of colour as a 24-bit image's; 1-bit images go through grey in the same
        // way.
        case kModeIndexed:
            return kColorKindBgr;
        default:
            return -1;
    }
}

// Writes the colours of a map's levels into a 24-bit, 32-bit or grey image, alpha-weighted and
// limited by the region mask.
void PaintMapDirect(RasterImage* image, int32_t x, int32_t y, int32_t w, int32_t h,
                    const GradientIndexMap* map, const ColorValue* table) {
    const int32_t bytes = image->mode == kModeRgb ? 3 : (image->mode == kModeQuad ? 4 : 1);
    const BytePlane* alpha = image->alphaPlane;
    for (int32_t k = 0; k < h; ++k) {
        const int32_t row = y + k;
        uint8_t* dst = PixelAddress(image, x, row);
        // from and i are offsets from x, not image columns: the map is read at (i, k) relative to
        // the rectangle, while the alpha plane is read at image position (x + i, row).
        auto paint = [&](int32_t from, int32_t n) {
            for (int32_t i = from; i < from + n; ++i) {
                const ColorValue& c = table[GradientLevelAt(map, i, k)];
                uint8_t* p = dst + static_cast<ptrdiff_t>(i) * bytes;
                int32_t a = 255;
                if (alpha != nullptr) {
                    // Pixels beyond the edge of a smaller alpha plane are left unpainted.
                    if (row >= alpha->height || x + i >= alpha->width) continue;
                    a = alpha->data[static_cast<ptrdiff_t>(row) * alpha->rowBytes + x + i];
                }
                // Weighted per byte and rounded down: old value 100, new value 200 and alpha 128
                // give (100 * 127 + 200 * 128) / 255 = 150. Full alpha skips the sum and stores
                // the colour directly.
                for (int32_t b = 0; b < bytes; ++b) {
                    p[b] =
                        a == 255
                            ? c.components[b]
                            : static_cast<uint8_t>((p[b] * (255 - a) + c.components[b] * a) / 255);
                }
            }
        };
        if (HasRegionRows(image)) {
            const RegionRow* regionRow = RegionRowAt(image->regionMask, row);
            // A row without a region row is outside the mask, so nothing is painted there.
            if (regionRow != nullptr) WalkRegionRuns(regionRow, x, w, paint);
        } else {
            paint(0, w);
        }
    }
}

// Places rect (in the source) at origin in the image, clipped to both; false when nothing is left.
bool PlaceRect(const RasterImage* image, const RasterImage* source, const PixelPoint* origin,
               const PixelRect* rect, PixelRect* dstOut, PixelRect* srcOut) {
    PixelRect srcBounds, src;
    ImageBoundsRect(&srcBounds, source);
    if (IntersectPixelRects(&src, rect, &srcBounds) == 0) return false;
    // Origins may lie far outside the image, so the sums are taken in 64 bits and narrowed only
    // after clipping to the image.
    const int64_t left = int64_t{origin->x} + src.left, bottom = int64_t{origin->y} + src.bottom;
    const int64_t right = int64_t{origin->x} + src.right, top = int64_t{origin->y} + src.top;
    // Whatever is cut from an edge here is cut from the source too. With origin x = -5, source
    // columns 0..9 and an image 3 wide, left..right is -5..4, clipped to 0..2, and the source
    // becomes 5..7.
    const int64_t cl = std::max<int64_t>(left, 0), cb = std::max<int64_t>(bottom, 0);
    const int64_t cr = std::min<int64_t>(right, image->width - 1),
                  ct = std::min<int64_t>(top, image->height - 1);
    // Edges are inclusive, so equal ones still leave a row or column of one pixel.
    if (cr < cl || ct < cb) return false;
    *dstOut = PixelRect{static_cast<int32_t>(cl), static_cast<int32_t>(ct),
                        static_cast<int32_t>(cr), static_cast<int32_t>(cb)};
    *srcOut = PixelRect{static_cast<int32_t>(src.left + (cl - left)),
                        static_cast<int32_t>(src.top - (top - ct)),
                        static_cast<int32_t>(src.right - (right - cr)),
                        static_cast<int32_t>(src.bottom + (cb - bottom))};
    return true;
}

}  // namespace

// Needs a state with a fill, which FillWithPaint checks first. The results of the spans are
// ignored, so this returns 1 even for an empty rectangle.
int32_t FillSolidRows(PaintState* state, RasterImage* image, int32_t x, int32_t y, int32_t w,
                      int32_t h) {
    for (int32_t k = 0; k < h; ++k) {
        FillSpanSolid(state, image, y + k, x, w, &state->fill->stops[0]);
    }
    return 1;
}

int32_t TilePattern(PaintState* state, RasterImage* image, int32_t x, int32_t y, int32_t w,
                    int32_t h) {
    RasterImage* pattern = state->fill->pattern;
    if (pattern == nullptr || pattern->pixels == nullptr || pattern->width <= 0 ||
        pattern->height <= 0) {
        return 0;
    }
    const int32_t pw = pattern->width, ph = pattern->height;
    RasterImage* tile = pattern;
    // A pattern in another mode is converted once in full, so the loop below can reuse it for each
    // cell.
    if (pattern->mode != image->mode) {
        tile = CreateImageLike(image, pw, ph);
        if (tile == nullptr) return 0;
        if (ConvertImage(state, tile, 0, 0, pattern, 0, 0, pw, ph) == 0) {
            DestroyRasterImage(tile);
            return 0;
        }
    }
    int32_t result = 1;
    // Cells start at the bottom-left corner of the rectangle. The counters are 64-bit so that
    // adding the pattern size near the int32_t limit cannot wrap.
    for (int64_t ty = 0; ty < h; ty += ph) {
        // The last cells are cut short: h = 10 with a pattern 4 high gives cells of 4, 4 and 2
        // rows, the last one taking the bottom 2 rows of the tile.
        const auto th = static_cast<int32_t>(std::min<int64_t>(ph, h - ty));
        for (int64_t tx = 0; tx < w; tx += pw) {
            const auto tw = static_cast<int32_t>(std::min<int64_t>(pw, w - tx));
            const PixelRect dst{static_cast<int32_t>(x + tx), static_cast<int32_t>(y + ty + th - 1),
                                static_cast<int32_t>(x + tx + tw - 1),
                                static_cast<int32_t>(y + ty)};
            const PixelRect src{0, th - 1, tw - 1, 0};
            // A failed cell turns the result to 0, but the remaining cells are still painted.
            if (TransferAuto(state, image, &dst, tile, &src) == 0) result = 0;
        }
    }
    // Only the converted copy belongs to this function; the pattern itself stays with the fill.
    if (tile != pattern) DestroyRasterImage(tile);
    return result;
}

int32_t TileGeneratedPattern(PaintState* state, RasterImage* image, int32_t x, int32_t y, int32_t w,
                             int32_t h) {
    FillDescriptor* d = state->fill;
    if (d->generator == nullptr) return 0;
    // The generator is asked for a tile of the full fill size. It may return another size, since
    // TilePattern repeats whatever it gets, and the tile is destroyed here.
    RasterImage* tile = d->generator(d->generatorData, w, h);
    if (tile == nullptr) return 0;
    RasterImage* previous = d->pattern;
    // TilePattern takes its pattern from state->fill, so the tile is lent to the descriptor for
    // the call. The old pattern must be back in place before the tile is destroyed, or the fill
    // would keep a dangling pointer.
    d->fillKind = kFillPattern;
    d->pattern = tile;
    const int32_t result = TilePattern(state, image, x, y, w, h);
    // The kind is set back to this constant, not to a saved value, so the function is meant only
    // for generated fills.
    d->fillKind = kFillGenerated;
    d->pattern = previous;
    DestroyRasterImage(tile);
    return result;
}

// On success state->fill is a new descriptor and the old one is returned; the caller must put the
// old one back and free the new one. Null means that state->fill was left as it was.
FillDescriptor* WidenGradientStops(PaintState* state) {
    FillDescriptor* d = state->fill;
    const int32_t m = d->margin, s = d->stopCount;
    if (m <= 0 || m >= 50 || s <= 0) return nullptr;
    const int64_t first = d->positions[0], last = d->positions[s - 1];
    if (last <= first) return nullptr;
    const bool linear = d->fillKind == kFillLinear;
    // A linear fill with stops at 0 and 1000 and margin 10 gives e = 1000 * 10 * 2 / (40 * 4) =
    // 125. The stops become 0, 125, 1125 and 1250, so each end holds its colour over 125 of 1250,
    // which is 10 percent.
    int64_t e = (last - first) * m * 2 / ((50 - m) * 4);
    e = std::clamp<int64_t>(e, 0, std::max<int64_t>(0, linear ? 65535 - 2 * last : 65535 - last));
    const int32_t count = s + (linear ? 2 : 1);
    // The local arrays hold kMaxFillStops entries, so a fill that has no room for the extra stops
    // keeps its margin unwidened.
    if (count > kMaxFillStops) return nullptr;
    ColorValue stops[kMaxFillStops];
    int32_t positions[kMaxFillStops];
    stops[0] = d->stops[0];
    positions[0] = 0;
    for (int32_t i = 0; i < s; ++i) {
        stops[i + 1] = d->stops[i];
        positions[i + 1] = static_cast<int32_t>(d->positions[i] + e);
    }
    // Only linear fills get a flat stretch at the far end; the other kinds are extended at
    // position 0 alone.
    if (linear) {
        stops[s + 1] = d->stops[s - 1];
        positions[s + 1] = static_cast<int32_t>(last + 2 * e);
    }
    FillDescriptor* widened = CreateFillDescriptor(
        d->fillKind, d->levels, count, stops, positions, &d->colorA, &d->colorB, d->angle,
        d->centerX, d->centerY, d->margin, d->pattern, d->generator, d->fillRule);
    if (widened == nullptr) return nullptr;
    // These two fields are not parameters of CreateFillDescriptor and have to be carried over by
    // hand.
    widened->midpoint = d->midpoint;
    widened->generatorData = d->generatorData;
    state->fill = widened;
    return d;
}

// Levels read from the map index the colour table directly, so levels must be the count the map
// was built with.
int32_t PaintThroughIndexMap(PaintState* state, RasterImage* image, int32_t x, int32_t y, int32_t w,
                             int32_t h, const GradientIndexMap* map, int32_t levels) {
    const int32_t kind = TableKindOfMode(image->mode);
    if (kind < 0 || levels <= 0) return 0;
    auto* table = static_cast<ColorValue*>(MemAlloc(int64_t{levels} * int64_t{sizeof(ColorValue)}));
    if (table == nullptr) return 0;
    int32_t result = 0;
    if (BuildGradientColorTable(state->fill, table, kind, levels) != 0) {
        if (image->mode == kModeRgb || image->mode == kModeQuad || image->mode == kModeGray) {
            PaintMapDirect(image, x, y, w, h, map, table);
            result = 1;
        } else {
            // 1-bit and indexed images: paint grey or 24-bit, reduce, and composite.
            const bool bits = image->mode == kModeBit;
            RasterImage* painted = CreateRasterImage(bits ? kModeGray : kModeRgb, w, h, 0, 0);
            // Reduced with the image's own colour table and depth, so the indices mean the same
            // colours when composited.
            RasterImage* reduced =
                painted == nullptr ? nullptr
                : bits             ? CreateRasterImage(kModeBit, w, h, 0, 0)
                       : CreateIndexedImage(image->colorTable, w, h, image->bitsPerPixel,
                                            image->planes, 0, 0);
            // reduced is created only after painted, so this one test covers both images.
            if (reduced != nullptr) {
                PaintMapDirect(painted, 0, 0, w, h, map, table);
                if (ConvertImage(state, reduced, 0, 0, painted, 0, 0, w, h) != 0) {
                    const PixelRect dst{x, y + h - 1, x + w - 1, y};
                    const PixelRect src{0, h - 1, w - 1, 0};
                    result = TransferAuto(state, image, &dst, reduced, &src);
                }
            }
            DestroyRasterImage(reduced);
            DestroyRasterImage(painted);
        }
    }
    MemFree(table);
    return result;
}

int32_t FillWithPaint(PaintState* state, RasterImage* image) {
    if (state == nullptr || state->fill == nullptr || image == nullptr || image->pixels == nullptr)
        return 0;
    // The paint spans the whole image it is given, so callers set the extent of a gradient by the
    // size of their temporary image.
    const int32_t w = image->width, h = image->height;
    switch (state->fill->fillKind) {
        case kFillSolid:
            return FillSolidRows(state, image, 0, 0, w, h);
        case kFillPattern:
            return TilePattern(state, image, 0, 0, w, h);
        case kFillGenerated:
            return TileGeneratedPattern(state, image, 0, 0, w, h);
        case kFillLinear:
        case kFillRadial:
        case kFillRectangular:
        case kFillAngular:
            break;
        default:
            return 0;
    }
    // A gradient without levels or stops paints nothing and still counts as done.
    if (state->fill->levels <= 0 || state->fill->stopCount <= 0) return 1;
    FillDescriptor* old = WidenGradientStops(state);
    // Read after the widening, which may have replaced state->fill; the map has to be built from
    // the widened descriptor.
    FillDescriptor* d = state->fill;
    int32_t result = 0;
    if (GradientIndexMap* map = CreateGradientIndexMap(w, h, d->levels); map != nullptr) {
        PixelPoint centre;
        GradientCentre(&centre, d, w, h);
        int32_t built;
        switch (d->fillKind) {
            case kFillLinear:
                built = BuildLinearIndexMap(map, d->angle, d->levels);
                break;
            case kFillRadial:
                built = BuildRadialIndexMap(map, &centre, d->levels);
                break;
            case kFillRectangular:
                built = BuildRectangularIndexMap(map, &centre, d->levels);
                break;
            // Only angular fills get here, as the first switch has let through just the four
            // gradient kinds.
            default:
                built = BuildAngularIndexMap(map, &centre, d->angle, d->levels);
                break;
        }
        if (built != 0) result = PaintThroughIndexMap(state, image, 0, 0, w, h, map, d->levels);
        FreeGradientIndexMap(map);
    }
    // Also reached when the map could not be made or built. The old fill goes back before the
    // widened one is freed, so the state does not point to freed memory.
    if (old != nullptr) {
        state->fill = old;
        FreeFillDescriptor(d);
    }
    return result;
}

// A fresh state keeps the caller's opacity and drawing operation out of the mask; only the fill
// rule is taken over.
PaintState* CreateMaskPaintState(const PaintState* state) {
    PaintState* mask = CreatePaintState();
    if (mask == nullptr) return nullptr;
    const ColorValue white = MakeBgrColor(255, 255, 255), black = MakeBgrColor(0, 0, 0);
    const int32_t rule = (state != nullptr && state->fill != nullptr) ? state->fill->fillRule : 0;
    FillDescriptor* d = CreateFillDescriptor(kFillSolid, 1, 1, &white, nullptr, &black, &black, 0,
                                             0, 0, 0, nullptr, nullptr, rule);
    if (d == nullptr) {
        DestroyPaintState(mask);
        return nullptr;
    }
    // SetPaintFill hands back the fill it replaces, which is freed here.
    FreeFillDescriptor(SetPaintFill(mask, d));
    return mask;
}

int32_t PaintThroughBitMask(PaintState* state, RasterImage* image, const RasterImage* mask,
                            const PixelPoint* origin, const PixelRect* rect) {
    if (state == nullptr || image == nullptr || mask == nullptr || origin == nullptr ||
        rect == nullptr)
        return 0;
    PixelRect dst, src;
    if (!PlaceRect(image, mask, origin, rect, &dst, &src)) return 0;
    RegionMask* region = RegionMaskFromBitImage(mask);
    // Sized to the whole mask, not to the visible part, so a gradient keeps its place when the
    // mask hangs over the image's edge.
    RasterImage* temp =
        region != nullptr ? CreateImageLike(image, mask->width, mask->height) : nullptr;
    int32_t result = 0;
    if (temp != nullptr && FillWithPaint(state, temp) != 0) {
        // The mask is attached only after the paint is complete, so it limits the compositing and
        // not the fill. It is detached again because region is freed separately below.
        SetImageRegionMask(temp, region);
        result = TransferAuto(state, image, &dst, temp, &src);
        SetImageRegionMask(temp, nullptr);
    }
    DestroyRasterImage(temp);
    FreeRegionMask(region);
    return result;
}

int32_t PaintThroughPlane(PaintState* state, RasterImage* image, RegionMask* region,
                          BytePlane* coverage, const PixelPoint* origin, const PixelRect* rect) {
    if (state == nullptr || image == nullptr || origin == nullptr || rect == nullptr ||
        (region == nullptr && coverage == nullptr)) {
        return 0;
    }
    // The temporary image takes the smallest size of all that is given: an image of 100 x 80 with
    // a coverage plane of 60 x 90 gives 60 x 80.
    int32_t w = image->width, h = image->height;
    if (coverage != nullptr) {
        w = std::min(w, coverage->width);
        h = std::min(h, coverage->height);
    }
    if (region != nullptr) {
        w = std::min(w, region->width);
        h = std::min(h, region->height);
    }
    RasterImage* temp = w > 0 && h > 0 ? CreateImageLike(image, w, h) : nullptr;
    if (temp == nullptr) return 0;
    PixelRect dst, src;
    int32_t result = 0;
    if (PlaceRect(image, temp, origin, rect, &dst, &src) && FillWithPaint(state, temp) != 0) {
        SetImageRegionMask(temp, region);
        SetImageAlphaPlane(temp, coverage);
        result = TransferAuto(state, image, &dst, temp, &src);
        // Region and coverage belong to the caller, so both are detached before temp is destroyed.
        SetImageRegionMask(temp, nullptr);
        SetImageAlphaPlane(temp, nullptr);
    }
    DestroyRasterImage(temp);
    return result;
}

int32_t FillPolygonWithPaint(PaintState* state, RasterImage* image, const PixelPoint* points,
                             int32_t count, const int32_t* polygonCounts) {
    if (state == nullptr || image == nullptr || points == nullptr || count <= 0) return 0;
    PixelRect box, bounds, clipped;
    BoundingRectOfPoints(&box, points, count);
    ImageBoundsRect(&bounds, image);
    if (IntersectPixelRects(&clipped, &box, &bounds) == 0) return 0;
    // Mask and paint cover only the visible part of the bounding box, so a gradient runs across
    // that part and not across the whole polygon.
    const int32_t w = clipped.right - clipped.left + 1, h = clipped.top - clipped.bottom + 1;
    RasterImage* mask = CreateRasterImage(kModeBit, w, h, 0, 0);
    PaintState* maskState = mask != nullptr ? CreateMaskPaintState(state) : nullptr;
    auto* shifted =
        maskState != nullptr
            ? static_cast<WidePoint*>(MemAlloc(int64_t{count} * int64_t{sizeof(WidePoint)}))
            : nullptr;
    int32_t result = 0;
    if (shifted != nullptr) {
        // Cleared first, because the scan fill writes only the polygon's own pixels.
        FillImageBytes(mask, 0);
        for (int32_t i = 0; i < count; ++i) {
            // Points are moved so that the clipped corner becomes (0, 0). Points outside the image
            // are kept, and a shift such as -2147483648 - 10 would not fit in 32 bits.
            shifted[i] = WidePoint{int64_t{points[i].x} - clipped.left,
                                   int64_t{points[i].y} - clipped.bottom};
        }
        result = ScanFillWide(maskState, mask, shifted, count, polygonCounts,
                              maskState->fill->fillRule, &maskState->fill->stops[0]);
        MemFree(shifted);
        if (result != 0) {
            const PixelPoint origin{clipped.left, clipped.bottom};
            const PixelRect rect{0, h - 1, w - 1, 0};
            result = PaintThroughBitMask(state, image, mask, &origin, &rect);
        }
    }
    DestroyPaintState(maskState);
    DestroyRasterImage(mask);
    return result;
}

// state is tested by FillWithPaint, but image and rect are used at once and must not be null.
int32_t FillDeviceRectWithPaint(PaintState* state, RasterImage* image, const PixelRect* rect) {
    PixelRect bounds, r;
    ImageBoundsRect(&bounds, image);
    if (IntersectPixelRects(&r, rect, &bounds) == 0) return 0;
    RasterImage* temp = CreateImageLike(image, r.right - r.left + 1, r.top - r.bottom + 1);
    if (temp == nullptr) return 0;
    int32_t result = FillWithPaint(state, temp);
    if (result != 0) {
        // Inclusive edges again: rows 5..14 give a temporary image 10 high whose top row is 14 - 5
        // = 9.
        const PixelRect src{0, r.top - r.bottom, r.right - r.left, 0};
        result = TransferAuto(state, image, &r, temp, &src);
    }
    DestroyRasterImage(temp);
    return result;
}

}  // namespace tessera
