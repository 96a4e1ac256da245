// Placeholders for the effect instance, neighbourhood filter and tone tables until they are written. Each one fails the way a real
// failure looks to its caller (a null engine, a non-zero result), so a filter whose engine is
// missing reports failure instead of pretending to have run.
#include "effects/effects_api.h"

namespace tessera {

namespace {
constexpr int32_t kNotBuilt = -1;
}

EffectInstance* CreateEffectInstance(int32_t, const uint8_t*, const uint8_t*, int32_t, int32_t,
                                     int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, double,
                                     int16_t, void*) {
    return nullptr;
}

void DestroyEffectInstance(EffectInstance*) {}

int32_t RunEffectInstance(const uint8_t*, uint8_t*, ptrdiff_t, ptrdiff_t, int32_t, int32_t,
                          int32_t, int32_t, uint8_t, EffectInstance*, ProgressProc, AbortProc) {
    return kNotBuilt;
}

bool IsWholeImageEffect(int32_t type, int32_t p1) {
    switch (type) {
        case 4: case 6: case 22: case 23: case 24: case 25: case 26: return true;
        case 2: case 7: return p1 > 1;
        default: return false;
    }
}

int32_t NeighbourhoodFilter(const uint8_t*, int32_t, int32_t, uint8_t*, ptrdiff_t, ptrdiff_t,
                            int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                            int32_t, int32_t, int32_t) {
    return kNotBuilt;
}

int32_t ApplyToneTable(const uint8_t*, int32_t, int32_t, uint8_t*, ptrdiff_t, ptrdiff_t, int32_t,
                       int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                       ProgressProc, AbortProc) {
    return kNotBuilt;
}

void SetEffectBandGains(EffectInstance*, int32_t, int32_t, int32_t) {}

RasterImage* TakeEffectResultImage(EffectInstance*) { return nullptr; }

}  // namespace tessera
