/*
 * Works out where the source view draws its fitted copy, and places the patch outline relative to
 * that rectangle. LayOutSourceView comes first: the other two functions take its image rectangle
 * as input. None of them keeps state, so a changed client area or source needs a new call.
 */
#include "shell/dialogs/pattern_fill/source_view_layout.h"

#include <algorithm>

#include "patternfill/outline_blend.h"
#include "patternfill/pattern_params.h"

namespace tessera {
namespace {

constexpr int32_t kFrameWidth = 2;
constexpr int32_t kFitMargin = 8;  // beyond the frame: the fitted copy sits 10 pixels inside

// Meant for values of zero or more: the cast cuts toward zero, so 2.5 gives 3 but -1.2 would give
// 0.
int32_t RoundHalfUp(double v) {
    return static_cast<int32_t>(v + 0.5);
}

}  // namespace

SourceViewLayout LayOutSourceView(int32_t clientWidth, int32_t clientHeight, int32_t sourceWidth,
                                  int32_t sourceHeight) {
    SourceViewLayout layout;
    int32_t areaWidth = clientWidth - 2 * kFrameWidth;
    int32_t areaHeight = clientHeight - 2 * kFrameWidth;
    if (sourceWidth <= 0 || sourceHeight <= 0 || areaWidth <= 0 || areaHeight <= 0) return layout;
    int32_t shownWidth = sourceWidth;
    int32_t shownHeight = sourceHeight;
    // A source that just fills the area is fitted too: a 204 x 204 client leaves 200 x 200, and a
    // 200 x 100 source is then shown as 184 x 92.
    if (sourceWidth >= areaWidth || sourceHeight >= areaHeight) {
        areaWidth = std::max(areaWidth - 2 * kFitMargin, 1);
        areaHeight = std::max(areaHeight - 2 * kFitMargin, 1);
        // Compares the two aspect ratios by cross-multiplying, in 64 bits because the products can
        // pass the 32-bit range. A smaller left side means the width is the limit.
        if (static_cast<int64_t>(areaWidth) * sourceHeight <
            static_cast<int64_t>(areaHeight) * sourceWidth) {
            shownWidth = areaWidth;
            shownHeight =
                static_cast<int32_t>(static_cast<double>(areaWidth) / sourceWidth * sourceHeight);
        } else {
            shownHeight = areaHeight;
            shownWidth =
                static_cast<int32_t>(static_cast<double>(areaHeight) / sourceHeight * sourceWidth);
        }
        // A very flat or narrow source can be cut to 0 on its short side.
        shownWidth = std::max(shownWidth, 1);
        shownHeight = std::max(shownHeight, 1);
    }
    const int32_t left = (clientWidth - shownWidth) / 2;
    const int32_t top = (clientHeight - shownHeight) / 2;
    layout.image = OutlineBounds{left, top, left + shownWidth, top + shownHeight};
    // Taken from the shown size after cutting to whole pixels, so the two scales can differ
    // slightly.
    layout.scaleX = static_cast<double>(shownWidth) / sourceWidth;
    layout.scaleY = static_cast<double>(shownHeight) / sourceHeight;
    return layout;
}

OutlineBounds DragBoundsFor(const OutlineBounds& image, int32_t blendPixels) {
    return OutlineDragBounds(image, blendPixels);
}

OutlineBounds OutlineBoxFromFractions(const PatternParams& block, const OutlineBounds& image) {
    const double width = image.right - image.left;
    const double height = image.bottom - image.top;
    const double* f = block.patchFractions;  // top, left, bottom, right
    return OutlineBounds{
        image.left + RoundHalfUp(f[1] * width), image.top + RoundHalfUp(f[0] * height),
        image.left + RoundHalfUp(f[3] * width), image.top + RoundHalfUp(f[2] * height)};
}

}  // namespace tessera
