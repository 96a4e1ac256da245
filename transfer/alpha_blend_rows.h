// Coverage-weighted blend rows between the modes of the imaging layer: weight 0 keeps the
// destination, 255 takes the source, blend(d, s, a) = (d * (255 - a) + s * a) / 255.
#pragma once

#include <cstdint>

#include "transfer/imaging_bridge.h"

namespace tessera {

// dstBit is the bit position of the first pixel in dst. As in the other rows, weight holds one
// byte per pixel, n counts pixels, and an n of zero or less writes nothing.
void AlphaBlendRowGrayToBit(uint8_t* dst, int dstBit, const uint8_t* weight, const uint8_t* src,
                            int n);
// RGB pixels take three bytes each, so src must hold 3 * n bytes.
void AlphaBlendRowRgbToBit(uint8_t* dst, int dstBit, const uint8_t* weight, const uint8_t* src,
                           int n);
void AlphaBlendRowBitToGray(uint8_t* dst, const uint8_t* weight, const uint8_t* src, int srcBit,
                            int n);
void AlphaBlendRowBitToRgb(uint8_t* dst, const uint8_t* weight, const uint8_t* src, int srcBit,
                           int n);
// A null dstTable leaves the row unchanged, here and in the other rows with an indexed
// destination. The table is const here, but the index lookup may still build its cache in it.
void AlphaBlendRowBitToIndexed(uint8_t* dst, const ColorTable* dstTable, const uint8_t* weight,
                               const uint8_t* src, int srcBit, int n);
void AlphaBlendRowGrayToRgb(uint8_t* dst, const uint8_t* weight, const uint8_t* src, int n);
void AlphaBlendRowRgbToGray(uint8_t* dst, const uint8_t* weight, const uint8_t* src, int n);
// The two tables may differ: source indexes are resolved through srcTable and the results are
// looked up in dstTable.
void AlphaBlendRowIndexedToIndexed(uint8_t* dst, const ColorTable* dstTable, const uint8_t* weight,
                                   const uint8_t* src, const ColorTable* srcTable, int n);
void AlphaBlendRowIndexedToRgb(uint8_t* dst, const uint8_t* weight, const uint8_t* src,
                               const ColorTable* srcTable, int n);
// The table colour is reduced to grey before it is blended.
void AlphaBlendRowIndexedToGray(uint8_t* dst, const uint8_t* weight, const uint8_t* src,
                                const ColorTable* srcTable, int n);
void AlphaBlendRowGrayToIndexed(uint8_t* dst, const ColorTable* dstTable, const uint8_t* weight,
                                const uint8_t* src, int n);
void AlphaBlendRowRgbToIndexed(uint8_t* dst, const ColorTable* dstTable, const uint8_t* weight,
                               const uint8_t* src, int n);

}  // namespace tessera
