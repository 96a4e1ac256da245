// The rectangle kinds 3, 4, 5, 6, 7, 12 and the square kind 8: tiles built from mirrored,
// flipped and turned copies of the patch, and their seam cross-fade.
#pragma once

#include "patternfill/kinds/families.h"

namespace tessera {

// One copy of the patch in the tile: its place in patch-sized steps and how a tile pixel
// (x, y) inside the copy reads the patch.
enum class CopyMap : int8_t {
    kSame,          // P(x, y)
    kMirror,        // P(w - 1 - x, y)
    kFlip,          // P(x, h - 1 - y)
    kHalfTurn,      // P(w - 1 - x, h - 1 - y)
    kQuarterRight,  // P(y, s - 1 - x), kind 8 only
    kQuarterLeft,   // P(s - 1 - y, x), kind 8 only
};

struct PatchCopy {
    int8_t column;  // tile x = column * w + x
    int8_t row;     // tile y = row * h + y
    CopyMap map;
};

// The copies that make up the tile of a rectangle or square kind (empty for other kinds).
struct CopyLayout {
    const PatchCopy* copies;
    int32_t count;
};
CopyLayout CopiesOfKind(int32_t kind);

// Builds the tile of a rectangle or square kind from a w x h patch (both buffers in tile
// space, row 0 first). Returns 1 after a user abort, else 0.
int32_t BuildRectTile(int32_t kind, int32_t w, int32_t h, int32_t targetHeight,
                      const uint8_t* source, ptrdiff_t sourceRowBytes, int32_t progressMode,
                      uint8_t* destination, ptrdiff_t destinationRowBytes, int16_t mode);

// The seam cross-fade of kinds 3, 4, 5, 6, 8 and 12 with blend width m: source is the patch
// grown by m on every side (P(x, y) at column x + m, row y + m); destination the w x h patch.
void BlendRectSeams(int32_t kind, int32_t w, int32_t h, int32_t m, const uint8_t* source,
                    ptrdiff_t sourceRowBytes, uint8_t* destination, ptrdiff_t destinationRowBytes,
                    int16_t mode);

template <int32_t K>
class RectKind : public RectPatchEffect {
  public:
    int32_t Kind() const override { return K; }
    int32_t BuildTile(const uint8_t* source, ptrdiff_t sourceRowBytes, int16_t sourceMode,
                      int32_t progressMode, uint8_t* destination, ptrdiff_t destinationRowBytes,
                      int16_t) override {
        return BuildRectTile(K, patchWidth, patchHeight, targetHeight, source, sourceRowBytes,
                             progressMode, destination, destinationRowBytes, sourceMode);
    }
    int32_t BlendSeams(const uint8_t* source, ptrdiff_t sourceRowBytes, int16_t sourceMode, int32_t,
                       uint8_t* destination, ptrdiff_t destinationRowBytes, int16_t) override {
        BlendRectSeams(K, patchWidth, patchHeight, blendWidth, source, sourceRowBytes, destination,
                       destinationRowBytes, sourceMode);
        return 0;
    }
};

// Kinds 3, 4, 5: a tile of 2w x h; kind 12: 4w x h; kinds 6 and 7: the family's 2w x 2h.
template <int32_t K, int32_t Across>
class RectRowKind : public RectKind<K> {
  public:
    void ComputeTileSize() override {
        this->tileWidth = Across * this->patchWidth;
        this->tileHeight = this->patchHeight;
    }
};

using TileEffectPm = RectRowKind<3, 2>;
using TileEffectP2 = RectRowKind<4, 2>;
using TileEffectPg = RectRowKind<5, 2>;
using TileEffectPgg = RectKind<6>;
using TileEffectPmg = RectRowKind<12, 4>;

// Kind 7 mirrors in both directions and never cross-fades.
class TileEffectPmm final : public RectKind<7> {
  public:
    void SetBlendPercent(int32_t) override { blendWidth = 0; }
};

// Kind 8: the square turned by a quarter, three quarters and a half.
class TileEffectP4 final : public SquareCellEffect {
  public:
    int32_t Kind() const override { return 8; }
    int32_t BuildTile(const uint8_t* source, ptrdiff_t sourceRowBytes, int16_t sourceMode,
                      int32_t progressMode, uint8_t* destination, ptrdiff_t destinationRowBytes,
                      int16_t) override {
        return BuildRectTile(8, patchSize, patchSize, targetHeight, source, sourceRowBytes,
                             progressMode, destination, destinationRowBytes, sourceMode);
    }
    int32_t BlendSeams(const uint8_t* source, ptrdiff_t sourceRowBytes, int16_t sourceMode, int32_t,
                       uint8_t* destination, ptrdiff_t destinationRowBytes, int16_t) override {
        BlendRectSeams(8, patchSize, patchSize, blendWidth, source, sourceRowBytes, destination,
                       destinationRowBytes, sourceMode);
        return 0;
    }
};

}  // namespace tessera
