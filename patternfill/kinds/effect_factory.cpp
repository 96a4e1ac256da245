// The factory from kind number to symmetry effect class.
#include <new>

#include "patternfill/kinds/rect_kinds.h"

namespace tessera {

// The caller owns the returned object. Null means either an unknown kind or, for the classes
// created here, a failed allocation, so callers must test the result and cannot tell the two cases
// apart.
SymmetryEffect* NewSymmetryEffect(int32_t kind) {
    switch (kind) {
        case 3:
            return new (std::nothrow) TileEffectPm();
        case 4:
            return new (std::nothrow) TileEffectP2();
        case 5:
            return new (std::nothrow) TileEffectPg();
        case 6:
            return new (std::nothrow) TileEffectPgg();
        case 7:
            return new (std::nothrow) TileEffectPmm();
        case 8:
            return new (std::nothrow) TileEffectP4();
        case 12:
            return new (std::nothrow) TileEffectPmg();
        case 1:
        case 2:
        case 9:
        case 10:
        case 11:
        case 13:
        case 14:
        case 15:
        case 16:
        case 17:
            // These ten kinds are handed on with their number, so NewPolygonKind must know each of
            // them.
            return NewPolygonKind(kind);
        default:
            return nullptr;
    }
}

}  // namespace tessera
