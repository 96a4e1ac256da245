// Raster support services shared by every transfer family: progress with cancel, region-run
// iteration, the pixel operation chosen from the paint state, indexed colour lookup, bit fills,
// the bit-count tables of the 1-bit to grey reduction and the smooth resampling kernels.
#pragma once

#include <cstddef>
#include <cstdint>

#include "transfer/transfer_types.h"

namespace tessera {

// Progress: counting is switched on by the paint state's progressEnabled and reported to its
// progress procedure, which may cancel.
void ProgressBegin(ProgressCounter* counter, const PaintState* state, int32_t rows);
// Counts one row; 0 when the procedure cancels.
int32_t ProgressCount(ProgressCounter* counter);

// True when the mask reaches every row of rect, or the plane every pixel of it.
bool RegionCovers(const RegionMask* mask, const PixelRect* rect);
bool PlaneCovers(const BytePlane* plane, const PixelRect* rect);

// Pixel operations.
PixelOpCallback ChoosePixelOp(const PaintState* state, const RasterImage* dst,
                              const uint8_t* dstAlphaRow, const RasterImage* src,
                              const uint8_t* srcAlphaRow);
// Test switch: every pixel operation takes the plain per-pixel path. Returns the previous value.
bool SetGenericPixelOps(bool on);
bool GenericPixelOps();

// Index of a colour in an indexed destination's table: the fixed 236-colour table by formula,
// any other table through its nearest-colour cache, which is built here when missing; a table
// whose cache cannot be built is searched directly, so a lookup is never skipped.
int32_t LookupTableIndex(ColorTable* table, int32_t r, int32_t g, int32_t b);
int32_t NearestEntryDirect(const ColorTable* table, int32_t r, int32_t g, int32_t b);
int32_t GrayToFixedIndex(int32_t grey);

void FillBits(uint8_t* rowByte, int32_t bitPhase, int32_t count, int32_t value);

struct BitCountTables {
    uint8_t setBits[256];
    uint8_t reversed[256];
    uint32_t pairs[256];  // four 2-bit-group counts, first pixel in the lowest byte
    uint32_t quads[256];  // two 4-bit-group counts
};
int32_t BuildBitCountTables();
const BitCountTables& BitTables();

// Smooth kernels. The weight table records the sample count; the weights follow from it.
void InitResampleWeights(uint8_t* table, int32_t n);
void ShrinkRow8(const uint8_t* table, uint8_t* out, int32_t dstWidth, const uint8_t* in,
                int32_t srcWidth);
void ShrinkRow24(const uint8_t* table, uint8_t* out, int32_t dstWidth, const uint8_t* in,
                 int32_t srcWidth);
void ShrinkRow32(const uint8_t* table, uint8_t* out, int32_t dstWidth, const uint8_t* in,
                 int32_t srcWidth);
void EnlargeRow8(uint8_t* out, int32_t dstWidth, const uint8_t* in, int32_t srcWidth);
void EnlargeRow24(uint8_t* out, int32_t dstWidth, const uint8_t* in, int32_t srcWidth);
void EnlargeRow32(uint8_t* out, int32_t dstWidth, const uint8_t* in, int32_t srcWidth);

int32_t RingRowCount(int32_t srcHeight, int32_t dstHeight);
uint8_t** AllocRowRing(int32_t dstWidth, int32_t* rowCount, int32_t srcHeight, int32_t dstHeight,
                       int32_t bytesPerPixel);
void RotateRowRing(uint8_t** rows, int32_t rowCount, int32_t consumed);
uint32_t* AllocRowAccumulator(int32_t dstWidth, int32_t bytesPerPixel);
int32_t AccumulateRows(const uint8_t* table, int32_t rowBytes, uint8_t** rows, int32_t srcHeight,
                       uint8_t* out, int32_t dstHeight, int32_t* state, int32_t dstRow,
                       uint32_t* accumulator);
int32_t InterpolateRowsFirst(int32_t rowBytes, int32_t srcHeight, int32_t dstHeight,
                             const uint8_t* rowA, const uint8_t* rowB, uint8_t* out, int32_t pos,
                             int32_t* vstate);
int32_t InterpolateRowsBetween(int32_t rowBytes, int32_t srcHeight, int32_t dstHeight,
                               const uint8_t* rowA, const uint8_t* rowB, uint8_t* out, int32_t pos,
                               int32_t* vstate);
int32_t InterpolateRowsLast(int32_t rowBytes, int32_t srcHeight, int32_t dstHeight,
                            const uint8_t* rowA, const uint8_t* rowB, uint8_t* out, int32_t pos,
                            int32_t* vstate);

}  // namespace tessera
