/*
 * Turns a saved patch back into a pixel patch on the engine's effect, and shows the pattern fill's
 * messages. ApplyStoredPatch starts from the middle third, takes the stored fractions only if they
 * pass every check, converts them to pixels, limits the shear and hands the result to the effect.
 * The message helpers all end in ShowPatternMessage, and their captions go through Text, which
 * registers the string table before it looks anything up.
 */
#include "patternfill/stored_patch.h"

#include <cmath>
#include <iterator>

#include "patternfill/engine_state.h"
#include "patternfill/kinds/symmetry_effect.h"
#include "patternfill/pattern_params.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/window.h"
#include "ui/string_table.h"

namespace tessera {
namespace {

// ShowPatternMessage does no formatting, so the %s must be filled in before the text is shown.
constexpr TextEntry kPatternTexts[] = {
    {kPatternQuestionCaption, "Symmetric pattern fill"},
    {kPatternWarningCaption, "Symmetric pattern fill: warning"},
    {kPatternErrorCaption, "Symmetric pattern fill: error"},
    {kPatternReloadPicture, "Load the pattern picture %s again?"},
    {kPatternTargetTooSmall, "The area to fill is too small: it must be at least 50 x 50 pixels."},
    {kPatternBlendLowered, "The blend width was lowered to fit the patch."},
    {kPatternPictureDamaged,
     "The pattern picture cannot be read: it is missing or damaged. Nothing was changed."},
};

}  // namespace

// Fractions are of the canvas, so an edge may lie outside 0 to 1, but by less than one canvas
// size.
bool StoredPatchUsable(const double f[5]) {
    for (int i = 0; i < 5; ++i) {
        if (!std::isfinite(f[i])) return false;
    }
    // The patch must have a positive size inside a canvas a few times its size.
    return f[2] > f[0] && f[3] > f[1] && f[0] > -1.0 && f[1] > -1.0 && f[2] < 2.0 && f[3] < 2.0 &&
           std::fabs(f[4]) < 1000.0;
}

bool HasStoredPatch(const PatternParams& block) {
    return block.canvasWidth > 0 && block.canvasHeight > 0;
}

void ApplyStoredPatch(const PatternParams& block, const double fractions[5], int32_t width,
                      int32_t height, SymmetryEffect* effect) {
    PatternEngine& engine = Engine();
    engine.kind = block.symmetryKind;
    if (engine.render != nullptr) engine.render->blendMode = static_cast<int16_t>(block.blendMode);
    double chosen[5] = {1.0 / 3.0, 1.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0, 0.0};
    // Testing all four sizes here also keeps both divisions below from dividing by zero.
    const bool storedShape = HasStoredPatch(block) && width > 0 && height > 0;
    if (storedShape && StoredPatchUsable(fractions)) {
        const double stored = static_cast<double>(block.canvasWidth) / block.canvasHeight;
        const double current = static_cast<double>(width) / height;
        // A patch stored on 800 x 600 (1.333) is reused on 1600 x 1200, but not on 1000 x 700:
        // 1.429 differs by 0.095, over the limit of 0.014.
        if (std::fabs(stored - current) <= kAspectTolerance * current) {
            for (int i = 0; i < 5; ++i) chosen[i] = fractions[i];
        }
    }
    PatchRect r = FractionsToPixels(chosen, width, height);
    // A shear wider than the patch would leave no patch: keep it to the width less the
    // smallest side.
    const double h = r.bottom - r.top;
    // For example, a patch 200 wide and 100 high with a smallest side of 10 has room 190, so a
    // ratio of -3 becomes -1.9.
    const double room = r.right - r.left - MinimumPatchSide(block.symmetryKind);
    if (h > 0 && std::fabs(r.shearRatio) * h > room) {
        r.shearRatio = room > 0 ? std::copysign(room / h, r.shearRatio) : 0.0;
    }
    effect->SetCanvasSize(width, height);
    // The clamp takes r by pointer, so it has to come before r is set as the patch.
    effect->ClampSourceRect(&r);
    effect->SetPatchRect(r);
}

void AddPatternTexts() {
    static bool added = false;
    if (added) return;
    AddTexts(kPatternTexts, static_cast<int32_t>(std::size(kPatternTexts)));
    added = true;
}

int32_t ShowPatternMessage(const char* text, const char* caption, bool beep, uint32_t style) {
    if (beep) plat::MessageBeep(0);
    const uint32_t modality =
        kPatternMessageModality == 0 ? plat::MB_TASKMODAL : plat::MB_SYSTEMMODAL;
    return plat::MessageBox(plat::GetActiveWindow(), text, caption, style | modality);
}

namespace {
const char* Text(int32_t id) {
    AddPatternTexts();
    const char* text = FindText(id);
    return text != nullptr ? text : "";
}
}  // namespace

bool AskPatternQuestion(const char* text) {
    // 6 is the Yes button's result; any other result counts as no.
    return ShowPatternMessage(text, Text(kPatternQuestionCaption), false,
                              plat::MB_YESNO | plat::MB_ICONQUESTION) == 6;
}

void ShowPatternWarning(const char* text) {
    ShowPatternMessage(text, Text(kPatternWarningCaption), false,
                       plat::MB_OK | plat::MB_ICONEXCLAMATION);
}

void ShowPatternError(const char* text) {
    ShowPatternMessage(text, Text(kPatternErrorCaption), true, plat::MB_OK | plat::MB_ICONHAND);
}

void ShowPatternErrorText(int32_t textId) {
    ShowPatternError(Text(textId));
}

}  // namespace tessera
