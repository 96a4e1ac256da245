// The resampled kinds 13 to 17: the rhombus (13), the equilateral triangle (14), the kite (15
// with mirrors, 16 with six-fold turns) and the half equilateral triangle (17).
#pragma once

#include <cstdint>

#include "patternfill/kinds/kind_job.h"

namespace tessera {

// Builds the whole tile (job.dest is the tile) from the patch of size s whose cell is
// cellW x cellH; reads stay inside the cell.
int32_t BuildResampledTile(const KindJob& job, int32_t kind, int32_t s, int32_t cellW,
                           int32_t cellH);
// The seam cross-fade of kinds 13, 15 and 16 with blend width n over the tile the family gives.
int32_t BlendResampledSeams(const KindJob& job, int32_t kind, int32_t s, int32_t tileW,
                            int32_t tileH, int32_t cellW, int32_t cellH, int32_t n);
// A bilinear sample of the patch at (px, py) (pixel indexes), kept inside the cell.
void SamplePatch(const KindView& src, int32_t cellW, int32_t cellH, double px, double py,
                 uint8_t* out);

}  // namespace tessera
