// The set-up shared by the host run and the dialog: the effect of the block's kind, fed with
// the stored patch for a canvas, and its derived sizes, blend width and margins.
//
// How the dialog renders with the engine (the same state as a run; one pattern fill at a
// time): SetUpPatternEffect(block, view width, view height, view width, view height) for
// the stored patch, or CreateSymmetryEffect + SetCanvasSize + ClampSourceRect + SetPatchRect
// (of the outline's box, the run's own rule) + ComputePatternGeometry for the outline being
// edited; then RenderPatternTile with
// CanvasFromImage(view image) (render_pass.h); CompositePatternPreview for the result view;
// MoveOffsets + PlacePatternTile when the pattern is dragged; StoreRenderSettings on OK;
// ReleasePatternState when the dialog closes. The tile (Engine().render->pattern) is stored
// top row first; a saved tile is written bottom row first.
#pragma once

#include <cstdint>

namespace tessera {

struct PatternParams;
class SymmetryEffect;

// Makes the effect of the block's kind for a canvas of width x height, applies the stored
// patch and the render settings (the render state's canvas is renderWidth x renderHeight)
// and runs the chain: cell, tile, row shift, fit, blend width, margins and rectangles.
// False when the kind has no class (outside 1 .. 17 or not built) or memory is short; the
// engine's error word then says which.
bool SetUpPatternEffect(const PatternParams& block, int32_t width, int32_t height,
                        int32_t renderWidth, int32_t renderHeight);

// The chain after the patch is set (by ApplyStoredPatch, or by SetGeometry from the dialog's
// outline): cell, tile, row shift, fit, blend width from the percentage, margins and rects.
void ComputePatternGeometry(SymmetryEffect* effect, int32_t blendPercent);

// The smallest filter rectangle and picture the pattern fill works on.
constexpr int32_t kMinimumPatternSide = 50;

}  // namespace tessera
