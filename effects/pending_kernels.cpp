// Placeholders for the single-kernel engines until they are written. Each one fails the way a real
// failure looks to its caller (a null engine, a non-zero result), so a filter whose engine is
// missing reports failure instead of pretending to have run.
#include "effects/effects_api.h"

namespace tessera {

namespace {
constexpr int32_t kNotBuilt = -1;
}

int32_t DisplaceByImageMap(const uint8_t*, uint8_t*, ptrdiff_t, ptrdiff_t, int32_t, int32_t,
                           int32_t, int32_t, int32_t, int32_t, int32_t, RasterImage*,
                           ProgressProc, AbortProc) {
    return kNotBuilt;
}

}  // namespace tessera
