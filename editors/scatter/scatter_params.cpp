#include "editors/scatter/scatter_params.h"

#include "editors/editors_api.h"
#include "editors/scatter/scatter_presets.h"

namespace tessera {

int32_t VariationSourceCode(int32_t storedId) {
    switch (storedId) {
        case 1142:
            return kSourceFixed;
        case 1143:
            return kSourceRandom;
        case 1144:
            return kSourceDistance;
        case 1145:
            return kSourceVertical;
        case 1146:
            return kSourceHorizontal;
        case 1147:
            return kSourceHue;
        case 1148:
            return kSourceSaturation;
        case 1149:
            return kSourceValue;
        default:
            break;
    }
    const int64_t code = static_cast<int64_t>(storedId) - kSourceIdFixed;
    if (code < 0 || code > 8 || code == 5) return -1;
    return static_cast<int32_t>(code);
}

int32_t FillScatterDefaults(ScatterParams* params) {
    if (params == nullptr) return kNoPresetFound;
    params->itemColor = MakeBgrColor(0, 0, 0);
    params->backgroundColor = MakeBgrColor(0, 0, 0);
    params->mode = kScatterModeRandomOrder;
    params->sizeSource = kSourceIdFixed;
    params->angleSource = kSourceIdFixed;
    params->opacitySource = kSourceIdFixed;
    params->shapePath[0] = 0;
    params->userPreset = 1;
    params->modified = 0;
    params->centerX = 0.5;
    params->centerY = 0.5;
    params->presetName[0] = 0;

    // The values of the default preset, so that a filter opened for the first time draws
    // a visible scatter of the built-in shape in the image's own colours.
    params->shapeButton = 0;
    params->density = 30;
    params->randomSeed = 1;
    params->jitterX = 50;
    params->jitterY = 50;
    params->useFixedColor = 0;
    params->fillBackground = 0;
    params->hueVariation = 0;
    params->saturationVariation = 0;
    params->valueVariation = 10;
    params->sizeFrom = 50;
    params->sizeTo = 50;
    params->sizeRandom = 20;
    params->angleFrom = 0;
    params->angleTo = 0;
    params->angleRandom = 30;
    params->opacityFrom = 0;
    params->opacityTo = 0;
    params->opacityRandom = 0;
    params->reserved684 = 0;
    return kNoPresetFound;
}

int32_t SetScatterDefaults(void* block) {
    return SetScatterDefaultsFromProfile(static_cast<ScatterParams*>(block));
}

}  // namespace tessera
