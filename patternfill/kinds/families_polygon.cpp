// Geometry of the six families that take one size s: isosceles triangle (kinds 2, 9, 10,
// 11), rhombus (13), kite (15, 16), half-equilateral triangle (17), equilateral triangle (14).
// The shape constants are chosen from the shapes' own proportions; the polygon kinds build
// their tiles from the same constants.
#include <algorithm>
#include <cmath>

#include "patternfill/kinds/families.h"
#include "patternfill/pattern_params.h"

namespace tessera {
namespace {

constexpr double kSqrt3 = 1.7320508075688772;

// Isosceles triangle: the incircle radius is s (2 - sqrt 2) / 2, about 0.29 s; the blend
// limit stays below it so the bands of the two legs and the hypotenuse do not cross.
constexpr double kTriangleBlendFactor = 0.25;  // share of s the percentage scales
// Rounded down from 0.2929, so the limit stays inside the incircle.
constexpr double kTriangleHardLimit = 0.29;    // the incircle radius in units of s

// Rhombus of height s with angles 60 and 120 degrees: its bounding box is sqrt 3 s wide.
constexpr double kRhombusHeightPerWidth = 1.0 / kSqrt3;  // width to height
constexpr double kRhombusWidthPerHeight = kSqrt3;        // height to cell width
// This one constant is a factor in BlendLimitBase and InteriorPoint but is subtracted as a
// rounding trim in the size methods, so changing it alters both.
constexpr double kRhombusCentreRow = 0.5;                // centre row in units of s, and the trim
constexpr double kRhombusBlendFactor = 0.45;             // inradius s / 2, less a little room
// 1 / sin 60 degrees, about 1.155: the horizontal width of a band one pixel thick along such an
// edge.
constexpr double kRhombusSlantReach = 2.0 / kSqrt3;      // a band of b across a 60-degree edge
constexpr double kRhombusCentreColumn = kSqrt3 / 2.0;

// Kite of the hexagonal lattice: s wide, sqrt 3 / 2 s high.
constexpr double kKiteWidthPerSize = 1.0;
constexpr double kKiteHeightPerSize = kSqrt3 / 2.0;
constexpr double kKiteHeightTrim = 0.5;
constexpr double kKiteCentreWeight = 1.0;  // weights of the interior point's two terms
constexpr double kKiteCentreOffset = 1.0;
constexpr double kKiteSlantReach = 2.0 / kSqrt3;
constexpr int32_t kKitePadding = 6;

// Right triangle with angles 30 and 60 degrees, short leg s across and long leg sqrt 3 s up
// (its hypotenuse climbs sqrt 3 rows per column, the slope the kind's tile is cut along).
constexpr double kHalfTriangleHeightPerSize = kSqrt3;
constexpr double kHalfTriangleTrim = 0.5;

// Equilateral triangle of side s: height sqrt 3 / 2 s.
constexpr double kEquilateralHeightPerSize = kSqrt3 / 2.0;
constexpr double kEquilateralTrim = 0.5;

// The cast truncates toward zero, so this matches a true floor only for values that are not
// negative; -0.5 gives 0.
int32_t Floor(double v) {
    return static_cast<int32_t>(v);
}

}  // namespace

// Exact and rounded origin are set together so that they cannot drift apart; SetSizeExact does the
// same for the size.
void OneSizeEffect::SetOriginExact(double x, double y) {
    originXExact = x;
    originYExact = y;
    originX = RoundPatch(x);
    originY = RoundPatch(y);
}

void OneSizeEffect::SetSizeExact(double s) {
    patchSizeExact = s;
    patchSize = RoundPatch(s);
}

void OneSizeEffect::ApplyBlendPercent(int32_t limit, int32_t percent) {
    // Multiplying before dividing keeps the precision: limit 25 at 30 percent gives 750 / 100 = 7.
    // A negative limit, which a very small patch can produce, becomes 0.
    blendWidth = std::max(0, limit * percent / 100);
    ClampBlendWidth();
    blendWidth = std::min(blendWidth, kBlendWidthCap);
}

// The rectangle is the whole cell, so ComputeCellSize must have run for the current size.
void OneSizeEffect::GetPatchRectInt(ShortRect* r) const {
    *r = ShortRect{static_cast<int16_t>(originY), static_cast<int16_t>(originX),
                   static_cast<int16_t>(originY + cellHeight),
                   static_cast<int16_t>(originX + cellWidth)};
}

void OneSizeEffect::LoadParams(const PatternParams& block) {
    LoadCommonParams(block);
    // The single size travels in the block's patchHeight; StoreParams writes the same field, and
    // the two must stay in step.
    patchSize = block.patchHeight;
}

void OneSizeEffect::StoreParams(PatternParams* block) const {
    StoreCommonParams(block);
    block->patchHeight = patchSize;
}

// Isosceles triangle.
void IsoscelesTriangleEffect::SetPatchRect(const PatchRect& r) {
    SetOriginExact(r.left, r.top);
    // Both legs have the same length, so the shorter side of the rectangle decides.
    SetSizeExact(std::min(r.bottom - r.top, r.right - r.left));
}
void IsoscelesTriangleEffect::SetGeometry(int32_t x, int32_t y, int32_t width, int32_t, int32_t,
                                          double scale) {
    SetOriginExact(x * scale, y * scale);
    SetSizeExact(width * scale);
}
void IsoscelesTriangleEffect::ComputeCellSize() {
    cellWidth = cellHeight = patchSize;
}
void IsoscelesTriangleEffect::ComputeTileSize() {
    tileWidth = tileHeight = 2 * patchSize;
}
int16_t IsoscelesTriangleEffect::CheckFit() {
    const int32_t b = blendWidth;
    // Returns 1 when the patch does not fit. On a canvas 100 wide, size 50 and blend 4 allow
    // originX from 5 to 45, which leaves one pixel beyond the band on either side.
    const bool out = originX + patchSize + b + 1 > canvasWidth ||
                     originY + patchSize + b + 1 > canvasHeight || originX - b - 1 < 0 ||
                     originY - b - 1 < 0;
    return out ? 1 : 0;
}
void IsoscelesTriangleEffect::SetBlendPercent(int32_t percent) {
    ApplyBlendPercent(Floor(patchSize * kTriangleBlendFactor), percent);
}
void IsoscelesTriangleEffect::GetSeamMargins(int32_t* x, int32_t* y) {
    *x = blendWidth + 2;
    *y = blendWidth + 2;
}
int16_t IsoscelesTriangleEffect::LimitBlendWidth() {
    // Size 50 gives 14 - 2 = 12, so a blend of 15 is lowered to 12 and -1 reports the change; 0
    // means it was left alone.
    const int32_t limit = Floor(patchSize * kTriangleHardLimit) - 2;
    if (blendWidth <= limit) return 0;
    blendWidth = std::max(limit, 0);
    return -1;
}

// Rhombus.
void RhombusCellEffect::SetPatchRect(const PatchRect& r) {
    SetOriginExact(r.left, r.top);
    // The width is converted to the height it would allow: a rectangle 173 wide and 120 high gives
    // about 99.9, which rounds to size 100.
    SetSizeExact(std::min((r.right - r.left) * kRhombusHeightPerWidth, r.bottom - r.top));
}
void RhombusCellEffect::SetGeometry(int32_t x, int32_t y, int32_t, int32_t height, int32_t,
                                    double scale) {
    SetOriginExact(x * scale, y * scale);
    SetSizeExact(height * scale);
}
void RhombusCellEffect::ComputeCellSize() {
    // Subtracting one half, truncating and adding 1 rounds to nearest: size 100 gives 172 + 1 =
    // 173.
    cellWidth = Floor(patchSize * kRhombusWidthPerHeight - kRhombusCentreRow) + 1;
    cellHeight = patchSize;
}
void RhombusCellEffect::ComputeTileSize() {
    // The doubling happens after truncation, so the tile is exactly two cells wide: 2 * 172 + 2 =
    // 346 for size 100. Doubling the exact width first could differ by a pixel.
    tileWidth = 2 * Floor(patchSize * kRhombusWidthPerHeight - kRhombusCentreRow) + 2;
    tileHeight = 2 * patchSize;
}
int32_t RhombusCellEffect::BlendLimitBase() const {
    // Size 50 gives the smaller of 25 and 22.5, cut to 22. SetBlendPercent then scales 21, while
    // LimitBlendWidth allows at most 18.
    return Floor(
        std::min<double>(Floor(patchSize * kRhombusCentreRow), patchSize * kRhombusBlendFactor));
}
void RhombusCellEffect::SetBlendPercent(int32_t percent) {
    ApplyBlendPercent(BlendLimitBase() - 1, percent);
}
void RhombusCellEffect::GetSeamMargins(int32_t* x, int32_t* y) {
    *x = blendWidth + 4;
    *y = blendWidth + 4;
}
int16_t RhombusCellEffect::LimitBlendWidth() {
    const int32_t limit = BlendLimitBase() - 4;
    if (blendWidth <= limit) return 0;
    blendWidth = std::max(limit, 0);
    return -1;
}
void RhombusCellEffect::PadRhombusMargins() {
    // Blend 20 gives 23 + 5 = 28 pixels, a minimum applied to all four sides.
    const int32_t reach = Floor(blendWidth * kRhombusSlantReach) + 5;
    const auto pad = [reach](int16_t merged) {
        return static_cast<int16_t>(std::max<int32_t>(merged, reach));
    };
    paddedMargins = SideMargins{pad(mergedMargins.top), pad(mergedMargins.left),
                                pad(mergedMargins.bottom), pad(mergedMargins.right)};
}
// Half the width and half the height give the centre: size 100 yields (86, 50).
void RhombusCellEffect::InteriorPoint(int32_t* x, int32_t* y) const {
    *x = Floor(patchSize * kRhombusCentreColumn);
    *y = Floor(patchSize * kRhombusCentreRow);
}

// Kite.
int32_t KiteCellEffect::KiteQ() const {
    // With h = sqrt 3 / 2 this is the row h * h * s / (h + 1) of the interior point, and
    // InteriorPoint's column is h * s / (h + 1). Size 100 gives row 40 and column 46.
    return Floor(kKiteCentreWeight * kKiteHeightPerSize * kKiteHeightPerSize * patchSize /
                 (kKiteCentreWeight * kKiteHeightPerSize + kKiteCentreOffset));
}
void KiteCellEffect::SetPatchRect(const PatchRect& r) {
    SetOriginExact(r.left, r.top);
    SetSizeExact(
        std::min((r.right - r.left) / kKiteWidthPerSize, (r.bottom - r.top) / kKiteHeightPerSize));
}
void KiteCellEffect::SetGeometry(int32_t x, int32_t y, int32_t width, int32_t, int32_t,
                                 double scale) {
    SetOriginExact(x * scale, y * scale);
    SetSizeExact(width * scale / kKiteWidthPerSize);
}
void KiteCellEffect::ComputeCellSize() {
    cellWidth = Floor(patchSize * kKiteWidthPerSize);
    cellHeight = Floor(patchSize * kKiteHeightPerSize - kKiteHeightTrim) + 1;
}
void KiteCellEffect::ComputeTileSize() {
    // The size is made even so that 3 * patchSize / 2 is exact: 101 becomes 100 and the tile 300
    // by 174. This changes patchSize itself, so anything computed from it earlier, such as the
    // cell size, still reflects the odd value.
    patchSize -= patchSize % 2;
    tileWidth = 2 * (3 * patchSize / 2);
    tileHeight = 2 * Floor(patchSize * kKiteHeightPerSize - kKiteHeightTrim) + 2;
}
void KiteCellEffect::SetBlendPercent(int32_t percent) {
    // The limit is the number of rows from the interior point to the kite's top, less 1: size 100
    // gives 46 - 1 = 45.
    ApplyBlendPercent(Floor(patchSize * kKiteHeightPerSize - KiteQ()) - 1, percent);
}
void KiteCellEffect::GetSeamMargins(int32_t* x, int32_t* y) {
    *x = blendWidth + 6;
    *y = blendWidth + 6;
}
int16_t KiteCellEffect::LimitBlendWidth() {
    int32_t x = 0;
    int32_t y = 0;
    GetSeamMargins(&x, &y);
    const int32_t limit = Floor(patchSize * kKiteHeightPerSize - (KiteQ() - y)) - 6;
    if (blendWidth <= limit) return 0;
    blendWidth = std::max(limit, 0);
    return -1;
}
void KiteCellEffect::PadKiteMargins() {
    // The padding matches the 6 that GetSeamMargins adds; blend 10 gives 17.
    const int32_t reach = Floor(blendWidth * kKiteSlantReach + kKitePadding);
    const auto pad = [reach](int16_t merged) {
        return static_cast<int16_t>(std::max<int32_t>(merged, reach));
    };
    paddedMargins = SideMargins{pad(mergedMargins.top), pad(mergedMargins.left),
                                pad(mergedMargins.bottom), pad(mergedMargins.right)};
}
void KiteCellEffect::InteriorPoint(int32_t* x, int32_t* y) const {
    *x = Floor(kKiteHeightPerSize * patchSize /
               (kKiteCentreWeight * kKiteHeightPerSize + kKiteCentreOffset));
    *y = KiteQ();
}

// Half-equilateral triangle.
void HalfEquilateralTriangleEffect::SetPatchRect(const PatchRect& r) {
    SetOriginExact(r.left, r.top);
    // The long leg is sqrt 3 times the short one, so the height is divided by sqrt 3 before it is
    // compared with the width.
    SetSizeExact(std::min((r.bottom - r.top) / kHalfTriangleHeightPerSize, r.right - r.left));
}
void HalfEquilateralTriangleEffect::SetGeometry(int32_t x, int32_t y, int32_t width, int32_t,
                                                int32_t, double scale) {
    SetOriginExact(x * scale, y * scale);
    SetSizeExact(width * scale);
}
void HalfEquilateralTriangleEffect::ComputeCellSize() {
    cellWidth = patchSize;
    cellHeight = Floor(patchSize * kHalfTriangleHeightPerSize) + 1;
}
void HalfEquilateralTriangleEffect::ComputeTileSize() {
    // As in the kite, an odd size is lowered for good; size 100 then gives a tile 600 by 346.
    patchSize -= patchSize % 2;
    tileWidth = 6 * patchSize;
    tileHeight = 2 * Floor(patchSize * kHalfTriangleHeightPerSize - kHalfTriangleTrim) + 2;
}
int16_t HalfEquilateralTriangleEffect::CheckFit() {
    // Blend width does not enter the test, because SetBlendPercent holds it at 0 for this family.
    // Size 100 needs 173 + 3 rows above originY.
    const bool out = originX + patchSize + 1 > canvasWidth ||
                     originY + Floor(patchSize * kHalfTriangleHeightPerSize) + 3 > canvasHeight ||
                     originX < 0 || originY < 0;
    return out ? 1 : 0;
}
int16_t HalfEquilateralTriangleEffect::LimitBlendWidth() {
    // A positive blend, for instance from loaded parameters, is reset to 0, and -1 reports the
    // change.
    if (blendWidth <= 0) return 0;
    blendWidth = 0;
    return -1;
}

// Equilateral triangle.
void EquilateralTriangleEffect::SetPatchRect(const PatchRect& r) {
    SetOriginExact(r.left, r.top);
    // Only the rectangle's width sets the size. A triangle that rises past the canvas shows up in
    // CheckFit.
    SetSizeExact(r.right - r.left);
}
void EquilateralTriangleEffect::SetGeometry(int32_t x, int32_t y, int32_t width, int32_t, int32_t,
                                            double scale) {
    SetOriginExact(x * scale, y * scale);
    SetSizeExact(width * scale);
}
void EquilateralTriangleEffect::ComputeCellSize() {
    cellWidth = patchSize;
    cellHeight = Floor(patchSize * kEquilateralHeightPerSize) + 2;
}
void EquilateralTriangleEffect::ComputeTileSize() {
    // Each call takes one more off patchSize, so it should run once after the size is set. A size
    // of 101 becomes 100 and gives a tile 300 by 174.
    patchSize -= 1;
    // Dividing before doubling keeps the width even for odd sizes too: 99 gives 2 * 148 = 296.
    tileWidth = 2 * (3 * patchSize / 2);
    tileHeight = 2 * Floor(patchSize * kEquilateralHeightPerSize - kEquilateralTrim) + 2;
}
int16_t EquilateralTriangleEffect::CheckFit() {
    // The test uses patchSize as it stands, so its result can change once ComputeTileSize has
    // lowered the size.
    const bool out =
        originX + patchSize > canvasWidth ||
        originY + Floor(patchSize * kEquilateralHeightPerSize - kEquilateralTrim) > canvasHeight ||
        originX < 0 || originY < 0;
    return out ? 1 : 0;
}
int16_t EquilateralTriangleEffect::LimitBlendWidth() {
    if (blendWidth <= 0) return 0;
    blendWidth = 0;
    return -1;
}

}  // namespace tessera
