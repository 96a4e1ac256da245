// The cell effects (types 100 to 117): remappings, cell patterns, streaks, tints and row
// operations over the whole filter area, run for one band of output rows per call.
#pragma once

#include <cstddef>
#include <cstdint>

#include "effects/effect_instance.h"

namespace tessera {

// Source: the whole area of the instance's width x height; destination: the band of width x
// height pixels whose first pixel is image pixel (x, y). 0 done, -1 out of memory, -99 aborted.
using CellEffectRoutine = int32_t (*)(const uint8_t* src, uint8_t* dst, ptrdiff_t srcStride,
                                      ptrdiff_t dstStride, int32_t x, int32_t y, int32_t width,
                                      int32_t height, const EffectInstance* effect,
                                      ProgressProc progress, AbortProc abort);

bool PrepareCellEffect(EffectInstance* effect);
int32_t RunCellEffect(const uint8_t* src, uint8_t* dst, ptrdiff_t srcStride, ptrdiff_t dstStride,
                      int32_t x, int32_t y, int32_t width, int32_t height,
                      EffectInstance* effect, ProgressProc progress, AbortProc abort);
void ReleaseCellEffect(EffectInstance* effect);

#define TESSERA_CELL_ROUTINE(name)                                                         \
    int32_t name(const uint8_t* src, uint8_t* dst, ptrdiff_t srcStride, ptrdiff_t dstStride, \
                 int32_t x, int32_t y, int32_t width, int32_t height,                       \
                 const EffectInstance* effect, ProgressProc progress, AbortProc abort)

TESSERA_CELL_ROUTINE(ApplyMosaic);
TESSERA_CELL_ROUTINE(ApplyJitter);
TESSERA_CELL_ROUTINE(ApplyVignette);
TESSERA_CELL_ROUTINE(ApplyMirrorTiles);
TESSERA_CELL_ROUTINE(ApplyHorizontalStreaks);
TESSERA_CELL_ROUTINE(ApplyReducedTiles);
TESSERA_CELL_ROUTINE(ApplyVerticalStreaks);
TESSERA_CELL_ROUTINE(ApplySoftenTint);
TESSERA_CELL_ROUTINE(ApplyRandomTiles);
TESSERA_CELL_ROUTINE(ApplyOffset);
TESSERA_CELL_ROUTINE(ApplyDeinterlace);
TESSERA_CELL_ROUTINE(ApplyCurveDisplace);
TESSERA_CELL_ROUTINE(ApplySpherize);
TESSERA_CELL_ROUTINE(ApplySpherizeX);
TESSERA_CELL_ROUTINE(ApplySpherizeY);
TESSERA_CELL_ROUTINE(ApplyTwirl);
TESSERA_CELL_ROUTINE(ApplyPinch);
TESSERA_CELL_ROUTINE(ApplyWave);
TESSERA_CELL_ROUTINE(ApplyRipple);
TESSERA_CELL_ROUTINE(ApplyPolarMosaic);

#undef TESSERA_CELL_ROUTINE

}  // namespace tessera
