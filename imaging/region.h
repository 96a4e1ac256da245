// Run-length region masks: the per-pixel "may write here" companion of a RasterImage that
// limits transfers and paints. This header is the one place that knows the run encoding;
// every other part of the library reads and builds rows through the routines below.
//
// Rows block: the RegionRow records of rows 0, 1, 2 ... (bottom row first), one after
// another, with no padding between them. Each record is
//
//     int32 rowLength    bytes of this record, this field included (6 + 8 * runCount)
//     int16 runCount     number of runs in the row
//     runCount runs of   int32 start, int32 length
//
// Runs are sorted by start, have length >= 1, never overlap and never touch (a run ends
// before the next one starts minus one), and lie inside 0 .. width - 1. An empty row is the
// 6-byte record (6, 0). Records are not aligned: all fields are read and written with
// memcpy through the accessors here, never by casting the bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tessera {

struct RasterImage;

struct RegionMask {
    int32_t width;
    int32_t height;
    int32_t reserved;
    int32_t rowsBytes;  // size of the rows block
    uint8_t* rows;      // null when no rows block exists; such a mask limits nothing
};

// The bytes of one row record, seen through the accessors below.
using RegionRow = uint8_t;

struct RegionRun {
    int32_t start;
    int32_t length;
};

inline constexpr int32_t kRegionRowHeaderBytes = 6;
inline constexpr int32_t kRegionRunBytes = 8;
// The largest number of runs one row record can hold (the count is 16 bits).
inline constexpr int32_t kRegionMaxRunsPerRow = 32767;

// A mask of the given size whose rows are all empty; null when width or height is
// negative, the size overflows, or memory is short (nothing is left allocated).
RegionMask* CreateRegionMask(int32_t width, int32_t height);
// Replaces the rows by `height` empty rows; 0 when memory is short (the old rows stay).
int32_t ClearRegionMask(RegionMask* mask);
// Frees the rows block and the header; 1, also for null.
int32_t FreeRegionMask(RegionMask* mask);
// A new mask with a byte copy of the rows block; null for null or when memory is short.
RegionMask* CloneRegionMask(const RegionMask* mask);

// Row record access.
int32_t RegionRowLength(const RegionRow* row);
int32_t RegionRowRunCount(const RegionRow* row);
// Run `index` of the row (0 <= index < run count); 0 when out of range.
int32_t RegionRowRun(const RegionRow* row, int32_t index, RegionRun* run);
inline const RegionRow* NextRegionRow(const RegionRow* row) {
    return row + RegionRowLength(row);
}
inline RegionRow* NextRegionRow(RegionRow* row) {
    return row + RegionRowLength(row);
}

// The row record of row y of a mask with rows; null for y outside 0 .. height - 1 or a
// mask without rows. Walks from row 0: loops that go upward step with NextRegionRow.
RegionRow* RegionRowAt(const RegionMask* mask, int32_t y);

// Run iteration. RegionFirstRun finds the first run that ends at or after x and delivers its
// start (which may lie before x: callers clip) and length; the result is the iteration
// state, < 0 when no run lies at or after x. RegionNextRun delivers the distance from the
// previous run's start to the next one's (runStart += advance) and its length; the result is
// the next state, < 0 at the row's end.
int32_t RegionFirstRun(const RegionRow* row, int32_t x, int32_t* runStart, int32_t* runLength);
int32_t RegionNextRun(const RegionRow* row, int32_t* advance, int32_t* runLength, int32_t state);

// 1 when pixel (x, y) lies inside the mask, 0 outside it. A null mask or one without rows
// limits nothing and contains every pixel of its size.
int32_t RegionContainsPoint(const RegionMask* mask, int32_t x, int32_t y);

// Builds the rows block from runs: rowRuns[y] points at runCounts[y] runs of row y, in any
// order, overlapping or touching runs allowed (they are merged) and clipped to the width.
// A null rowRuns entry or a count of 0 gives an empty row. 0 when memory is short or a row
// would need more than kRegionMaxRunsPerRow runs; the old rows then stay.
int32_t SetRegionRows(RegionMask* mask, const RegionRun* const* rowRuns, const int32_t* runCounts);
// Builds the rows from a bottom-up 1-bit image of the mask's size (set bit = inside,
// most significant bit first); rowBytes is the stride between rows. 0 when memory is short.
int32_t RegionFromBits(RegionMask* mask, const uint8_t* bits, ptrdiff_t rowBytes);
// Writes the mask into a 1-bit image of the mask's size: exactly the bits of the runs are
// set, all others cleared. A mask without rows sets every bit. 0 for a null argument, a
// size mismatch or an image that is not 1-bit.
int32_t RegionToBitImage(RasterImage* bitImage, const RegionMask* mask);

}  // namespace tessera
