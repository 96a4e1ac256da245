// Window-to-viewport mapping arithmetic of the paint state.
#include "imaging/mapping.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace tessera {
namespace {

// Converts points, rectangles, spans and lengths between logical and device coordinates, using the
// extents, origins, classes and ratios held in a PaintState. ClassifyMapping reduces each axis to
// a class and two absolute ratios, so later calls choose a formula by class and never divide.
// Points go through ToDeviceOffset or ToLogicalOffset after the source origin is subtracted and
// before the target origin is added; rectangles are built from points, or from MapSpan when whole
// pixels must be covered. Sums run in 64 bits or double and are clamped to int32 at the end. The
// class and ratios must match the extents, which SetMappingExtents ensures.
int32_t SaturateToInt32(double v) {
    if (!(v > -2147483648.0)) return std::numeric_limits<int32_t>::min();
    if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(v);
}

// Integer overload for sums of an offset and an origin, which can leave the int32 range; they
// stick at the nearest limit instead of wrapping to the other side.
int32_t SaturateToInt32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// Floors rather than truncates, so steps stay even across zero: -3 at ratio 0.5 gives -2, where a
// cast alone would give -1.
int32_t FloorScaled(double t, double r) {
    return SaturateToInt32(std::floor(t * r));
}

// The ratio carries no sign, so the class decides where to negate: a negative viewport extent
// negates the result, a negative window extent negates the input. With window 1 and viewport -4, d
// = 3 gives -floor(12.00006) = -12.
int64_t ToDeviceOffset(int32_t mappingClass, int64_t d, double r) {
    // With window 100 and viewport 29, the product 100 * 0.29 comes out just under 29 in double
    // and would floor to 28; the offset lifts it to about 29.000004, so the result is 29.
    const double k = kMappingRoundingOffset;
    const auto dd = static_cast<double>(d);
    switch (mappingClass) {
        case kMapIdentity:
            return d;
        case kMapNegate:
            return -d;
        case kMapScaled:
            return FloorScaled(dd + k, r);
        case kMapScaledNegPos:
            // Widened before the negation, because the saturated minimum -2147483648 has no
            // positive counterpart in int32.
            return -int64_t{FloorScaled(dd + k, r)};
        case kMapScaledPosNeg:
            return FloorScaled(-dd + k, r);
        case kMapScaledNegNeg:
            return -int64_t{FloorScaled(-dd + k, r)};
        default:
            return 0;
    }
}

// Inverse direction, so classes 4 and 5 trade formulas: the sign stays with the side whose extent
// is negative, and that side is now the input for a negative viewport. Continuing the example of
// window 1 and viewport -4, d = -12 gives floor(12.00002 * 0.25) = 3 again.
int64_t ToLogicalOffset(int32_t mappingClass, int64_t d, double r) {
    const double k = kMappingRoundingOffset;
    const auto dd = static_cast<double>(d);
    switch (mappingClass) {
        case kMapIdentity:
            return d;
        case kMapNegate:
            return -d;
        case kMapScaled:
            return FloorScaled(dd + k, r);
        case kMapScaledNegPos:
            return FloorScaled(-dd + k, r);
        case kMapScaledPosNeg:
            return -int64_t{FloorScaled(dd + k, r)};
        case kMapScaledNegNeg:
            return -int64_t{FloorScaled(-dd + k, r)};
        default:
            return 0;
    }
}

// The far end of a span whose exclusive end scales to t * r.
int32_t FarEnd(double t, double r) {
    // When magnifying, one is taken off to turn the exclusive end into the last pixel: t = 4 at
    // ratio 4 gives 15. Below 1 the floor alone is used, so t = 4 at ratio 0.25 gives 1.
    return r >= 1.0 ? SaturateToInt32(std::floor(t * r - 1.0)) : FloorScaled(t, r);
}

int32_t ScaleLength(int32_t mappingClass, double ratio, int32_t n) {
    // A degenerate axis keeps ratio 1.0, so without this test the length would come back unchanged
    // instead of 0.
    if (mappingClass == kMapDegenerate) return 0;
    return FloorScaled(n, ratio);
}

}  // namespace

// Window 100 and viewport -400 give class 4, 0.25 logical per device and 4.0 device per logical.
// Either output pointer may be null.
int32_t ClassifyMapping(int32_t windowExtent, int32_t viewportExtent, double* logicalPerDevice,
                        double* devicePerLogical) {
    double lpd = 1.0;
    double dpl = 1.0;
    int32_t mappingClass = kMapScaled;
    // Widened so that w + v below cannot overflow, as 2147483647 + 1 would in int32.
    const int64_t w = windowExtent;
    const int64_t v = viewportExtent;
    // Tested first, so that two zero extents don't count as identity and the divisions below never
    // see a zero.
    if (w == 0 || v == 0) {
        mappingClass = kMapDegenerate;
    } else if (v == w) {
        mappingClass = kMapIdentity;
    } else if (w + v == 0) {
        mappingClass = kMapNegate;
    } else {
        lpd = std::fabs(static_cast<double>(w) / static_cast<double>(v));
        dpl = std::fabs(static_cast<double>(v) / static_cast<double>(w));
        if (w > 0) {
            mappingClass = v > 0 ? kMapScaled : kMapScaledNegPos;
        } else {
            mappingClass = v > 0 ? kMapScaledPosNeg : kMapScaledNegNeg;
        }
    }
    if (logicalPerDevice != nullptr) *logicalPerDevice = lpd;
    if (devicePerLogical != nullptr) *devicePerLogical = dpl;
    return mappingClass;
}

// With window origin 10, viewport origin 5 and 4 device units per logical unit, x = 12 becomes
// offset 2, then 8, then 13. The result is complete before out is written, so out may be the input
// point or a field of the state itself.
void LogicalToDevice(PixelPoint* out, const PaintState* paintState, const PixelPoint* point) {
    if (out == nullptr || point == nullptr) return;
    if (paintState == nullptr) {
        *out = *point;
        return;
    }
    const PaintState& s = *paintState;
    // The difference of two int32 values can need 33 bits; a double still holds it exactly.
    const int64_t dx = int64_t{point->x} - s.windowOrigin.x;
    const int64_t dy = int64_t{point->y} - s.windowOrigin.y;
    *out = PixelPoint{SaturateToInt32(ToDeviceOffset(s.mappingClassX, dx, s.devicePerLogicalX) +
                                      s.viewportOrigin.x),
                      SaturateToInt32(ToDeviceOffset(s.mappingClassY, dy, s.devicePerLogicalY) +
                                      s.viewportOrigin.y)};
}

// Mirrors LogicalToDevice with the origins swapped and the other ratio. When several device pixels
// share a logical unit, the way back to device coordinates reaches only one of them.
void DeviceToLogical(PixelPoint* out, const PaintState* paintState, const PixelPoint* point) {
    if (out == nullptr || point == nullptr) return;
    if (paintState == nullptr) {
        *out = *point;
        return;
    }
    const PaintState& s = *paintState;
    const int64_t dx = int64_t{point->x} - s.viewportOrigin.x;
    const int64_t dy = int64_t{point->y} - s.viewportOrigin.y;
    *out = PixelPoint{SaturateToInt32(ToLogicalOffset(s.mappingClassX, dx, s.logicalPerDeviceX) +
                                      s.windowOrigin.x),
                      SaturateToInt32(ToLogicalOffset(s.mappingClassY, dy, s.logicalPerDeviceY) +
                                      s.windowOrigin.y)};
}

// Unlike a single LogicalToDevice call, a null state fails here and nothing is copied. Mapping in
// place (out equal to points) works, since each element is read before it is overwritten.
int32_t MapPointsToDevice(PixelPoint* out, const PaintState* paintState, const PixelPoint* points,
                          int32_t count) {
    if (out == nullptr || paintState == nullptr || points == nullptr || count <= 0) return 0;
    for (int32_t i = 0; i < count; ++i) LogicalToDevice(&out[i], paintState, &points[i]);
    return 1;
}

// Stores the mapped position, so changing the extents or origins afterwards does not move it.
int32_t MoveToPoint(PaintState* paintState, const PixelPoint* logicalPoint) {
    if (paintState == nullptr || logicalPoint == nullptr) return 0;
    LogicalToDevice(&paintState->currentPosition, paintState, logicalPoint);
    return 1;
}

int32_t CopyMapping(PaintState* dstPaintState, const PaintState* srcPaintState) {
    if (dstPaintState == nullptr || srcPaintState == nullptr) return 0;
    // Going through the setter derives classes and ratios afresh from the extents. Its result is
    // ignored, so copying a degenerate mapping still returns 1.
    SetMappingExtents(dstPaintState, srcPaintState->windowExtent.x, srcPaintState->windowExtent.y,
                      srcPaintState->viewportExtent.x, srcPaintState->viewportExtent.y);
    dstPaintState->windowOrigin = srcPaintState->windowOrigin;
    dstPaintState->viewportOrigin = srcPaintState->viewportOrigin;
    return 1;
}

// The far corner is mapped as a point, not as the end of a pixel block: x = 0 and width 2 at 4
// device units per logical unit give 0 and 4, not 0 and 7.
void MapRectToDevice(PixelRect* out, const PaintState* paintState, int32_t x, int32_t y,
                     int32_t width, int32_t height) {
    if (out == nullptr) return;
    if (width <= 0 || height <= 0) {
        *out = kEmptyPixelRect;
        return;
    }
    const PixelPoint a{x, y};
    // The last pixel included, computed in 64 bits because x + width can pass the int32 limit.
    const PixelPoint b{SaturateToInt32(int64_t{x} + width - 1),
                       SaturateToInt32(int64_t{y} + height - 1)};
    PixelPoint da{};
    PixelPoint db{};
    LogicalToDevice(&da, paintState, &a);
    LogicalToDevice(&db, paintState, &b);
    *out = PixelRect{std::min(da.x, db.x), std::max(da.y, db.y), std::max(da.x, db.x),
                     std::min(da.y, db.y)};
}

// Device columns 0 to 7 at 0.25 logical per device map to 0 and 1, giving x = 0 and width 2. The
// minimum and the absolute difference make the result independent of mirroring. Each output may be
// null.
void MapRectToLogicalXYWH(const PaintState* paintState, int32_t* x, int32_t* y, int32_t* width,
                          int32_t* height, const PixelRect* deviceRect) {
    if (deviceRect == nullptr) return;
    const PixelPoint a{deviceRect->left, deviceRect->bottom};
    const PixelPoint b{deviceRect->right, deviceRect->top};
    PixelPoint la{};
    PixelPoint lb{};
    DeviceToLogical(&la, paintState, &a);
    DeviceToLogical(&lb, paintState, &b);
    if (x != nullptr) *x = std::min(la.x, lb.x);
    if (y != nullptr) *y = std::min(la.y, lb.y);
    if (width != nullptr)
        *width = SaturateToInt32(static_cast<int64_t>(std::llabs(int64_t{la.x} - lb.x)) + 1);
    if (height != nullptr)
        *height = SaturateToInt32(static_cast<int64_t>(std::llabs(int64_t{la.y} - lb.y)) + 1);
}

// On a mirrored axis left can exceed right: with window 1 and viewport -1, columns 2 to 5 become
// -2 to -5. Callers that need ordered edges must sort them.
void MapRectToLogical(PixelRect* out, const PaintState* paintState, const PixelRect* deviceRect) {
    if (out == nullptr || deviceRect == nullptr) return;
    const PixelPoint a{deviceRect->left, deviceRect->bottom};
    const PixelPoint b{deviceRect->right, deviceRect->top};
    PixelPoint la{};
    PixelPoint lb{};
    DeviceToLogical(&la, paintState, &a);
    DeviceToLogical(&lb, paintState, &b);
    *out = PixelRect{la.x, lb.y, lb.x, la.y};
}

// outA belongs to a and outB to b, so a mirrored axis returns them in descending order. With ratio
// 4, the span 2 to 3 gives 8 to 15 in class 3 and -5 to -12 in class 4, eight pixels either way.
void MapSpan(int32_t mappingClass, double ratio, int32_t* outA, int32_t* outB, int32_t a,
             int32_t b) {
    if (outA == nullptr || outB == nullptr) return;
    const double r = ratio;
    // In double, so that b + 1 and 1 - a cannot overflow at the int32 limits.
    const auto da = static_cast<double>(a);
    const auto db = static_cast<double>(b);
    switch (mappingClass) {
        case kMapIdentity:
            *outA = a;
            *outB = b;
            break;
        case kMapNegate:
            *outA = SaturateToInt32(-int64_t{a});
            *outB = SaturateToInt32(-int64_t{b});
            break;
        case kMapScaled:
            *outA = FloorScaled(da, r);
            *outB = FarEnd(db + 1.0, r);
            break;
        // Negating the input turns the span round, so a now supplies the far end and takes the
        // extra pixel.
        case kMapScaledNegPos:
            *outA = FarEnd(1.0 - da, r);
            *outB = FloorScaled(-db, r);
            break;
        case kMapScaledPosNeg:
            *outA = SaturateToInt32(-int64_t{FloorScaled(da, r)});
            *outB = SaturateToInt32(-int64_t{FarEnd(db + 1.0, r)});
            break;
        case kMapScaledNegNeg:
            *outA = SaturateToInt32(-int64_t{FarEnd(1.0 - da, r)});
            *outB = SaturateToInt32(-int64_t{FloorScaled(-db, r)});
            break;
        default:
            // A degenerate axis maps every span to the origin, as it maps points.
            *outA = 0;
            *outB = 0;
            break;
    }
}

// Unlike the corner mappings, a null state leaves out untouched instead of acting as the identity.
void MapRectSpansToLogical(PixelRect* out, const PaintState* paintState,
                           const PixelRect* deviceRect) {
    if (out == nullptr || paintState == nullptr || deviceRect == nullptr) return;
    const PaintState& s = *paintState;
    int32_t left = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int32_t top = 0;
    MapSpan(s.mappingClassX, s.logicalPerDeviceX, &left, &right,
            SaturateToInt32(int64_t{deviceRect->left} - s.viewportOrigin.x),
            SaturateToInt32(int64_t{deviceRect->right} - s.viewportOrigin.x));
    // Bottom goes first because it is the lower edge (top >= bottom) and MapSpan widens at the b
    // end.
    MapSpan(s.mappingClassY, s.logicalPerDeviceY, &bottom, &top,
            SaturateToInt32(int64_t{deviceRect->bottom} - s.viewportOrigin.y),
            SaturateToInt32(int64_t{deviceRect->top} - s.viewportOrigin.y));
    *out = PixelRect{SaturateToInt32(int64_t{left} + s.windowOrigin.x),
                     SaturateToInt32(int64_t{top} + s.windowOrigin.y),
                     SaturateToInt32(int64_t{right} + s.windowOrigin.x),
                     SaturateToInt32(int64_t{bottom} + s.windowOrigin.y)};
}

// Lengths ignore origins and mirroring, because the ratios are absolute: with window 100 and
// viewport -400, 12 device units are 3 logical ones.
int32_t ScaleLengthToLogicalX(const PaintState* paintState, int32_t n) {
    return paintState == nullptr
               ? 0
               : ScaleLength(paintState->mappingClassX, paintState->logicalPerDeviceX, n);
}
int32_t ScaleLengthToLogicalY(const PaintState* paintState, int32_t n) {
    return paintState == nullptr
               ? 0
               : ScaleLength(paintState->mappingClassY, paintState->logicalPerDeviceY, n);
}
// The other ratio of the same axis: 3 logical units become 12 device units in that example.
int32_t ScaleLengthToDeviceX(const PaintState* paintState, int32_t n) {
    return paintState == nullptr
               ? 0
               : ScaleLength(paintState->mappingClassX, paintState->devicePerLogicalX, n);
}
int32_t ScaleLengthToDeviceY(const PaintState* paintState, int32_t n) {
    return paintState == nullptr
               ? 0
               : ScaleLength(paintState->mappingClassY, paintState->devicePerLogicalY, n);
}

}  // namespace tessera
