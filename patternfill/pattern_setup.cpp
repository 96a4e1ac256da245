/*
 * Prepares the shared engine for one canvas: it makes the effect for the block's kind, puts the
 * stored patch on it and derives the sizes the renderer reads. SetUpPatternEffect ends with
 * ComputePatternGeometry, which can also run alone once a patch has been set another way. The
 * results stay in the engine and its effect, where RenderPatternTile picks them up.
 */
#include "patternfill/pattern_setup.h"

#include <algorithm>
#include <iterator>

#include "patternfill/engine_state.h"
#include "patternfill/kinds/symmetry_effect.h"
#include "patternfill/pattern_params.h"
#include "patternfill/stored_patch.h"

namespace tessera {

bool SetUpPatternEffect(const PatternParams& block, int32_t width, int32_t height,
                        int32_t renderWidth, int32_t renderHeight) {
    PatternEngine& engine = Engine();
    if (!CreatePatternState()) {
        engine.errorWord = kPatternMemory;
        return false;
    }
    engine.kind = block.symmetryKind;
    if (!CreateSymmetryEffect(block.symmetryKind)) {
        engine.errorWord = kPatternNoEffect;
        return false;
    }
    SymmetryEffect& effect = *engine.effect;
    // engine.render is used unchecked here, relying on CreatePatternState having succeeded above.
    engine.render->canvasWidth = renderWidth;
    engine.render->canvasHeight = renderHeight;
    // The run's own copy of the fractions: the block is never changed by a run.
    std::copy(std::begin(block.patchFractions), std::end(block.patchFractions),
              std::begin(engine.runFractions));
    ApplyStoredPatch(block, engine.runFractions, width, height, &effect);
    LoadRenderSettings(engine.render, block);
    effect.SetCanvasSize(width, height);
    ComputePatternGeometry(&effect, block.blendPercent);
    return true;
}

void ComputePatternGeometry(SymmetryEffect* effect, int32_t blendPercent) {
    // The steps hand their results on through the effect, not through arguments, so their order
    // must be kept.
    effect->ComputeCellSize();
    effect->ComputeTileSize();
    effect->ComputeRowShift();
    effect->CheckFit();
    // A stored percentage outside the range is tolerated: 130 counts as 100.
    effect->SetBlendPercent(std::clamp(blendPercent, 0, 100));
    effect->ClearExtraMargins();
    effect->ComputeStageRect();
    effect->MergeMargins();
    effect->ComputeSeamRect();
    effect->PadMargins();
    effect->ComputePaddedRect();
}

}  // namespace tessera
