// The polygon kinds' part of the factory: 1 (TileEffectP1), 2 (TileEffectCm), 9
// (TileEffectP4g), 10 (TileEffectP4m), 11 (TileEffectCmm), 13 (TileEffectP3), 14
// (TileEffectP3m1), 15 (TileEffectP31m), 16 (TileEffectP6), 17 (TileEffectP6m).
#include <new>

#include "patternfill/kinds/polygon_kind_classes.h"

namespace tessera {

// Creates the effect object for a polygon kind number and hands it to the caller, who owns it.
// Null has two meanings that the caller cannot tell apart: the number has no case here, as with
// the rectangle and square kinds 3 to 8 and 12, or the nothrow allocation failed. The result must
// therefore be checked before use.
SymmetryEffect* NewPolygonKind(int32_t kind) {
    switch (kind) {
        case 1:
            return new (std::nothrow) TileEffectP1;
        case 2:
            return new (std::nothrow) TileEffectCm;
        case 9:
            return new (std::nothrow) TileEffectP4g;
        case 10:
            return new (std::nothrow) TileEffectP4m;
        case 11:
            return new (std::nothrow) TileEffectCmm;
        case 13:
            return new (std::nothrow) TileEffectP3;
        case 14:
            return new (std::nothrow) TileEffectP3m1;
        case 15:
            return new (std::nothrow) TileEffectP31m;
        case 16:
            return new (std::nothrow) TileEffectP6;
        case 17:
            return new (std::nothrow) TileEffectP6m;
        default:
            return nullptr;
    }
}

}  // namespace tessera
