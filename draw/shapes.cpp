// Rectangles and polygons over the segment stepper, the span painters and the scan fill.
#include "draw/shapes.h"

#include <algorithm>
#include <cstring>

#include "draw/coverage.h"
#include "draw/lines.h"
#include "draw/masks.h"
#include "draw/paint_fill.h"
#include "draw/pixels.h"
#include "draw/scan_fill.h"
#include "draw/segment_paint.h"
#include "draw/smooth_lines.h"
#include "draw/solid_paint.h"
#include "imaging/mapping.h"
#include "platform/memory.h"
#include "transfer/imaging_bridge.h"
#include "transfer/transfer_rect.h"

namespace tessera {
namespace {

// Draws rectangles and polygons into a raster image from a paint state. FillRectangle,
// FillRectangleWithColor and FillPolygon take logical coordinates, map them to device pixels and
// pass them on to helpers that work in device pixels. A solid rectangle is written straight into
// the pixels when CanFillDirect allows it and otherwise goes row by row through a SolidPaint. That
// test has to come before FillRectDirect, which does not look at the state, region mask or alpha
// plane. Polygons go to the scan fill, to the smooth fill when antiAlias is 1, or to the outline.
// The outline moves the state's current position, and the smooth fill changes opParam for a
// moment.
bool Drawable(const PaintState* state, const RasterImage* image) {
    return state != nullptr && image != nullptr && image->pixels != nullptr;
}

// The smooth fill: the polygon is scan-filled into a 1-bit image at 4 (or, for boxes over 200
// pixels, 2) times the size, reduced smoothly to a coverage plane, and the colour is stamped
// through the plane. Only the part of the bounding box inside the image is rendered, so far-off
// points cost nothing and the scaled coordinates are kept in 64 bits.
int32_t FillPolygonSmooth(PaintState* state, RasterImage* image, const PixelPoint* points,
                          int32_t count) {
    PixelRect box, bounds, clipped;
    BoundingRectOfPoints(&box, points, count);
    ImageBoundsRect(&bounds, image);
    if (IntersectPixelRects(&clipped, &box, &bounds) == 0) {
        return 1;  // nothing of it lies in the image
    }
    // Rectangle edges are inclusive and top is the larger y, hence the + 1: columns 10 to 14 give
    // a width of 5.
    const int32_t w = clipped.right - clipped.left + 1;
    const int32_t h = clipped.top - clipped.bottom + 1;
    // The whole box is measured, not its visible part, so moving a shape partly off the image does
    // not change its factor. A box over columns 0 to 199 is 200 wide and gets 4, while one over 0
    // to 200 is 201 wide and gets 2.
    const int32_t factor =
        (box.right - int64_t{box.left} + 1 > 200 || box.top - int64_t{box.bottom} + 1 > 200) ? 2
                                                                                             : 4;
    // Each allocation is tried only if the one before it succeeded, so the single test of
    // planeImage below covers the whole chain, and a shortage falls through to the cleanup with
    // result 0.
    auto* scaled =
        static_cast<WidePoint*>(MemAlloc(static_cast<int64_t>(count) * int64_t{sizeof(WidePoint)}));
    PaintState* aux = scaled != nullptr ? CreatePaintState() : nullptr;
    RasterImage* bits =
        aux != nullptr ? CreateRasterImage(kModeBit, w * factor, h * factor, 0, 0) : nullptr;
    BytePlane* plane = bits != nullptr ? CreateBytePlane(w, h) : nullptr;
    RasterImage* planeImage = plane != nullptr ? WrapBytePlaneAsImage(plane) : nullptr;
    int32_t result = 0;
    if (planeImage != nullptr) {
        FillImageBytes(bits, 0);
        FillBytePlane(plane, 0);
        for (int32_t i = 0; i < count; ++i) {
            // Points become relative to the lower left corner of the visible part, then are
            // scaled: with clipped.left 10 and factor 4, x = 12 becomes 8. Points outside that
            // part give negative or oversized values, which the scan fill has to accept.
            scaled[i] = WidePoint{(int64_t{points[i].x} - clipped.left) * factor,
                                  (int64_t{points[i].y} - clipped.bottom) * factor};
        }
        // The mask is drawn with the fresh aux state, so the caller's operation and opacity do not
        // affect the coverage. Of the caller's state only the fill rule is used here.
        const ColorValue set = MakeBitColor(1);
        result = ScanFillWide(aux, bits, scaled, count, nullptr, state->fill->fillRule, &set);
        if (result != 0) {
            // The resize mode has to be set before the transfer, because it is this transfer that
            // shrinks the bits to w by h coverage values.
            SetResizeMode(aux, 2);
            result = TransferRect(aux, planeImage, 0, 0, w, h, bits, 0, 0, w * factor, h * factor,
                                  kTransferCopy);
        }
        if (result != 0) {
            const int32_t op = state->drawOperation;
            const int32_t savedParam = state->opParam;
            // For the operations from kDrawAnd to kDrawXor the parameter is replaced by 22 - op
            // during the final painting step only. The saved value is put back below whether or
            // not that step succeeds, so leave no return in between.
            if (op >= kDrawAnd && op <= kDrawXor) {
                state->opParam = 22 - op;
            }
            if (state->fill->fillKind == kFillSolid) {
                result = StampCoverage(state, image, clipped.left, clipped.bottom, w, h, plane, 0,
                                       0, &state->fill->stops[0]);
            } else {
                // The origin is where the plane's corner lands in the image. The rectangle is in
                // the plane's own coordinates, in the order left, top, right, bottom, and covers
                // the whole plane.
                const PixelPoint origin{clipped.left, clipped.bottom};
                const PixelRect rect{0, h - 1, w - 1, 0};
                result = PaintThroughPlane(state, image, nullptr, plane, &origin, &rect);
            }
            state->opParam = savedParam;
        }
    }
    // The image wrapped around the plane goes before the plane itself, and the rest follows in
    // reverse order of creation.
    DestroyRasterImage(planeImage);
    FreeBytePlane(plane);
    DestroyRasterImage(bits);
    DestroyPaintState(aux);
    MemFree(scaled);
    return result;
}

}  // namespace

void MapRectangle(PixelRect* out, const PaintState* state, int32_t x, int32_t y, int32_t w,
                  int32_t h) {
    MapRectToDevice(out, state, x, y, w, h);
}

// Takes device coordinates. An empty rectangle gives 0, but a paint that cannot be prepared gives
// 1 with nothing drawn.
int32_t FrameRectangle(PaintState* state, RasterImage* image, const PixelRect* rect) {
    if (!Drawable(state, image) || rect == nullptr || IsEmptyPixelRect(rect)) {
        return 0;
    }
    ColorValue colour{};
    LineColorForImage(&colour, state, image, &state->penColor);
    SolidPaint paint;
    if (!PrepareSolidPaintFromState(&paint, state, image, &colour)) {
        return 1;
    }
    // Widened before the subtraction, since the inclusive width of a rectangle with far-apart
    // 32-bit edges does not fit 32 bits.
    const int64_t width = static_cast<int64_t>(rect->right) - rect->left + 1;
    PaintSolidRun(&paint, rect->left, rect->bottom, width);
    PaintSolidRun(&paint, rect->left, rect->top, width);
    // The sides leave out the corners, which the rows above already painted.
    DrawSegmentWith(&paint, rect->left, rect->bottom, rect->left, rect->top, 1, 1);
    DrawSegmentWith(&paint, rect->right, rect->bottom, rect->right, rect->top, 1, 1);
    return 1;
}

int32_t CanFillDirect(const PaintState* state, const RasterImage* image) {
    if (state == nullptr || image == nullptr) {
        return 0;
    }
    // Under these settings painting is a plain store of the colour, so FillRectDirect may
    // overwrite pixels without reading them.
    if (state->drawOperation != kDrawPaint || state->opacity != 255 || state->opParam != 0) {
        return 0;
    }
    if (image->regionMask != nullptr || image->alphaPlane != nullptr) {
        return 0;
    }
    return (image->mode == kModeRgb || image->mode == kModeQuad || image->mode == kModeGray) ? 1
                                                                                             : 0;
}

// Needs an image that CanFillDirect has accepted and a colour already converted to that image's
// mode; neither is checked here.
int32_t FillRectDirect(PaintState*, RasterImage* image, const PixelRect* rect,
                       const ColorValue* converted) {
    PixelRect bounds, r;
    ImageBoundsRect(&bounds, image);
    if (IntersectPixelRects(&r, rect, &bounds) == 0) {
        return 0;
    }
    // The last case stands for one-byte grey, which holds only because CanFillDirect lets no other
    // mode through. An RGB row of 10 pixels is written as 10 copies of 3 bytes.
    const int32_t bytes = image->mode == kModeRgb ? 3 : (image->mode == kModeQuad ? 4 : 1);
    const auto n = static_cast<size_t>(r.right - r.left + 1);
    for (int32_t y = r.bottom; y <= r.top; ++y) {
        uint8_t* p = PixelAddress(image, r.left, y);
        if (bytes == 1) {
            std::memset(p, converted->components[0], n);
            continue;
        }
        for (size_t k = 0; k < n; ++k) {
            std::memcpy(p + k * static_cast<size_t>(bytes), converted->components,
                        static_cast<size_t>(bytes));
        }
    }
    return 1;
}

int32_t FillDeviceRectWithColor(PaintState* state, RasterImage* image, const PixelRect* rect,
                                const ColorValue* colour) {
    if (!Drawable(state, image) || rect == nullptr || colour == nullptr) {
        return 0;
    }
    ColorValue converted{};
    // Converted before the paths split, because the direct fill copies the components as they are.
    LineColorForImage(&converted, state, image, colour);
    if (CanFillDirect(state, image) != 0) {
        return FillRectDirect(state, image, rect, &converted);
    }
    SolidPaint paint;
    if (!PrepareSolidPaintFromState(&paint, state, image, &converted)) {
        return 1;
    }
    // Only the rows inside the image are visited, however tall the rectangle.
    const int64_t bottom = std::max<int64_t>(rect->bottom, 0);
    // Rows -5 to 1000 on an image 100 high become 0 to 99. Columns are not clipped here, as
    // PaintSolidRun does that for each row.
    const int64_t top = std::min<int64_t>(rect->top, static_cast<int64_t>(image->height) - 1);
    const int64_t width = static_cast<int64_t>(rect->right) - rect->left + 1;
    for (int64_t y = bottom; y <= top; ++y) {
        PaintSolidRun(&paint, rect->left, y, width);
    }
    return 1;
}

// Works without a fill descriptor, since the colour is passed in, and drops the result of the
// fill.
void FillRectangleWithColor(PaintState* state, RasterImage* image, int32_t x, int32_t y, int32_t w,
                            int32_t h, const ColorValue* colour) {
    if (!Drawable(state, image)) {
        return;
    }
    PixelRect rect;
    MapRectangle(&rect, state, x, y, w, h);
    FillDeviceRectWithColor(state, image, &rect, colour);
}

int32_t FillRectangle(PaintState* state, RasterImage* image, const PixelPoint* origin, int32_t w,
                      int32_t h) {
    if (!Drawable(state, image) || origin == nullptr || state->fill == nullptr) {
        return 0;
    }
    PixelRect rect;
    MapRectangle(&rect, state, origin->x, origin->y, w, h);
    // Kinds are handled after mapping, so the frame, the solid fill and the paint fill get the
    // same device rectangle.
    switch (state->fill->fillKind) {
        case kFillNone:
            return FrameRectangle(state, image, &rect);
        case kFillSolid:
            return FillDeviceRectWithColor(state, image, &rect, &state->fill->stops[0]);
        case kFillLinear:
        case kFillRadial:
        case kFillRectangular:
        case kFillAngular:
        case kFillPattern:
        case kFillGenerated:
            return FillDeviceRectWithPaint(state, image, &rect);
        default:
            return 0;
    }
}

int32_t DrawPolygonOutline(PaintState* state, RasterImage* image, const PixelPoint* points,
                           int32_t count) {
    if (!Drawable(state, image) || points == nullptr || count < 0) {
        return 0;
    }
    if (count == 0) {
        return 1;
    }
    // The position is set to the first device point before the paint is prepared, so it moves even
    // when nothing can be drawn.
    state->currentPosition = points[0];
    ColorValue colour{};
    LineColorForImage(&colour, state, image, &state->penColor);
    SolidPaint paint;
    if (!PrepareSolidPaintFromState(&paint, state, image, &colour)) {
        return 1;
    }
    // A segment from a point to itself with its end skipped would have no pixel left, so a single
    // point is painted directly.
    if (count == 1) {
        PaintSolidRun(&paint, points[0].x, points[0].y, 1);
        return 1;
    }
    int32_t result = 1;
    for (int32_t i = 0; i < count && result != 0; ++i) {
        const PixelPoint& a = points[i];
        // After the last point the index returns to 0, so three points give the segments 0-1, 1-2
        // and 2-0. Skipping the end of each leaves a corner to the segment that starts there;
        // painting it twice would show with operations such as xor. A failed segment ends the
        // loop, but those already drawn stay.
        const PixelPoint& b = points[i + 1 < count ? i + 1 : 0];
        result = state->antiAlias == 1 ? DrawSmoothSegmentWith(&paint, a.x, a.y, b.x, b.y, 0, 1)
                                       : DrawSegmentWith(&paint, a.x, a.y, b.x, b.y, 0, 1);
    }
    return result;
}

int32_t FillPolygon(PaintState* state, RasterImage* image, const PixelPoint* points,
                    int32_t count) {
    if (!Drawable(state, image)) {
        return 0;
    }
    // Tested before the points, so a state without a descriptor gives 1 even when points is null.
    if (state->fill == nullptr) {
        return 1;
    }
    if (count < 0 || (count > 0 && points == nullptr)) {
        return 0;
    }
    if (count == 0) {
        return 1;
    }
    // The mapped points go into a copy, leaving the caller's array unchanged. From here on the
    // paths meet at the MemFree below.
    auto* device = static_cast<PixelPoint*>(MemAlloc(static_cast<int64_t>(count) * 8));
    if (device == nullptr) {
        return 0;
    }
    std::memset(static_cast<void*>(device), 0, static_cast<size_t>(count) * sizeof(PixelPoint));
    MapPointsToDevice(device, state, points, count);
    int32_t n = count;
    // The caller's points are compared, not the mapped ones, so two different points that land on
    // one device pixel both stay. (0,0), (10,0), (10,10), (0,0) leaves n = 3. The n > 1 test keeps
    // a single point from being dropped as its own duplicate.
    if (n > 1 && points[0].x == points[n - 1].x && points[0].y == points[n - 1].y) {
        --n;
    }
    int32_t result;
    switch (state->fill->fillKind) {
        case kFillSolid:
            result = state->antiAlias == 1
                         ? FillPolygonSmooth(state, image, device, n)
                         : ScanFillPolygon(state, image, device, n, nullptr, state->fill->fillRule);
            break;
        case kFillLinear:
        case kFillRadial:
        case kFillRectangular:
        case kFillAngular:
        case kFillPattern:
        case kFillGenerated:
            result = state->antiAlias == 1 ? FillPolygonSmooth(state, image, device, n)
                                           : FillPolygonWithPaint(state, image, device, n, nullptr);
            break;
        default:
            // Kinds without an interior, kFillNone among them, are outlined in the pen colour from
            // the same device points.
            result = DrawPolygonOutline(state, image, device, n);
            break;
    }
    MemFree(device);
    return result;
}

}  // namespace tessera
