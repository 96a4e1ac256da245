// Where the pattern fill dialog's source view shows its fitted copy of the source, the
// rectangle the patch outline may move in, and the outline's first box from the stored patch.
#pragma once

#include <cstdint>

#include "patternfill/source_outline.h"

namespace tessera {

struct PatternParams;

struct SourceViewLayout {
    OutlineBounds image;  // the fitted source copy in client pixels
    double scaleX = 0.0;  // view pixels per source pixel
    double scaleY = 0.0;
};

// The source shown 1:1 when it is smaller than the client area less its 2-pixel frame in both
// directions, else fitted with its aspect kept 10 pixels inside the client area; centred.
// An empty source or client area gives an empty image rectangle and zero scales.
SourceViewLayout LayOutSourceView(int32_t clientWidth, int32_t clientHeight, int32_t sourceWidth,
                                  int32_t sourceHeight);

// The view image rectangle shrunk so the blend zone of width blendPixels stays inside it.
OutlineBounds DragBoundsFor(const OutlineBounds& image, int32_t blendPixels);

// The outline's box from the block's patch fractions (top, left, bottom, right of the
// canvas) scaled to the view image, each side rounded, in client pixels.
OutlineBounds OutlineBoxFromFractions(const PatternParams& block, const OutlineBounds& image);

}  // namespace tessera
