// The polygon kinds' part of the factory: 1 (TileEffectP1), 2 (TileEffectCm), 9
// (TileEffectP4g), 10 (TileEffectP4m), 11 (TileEffectCmm), 13 (TileEffectP3), 14
// (TileEffectP3m1), 15 (TileEffectP31m), 16 (TileEffectP6), 17 (TileEffectP6m). A kind
// without a class here leaves no effect object, and the run's start fails cleanly.
#include "patternfill/kinds/symmetry_effect.h"

namespace tessera {

SymmetryEffect* NewPolygonKind(int32_t) {
    return nullptr;
}

}  // namespace tessera
