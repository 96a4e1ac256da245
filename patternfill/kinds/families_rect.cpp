// Geometry of the rectangle family (kinds 3, 4, 5, 6, 7, 12) and the square family (kind 8).
#include <algorithm>

#include "patternfill/kinds/families.h"
#include "patternfill/pattern_params.h"

namespace tessera {

// Position and size are rounded separately, the size from the exact difference of the edges. With
// left 10.4 and right 30.9 the width is rounded from 20.5 wherever the patch lies; rounding both
// edges first would let it change by a pixel as the patch moves.
void RectPatchEffect::SetPatchRect(const PatchRect& r) {
    originXExact = r.left;
    originYExact = r.top;
    patchWidthExact = r.right - r.left;
    patchHeightExact = r.bottom - r.top;
    originX = RoundPatch(originXExact);
    originY = RoundPatch(originYExact);
    patchWidth = RoundPatch(patchWidthExact);
    patchHeight = RoundPatch(patchHeightExact);
}

// The scale is applied to the exact values and rounding comes last, so each integer field is
// rounded just once. The unnamed fifth argument has no effect here.
void RectPatchEffect::SetGeometry(int32_t x, int32_t y, int32_t width, int32_t height, int32_t,
                                  double scale) {
    originXExact = x * scale;
    originYExact = y * scale;
    patchWidthExact = width * scale;
    patchHeightExact = height * scale;
    originX = RoundPatch(originXExact);
    originY = RoundPatch(originYExact);
    patchWidth = RoundPatch(patchWidthExact);
    patchHeight = RoundPatch(patchHeightExact);
}

void RectPatchEffect::ComputeCellSize() {
    cellWidth = patchWidth;
    cellHeight = patchHeight;
}

// The tile spans two cells each way: a 40 x 30 patch gives an 80 x 60 tile.
void RectPatchEffect::ComputeTileSize() {
    tileWidth = 2 * patchWidth;
    tileHeight = 2 * patchHeight;
}

int16_t RectPatchEffect::CheckFit() {
    const int32_t b = blendWidth;
    // The band of b pixels around the patch must lie on the canvas too, and touching the border
    // still fits. On a canvas 100 wide, origin 10 and width 80 pass with b = 10 (right end 100,
    // left end 0) and fail with b = 11.
    const bool out = originX + patchWidth + b > canvasWidth ||
                     originY + patchHeight + b > canvasHeight || originX - b < 0 || originY - b < 0;
    return out ? 1 : 0;
}

int32_t RectPatchEffect::BlendLimit() const {
    // Bands growing inward from opposite edges must not meet, so the shorter side decides: 40 x 30
    // gives 30 / 2 - 1 = 14. A side below 2 gives -1, which callers have to expect.
    return std::min(patchWidth, patchHeight) / 2 - 1;
}

void RectPatchEffect::SetBlendPercent(int32_t percent) {
    // The percentage is taken of BlendLimit, multiplying before dividing to keep precision: 50
    // percent of 14 is 700 / 100 = 7. The floor of 0 absorbs the negative limit of a tiny patch.
    blendWidth = std::max(0, percent * BlendLimit() / 100);
    ClampBlendWidth();
}

void RectPatchEffect::GetSeamMargins(int32_t* x, int32_t* y) {
    *x = blendWidth;
    *y = blendWidth;
}

void RectPatchEffect::GetOuterRect(ShortRect* r) {
    // The cell grown by the blend width on every side (the merged margins whenever the
    // extra margins are 0, as at every set-up).
    const SideMargins kept = mergedMargins;
    // The base method is run with the margins temporarily replaced by the blend width, so they
    // must be put back before returning or later users of mergedMargins would see the wrong
    // values.
    mergedMargins = SideMargins{};
    mergedMargins.top = mergedMargins.left = mergedMargins.bottom = mergedMargins.right =
        static_cast<int16_t>(std::max(0, blendWidth));
    SymmetryEffect::GetOuterRect(r);
    mergedMargins = kept;
}

int16_t RectPatchEffect::LimitBlendWidth() {
    // Returns -1 when the width had to be cut and 0 when it was kept, so the caller can tell that
    // its value changed.
    const int32_t limit = BlendLimit();
    if (blendWidth <= limit) return 0;
    blendWidth = limit;
    return -1;
}

void RectPatchEffect::SetPatchRectInt(const ShortRect& r) {
    originX = r.left;
    originY = r.top;
    patchHeight = r.bottom - r.top;
    patchWidth = r.right - r.left;
}

// The fields go in the order top, left, bottom, right, and the casts need coordinates that fit in
// 16 bits.
void RectPatchEffect::GetPatchRectInt(ShortRect* r) const {
    *r = ShortRect{static_cast<int16_t>(originY), static_cast<int16_t>(originX),
                   static_cast<int16_t>(originY + patchHeight),
                   static_cast<int16_t>(originX + patchWidth)};
}

// The origin keeps its fraction while the size is the rounded one, so the returned rectangle spans
// a whole number of pixels.
void RectPatchEffect::GetPatchRect(PatchRect* r) const {
    *r = PatchRect{originYExact, originXExact, originYExact + patchHeight,
                   originXExact + patchWidth, 0.0};
}

void RectPatchEffect::SetDefaultPatch() {
    // The patch becomes the middle third of the canvas: 300 x 200 gives a patch of 100 x 66 at
    // (100, 66). Size and origin share one value in each direction.
    patchHeight = originY = canvasHeight / 3;
    patchWidth = originX = canvasWidth / 3;
    patchHeightExact = patchHeight;
    patchWidthExact = patchWidth;
    originXExact = originX;
    originYExact = originY;
    blendWidth = 0;
}

void RectPatchEffect::ScalePatch(double factor) {
    // The casts drop the fraction, so 15 scaled by 0.5 becomes 7.
    originX = static_cast<int32_t>(originX * factor);
    originY = static_cast<int32_t>(originY * factor);
    patchWidth = static_cast<int32_t>(patchWidth * factor);
    patchHeight = static_cast<int32_t>(patchHeight * factor);
}

void RectPatchEffect::LoadParams(const PatternParams& block) {
    LoadCommonParams(block);
    patchHeight = block.patchHeight;
    patchWidth = block.patchWidth;
}

void RectPatchEffect::StoreParams(PatternParams* block) const {
    StoreCommonParams(block);
    block->patchHeight = patchHeight;
    block->patchWidth = patchWidth;
    // The width is stored twice, and both fields have to be written together to stay equal.
    block->patchWidthCopy = patchWidth;
}

void SquareCellEffect::SetPatchRect(const PatchRect& r) {
    originXExact = r.left;
    originYExact = r.top;
    // The shorter side wins and the left and top edges stay put, so a 50 x 40 rectangle yields the
    // 40 x 40 square at its left and top.
    patchSizeExact = std::min(r.right - r.left, r.bottom - r.top);
    originX = RoundPatch(originXExact);
    originY = RoundPatch(originYExact);
    patchSize = RoundPatch(patchSizeExact);
}

void SquareCellEffect::SetGeometry(int32_t x, int32_t y, int32_t width, int32_t, int32_t,
                                   double scale) {
    originXExact = x * scale;
    originYExact = y * scale;
    // The width alone sets the side; the height argument is ignored.
    patchSizeExact = width * scale;
    originX = RoundPatch(originXExact);
    originY = RoundPatch(originYExact);
    patchSize = RoundPatch(patchSizeExact);
}

void SquareCellEffect::ComputeCellSize() {
    cellWidth = cellHeight = patchSize;
}
void SquareCellEffect::ComputeTileSize() {
    tileWidth = tileHeight = 2 * patchSize;
}

int16_t SquareCellEffect::CheckFit() {
    const int32_t b = blendWidth;
    const bool out = originX + patchSize + b > canvasWidth ||
                     originY + patchSize + b > canvasHeight || originX - b < 0 || originY - b < 0;
    // A misfit gives -1 here but 1 in RectPatchEffect, so code handling both has to test for
    // nonzero.
    return out ? -1 : 0;
}

void SquareCellEffect::SetBlendPercent(int32_t percent) {
    // Same rule as the rectangle family with the side as the shorter edge: side 40 allows 19, and
    // 50 percent of that is 9.
    blendWidth = std::max(0, percent * (patchSize / 2 - 1) / 100);
    ClampBlendWidth();
}

void SquareCellEffect::GetSeamMargins(int32_t* x, int32_t* y) {
    *x = blendWidth;
    *y = blendWidth;
}

int16_t SquareCellEffect::LimitBlendWidth() {
    const int32_t limit = patchSize / 2 - 1;
    if (blendWidth <= limit) return 0;
    blendWidth = limit;
    return -1;
}

void SquareCellEffect::SetPatchRectInt(const ShortRect& r) {
    originX = r.left;
    originY = r.top;
    patchSize = std::min(r.right - r.left, r.bottom - r.top);
}

void SquareCellEffect::GetPatchRectInt(ShortRect* r) const {
    *r = ShortRect{static_cast<int16_t>(originY), static_cast<int16_t>(originX),
                   static_cast<int16_t>(originY + patchSize),
                   static_cast<int16_t>(originX + patchSize)};
}

void SquareCellEffect::GetPatchRect(PatchRect* r) const {
    *r = PatchRect{originYExact, originXExact, originYExact + patchSize, originXExact + patchSize,
                   0.0};
}

void SquareCellEffect::SetDefaultPatch() {
    // A third of the shorter canvas side, centred: 300 x 200 gives side 66 at (117, 67).
    patchSize = std::min(canvasHeight / 3, canvasWidth / 3);
    originX = canvasWidth / 2 - patchSize / 2;
    originY = canvasHeight / 2 - patchSize / 2;
    patchSizeExact = patchSize;
    originXExact = originX;
    originYExact = originY;
    blendWidth = 0;
}

void SquareCellEffect::LoadParams(const PatternParams& block) {
    LoadCommonParams(block);
    // The block holds the side in patchHeight, the field StoreParams writes; the two must change
    // together.
    patchSize = block.patchHeight;
}

void SquareCellEffect::StoreParams(PatternParams* block) const {
    StoreCommonParams(block);
    block->patchHeight = patchSize;
}

}  // namespace tessera
