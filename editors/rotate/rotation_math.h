// The matrix steps, projection and front-face quadrilateral of the 3-D rotation view.
#pragma once

#include <cstdint>

#include "filters/rotation_view.h"

namespace tessera {

// Numerator of the perspective factor and offset of the front-face mapping. With this value
// the unturned front face, seen from the default distance, covers exactly the unit square.
constexpr double kPerspectiveConstantD = 0.58578643762690495;  // 2 - sqrt(2)
constexpr float kPerspectiveConstant = static_cast<float>(kPerspectiveConstantD);
constexpr double kQuadDivisor = 2.0 * kPerspectiveConstantD;
constexpr float kDefaultPerspectiveDistance = 2.0f;
constexpr float kRotationLimitDegrees = 70.0f;

// Each step premultiplies m (row-major 4 x 4).
void TranslateMatrix(float* m, float tx, float ty, float tz);
void RotateMatrixX(float* m, float c, float s);
void RotateMatrixY(float* m, float c, float s);
// -1 for a distance of 0 (the matrix is left as it is), else 0.
int32_t ApplyPerspective(float* m, float distance);

void ResetViewMatrix(RotationView* view);
void ComposeViewMatrix(RotationView* view);
void StoreRotationX(RotationView* view, float radians);
void StoreRotationY(RotationView* view, float radians);

// out holds x' (out[0..7]), y' (out[8..15]) and z' (out[16..23]); n is at most 8. 0, or -1
// when a point had w = 0 (it beeps and keeps that point's outputs).
int32_t ProjectPoints(const RotationView* view, int32_t n, const float* xs, const float* ys,
                      const float* zs, float* out);
int32_t ProjectCube(const RotationView* view, float* out);
// The wire frame's scale: all 24 values times viewScale.
void ScaleProjectedPoints(const RotationView* view, float* out);

// The quadrilateral of filter 275 in row order (corner 0 takes the first pixel of the first
// row, 1 the end of the first row, 2 the start of the last row, 3 its end). 0, or -1 when the
// fitted quadrilateral has no extent (it is then left unscaled).
int32_t FrontFaceToQuad(float* quadX, float* quadY, const float* projected, int32_t width,
                        int32_t height, int32_t fit);

}  // namespace tessera
