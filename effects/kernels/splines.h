// Interpolating cubic splines with not-a-knot ends, for the mesh warp and its editor.
#pragma once

#include <cstdint>

namespace tessera {

// Five float arrays of at least `capacity` entries: elimination factors, sub-diagonal,
// diagonal, super-diagonal and slopes.
struct SplineWork {
    float* factors;
    float* sub;
    float* diag;
    float* super;
    float* slopes;
    int32_t capacity;
};

// Allocates the five arrays; false (and nothing held) when memory fails.
bool CreateSplineWork(SplineWork* work, int32_t capacity);
void FreeSplineWork(SplineWork* work);

// Solves the tridiagonal system in place in u. 0; -1 when b[0] is zero or the work has no
// factor array; -2 when a later pivot vanishes.
int32_t TridiagonalSolve(SplineWork* work, const float* a, const float* b, const float* c, float* u,
                         int32_t n);

// Slopes of the spline through (x[k], y[k]). Three knots give the parabola through them and
// two the line. 0; -1 for fewer than two knots, a first or second interval that does not
// grow or a missing array; -2 for a later interval that does not grow; or the solver's code.
int32_t SplineSetup(SplineWork* work, const float* x, const float* y, float* slopes, int32_t n);

// SplineSetup on work arrays of its own.
int32_t FitSpline(const float* x, const float* y, float* slopes, int32_t n);

// The spline at t = 0 .. m - 1 into out. -1 when the knots do not span 0 .. m - 1 or the
// slopes array is missing; else what SplineSetup returns.
int32_t SampleSpline(SplineWork* work, const float* x, const float* y, int32_t n, float* out,
                     int32_t m);

}  // namespace tessera
