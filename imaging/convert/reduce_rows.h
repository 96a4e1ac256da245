// The reducing row converters: 24-bit, grey and 8-bit indexed rows into 1-bit rows or into
// 4- and 8-bit indexed rows, by a colour map (nearest, ordered dither) or by error diffusion
// (Floyd and Steinberg's weights, carried from row to row in the error row).
//
// Every converter takes the same fourteen arguments: paint state, colour map, error row or
// null, width, height, first destination pixel, destination row bytes, destination table or
// null, destination bit phase, first source pixel, source row bytes, source table or null,
// and the destination position (dstX, dstY) that anchors the dither pattern. Rows go
// upward. Each returns 0 when progress is cancelled or a needed map or error row is
// missing, else 1.
#pragma once

#include <cstddef>
#include <cstdint>

#include "imaging/color_table.h"
#include "imaging/convert/color_map.h"
#include "imaging/paint_state.h"

namespace tessera {

using ReduceRowsFn = int32_t (*)(PaintState* paintState, ColorMap* map, int32_t* errorRow,
                                 int32_t width, int32_t height, uint8_t* dst, ptrdiff_t dstRowBytes,
                                 ColorTable* dstTable, int32_t dstBitPhase, const uint8_t* src,
                                 ptrdiff_t srcRowBytes, const ColorTable* srcTable, int32_t dstX,
                                 int32_t dstY);

#define TESSERA_REDUCE_ROWS(name)                                                           \
    int32_t name(PaintState* paintState, ColorMap* map, int32_t* errorRow, int32_t width,   \
                 int32_t height, uint8_t* dst, ptrdiff_t dstRowBytes, ColorTable* dstTable, \
                 int32_t dstBitPhase, const uint8_t* src, ptrdiff_t srcRowBytes,            \
                 const ColorTable* srcTable, int32_t dstX, int32_t dstY)

// Into 1-bit rows.
TESSERA_REDUCE_ROWS(RgbToBitsRows);
TESSERA_REDUCE_ROWS(RgbToBitsDiffuseRows);
TESSERA_REDUCE_ROWS(GrayToBitsRows);
TESSERA_REDUCE_ROWS(GrayToBitsDiffuseRows);
TESSERA_REDUCE_ROWS(IndexedToBitsRows);
TESSERA_REDUCE_ROWS(IndexedToBitsDiffuseRows);

// Into 4-bit indexed rows.
TESSERA_REDUCE_ROWS(RgbTo4BitRows);
TESSERA_REDUCE_ROWS(GrayTo4BitRows);
TESSERA_REDUCE_ROWS(IndexedTo4BitRows);
TESSERA_REDUCE_ROWS(RgbTo16ColorDiffuseRows);
TESSERA_REDUCE_ROWS(GrayTo16ColorDiffuseRows);
TESSERA_REDUCE_ROWS(IndexedTo16ColorDiffuseRows);

// Into 8-bit indexed rows.
TESSERA_REDUCE_ROWS(RgbTo8BitRows);
TESSERA_REDUCE_ROWS(GrayTo8BitRows);
TESSERA_REDUCE_ROWS(IndexedTo8BitRows);
TESSERA_REDUCE_ROWS(RgbToCubeRows);
TESSERA_REDUCE_ROWS(GrayToCubeRows);
TESSERA_REDUCE_ROWS(IndexedToCubeRows);
TESSERA_REDUCE_ROWS(RgbToCubeDiffuseRows);
TESSERA_REDUCE_ROWS(GrayToCubeDiffuseRows);
TESSERA_REDUCE_ROWS(IndexedToCubeDiffuseRows);
TESSERA_REDUCE_ROWS(RgbToTableDiffuseRows);
TESSERA_REDUCE_ROWS(GrayToTableDiffuseRows);
TESSERA_REDUCE_ROWS(IndexedToTableDiffuseRows);
TESSERA_REDUCE_ROWS(GrayToTableRows);
TESSERA_REDUCE_ROWS(IndexedToTableRows);
// Into rows of a custom table at the table's depth, which the caller gives through
// ColorMapSetDepth (8 when unset).
TESSERA_REDUCE_ROWS(RgbToTableRows);

#undef TESSERA_REDUCE_ROWS

// Records the destination depth (1, 4 or 8) on a class-1 map for RgbToTableRows.
void ColorMapSetDepth(ColorMap* map, int32_t bitsPerPixel);

}  // namespace tessera
