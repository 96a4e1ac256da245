// Light positions between fractions of the image (kept between runs) and pixels (a run's
// filter rectangle, or the image the dialog edits on), and the set a fresh block stands for.
#include "editors/lighting/light_set.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "editors/editors_api.h"
#include "editors/rotate/host_block.h"

namespace tessera {
namespace {

constexpr double kPositionLimit = 1e9;
constexpr double kRoundingSlack = 1e-6;

// trunc(size * fraction), a hair away from zero first: a fraction kept as p / size gives
// back p even where the product falls a rounding error short of it (100 / 300 * 300).
int32_t ToPixel(double size, double fraction) {
    if (!std::isfinite(fraction)) return 0;
    const double v = size * fraction;
    return static_cast<int32_t>(std::clamp(std::trunc(v + std::copysign(kRoundingSlack, v)),
                                           -kPositionLimit, kPositionLimit));
}

int32_t LightsInUse(const LightSet* set) {
    return std::clamp(set->lightCount, 1, kMaxLights);
}

}  // namespace

void NameLight(LightSource* light, const char* name) {
    std::memset(light->name, 0, sizeof light->name);
    if (name != nullptr) std::memcpy(light->name, name, strnlen(name, sizeof light->name - 1));
}

void FillDefaultLightSet(LightSet* set) {
    std::memset(set->lights, 0, sizeof set->lights);
    LightSource& spot = set->lights[0];
    NameLight(&spot, "Default");
    spot.fracX = 0.5;
    spot.fracY = 1.0 / 3.0;
    spot.height = 100;
    spot.color = MakeBgrColor(255, 255, 255);
    spot.spotDirection = 180;  // down the image
    spot.spotElevation = 60;
    spot.intensity = 100;
    spot.coneAngle = 60;
    spot.lightAmount = 100;
    LightSource& fill = set->lights[1];
    NameLight(&fill, "New light");
    fill.fracX = 0.5;
    fill.fracY = 0.5;
    fill.height = kAmbientHeight;
    fill.color = MakeBgrColor(255, 255, 255);
    fill.spotElevation = 90;
    fill.intensity = 30;
    fill.coneAngle = 90;
    fill.lightAmount = 100;
    set->lightCount = 2;
    set->currentLight = 0;
    set->newSetPending = 0;
}

void ScaleLightSet(LightSet* set, int32_t width, int32_t height) {
    for (int32_t i = 0; i < LightsInUse(set); ++i) {
        LightSource& l = set->lights[i];
        l.posX = ToPixel(width, l.fracX);
        l.posY = ToPixel(height, l.fracY);
    }
}

void LightSetToFractions(LightSet* set, int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return;
    for (int32_t i = 0; i < LightsInUse(set); ++i) {
        LightSource& l = set->lights[i];
        l.fracX = static_cast<double>(l.posX) / width;
        l.fracY = static_cast<double>(l.posY) / height;
    }
}

void ScaleLightPositions(HostFilterRecord* record, FilterInstance*) {
    auto* set = EditorBlockOf<LightSet>(record, kKindLightingBlock);
    if (set == nullptr) return;
    ScaleLightSet(set, record->targetRect.right - record->targetRect.left,
                  record->targetRect.bottom - record->targetRect.top);
}

void LightPositionsToFractions(HostFilterRecord* record, FilterInstance*) {
    auto* set = EditorBlockOf<LightSet>(record, kKindLightingBlock);
    if (set == nullptr) return;
    // The dialog places lights in pixels of the image it shows; fractions of that image keep
    // the lights where the user put them whatever the preview's scale.
    int32_t w = set->viewImageWidth;
    int32_t h = set->viewImageHeight;
    if (w <= 0 || h <= 0) {
        w = record->targetRect.right - record->targetRect.left;
        h = record->targetRect.bottom - record->targetRect.top;
    }
    LightSetToFractions(set, w, h);
}

}  // namespace tessera
