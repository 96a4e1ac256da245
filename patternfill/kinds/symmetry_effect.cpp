/*
 * Keeps the geometry the kinds' effects share: the patch's place on the canvas, the blend width,
 * and the cell grown by several sets of margins. The values build on one another through the
 * object's fields. Origin and cell size come first, then ClampBlendWidth, then MergeMargins, which
 * takes the blend width in; the seam, padded and outer rectangles follow from the merged margins
 * and would be stale if computed earlier. The stage rectangle needs only the cell size and the
 * extra margins.
 */
#include "patternfill/kinds/symmetry_effect.h"

#include <algorithm>

#include "patternfill/pattern_params.h"
#include "platform/memory.h"

namespace tessera {
namespace {

// Saturates instead of wrapping: 40000 becomes 32767, where a plain cast would give -25536.
int16_t Narrow(int32_t v) {
    return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX));
}

ShortRect GrowCell(int32_t cellWidth, int32_t cellHeight, const SideMargins& m) {
    return ShortRect{Narrow(cellHeight + m.top), Narrow(-m.left), Narrow(-m.bottom),
                     Narrow(cellWidth + m.right)};
}

}  // namespace

// Because this is noexcept, a null returned here makes the new expression yield null without
// running the constructor.
void* SymmetryEffect::operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return AllocMemoryLarge(static_cast<int64_t>(size));
}

void SymmetryEffect::operator delete(void* block) noexcept {
    FreeMemoryBlock(block);
}

int32_t MinimumPatchSide(int32_t kind) {
    return kind >= 13 && kind <= 17 ? 12 : 10;
}

void SymmetryEffect::GetOuterRect(ShortRect* r) {
    // Tile space grows upward, so the cell's top margin lies above its first canvas row and
    // the spare row above that; the bottom margin lies below its last canvas row.
    r->top = Narrow(originY - mergedMargins.top - 1);
    r->left = Narrow(originX - mergedMargins.left);
    r->bottom = Narrow(originY + cellHeight - 1 + mergedMargins.bottom);
    // Unlike the bottom, the right side has no - 1, which takes in the spare column: origin 10,
    // cell width 100 and margin 5 end at 115, one past the last margin column, 114.
    r->right = Narrow(originX + cellWidth + mergedMargins.right);
}

void SymmetryEffect::LoadCommonParams(const PatternParams& block) {
    originX = block.patchOriginX;
    originY = block.patchOriginY;
    blendWidth = block.blendPixels;
    spare = block.spare;
}

void SymmetryEffect::StoreCommonParams(PatternParams* block) const {
    block->symmetryKind = Kind();
    block->patchOriginX = originX;
    block->patchOriginY = originY;
    block->blendPixels = blendWidth;
    block->spare = spare;
    block->canvasWidth = canvasWidth;
    block->canvasHeight = canvasHeight;
}

void SymmetryEffect::ComputeStageRect() {
    stageRect = GrowCell(cellWidth, cellHeight, extraMargins);
}

void SymmetryEffect::MergeMargins() {
    const auto merge = [this](int16_t extra) {
        return Narrow(std::max<int32_t>(extra, blendWidth));
    };
    mergedMargins.top = merge(extraMargins.top);
    mergedMargins.left = merge(extraMargins.left);
    mergedMargins.bottom = merge(extraMargins.bottom);
    mergedMargins.right = merge(extraMargins.right);
}

void SymmetryEffect::ComputeSeamRect() {
    seamRect = GrowCell(cellWidth, cellHeight, mergedMargins);
}

void SymmetryEffect::PadMargins() {
    paddedMargins.top = Narrow(mergedMargins.top + 5);
    paddedMargins.left = Narrow(mergedMargins.left + 5);
    paddedMargins.bottom = Narrow(mergedMargins.bottom + 5);
    paddedMargins.right = Narrow(mergedMargins.right + 5);
}

void SymmetryEffect::ComputePaddedRect() {
    paddedRect = GrowCell(cellWidth, cellHeight, paddedMargins);
}

void SymmetryEffect::ClampSourceRect(PatchRect* r) const {
    const double m = MinimumPatchSide(Kind());
    const double width = canvasWidth;
    const double height = canvasHeight;
    if (r->right - r->left < m) {
        r->right = r->left + m;
        r->shearRatio = 0.0;
    }
    if (r->bottom - r->top < m) {
        r->bottom = r->top + m;
        r->shearRatio = 0.0;
    }
    const double w = r->right - r->left;
    const double h = r->bottom - r->top;
    // A patch that runs over is moved back with its size kept: on a canvas 100 wide, 60 to 110
    // becomes 49 to 99. Only one too large to fit is pinned on both sides and shrinks, even below
    // the minimum applied above.
    if (r->right > width - 1) {
        r->right = width - 1;
        r->left = width - 1 - w;
        if (r->left < 1) r->left = 1;
    } else if (r->left < 1) {
        r->left = 1;
        r->right = 1 + w;
        if (r->right > width - 1) r->right = width - 1;
    }
    if (r->top < 1) {
        r->top = 1;
        r->bottom = 1 + h;
        if (r->bottom > height - 1) r->bottom = height - 1;
    } else if (r->bottom > height - 1) {
        r->bottom = height - 1;
        r->top = height - 1 - h;
        if (r->top < 1) r->top = 1;
    }
}

void SymmetryEffect::ClampBlendWidth() {
    int32_t b = blendWidth;
    if (b == 0) return;
    // Each side starts from the width the earlier sides left: with canvas 200, origin 20, cell 150
    // and blend width 40, the right side allows 29 and the left then 19.
    if (originX + cellWidth + b > canvasWidth - 1) {
        b = std::min(b, canvasWidth - cellWidth - originX - 1);
    }
    if (originX - b < 1) b = std::min(b, originX - 1);
    if (originY + cellHeight + b > canvasHeight - 1) {
        b = std::min(b, canvasHeight - cellHeight - originY - 1);
    }
    if (originY - b < 1) b = std::min(b, originY - 1);
    // A cell with no room on some side gives a negative bound, which ends as 0, meaning no
    // cross-fade.
    blendWidth = std::max(b, 0);
}

}  // namespace tessera
