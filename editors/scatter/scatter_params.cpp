#include "editors/scatter/scatter_params.h"

#include "editors/editors_api.h"
#include "editors/scatter/scatter_presets.h"
#include "filters/filter_table.h"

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
    // The fields a user sets take the filter table's defaults, the values of the default
    // preset, so that a filter opened for the first time draws a visible scatter of the
    // built-in shape in the image's own colours.
    PutFieldDefaults(params, sizeof(ScatterParams), kScatterFilterId);
    params->itemColor = MakeBgrColor(0, 0, 0);
    params->backgroundColor = MakeBgrColor(0, 0, 0);
    params->shapePath[0] = 0;
    params->userPreset = 1;
    params->modified = 0;
    params->presetName[0] = 0;
    params->shapeButton = 0;
    params->reserved684 = 0;
    return kNoPresetFound;
}

int32_t SetScatterDefaults(void* block) {
    return SetScatterDefaultsFromProfile(static_cast<ScatterParams*>(block));
}

}  // namespace tessera
