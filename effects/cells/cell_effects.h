// The cell effect family of the effect instance (types 100 to 117): per-pixel remappings,
// cell patterns, streaks, tints, row operations and geometric warps that read anywhere in
// the whole target and write one band of it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "effects/effects_api.h"

namespace tessera {

struct EffectInstance;

// Chooses and stores the routine of the instance's type and mode and sets what the routine
// needs (centre, vignette constants, fill colour). false for a mode that selects no routine
// or for a type that needs a data block and has none.
bool PrepareCellEffect(EffectInstance* effect);

// Runs the stored routine. src is the whole width x height block of the instance; dst is the
// band of width x height pixels whose first pixel is pixel (x, y) of the block. 0 done, -1
// out of memory or a band that does not lie inside the block, -99 aborted.
int32_t RunCellEffect(const uint8_t* src, uint8_t* dst, ptrdiff_t srcStride, ptrdiff_t dstStride,
                      int32_t x, int32_t y, int32_t width, int32_t height, EffectInstance* effect,
                      ProgressProc progress, AbortProc abort);

// Frees what the family keeps in the instance (the spectrum picture of type 114).
void ReleaseCellEffect(EffectInstance* effect);

}  // namespace tessera
