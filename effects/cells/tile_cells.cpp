// Remappings over a grid of cells: jitter (type 101, a random offset within a cell),
// mirror tiles (106, each cell shows its neighbourhood at half scale) and reduced tiles
// (108, the image reduced by the cell size and repeated).
#include "effects/cells/cell_frame.h"
#include "effects/effect_instance.h"
#include "platform/random.h"

namespace tessera {
namespace {

int64_t AtLeastOne(int32_t v) {
    return v > 1 ? v : 1;
}

// Y + Y mod e - e / 2, moved back by one cell when that leaves the block, then limited.
int32_t MirrorCoordinate(int64_t v, int64_t cell, int32_t size) {
    int64_t s = v + v % cell - cell / 2;
    if (s < 0) {
        s += cell;
    } else if (s > size - 1) {
        s -= cell;
    }
    return LimitTo(s, size);
}

}  // namespace

int32_t ApplyJitter(const CellBand& b, const EffectInstance& e) {
    const int64_t d = AtLeastOne(e.p4);
    const int64_t cell = AtLeastOne(e.p5);
    return RemapBand(b, [&](int32_t Y, int32_t X0, int32_t count, int32_t* sx, int32_t* sy) {
        // Two values per pixel in row order from the first pixel of the block.
        if (X0 == b.x) {
            SeedRandomAfter(kCellRandomSeed,
                            2 * (static_cast<uint64_t>(b.imageWidth) * static_cast<uint64_t>(Y) +
                                 static_cast<uint64_t>(X0)));
        }
        for (int32_t k = 0; k < count; ++k) {
            const int64_t rx = NextRandom();
            const int64_t ry = NextRandom();
            sx[k] = LimitTo(X0 + k + rx % d - d / 2, b.imageWidth);
            sy[k] = LimitTo(Y + ry % cell - cell / 2, b.imageHeight);
        }
    });
}

int32_t ApplyMirrorTiles(const CellBand& b, const EffectInstance& e) {
    const int64_t d = AtLeastOne(e.p4);
    const int64_t cell = AtLeastOne(e.p5);
    return RemapBand(b, [&](int32_t Y, int32_t X0, int32_t count, int32_t* sx, int32_t* sy) {
        const int32_t row = MirrorCoordinate(Y, cell, b.imageHeight);
        for (int32_t k = 0; k < count; ++k) {
            sx[k] = MirrorCoordinate(X0 + k, d, b.imageWidth);
            sy[k] = row;
        }
    });
}

int32_t ApplyReducedTiles(const CellBand& b, const EffectInstance& e) {
    const int64_t d = AtLeastOne(e.p4);
    const int64_t cell = AtLeastOne(e.p5);
    const int64_t nx = b.imageWidth / d > 1 ? b.imageWidth / d : 1;
    const int64_t ny = b.imageHeight / cell > 1 ? b.imageHeight / cell : 1;
    return RemapBand(b, [&](int32_t Y, int32_t X0, int32_t count, int32_t* sx, int32_t* sy) {
        const int32_t row = LimitTo(cell * (Y % ny), b.imageHeight);
        for (int32_t k = 0; k < count; ++k) {
            sx[k] = LimitTo(d * ((X0 + k) % nx), b.imageWidth);
            sy[k] = row;
        }
    });
}

}  // namespace tessera
