// Row converters between the depths and layouts of the imaging layer: bit rows at any phase,
// nibble rows, grey, indexed and 24-bit rows, and the indices of the two fixed colour tables.
// They work on caller rows, keep no state and allocate nothing except CopyBitRow.
#pragma once

#include <cstdint>

#include "transfer/imaging_bridge.h"

namespace tessera {

// Declares the conversions that turn one row of pixels into another depth or layout, and defines
// inline the grey weighting and the access to single bits. A packed row is named by a byte pointer
// and a phase, the distance of pixel 0 from the top bit of the first byte, so a run may begin in
// the middle of a byte. The inline helpers check neither pointers nor lengths, so the caller keeps
// phase plus pixel index inside the row.
int32_t RgbToFixed236Index(int32_t r, int32_t g, int32_t b);
int32_t RgbToFixed16Index(int32_t r, int32_t g, int32_t b);

// The source alone has a phase here. CopyBitRow takes one for both sides, for a destination that
// begins inside a byte.
void RealignBitRow(uint8_t* dst, const uint8_t* src, int32_t srcBitPhase, int32_t count);
int32_t CopyBitRow(uint8_t* dst, int32_t dstBitPhase, const uint8_t* src, int32_t srcBitPhase,
                   int32_t count);
void CopyBitsWhereMask(uint8_t* dst, int32_t dstBitPhase, const uint8_t* src, int32_t srcBitPhase,
                       const uint8_t* mask, int32_t count);
void CopyBitsWhereBothMasks(uint8_t* dst, int32_t dstBitPhase, const uint8_t* src,
                            int32_t srcBitPhase, const uint8_t* maskA, const uint8_t* maskB,
                            int32_t count);
void FillBitRun(uint8_t* row, int32_t bitPhase, int32_t count, int32_t value);
void FillBitsWhereMask(uint8_t* row, int32_t bitPhase, const uint8_t* mask, int32_t count,
                       int32_t value);
void FillBitsWhereBothMasks(uint8_t* row, int32_t bitPhase, const uint8_t* maskA,
                            const uint8_t* maskB, int32_t count, int32_t value);
void FillBitRunIfSet(uint8_t* row, int32_t bitPhase, int32_t flag, int32_t count, int32_t value);
void FillBitsWhereMaskIfSet(uint8_t* row, int32_t bitPhase, const uint8_t* mask, int32_t flag,
                            int32_t count, int32_t value);
void FillBitsWhereBothMasksIfSet(uint8_t* row, int32_t bitPhase, const uint8_t* maskA,
                                 const uint8_t* maskB, int32_t flag, int32_t count, int32_t value);

// Fills the two 16-entry tables that RemapNibbleRow reads. An array parameter is a plain pointer
// in C++, so the compiler does not check that the caller's arrays hold 16 bytes.
void BuildNibbleRemap(uint8_t low[16], uint8_t high[16], ColorTable* srcTable,
                      ColorTable* dstTable);
void RemapNibbleRow(uint8_t* dst, int32_t dstPhase, const uint8_t* src, int32_t srcPhase,
                    int32_t count, const uint8_t low[16], const uint8_t high[16]);
void CopyNibbleRow(uint8_t* dst, int32_t dstPhase, ColorTable* dstTable, const uint8_t* src,
                   int32_t srcPhase, ColorTable* srcTable, int32_t count);

void BitsToGrayRow(uint8_t* dst, const uint8_t* src, int32_t srcBitPhase, int32_t count);
void BitsToRgbRow(uint8_t* dst, const uint8_t* src, int32_t srcBitPhase, int32_t count);
void BitsToIndexedRow(uint8_t* dst, ColorTable* table, const uint8_t* src, int32_t srcBitPhase,
                      int32_t count);
void ThresholdGrayToBitsRow(uint8_t* dst, int32_t dstBitPhase, const uint8_t* src, int32_t count);
void ThresholdIndexedToBitsRow(uint8_t* dst, int32_t dstBitPhase, const uint8_t* src,
                               const ColorTable* table, int32_t count);
void ThresholdRgbToBitsRow(uint8_t* dst, int32_t dstBitPhase, const uint8_t* src, int32_t count);
void GrayToRgbRow(uint8_t* dst, const uint8_t* src, int32_t count);
void IndexedToRgbRow(uint8_t* dst, const uint8_t* src, const ColorTable* table, int32_t count);
void NibblesToRgbRow(uint8_t* dst, const uint8_t* src, int32_t startsInLowNibble,
                     const ColorTable* table, int32_t count);
void IndexedToGrayRow(uint8_t* dst, const uint8_t* src, const ColorTable* table, int32_t count);
void RgbToGrayRow(uint8_t* dst, const uint8_t* src, int32_t count);
// The table is not const, in line with LookupTableIndex, which may build a table's nearest-colour
// cache during a lookup.
void RgbToIndexedRow(uint8_t* dst, ColorTable* table, const uint8_t* src, int32_t count);
void GrayToIndexedRow(uint8_t* dst, ColorTable* table, const uint8_t* src, int32_t count);
void IndexedToIndexedRow(uint8_t* dst, ColorTable* dstTable, const uint8_t* src,
                         const ColorTable* srcTable, int32_t count);

// Grey of a colour, (B + 6 G + 3 R) / 10.
inline int32_t GreyOf(int32_t b, int32_t g, int32_t r) {
    // The weights add up to 10, so bytes stay in range: white gives 2550 / 10 = 255. The division
    // truncates, so pure red gives 765 / 10 = 76.
    return (b + 6 * g + 3 * r) / 10;
}

inline bool BitAt(const uint8_t* row, int32_t phase, int32_t k) {
    // The phase may exceed 7, because the whole part of the sum selects the byte. Phase 5 and k 6
    // give p = 11, which is byte 1 and, counted from the top, bit 3, reached by a shift of 4.
    const int32_t p = phase + k;
    return ((row[p >> 3] >> (7 - (p & 7))) & 1) != 0;
}
inline void PutBit(uint8_t* row, int32_t phase, int32_t k, bool set) {
    const int32_t p = phase + k;
    // The mask counts from the top bit as BitAt does: p = 11 gives 0x80 >> 3 = 0x10.
    const uint8_t m = static_cast<uint8_t>(0x80u >> (p & 7));
    if (set) {
        row[p >> 3] = static_cast<uint8_t>(row[p >> 3] | m);
    } else {
        // The other seven bits are written back as read, so neighbouring pixels survive. Two
        // threads must not write pixels of the same byte at once.
        row[p >> 3] = static_cast<uint8_t>(row[p >> 3] & ~m);
    }
}

}  // namespace tessera
