// The classes of the polygon kinds 1, 2, 9, 10, 11 and 13 to 17: each hands its buffers to the
// kind's tile builder and seam cross-fade as upward views.
#pragma once

#include "patternfill/kinds/families.h"

namespace tessera {

class TileEffectP1 final : public ParallelogramEffect {
  public:
    int32_t Kind() const override { return 1; }
    int32_t BuildTile(const uint8_t*, ptrdiff_t, int16_t, int32_t, uint8_t*, ptrdiff_t,
                      int16_t) override;
    int32_t BlendSeams(const uint8_t*, ptrdiff_t, int16_t, int32_t, uint8_t*, ptrdiff_t,
                       int16_t) override;
};

// Kinds 2, 9, 10 and 11 on the right isosceles triangle.
template <int32_t K>
class TriangleKind final : public IsoscelesTriangleEffect {
  public:
    int32_t Kind() const override { return K; }
    void ComputeTileSize() override;
    void SetBlendPercent(int32_t percent) override;
    int16_t LimitBlendWidth() override;
    int32_t BuildTile(const uint8_t*, ptrdiff_t, int16_t, int32_t, uint8_t*, ptrdiff_t,
                      int16_t) override;
    int32_t BlendSeams(const uint8_t*, ptrdiff_t, int16_t, int32_t, uint8_t*, ptrdiff_t,
                       int16_t) override;
};
using TileEffectCm = TriangleKind<2>;
using TileEffectP4g = TriangleKind<9>;
using TileEffectP4m = TriangleKind<10>;
using TileEffectCmm = TriangleKind<11>;

// The resampled kinds share one adapter over their family.
template <int32_t K, typename Family>
class ResampledKind final : public Family {
  public:
    int32_t Kind() const override { return K; }
    int32_t BuildTile(const uint8_t*, ptrdiff_t, int16_t, int32_t, uint8_t*, ptrdiff_t,
                      int16_t) override;
    int32_t BlendSeams(const uint8_t*, ptrdiff_t, int16_t, int32_t, uint8_t*, ptrdiff_t,
                       int16_t) override;
};
using TileEffectP3 = ResampledKind<13, RhombusCellEffect>;
using TileEffectP3m1 = ResampledKind<14, EquilateralTriangleEffect>;
using TileEffectP31m = ResampledKind<15, KiteCellEffect>;
using TileEffectP6 = ResampledKind<16, KiteCellEffect>;
using TileEffectP6m = ResampledKind<17, HalfEquilateralTriangleEffect>;

}  // namespace tessera
