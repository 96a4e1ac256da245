// Runs one polygon kind the way the render pass does (set-up chain, input area with guard
// pixels around it, seam cross-fade into a stage, tile build) on a picture given as a function.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "patternfill/kinds/symmetry_effect.h"
#include "support/guarded_image.h"

namespace tessera::polygon_test {

// Value of channel c at canvas column x, row y (rows downward).
using Picture = std::function<uint8_t(int32_t x, int32_t y, int32_t c)>;

inline constexpr int32_t kGuard = 8;         // guard pixels around every buffer
inline constexpr uint8_t kGuardValue = 251;  // what the guard pixels hold

// The guard frame of every buffer: kGuard guard pixels on each side and kGuard rows above
// and below, all holding kGuardValue.
inline testing::GuardFrame GuardsFor(int32_t bpp) {
    return testing::GuardFrame{kGuard * bpp, kGuard, kGuard, kGuardValue};
}

struct KindRun {
    std::unique_ptr<SymmetryEffect> effect;
    int32_t mode = 3;
    int32_t bpp = 3;
    testing::GuardedImage tile;   // tileWidth x tileHeight, row 0 lowest
    testing::GuardedImage stage;  // the blended cell (empty without blending)
    int32_t result = 0;

    int32_t Width() const { return effect->tileWidth; }
    int32_t Height() const { return effect->tileHeight; }
    const uint8_t* Tile(int32_t x, int32_t y) const { return tile.Pixel(x, y); }
    uint8_t T(int32_t x, int32_t y, int32_t c = 0) const { return Tile(x, y)[c]; }
    bool SamePixel(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const;
    // True when no guard byte around the tile was written.
    bool GuardsIntact() const { return tile.GuardsIntact(); }
};

struct KindSetup {
    int32_t kind = 1;
    int32_t canvasWidth = 200;
    int32_t canvasHeight = 160;
    double left = 40, top = 30, right = 120, bottom = 110, shearRatio = 0;
    int32_t blendPercent = 0;
    int32_t mode = 3;  // 1, 3, 4 or 10
    int32_t progressMode = 0;
};

KindRun RunKind(const KindSetup& setup, const Picture& picture);

// A smooth picture with no symmetry of its own: every channel changes slowly and differently
// in both directions.
uint8_t SmoothPicture(int32_t x, int32_t y, int32_t c);

}  // namespace tessera::polygon_test
