/*
 * Turns the outline and blend percentage in a parameter block into a blend width in pixels and
 * drag limits. The percentage is converted against the outline's bounding box, the width is then
 * fitted to the view picture, and the limits come from the final width, so the values stored in
 * the block agree.
 */
#include "patternfill/outline_blend.h"

#include <algorithm>

#include "patternfill/pattern_params.h"

namespace tessera {
namespace {

bool HasOutline(const PatternParams& block) {
    return block.pointCount >= 4 && block.pointCount <= kOutlineMaxPoints &&
           block.viewImageRect[2] > block.viewImageRect[0] &&
           block.viewImageRect[3] > block.viewImageRect[1];
}

const PixelPoint* PointsOf(const PatternParams& block) {
    return reinterpret_cast<const PixelPoint*>(block.outlinePoints);
}

}  // namespace

OutlineBounds OutlineDragBounds(const OutlineBounds& image, int32_t blendPixels) {
    const int32_t b = std::max(blendPixels, 0);
    // Left and top give up one pixel more than right and bottom: 0 to 100 with a blend of 5
    // becomes 6 to 95.
    return OutlineBounds{image.left + b + 1, image.top + b + 1, image.right - b, image.bottom - b};
}

int32_t OutlineShear(const PatternParams& block) {
    if (block.symmetryKind != 1 || !HasOutline(block)) return 0;
    const PixelPoint* p = PointsOf(block);
    return p[0].x - p[1].x;
}

int32_t DeriveOutlineBlend(PatternParams* block) {
    if (block == nullptr || !HasOutline(*block)) return -1;
    const OutlineBounds image{block->viewImageRect[0], block->viewImageRect[1],
                              block->viewImageRect[2], block->viewImageRect[3]};
    OutlineBounds box;
    PolygonBounds(PointsOf(*block), block->pointCount, &box);
    const int32_t shear = OutlineShear(*block);
    int32_t lowered = -1;
    int32_t pixels = BlendPixelsFromPercent(block->symmetryKind, block->blendPercent,
                                            box.right - box.left, box.bottom - box.top, shear);
    if (pixels < 1) {
        pixels = 0;
    } else {
        // May reduce pixels through the pointer, so it has to run before the width is stored and
        // the drag bounds are taken from it.
        lowered = ShrinkBlendToBounds(block->symmetryKind, &pixels, shear, box, image);
        if (lowered >= 0) block->blendPercent = lowered;
    }
    block->blendPixels = pixels;
    const OutlineBounds bounds = OutlineDragBounds(image, pixels);
    block->dragBounds[0] = bounds.left;
    block->dragBounds[1] = bounds.top;
    block->dragBounds[2] = bounds.right;
    block->dragBounds[3] = bounds.bottom;
    return lowered;
}

}  // namespace tessera
