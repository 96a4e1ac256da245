// Geometry of the parallelogram family (kind 1), in 16.16 fixed point.
#include <algorithm>
#include <cstdlib>

#include "patternfill/fixed_point.h"
#include "patternfill/kinds/families.h"

namespace tessera {
namespace {

// The slope |shear| / h is kept below 181.0: from 182 on its square wraps FixedMul and the
// root of the wrapped sum is 0, which would divide by zero.
constexpr int32_t kMaxShearSlope = 181 * kFixedOne;

}  // namespace

// The width passed in includes the slant. At scale 1, width 100 and shear -20 give patchWidth 80
// and move originX 20 columns to the right of x.
void ParallelogramEffect::SetGeometry(int32_t x, int32_t y, int32_t width, int32_t height,
                                      int32_t shearPixels, double scale) {
    patchHeightExact = height * scale;
    patchWidthExact = width * scale;
    shearExact = shearPixels * scale;
    originXExact = x * scale;
    originYExact = y * scale;
    if (shearExact <= 0) {
        patchWidth = RoundPatch(patchWidthExact + shearExact);
        originX = RoundPatch(originXExact - shearExact);
    } else {
        patchWidth = RoundPatch(patchWidthExact - shearExact);
        originX = RoundPatch(originXExact);
    }
    patchHeight = RoundPatch(patchHeightExact);
    originY = RoundPatch(originYExact);
    // The cast truncates toward zero, so the half is added away from zero: -2.6 becomes -3, where
    // adding +0.5 would give -2.
    shear = static_cast<int32_t>(shearExact < 0 ? shearExact - kPatchRounding
                                                : shearExact + kPatchRounding);
}

void ParallelogramEffect::SetPatchRect(const PatchRect& r) {
    const double k = r.shearRatio;
    patchHeightExact = r.bottom - r.top;
    shearExact = patchHeightExact * k;
    // A rectangle cut at the canvas edge keeps its shear ratio; the shear may then exceed the
    // rectangle's width. It is lowered so that the parallelogram keeps the smallest width.
    const double widest = std::max(0.0, (r.right - r.left) - MinimumPatchSide(1));
    // For a rectangle narrower than the minimum side, widest is 0 and the shear vanishes.
    shearExact = std::clamp(shearExact, -widest, widest);
    originYExact = r.top;
    if (k > 0) {
        originXExact = r.left;
        patchWidthExact = (r.right - r.left) - shearExact;
    } else if (k < 0) {
        // With a negative shear the origin corner lies inside the rectangle: left 0, right 100 and
        // shear -20 give width 80 and origin 20.
        patchWidthExact = (r.right - r.left) + shearExact;
        originXExact = r.left - shearExact;
    } else {
        originXExact = r.left;
        patchWidthExact = r.right - r.left;
        shearExact = 0.0;
    }
    patchWidth = RoundPatch(patchWidthExact);
    patchHeight = RoundPatch(patchHeightExact);
    originX = RoundPatch(originXExact);
    originY = RoundPatch(originYExact);
    shear = static_cast<int32_t>(shearExact < 0 ? shearExact - kPatchRounding
                                                : shearExact + kPatchRounding);
}

void ParallelogramEffect::ComputeCellSize() {
    cellWidth = patchWidth + std::abs(shear);
    cellHeight = patchHeight;
}

void ParallelogramEffect::ComputeTileSize() {
    // The tile leaves out the slant that cellWidth includes; ComputeRowShift passes it on as
    // rowShift.
    tileWidth = patchWidth;
    tileHeight = patchHeight;
}

int32_t ParallelogramEffect::ShearSlope() const {
    // A height not yet set gives slope 0 instead of a division by zero.
    if (patchHeight <= 0) return 0;
    const int32_t slope = FixedDiv(std::abs(shear) * kFixedOne, patchHeight * kFixedOne);
    return std::clamp(slope, 0, kMaxShearSlope);
}

void ParallelogramEffect::SetBlendPercent(int32_t percent) {
    const int32_t k16 = ShearSlope();
    // With slope k, 1 / sqrt(1 + k * k) turns a horizontal width into the distance square to the
    // slanted sides. Width 100, height 40 and shear 30 give k 0.75, a factor of 0.8 and d about
    // 40, so half the height, 20, is the limit and 50 percent gives 10.
    const int32_t root = FixedSqrt(FixedMul(k16, k16) + kFixedOne);
    const int32_t c16 = root > 0 ? FixedDiv(kFixedOne, root) : 0;
    const int32_t d = FixedMul((patchWidth / 2) * kFixedOne, c16) >> 16;
    const int32_t limit = std::min(patchHeight / 2, d);
    blendWidth = std::max(0, percent * limit / 100);
    ClampParallelogramBlend();
    blendWidth = std::min(blendWidth, kBlendWidthCap);
}

void ParallelogramEffect::ClampParallelogramBlend() {
    int32_t b = blendWidth;
    if (b == 0) return;
    // e is how far the cell reaches left of originX and f how far it reaches right of originX +
    // patchWidth; at most one of them is nonzero.
    const int32_t e = shear < 0 ? shear : 0;
    const int32_t f = shear >= 0 ? shear : 0;
    if (originX + patchWidth + f + b > canvasWidth - 1) {
        // cellWidth + e equals patchWidth + f only when ComputeCellSize has run for the current
        // shear, so it must come before SetBlendPercent.
        b = std::min(b, canvasWidth - 1 - (originX + cellWidth + e));
    }
    // If the cell starts at column 4, a blend of 6 would reach -2 and is cut to 3, so that the
    // band begins at column 1.
    if (originX + e - b < 1) b = std::min(b, originX + e - 1);
    if (originY + cellHeight + b > canvasHeight - 1) {
        b = std::min(b, canvasHeight - cellHeight - originY - 1);
    }
    if (originY - b < 1) b = std::min(b, originY - 1);
    // A cell already touching or passing the canvas edge leaves negative room, which becomes no
    // blend.
    blendWidth = std::max(b, 0);
}

void ParallelogramEffect::GetSeamMargins(int32_t* x, int32_t* y) {
    const int32_t k16 = ShearSlope();
    const int32_t b16 = blendWidth * kFixedOne;
    // r16 is the band's horizontal width across the slanted side and t16 its sideways drift over
    // blendWidth rows. Blend 10 at slope 0.75 gives 12.5 and 7.5, each raised to the next whole
    // pixel: 13 + 8 = 21.
    const int32_t r16 = FixedMul(b16, FixedSqrt(FixedMul(k16, k16) + kFixedOne));
    const int32_t t16 = FixedMul(b16, k16);
    *x = ((r16 + kFixedOne) >> 16) + ((t16 + kFixedOne) >> 16);
    *y = blendWidth + 1;
}

void ParallelogramEffect::PadParallelogramMargins() {
    int32_t x = 0;
    int32_t y = 0;
    GetSeamMargins(&x, &y);
    // The sideways reach pads the top and bottom too; it is never smaller than the vertical one.
    const auto pad = [x](int16_t merged) {
        return static_cast<int16_t>(std::max<int32_t>(merged, x + 5));
    };
    paddedMargins.top = pad(mergedMargins.top);
    paddedMargins.left = pad(mergedMargins.left);
    paddedMargins.bottom = pad(mergedMargins.bottom);
    paddedMargins.right = pad(mergedMargins.right);
}

void ParallelogramEffect::GetOuterRect(ShortRect* r) {
    // The cell spans columns originX + e .. originX + w + f.
    const int32_t e = shear < 0 ? shear : 0;
    const int32_t f = shear >= 0 ? shear : 0;
    // With originY 10, height 40 and margins of 5 the rows run from 4 to 54.
    r->top = static_cast<int16_t>(originY - mergedMargins.top - 1);
    r->left = static_cast<int16_t>(originX + e - mergedMargins.left);
    r->bottom = static_cast<int16_t>(originY + patchHeight - 1 + mergedMargins.bottom);
    r->right = static_cast<int16_t>(originX + patchWidth + f + mergedMargins.right);
}

}  // namespace tessera
