/*
 * Fills the parameter block with defaults, converts the patch between canvas pixels and fractions,
 * and checks the block behind a host record. SetPatternDefaults stores the source and the sizes
 * before it calls CentreDefaultPatch, which reads them. The patch is kept in several forms at once
 * (origin and side, 16-bit rectangle, fractions), and CentreDefaultPatch writes them together from
 * one set of integers so that they agree.
 */
#include "patternfill/pattern_params.h"

#include <cstring>

#include "patternfill/kinds/symmetry_effect.h"

namespace tessera {
namespace {

// Keeps the low 16 bits and sign-extends them: 40000 becomes -25536, so patchRectInt matches the
// pixel origin only within the 16-bit range.
int32_t Low16(int32_t v) {
    return static_cast<int16_t>(v);
}

}  // namespace

// filterId and commandKind are not written here; PatternBlock refuses the block until they hold
// 262 and 5.
void SetPatternDefaults(PatternParams* block, int32_t targetWidth, int32_t targetHeight) {
    block->symmetryKind = 8;
    block->blendMode = 1;
    block->source = kPatternSourceImage;
    block->canvasWidth = block->targetWidth = targetWidth;
    block->canvasHeight = block->targetHeight = targetHeight;
    CentreDefaultPatch(block);
    block->blendPixels = block->blendPercent = block->spare = 0;
    block->offsetFractionX = block->offsetFractionY = 0.0;
    block->updateWhileDragging = 0;
    block->opacity = 100;
    block->showTile = 1;
    block->showBlendZone = 1;
    block->reservedPair[0] = block->reservedPair[1] = -32000;
    block->outlineMade = 0;
    block->filePartFlag = 0;
}

void CentreDefaultPatch(PatternParams* block) {
    int32_t s = 0;
    int32_t cx = 0;
    int32_t cy = 0;
    if (block->source == kPatternSourceFile) {
        const int32_t pw = block->filePartRect[2] - block->filePartRect[0];
        const int32_t ph = block->filePartRect[3] - block->filePartRect[1];
        // A third of the shorter side, rounded down: a 640 x 480 part gives 160. The centre below
        // is that of the part, not of the whole file.
        s = ph / 3 < pw / 3 ? ph / 3 : pw / 3;
        cx = block->filePartRect[0] + pw / 2;
        cy = block->filePartRect[1] + ph / 2;
    } else {
        const int32_t w = block->canvasWidth;
        const int32_t h = block->canvasHeight;
        s = h / 3 < w / 3 ? h / 3 : w / 3;
        cx = w / 2;
        cy = h / 2;
    }
    block->patchHeight = block->patchWidth = block->patchWidthCopy = s;
    // On a 640 x 480 canvas s is 160 and the centre is (320, 240), so the patch spans columns 240
    // to 400 and rows 160 to 320, ends exclusive.
    block->patchOriginX = cx - s / 2;
    block->patchOriginY = cy - s / 2;
    block->patchRectInt[0] = Low16(block->patchOriginX);
    block->patchRectInt[1] = Low16(block->patchOriginY);
    block->patchRectInt[2] = Low16(block->patchOriginX + s);
    block->patchRectInt[3] = Low16(block->patchOriginY + s);
    block->canvasAspect = block->canvasWidth != 0 ? static_cast<double>(block->canvasHeight) /
                                                        static_cast<double>(block->canvasWidth)
                                                  : 0.0;
    // PatchRect starts with top, whereas patchRectInt starts with left; the two orders must not be
    // mixed.
    const PatchRect pixels{static_cast<double>(block->patchOriginY),
                           static_cast<double>(block->patchOriginX),
                           static_cast<double>(block->patchOriginY + s),
                           static_cast<double>(block->patchOriginX + s), 0.0};
    PixelsToFractions(pixels, block->patchFractions, block->canvasWidth, block->canvasHeight);
    block->outlineMade = 0;
}

PatchRect FractionsToPixels(const double fractions[5], int32_t width, int32_t height) {
    return PatchRect{fractions[0] * height, fractions[1] * width, fractions[2] * height,
                     fractions[3] * width, fractions[4]};
}

void PixelsToFractions(const PatchRect& pixels, double fractions[5], int32_t width,
                       int32_t height) {
    // A zero side divides by 1 instead, which keeps the fractions finite.
    const double w = width != 0 ? width : 1;
    const double h = height != 0 ? height : 1;
    fractions[0] = pixels.top / h;
    fractions[1] = pixels.left / w;
    fractions[2] = pixels.bottom / h;
    fractions[3] = pixels.right / w;
    fractions[4] = pixels.shearRatio;
}

void MirrorPatchFractions(const PatternParams& block, double fractions[5]) {
    std::memcpy(fractions, block.patchFractions, sizeof block.patchFractions);
    if (block.source == kPatternSourceFile) return;
    // Both values come from the block, not from the copy, because fractions[0] is already
    // overwritten when fractions[2] is computed. Top 0.2 and bottom 0.5 become 0.5 and 0.8.
    fractions[0] = 1.0 - block.patchFractions[2];
    fractions[2] = 1.0 - block.patchFractions[0];
}

PatternParams* PatternBlock(HostFilterRecord* record) {
    if (record == nullptr || record->paramHandle == nullptr) return nullptr;
    TesseraHandleBlock* handle = record->paramHandle;
    // The size is tested before the first field is read; a handle larger than the block is
    // accepted.
    if (handle->data == nullptr || handle->size < sizeof(PatternParams)) return nullptr;
    auto* block = static_cast<PatternParams*>(handle->data);
    if (block->filterId != 262 || block->commandKind != 5) return nullptr;
    return block;
}

}  // namespace tessera
