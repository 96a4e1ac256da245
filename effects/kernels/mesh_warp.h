// Spline mesh warp (filter 273): what lies at each node of the source grid moves to the
// matching node of the destination grid.
#pragma once

#include <cstddef>
#include <cstdint>

#include "effects/effects_api.h"
#include "effects/kernels/scanline_resampler.h"

namespace tessera {

constexpr int32_t kMeshPitch = 11;  // values per grid row, whatever the columns in use
constexpr int32_t kMeshMaxNodes = 11;
constexpr int32_t kMeshMinNodes = 3;
constexpr int32_t kMeshAborted = -666999;
constexpr int32_t kMeshBadGrid = -10;  // grid size outside 3 .. 11

// Grids are kMeshPitch x kMeshPitch floats, in pixels; U columns and V rows are used. The
// horizontal pass writes the destination; the vertical pass reads it back and leaves the
// final picture in the source planes (the caller copies it on). 0, a failure code -1 .. -11,
// or kMeshAborted.
int32_t SplineMeshWarp(const PlaneSet& source, const PlaneSet& destination, int32_t width,
                       int32_t height, int32_t columns, int32_t rows, ptrdiff_t sourceStride,
                       ptrdiff_t destinationStride, const float* sourceX, const float* sourceY,
                       const float* destinationX, const float* destinationY, ProgressProc progress,
                       AbortProc abort);

}  // namespace tessera
