// Projective warp of an image onto a quadrilateral (corner distortion and 3-D rotation).
#pragma once

#include <cstddef>
#include <cstdint>

#include "effects/effects_api.h"
#include "effects/kernels/scanline_resampler.h"

namespace tessera {

// Row-vector form: x' = (m[0][0] x + m[1][0] y + m[2][0]) / w, y' = (m[0][1] x + m[1][1] y +
// m[2][1]) / w, w = m[0][2] x + m[1][2] y + m[2][2].
struct ProjectiveMatrix {
    float m[3][3];
};

// Corners row by row: 0 takes image point (0, 0), 1 (W, 0), 2 (0, H), 3 (W, H). 0, or -1
// for a zero size, corners that are not finite or a degenerate quadrilateral.
int32_t ProjectiveFromQuad(ProjectiveMatrix* matrix, const float quadX[4], const float quadY[4],
                           float width, float height);

// Warps the W x H source onto the quadrilateral in the destination; outside it the fill
// colour. 0, -99 after an abort, or the failure codes -1, -2, -4 .. -9.
int32_t PerspectiveWarp(const PlaneSet& source, int32_t rows, int32_t columns, const float quadX[4],
                        const float quadY[4], const PlaneSet& destination,
                        const uint8_t* fillColour, ptrdiff_t sourceStride,
                        ptrdiff_t destinationStride, ProgressProc progress, AbortProc abort);

// Reverses the order of the rows, exchanging |stride| bytes of each pair in place.
void FlipRowsInPlace(uint8_t* buffer, ptrdiff_t stride, int32_t rows);

}  // namespace tessera
