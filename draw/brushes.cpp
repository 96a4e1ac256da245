// Brush dabs and stamping.
#include "draw/brushes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "draw/coverage.h"
#include "draw/lines.h"
#include "draw/masks.h"
#include "draw/shapes.h"
#include "imaging/mapping.h"

namespace tessera {
namespace {

// Builds a brush's grey coverage dab when the brush is created and later stamps it in the brush's
// colour. CreateBrush either clones a given plane or calls BuildBrushDab, which paints shrinking
// rings into a grey image through a temporary paint state, asks BrushRingLevel for the levels, may
// turn the image with RotateImage and keeps the result as a byte plane. StampBrush maps a point to
// device pixels and hands that plane to StampCoverage. The curved profile carries its last level
// in gLastCurvedLevel, so its rings must be asked for in rising order from ring 0.
constexpr double kRound = 1.0 / 100.0;
constexpr double kCurve = 2.0;
constexpr double kHalf = 0.5;
constexpr double kPi = 3.14159265358979323846;

// The last level the curved profile returned, kept from one call to the next.
int32_t gLastCurvedLevel = 0;

// The quotient is taken in doubles and the product truncated: rim 127, span 128 and ring 5 of 10
// give 127 + 64 = 191. The caller must pass rings of at least 1.
int32_t LinearLevel(int32_t rim, int32_t span, int32_t ring, int32_t rings) {
    return rim + static_cast<int32_t>(static_cast<double>(ring) / rings * span);
}

}  // namespace

int32_t BrushRingLevel(int32_t profile, int32_t peak, int32_t rim, int32_t ring, int32_t rings) {
    rings = std::max(rings, 1);
    const int32_t span = std::max(0, peak - rim);
    const double q = static_cast<double>(ring) / rings;
    int32_t level;
    switch (profile) {
        case 1:
            level = LinearLevel(rim, span, ring, rings);
            break;
        case 3:
            level = rim + static_cast<int32_t>(q * q * span);
            break;
        case 2:
            // Doubling the square makes the curve pass the peak before the last ring. With rim
            // 127, peak 255 and 10 rings, ring 7 gives 127 + 125 = 252, but ring 8 would give 290.
            level = rim + static_cast<int32_t>(q * q * span * kCurve);
            if (level > peak) {
                // Past the peak the level falls back to the straight line, which may lie lower
                // than the ring before. Ring 8 of that example is 229 on the line, so the kept 252
                // wins and the levels do not drop towards the centre.
                level = std::max(LinearLevel(rim, span, ring, rings), gLastCurvedLevel);
            }
            level = std::clamp(level, 0, 255);
            // Ring 0 yields the rim level and stores it here, which clears what an earlier dab
            // left behind as long as the rim is not above the peak.
            gLastCurvedLevel = level;
            return level;
        default:
            level = rim;
            break;
    }
    return std::clamp(level, 0, 255);
}

int32_t FillCenteredEllipse(PaintState* state, RasterImage* image, int32_t width, int32_t height) {
    if (state == nullptr || image == nullptr || state->fill == nullptr || width <= 0 ||
        height <= 0) {
        return 0;
    }
    const double a = width / 2.0, b = height / 2.0;
    const int64_t cx = state->currentPosition.x, cy = state->currentPosition.y;
    // Rows run symmetrically about the centre: height 5 gives b = 2.5 and reach 2, so five rows.
    const auto reach = static_cast<int64_t>(std::floor(b));
    for (int64_t dy = -reach; dy <= reach; ++dy) {
        const double t = 1.0 - static_cast<double>(dy * dy) / (b * b);
        if (t < 0.0) continue;
        // Half the chord of the ellipse at this row, from x = a * sqrt(1 - dy^2 / b^2), rounded
        // down. The span is then 2 * half + 1 pixels, the centre column included.
        const auto half = static_cast<int64_t>(std::floor(a * std::sqrt(t)));
        const int64_t y = cy + dy;
        if (y < 0 || y >= image->height) continue;
        FillSpanSolid(state, image, static_cast<int32_t>(y),
                      static_cast<int32_t>(std::max<int64_t>(cx - half, INT32_MIN)),
                      static_cast<int32_t>(std::min<int64_t>(2 * half + 1, INT32_MAX)),
                      &state->fill->stops[0]);
    }
    return 1;
}

// Walks the output and looks each pixel up in the source, so the turned picture has no holes. The
// result is a new image that the caller must destroy; the source is left as it is. Modes other
// than grey and 24-bit give null.
RasterImage* RotateImage(PaintState*, const RasterImage* image, int32_t angle, int32_t) {
    if (image == nullptr || image->pixels == nullptr ||
        (image->mode != kModeGray && image->mode != kModeRgb)) {
        return nullptr;
    }
    RasterImage* out = CreateImageLike(image, image->width, image->height);
    if (out == nullptr) return nullptr;
    FillImageBytes(out, 0);
    const int32_t bytes = image->mode == kModeRgb ? 3 : 1;
    const double t = angle * kPi / 180.0, c = std::cos(t), s = std::sin(t);
    // The centre lies between pixels for even sizes: 2 for a width of 5, 1.5 for a width of 4.
    const double mx = (image->width - 1) / 2.0, my = (image->height - 1) / 2.0;
    for (int32_t y = 0; y < out->height; ++y) {
        for (int32_t x = 0; x < out->width; ++x) {
            // The source pixel that turns onto (x, y).
            const double dx = x - mx, dy = y - my;
            // This is the inverse turn. At 90 degrees c is 0 and s is 1, so the pixel one column
            // right of the centre takes the source pixel one row below it.
            const auto sx = static_cast<int32_t>(std::lround(mx + c * dx + s * dy));
            const auto sy = static_cast<int32_t>(std::lround(my - s * dx + c * dy));
            if (sx < 0 || sy < 0 || sx >= image->width || sy >= image->height) continue;
            std::memcpy(PixelAddress(out, x, y), PixelAddress(image, sx, sy),
                        static_cast<size_t>(bytes));
        }
    }
    return out;
}

// The result is 1 on every path, so it does not tell whether a dab was made; the early returns
// leave brush->dab untouched.
int32_t BuildBrushDab(BrushDefinition* brush) {
    const int32_t d = brush->diameter;
    if (d <= 0 || d > kMaxDabDiameter) return 1;
    RasterImage* dab = CreateRasterImage(kModeGray, d, d, 0, 0);
    PaintState* aux = dab != nullptr ? CreatePaintState() : nullptr;
    if (aux == nullptr) {
        DestroyRasterImage(dab);
        return 1;
    }
    const ColorValue zero = MakeGrayColor(0);
    SetFillDescriptor(aux->fill, kFillSolid, 1, 1, &zero, nullptr, nullptr, nullptr, 0, 0, 0, 0,
                      nullptr, nullptr, 0);
    const PixelPoint corner{0, 0};
    FillRectangle(aux, dab, &corner, d, d);
    // Hardness and density are percentages of the full level 255.
    const int32_t peak = std::clamp(brush->density * 255 / 100, 0, 255);
    // The rim is the hardness level lowered by what the density lacks to 255. Hardness 50 gives
    // 127 at density 100, but 127 + 127 - 255 = -1, held to 0, at density 50. Hardness 100 makes
    // rim and peak equal, so the dab is flat.
    const int32_t rim =
        std::clamp(std::clamp(brush->hardness * 255 / 100, 0, 255) + peak - 255, 0, peak);
    const int32_t rings = std::max(1, d / 2);
    const int32_t minor0 =
        std::clamp(static_cast<int32_t>(d * brush->roundness * kRound + kHalf), 1, d);
    // The minor extent shrinks by this share of the major one, which keeps the rings in
    // proportion. For d = 20 and minor0 = 10, ring 4 is 12 by 6.
    const double ratio = static_cast<double>(minor0) / d;
    ColorValue level = MakeGrayColor(static_cast<uint8_t>(rim));
    ReplaceFillStop(nullptr, aux->fill, &level, 0);
    const int32_t originY = (d - minor0) / 2;
    aux->currentPosition = PixelPoint{d / 2, d / 2};
    // Rings go from the outside in, each covering the middle of the last. The level computed at
    // the end of a pass paints the next ring, so rings 0 and 1 both get the rim level. A linear
    // dab of diameter 10 with rim 0 and peak 255 is painted 0, 0, 51, 102, 153.
    for (int32_t j = 0; j < rings; ++j) {
        const int32_t major = d - 2 * j;
        const int32_t minor = minor0 - static_cast<int32_t>(2 * j * ratio);
        if (major > 0 && minor > 0) {
            // A shape other than 0 and 1 paints no ring, and the dab stays at the 0 it was cleared
            // to.
            if (brush->shape == 0) {
                FillCenteredEllipse(aux, dab, major, minor);
            } else if (brush->shape == 1) {
                const PixelPoint origin{j, originY + static_cast<int32_t>(j * ratio)};
                FillRectangle(aux, dab, &origin, major, minor);
            }
        }
        level = MakeGrayColor(
            static_cast<uint8_t>(BrushRingLevel(brush->profile, peak, rim, j, rings)));
        ReplaceFillStop(nullptr, aux->fill, &level, 0);
    }
    if (brush->angle != 0) {
        // A failed rotation keeps the upright dab.
        if (RasterImage* turned = RotateImage(aux, dab, brush->angle, 0); turned != nullptr) {
            DestroyRasterImage(dab);
            dab = turned;
        }
    }
    brush->dab = BytePlaneFromGrayImage(dab);
    DestroyRasterImage(dab);
    DestroyPaintState(aux);
    return 1;
}

BrushDefinition* CreateBrush(int32_t diameter, int32_t shape, int32_t roundness, int32_t angle,
                             int32_t hardness, int32_t density, int32_t profile,
                             const ColorValue* color, const BytePlane* plane) {
    BrushDefinition* brush = AllocBrush();
    if (brush == nullptr) return nullptr;
    brush->diameter = static_cast<int16_t>(diameter);
    brush->shape = static_cast<int16_t>(shape);
    brush->roundness = static_cast<int16_t>(roundness);
    brush->angle = static_cast<int16_t>(angle);
    brush->hardness = static_cast<int16_t>(hardness);
    brush->density = static_cast<int16_t>(density);
    brush->profile = static_cast<int16_t>(profile);
    if (color != nullptr) brush->color = *color;
    // Shape 2 without a plane goes to BuildBrushDab like the other shapes and gets a dab of zeros.
    if (brush->shape == 2 && plane != nullptr) {
        brush->dab = CloneBytePlane(plane);
    } else {
        BuildBrushDab(brush);
    }
    return brush;
}

// The dab holds coverage without colour, so a new colour needs no rebuild.
void SetBrushColor(ColorValue* oldOut, BrushDefinition* brush, const ColorValue* colour) {
    if (oldOut != nullptr) oldOut->kind = kColorKindNone;
    if (brush == nullptr || colour == nullptr) return;
    if (oldOut != nullptr) *oldOut = brush->color;
    brush->color = *colour;
}

void GetBrushColor(ColorValue* out, const BrushDefinition* brush) {
    if (out == nullptr) return;
    out->kind = kColorKindNone;
    if (brush != nullptr) *out = brush->color;
}

int32_t StampBrush(PaintState* state, RasterImage* image, int32_t x, int32_t y) {
    if (state == nullptr || state->brush == nullptr || state->brush->dab == nullptr) return 0;
    const BytePlane* dab = state->brush->dab;
    PixelPoint p{x, y}, device{};
    LogicalToDevice(&device, state, &p);
    // An odd dab is centred exactly and an even one reaches one pixel further left and down: width
    // 5 covers x - 2 to x + 2, width 4 covers x - 2 to x + 1.
    const int64_t left = int64_t{device.x} - dab->width / 2,
                  bottom = int64_t{device.y} - dab->height / 2;
    // Subtracting half the size can only pass the lower end of the 32-bit range, so that is the
    // one end tested before the casts.
    if (left < INT32_MIN || bottom < INT32_MIN) return 0;
    return StampCoverage(state, image, static_cast<int32_t>(left), static_cast<int32_t>(bottom),
                         dab->width, dab->height, dab, 0, 0, &state->brush->color);
}

}  // namespace tessera
