// The set-up shared by the host run and the dialog: the effect of the block's kind, fed with
// the stored patch for a canvas, and its derived sizes, blend width and margins.
#pragma once

#include <cstdint>

namespace tessera {

struct PatternParams;

// Makes the effect of the block's kind for a canvas of width x height, applies the stored
// patch and the render settings (the render state's canvas is renderWidth x renderHeight)
// and runs the chain: cell, tile, row shift, fit, blend width, margins and rectangles.
// False when the kind has no class (outside 1 .. 17 or not built) or memory is short; the
// engine's error word then says which.
bool SetUpPatternEffect(const PatternParams& block, int32_t width, int32_t height,
                        int32_t renderWidth, int32_t renderHeight);

// The smallest filter rectangle and picture the pattern fill works on.
constexpr int32_t kMinimumPatternSide = 50;

}  // namespace tessera
