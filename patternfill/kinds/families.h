// The eight family bases of the symmetry effect. Each owns one patch shape: how the patch is
// taken from a rectangle or an outline, its cell and default tile, the blend limit, the
// seam margins and the input area. The kind classes add the tile building and the seams.
#pragma once

#include "patternfill/kinds/symmetry_effect.h"

namespace tessera {

// Rounding of the integer patch fields from their exact values: add one half, truncate.
constexpr double kPatchRounding = 0.5;
inline int32_t RoundPatch(double v) {
    return static_cast<int32_t>(v + kPatchRounding);
}

// Kind 1: a parallelogram w wide and h high whose rows shift by `shear` over the h rows.
class ParallelogramEffect : public SymmetryEffect {
  public:
    void SetPatchRect(const PatchRect& r) override;
    void SetGeometry(int32_t x, int32_t y, int32_t width, int32_t height, int32_t shearPixels,
                     double scale) override;
    void ComputeCellSize() override;
    void ComputeTileSize() override;
    void ComputeRowShift() override { rowShift = shear; }
    void SetBlendPercent(int32_t percent) override;
    void GetSeamMargins(int32_t* x, int32_t* y) override;
    void GetOuterRect(ShortRect* r) override;
    // Padded margins: per side the larger of the merged margin and the seam reach + 5.
    void PadParallelogramMargins();

    int32_t patchHeight = 0;
    int32_t patchWidth = 0;
    int32_t shear = 0;
    double patchHeightExact = 0.0;
    double patchWidthExact = 0.0;
    double shearExact = 0.0;

  protected:
    // |shear| / h as 16.16, kept below the value whose square wraps FixedMul.
    int32_t ShearSlope() const;
    void ClampParallelogramBlend();
};

// Kinds 3, 4, 5, 6, 7 and 12: a rectangle w x h.
class RectPatchEffect : public SymmetryEffect {
  public:
    void SetPatchRect(const PatchRect& r) override;
    void SetGeometry(int32_t x, int32_t y, int32_t width, int32_t height, int32_t shearPixels,
                     double scale) override;
    void ComputeCellSize() override;
    void ComputeTileSize() override;
    int16_t CheckFit() override;
    void SetBlendPercent(int32_t percent) override;
    void GetSeamMargins(int32_t* x, int32_t* y) override;
    void GetOuterRect(ShortRect* r) override;
    int16_t LimitBlendWidth() override;
    void SetPatchRectInt(const ShortRect& r) override;
    void GetPatchRectInt(ShortRect* r) const override;
    void GetPatchRect(PatchRect* r) const override;
    void SetDefaultPatch() override;
    void ScalePatch(double factor) override;
    void LoadParams(const PatternParams& block) override;
    void StoreParams(PatternParams* block) const override;

    int32_t patchHeight = 0;
    int32_t patchWidth = 0;
    double patchHeightExact = 0.0;
    double patchWidthExact = 0.0;

  protected:
    int32_t BlendLimit() const;
};

// Kind 8: a square s x s.
class SquareCellEffect : public SymmetryEffect {
  public:
    void SetPatchRect(const PatchRect& r) override;
    void SetGeometry(int32_t x, int32_t y, int32_t width, int32_t height, int32_t shearPixels,
                     double scale) override;
    void ComputeCellSize() override;
    void ComputeTileSize() override;
    int16_t CheckFit() override;
    void SetBlendPercent(int32_t percent) override;
    void GetSeamMargins(int32_t* x, int32_t* y) override;
    int16_t LimitBlendWidth() override;
    void SetPatchRectInt(const ShortRect& r) override;
    void GetPatchRectInt(ShortRect* r) const override;
    void GetPatchRect(PatchRect* r) const override;
    void SetDefaultPatch() override;
    void LoadParams(const PatternParams& block) override;
    void StoreParams(PatternParams* block) const override;

    int32_t patchSize = 0;
    double patchSizeExact = 0.0;
};

// The six families below take one size s. Their shape constants sit in families_polygon.cpp
// beside the rules that use them; the polygon kinds' tiles must agree with them.
class OneSizeEffect : public SymmetryEffect {
  public:
    void GetPatchRectInt(ShortRect* r) const override;
    void LoadParams(const PatternParams& block) override;
    void StoreParams(PatternParams* block) const override;

    int32_t patchSize = 0;
    double patchSizeExact = 0.0;

  protected:
    void SetOriginExact(double x, double y);
    void SetSizeExact(double s);
    // blendWidth = limit * percent / 100, then ClampBlendWidth and the cap of 127.
    void ApplyBlendPercent(int32_t limit, int32_t percent);
};

// Kinds 2, 9, 10 and 11: a right isosceles triangle with legs s.
class IsoscelesTriangleEffect : public OneSizeEffect {
  public:
    void SetPatchRect(const PatchRect& r) override;
    void SetGeometry(int32_t x, int32_t y, int32_t width, int32_t height, int32_t shearPixels,
                     double scale) override;
    void ComputeCellSize() override;
    void ComputeTileSize() override;
    int16_t CheckFit() override;
    void SetBlendPercent(int32_t percent) override;
    void GetSeamMargins(int32_t* x, int32_t* y) override;
    int16_t LimitBlendWidth() override;
};

// Kind 13: a rhombus of height s (angles 60 and 120 degrees).
class RhombusCellEffect : public OneSizeEffect {
  public:
    void SetPatchRect(const PatchRect& r) override;
    void SetGeometry(int32_t x, int32_t y, int32_t width, int32_t height, int32_t shearPixels,
                     double scale) override;
    void ComputeCellSize() override;
    void ComputeTileSize() override;
    void SetBlendPercent(int32_t percent) override;
    void GetSeamMargins(int32_t* x, int32_t* y) override;
    int16_t LimitBlendWidth() override;
    // Padded margins: per side the larger of the merged margin and the slanted seam reach.
    void PadRhombusMargins();
    // An interior point of the patch in patch coordinates (the seams' start point).
    void InteriorPoint(int32_t* x, int32_t* y) const;

  protected:
    int32_t BlendLimitBase() const;
};

// Kinds 15 and 16: the kite of the hexagonal lattice.
class KiteCellEffect : public OneSizeEffect {
  public:
    void SetPatchRect(const PatchRect& r) override;
    void SetGeometry(int32_t x, int32_t y, int32_t width, int32_t height, int32_t shearPixels,
                     double scale) override;
    void ComputeCellSize() override;
    void ComputeTileSize() override;
    void SetBlendPercent(int32_t percent) override;
    void GetSeamMargins(int32_t* x, int32_t* y) override;
    int16_t LimitBlendWidth() override;
    void PadKiteMargins();
    void InteriorPoint(int32_t* x, int32_t* y) const;

  protected:
    int32_t KiteQ() const;
};

// Kind 17: the right triangle with angles 30 and 60 degrees, short leg s across.
class HalfEquilateralTriangleEffect : public OneSizeEffect {
  public:
    void SetPatchRect(const PatchRect& r) override;
    void SetGeometry(int32_t x, int32_t y, int32_t width, int32_t height, int32_t shearPixels,
                     double scale) override;
    void ComputeCellSize() override;
    void ComputeTileSize() override;
    int16_t CheckFit() override;
    void SetBlendPercent(int32_t) override { blendWidth = 0; }
    int16_t LimitBlendWidth() override;
};

// Kind 14: an equilateral triangle of side s.
class EquilateralTriangleEffect : public OneSizeEffect {
  public:
    void SetPatchRect(const PatchRect& r) override;
    void SetGeometry(int32_t x, int32_t y, int32_t width, int32_t height, int32_t shearPixels,
                     double scale) override;
    void ComputeCellSize() override;
    void ComputeTileSize() override;
    int16_t CheckFit() override;
    void SetBlendPercent(int32_t) override { blendWidth = 0; }
    int16_t LimitBlendWidth() override;
};

}  // namespace tessera
