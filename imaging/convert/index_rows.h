// Row loops that map 1-, 4- and 8-bit rows through small tables. Each walks `rows` rows
// upward (pointer + rowBytes per row), reports one progress unit per row and returns 0 when
// the progress procedure cancels, else 1.
//
// Bit phases count from the most significant bit of the first byte. A 4-bit phase of 0
// starts at the high nibble of the first byte, any other phase at its low nibble. The loops
// that pack bits or nibbles write only the pixels of the span: the bits outside it in a
// partial first or last byte are kept.
#pragma once

#include <cstddef>
#include <cstdint>

#include "imaging/color_table.h"
#include "imaging/paint_state.h"

namespace tessera {

// 1-bit to 1-bit: (1, 1) sets every bit, (0, 0) clears, (0, 1) copies, (1, 0) inverts.
int32_t ConvertBitsToBitsRows(const PaintState* paintState, uint8_t* dst, int32_t dstBitPhase,
                              ptrdiff_t dstRowBytes, const uint8_t* src, int32_t srcBitPhase,
                              ptrdiff_t srcRowBytes, int32_t width, int32_t rows,
                              int32_t valueForClear, int32_t valueForSet);
// 1-bit to 4-bit: each nibble gets the low four bits of the value for its bit.
int32_t ExpandBitsToNibblesRows(const PaintState* paintState, uint8_t* dst, int32_t dstNibblePhase,
                                ptrdiff_t dstRowBytes, const uint8_t* src, int32_t srcBitPhase,
                                ptrdiff_t srcRowBytes, int32_t width, int32_t rows,
                                int32_t valueForClear, int32_t valueForSet);
int32_t ExpandBitsToBytesRows(const PaintState* paintState, uint8_t* dst, ptrdiff_t dstRowBytes,
                              const uint8_t* src, int32_t srcBitPhase, ptrdiff_t srcRowBytes,
                              int32_t width, int32_t rows, int32_t valueForClear,
                              int32_t valueForSet);
// Colours are ints whose bytes from the lowest are blue, green, red.
int32_t ExpandBitsToRgbRows(const PaintState* paintState, uint8_t* dst, ptrdiff_t dstRowBytes,
                            const uint8_t* src, int32_t srcBitPhase, ptrdiff_t srcRowBytes,
                            int32_t width, int32_t rows, int32_t colourForClear,
                            int32_t colourForSet);
// Colours are ints whose four bytes from the lowest are the pixel's bytes.
int32_t ExpandBitsToQuadRows(const PaintState* paintState, uint8_t* dst, ptrdiff_t dstRowBytes,
                             int32_t srcBitPhase, const uint8_t* src, ptrdiff_t srcRowBytes,
                             int32_t width, int32_t rows, uint32_t colourForClear,
                             uint32_t colourForSet);
// 4-bit to 1-bit: set when the table entry of the nibble is nonzero.
int32_t ReduceNibblesToBitsRows(const PaintState* paintState, uint8_t* dst, int32_t dstBitPhase,
                                ptrdiff_t dstRowBytes, const uint8_t* src, int32_t srcNibblePhase,
                                ptrdiff_t srcRowBytes, int32_t width, int32_t rows,
                                const uint8_t* nibbleTable);
// 4-bit to 4-bit between two tables: each source entry goes to the nearest destination entry.
int32_t RemapNibblesRows(const PaintState* paintState, uint8_t* dst, int32_t dstNibblePhase,
                         ColorTable* dstTable, ptrdiff_t dstRowBytes, const uint8_t* src,
                         int32_t srcNibblePhase, const ColorTable* srcTable, ptrdiff_t srcRowBytes,
                         int32_t width, int32_t rows);
int32_t ExpandNibblesToBytesRows(const PaintState* paintState, uint8_t* dst, ptrdiff_t dstRowBytes,
                                 const uint8_t* src, int32_t srcNibblePhase, ptrdiff_t srcRowBytes,
                                 int32_t width, int32_t rows, const uint8_t* nibbleTable);
int32_t ReduceBytesToBitsRows(const PaintState* paintState, uint8_t* dst, int32_t dstBitPhase,
                              ptrdiff_t dstRowBytes, const uint8_t* src, ptrdiff_t srcRowBytes,
                              int32_t width, int32_t rows, const uint8_t* byteTable);
int32_t ReduceBytesToNibblesRows(const PaintState* paintState, uint8_t* dst, int32_t dstNibblePhase,
                                 ptrdiff_t dstRowBytes, const uint8_t* src, ptrdiff_t srcRowBytes,
                                 int32_t width, int32_t rows, const uint8_t* byteTable);
int32_t RemapBytesRows(const PaintState* paintState, uint8_t* dst, ptrdiff_t dstRowBytes,
                       const uint8_t* src, ptrdiff_t srcRowBytes, int32_t width, int32_t rows,
                       const uint8_t* byteTable);
// 24-bit to 1-bit: set when the squared distance to colour1 is smaller than to colour0;
// each colour is three bytes blue, green, red.
int32_t NearestOfTwoRows(const PaintState* paintState, uint8_t* dst, int32_t dstBitPhase,
                         ptrdiff_t dstRowBytes, const uint8_t* src, ptrdiff_t srcRowBytes,
                         int32_t width, int32_t rows, const uint8_t* colour0,
                         const uint8_t* colour1);
// 8-bit indexed to 24-bit through the table; an index beyond the entries gives black.
int32_t ExpandIndexedToRgbRows(const PaintState* paintState, uint8_t* dst, ptrdiff_t dstRowBytes,
                               const uint8_t* src, const ColorTable* colorTable,
                               ptrdiff_t srcRowBytes, int32_t width, int32_t rows);

// Pixel access in packed rows, for the loops above and the converters.
inline int32_t GetPackedBit(const uint8_t* row, int32_t position) {
    return (row[position >> 3] >> (7 - (position & 7))) & 1;
}
inline void SetPackedBit(uint8_t* row, int32_t position, int32_t value) {
    const auto mask = static_cast<uint8_t>(0x80 >> (position & 7));
    if (value != 0) {
        row[position >> 3] = static_cast<uint8_t>(row[position >> 3] | mask);
    } else {
        row[position >> 3] = static_cast<uint8_t>(row[position >> 3] & ~mask);
    }
}
// Nibble position of pixel x of a span that starts at the given 4-bit phase.
inline int32_t NibblePosition(int32_t nibblePhase, int32_t x) {
    return (nibblePhase != 0 ? 1 : 0) + x;
}
inline int32_t GetNibble(const uint8_t* row, int32_t position) {
    const uint8_t pair = row[position >> 1];
    return (position & 1) == 0 ? pair >> 4 : pair & 15;
}
inline void SetNibble(uint8_t* row, int32_t position, int32_t value) {
    uint8_t& pair = row[position >> 1];
    if ((position & 1) == 0) {
        pair = static_cast<uint8_t>((pair & 0x0F) | ((value & 15) << 4));
    } else {
        pair = static_cast<uint8_t>((pair & 0xF0) | (value & 15));
    }
}

}  // namespace tessera
