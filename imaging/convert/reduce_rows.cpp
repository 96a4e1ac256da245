// The reducing row converters, one loop shaped by source kind, destination depth and
// whether errors are diffused.
#include "imaging/convert/reduce_rows.h"

#include <algorithm>
#include <cstring>

#include "imaging/color_value.h"
#include "imaging/convert/index_rows.h"
#include "imaging/convert/row_progress.h"

namespace tessera {
namespace {

// Reduces 24-bit, grey or 8-bit indexed rows to 1, 4 or 8 bits, either through a ColorMap lookup
// or by diffusing errors. A single loop, ReduceRowsLoop, does the work: SourceBgr turns each pixel
// into blue, green, red, an index or bit is chosen, and StoreIndex or SetPackedBit writes it. The
// public functions are thin wrappers that fix the source kind, the depth and whether to diffuse.
// Diffusion keeps its state in a caller-supplied block of two error lines that swap roles after
// each row, plus a carry that lives for one row.
enum class Source { kRgb, kGray, kIndexed };

// The channels come out as 32-bit integers so that the caller can add signed errors without
// wrapping. An index with no table entry reads as black.
void SourceBgr(Source kind, const uint8_t* row, int32_t x, const ColorTable* table, int32_t* out) {
    switch (kind) {
        case Source::kRgb: {
            const uint8_t* p = row + 3 * static_cast<ptrdiff_t>(x);
            out[0] = p[0];
            out[1] = p[1];
            out[2] = p[2];
            return;
        }
        case Source::kGray:
            out[0] = out[1] = out[2] = row[x];
            return;
        case Source::kIndexed: {
            const int32_t index = row[x];
            if (table != nullptr && index < table->count) {
                const uint8_t* e = table->entries + 3 * index;
                out[0] = e[0];
                out[1] = e[1];
                out[2] = e[2];
            } else {
                out[0] = out[1] = out[2] = 0;
            }
            return;
        }
    }
}

// The phase is read according to the depth: a bit offset for 1, a choice between high and low
// nibble for 4, and ignored for 8. At depth 1, any nonzero index sets the bit.
void StoreIndex(uint8_t* row, int32_t bits, int32_t bitPhase, int32_t x, int32_t index) {
    switch (bits) {
        case 1:
            SetPackedBit(row, bitPhase + x, index != 0 ? 1 : 0);
            break;
        case 4:
            SetNibble(row, NibblePosition(bitPhase, x), index);
            break;
        default:
            row[x] = static_cast<uint8_t>(index);
            break;
    }
}

// Spreads err over the right neighbour of this line (carry) and three pixels of the next line.
void Diffuse(int32_t* next, int32_t* carry, int32_t x, int32_t channel, int32_t err) {
    // Lines hold (width + 2) entries per channel; entry x + 1 belongs to pixel x.
    next[3 * x + channel] += err * 3 / 16;        // below left
    next[3 * (x + 1) + channel] += err * 5 / 16;  // below
    // For the last pixel, x + 2 is width + 1, the final entry of the line. The spare entry at
    // either end lets edge pixels be handled without a bounds test.
    next[3 * (x + 2) + channel] += err / 16;      // below right
    // The weights 3, 5, 1 and 7 add up to 16. Each share is truncated toward zero, so an error of
    // 100 spreads as 18, 31, 6 and 43, and 2 is lost. The carry is assigned, not added to, because
    // the caller has already used the old one and it has a single receiver.
    carry[channel] = err * 7 / 16;                // right
}

// dstBits 1 makes 1-bit rows (map class 0), 4 and 8 indexed rows over dstTable.
int32_t ReduceRowsLoop(Source kind, bool diffuse, int32_t dstBits, PaintState* paintState,
                       ColorMap* map, int32_t* errorRow, int32_t width, int32_t height,
                       uint8_t* dst, ptrdiff_t dstRowBytes, ColorTable* dstTable,
                       int32_t dstBitPhase, const uint8_t* src, ptrdiff_t srcRowBytes,
                       const ColorTable* srcTable, int32_t dstX, int32_t dstY) {
    if (diffuse && errorRow == nullptr) return 0;
    // 1-bit output can do without a table; an indexed depth cannot, since the loop reads the
    // table's entries.
    if (dstBits != 1 && dstTable == nullptr) return 0;
    // Without a table the rows are those of a 1-bit image: white or black by the grey.
    const bool bitImage = dstTable == nullptr;
    // Each error line has three channels for width + 2 entries, and errorRow must hold two such
    // lines: for width 100 that is 306 integers a line, 612 in total.
    const int32_t lineEntries = (width + 2) * 3;
    // The contents on entry matter: the first row reads the first line and adds to the second
    // without clearing either, so the caller must have initialised both.
    int32_t* current = errorRow;
    int32_t* next = diffuse ? errorRow + lineEntries : nullptr;
    const bool fixed16 = dstTable != nullptr && dstTable->kind == kTableFixed16;
    RowProgress progress{};
    RowProgressBegin(&progress, paintState, height);
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* d = dst + dstRowBytes * y;
        const uint8_t* s = src + srcRowBytes * y;
        // The carry starts at zero on every row, so the error pushed right of the last pixel does
        // not wrap round to the next line.
        int32_t carry[3] = {0, 0, 0};
        for (int32_t x = 0; x < width; ++x) {
            int32_t c[3];
            SourceBgr(kind, s, x, srcTable, c);
            if (bitImage) {
                const int32_t grey = GrayFromBgr(c[0], c[1], c[2]);
                if (diffuse) {
                    // A grey of 100 with no errors stays below 128 and stores 0, leaving an error
                    // of 100. The next pixel then receives 43, so another 100 becomes 143, stores
                    // 1 and passes on 143 - 255 = -112. Only channel 0 of the error lines is used
                    // for this case.
                    const int32_t want = grey + current[3 * (x + 1)] + carry[0];
                    const int32_t bit = want >= 128 ? 1 : 0;
                    Diffuse(next, carry, x, 0, want - (bit != 0 ? 255 : 0));
                    SetPackedBit(d, dstBitPhase + x, bit);
                } else {
                    // The map is given destination image coordinates, while the write uses the
                    // position within the row, so dstX and dstY do not affect where the bit lands.
                    SetPackedBit(d, dstBitPhase + x, ColorMapBit(map, grey, dstX + x, dstY + y));
                }
                continue;
            }
            int32_t index = 0;
            if (diffuse) {
                int32_t want[3];
                for (int32_t ch = 0; ch < 3; ++ch) {
                    // Clamping keeps the sum within the byte range before the lookup, and the
                    // error is later measured from the clamped value. A channel of 250 with 20 of
                    // error becomes 255, and the extra 15 is dropped instead of being spread
                    // further.
                    want[ch] = std::clamp(c[ch] + current[3 * (x + 1) + ch] + carry[ch], 0, 255);
                }
                index = fixed16 ? NearestFixed16Index(nullptr, want[2], want[1], want[0])
                                : NearestColorIndex(dstTable, want[2], want[1], want[0]);
                // The index is limited only for reading the entry: with 8 entries, index 12 takes
                // its error from entry 7, yet 12 is what gets stored.
                const uint8_t* e =
                    dstTable->entries + 3 * std::min<int32_t>(index, dstTable->count - 1);
                for (int32_t ch = 0; ch < 3; ++ch) Diffuse(next, carry, x, ch, want[ch] - e[ch]);
            } else {
                index = ColorMapIndex(map, c[2], c[1], c[0], dstX + x, dstY + y);
            }
            StoreIndex(d, dstBits, dstBitPhase, x, index);
        }
        if (diffuse) {
            // The line just filled becomes the one to read. The used line must be zeroed before it
            // takes the new role, because Diffuse adds to it.
            std::swap(current, next);
            std::memset(next, 0, static_cast<size_t>(lineEntries) * sizeof(int32_t));
        }
        if (RowProgressStep(&progress) == 0) return 0;
    }
    return 1;
}

}  // namespace

// Sets the depth that RgbToTableRows reads back from the map, so it has to be called before that
// function. A null map is ignored.
void ColorMapSetDepth(ColorMap* map, int32_t bitsPerPixel) {
    if (map != nullptr) map->dstBits = bitsPerPixel;
}

// Gives all the wrappers one signature. A map is demanded only without diffusion, since the
// diffusing branches of the loop never touch it; the error lines are checked inside the loop
// instead.
#define TESSERA_REDUCE_ROWS_BODY(name, kind, diffuse, bits)                                       \
    int32_t name(PaintState* paintState, ColorMap* map, int32_t* errorRow, int32_t width,         \
                 int32_t height, uint8_t* dst, ptrdiff_t dstRowBytes, ColorTable* dstTable,       \
                 int32_t dstBitPhase, const uint8_t* src, ptrdiff_t srcRowBytes,                  \
                 const ColorTable* srcTable, int32_t dstX, int32_t dstY) {                        \
        if (!(diffuse) && map == nullptr) return 0;                                               \
        return ReduceRowsLoop(kind, diffuse, bits, paintState, map, errorRow, width, height, dst, \
                              dstRowBytes, dstTable, dstBitPhase, src, srcRowBytes, srcTable,     \
                              dstX, dstY);                                                        \
    }

// Several names expand to the same body, for instance RgbTo8BitRows and RgbToCubeRows. What sets
// their results apart is the map and table the caller passes.
TESSERA_REDUCE_ROWS_BODY(RgbToBitsRows, Source::kRgb, false, 1)
TESSERA_REDUCE_ROWS_BODY(RgbToBitsDiffuseRows, Source::kRgb, true, 1)
TESSERA_REDUCE_ROWS_BODY(GrayToBitsRows, Source::kGray, false, 1)
TESSERA_REDUCE_ROWS_BODY(GrayToBitsDiffuseRows, Source::kGray, true, 1)
TESSERA_REDUCE_ROWS_BODY(IndexedToBitsRows, Source::kIndexed, false, 1)
TESSERA_REDUCE_ROWS_BODY(IndexedToBitsDiffuseRows, Source::kIndexed, true, 1)
TESSERA_REDUCE_ROWS_BODY(RgbTo4BitRows, Source::kRgb, false, 4)
TESSERA_REDUCE_ROWS_BODY(GrayTo4BitRows, Source::kGray, false, 4)
TESSERA_REDUCE_ROWS_BODY(IndexedTo4BitRows, Source::kIndexed, false, 4)
TESSERA_REDUCE_ROWS_BODY(RgbTo16ColorDiffuseRows, Source::kRgb, true, 4)
TESSERA_REDUCE_ROWS_BODY(GrayTo16ColorDiffuseRows, Source::kGray, true, 4)
TESSERA_REDUCE_ROWS_BODY(IndexedTo16ColorDiffuseRows, Source::kIndexed, true, 4)
TESSERA_REDUCE_ROWS_BODY(RgbTo8BitRows, Source::kRgb, false, 8)
TESSERA_REDUCE_ROWS_BODY(GrayTo8BitRows, Source::kGray, false, 8)
TESSERA_REDUCE_ROWS_BODY(IndexedTo8BitRows, Source::kIndexed, false, 8)
TESSERA_REDUCE_ROWS_BODY(RgbToCubeRows, Source::kRgb, false, 8)
TESSERA_REDUCE_ROWS_BODY(GrayToCubeRows, Source::kGray, false, 8)
TESSERA_REDUCE_ROWS_BODY(IndexedToCubeRows, Source::kIndexed, false, 8)
TESSERA_REDUCE_ROWS_BODY(RgbToCubeDiffuseRows, Source::kRgb, true, 8)
TESSERA_REDUCE_ROWS_BODY(GrayToCubeDiffuseRows, Source::kGray, true, 8)
TESSERA_REDUCE_ROWS_BODY(IndexedToCubeDiffuseRows, Source::kIndexed, true, 8)
TESSERA_REDUCE_ROWS_BODY(RgbToTableDiffuseRows, Source::kRgb, true, 8)
TESSERA_REDUCE_ROWS_BODY(GrayToTableDiffuseRows, Source::kGray, true, 8)
TESSERA_REDUCE_ROWS_BODY(IndexedToTableDiffuseRows, Source::kIndexed, true, 8)
TESSERA_REDUCE_ROWS_BODY(GrayToTableRows, Source::kGray, false, 8)
TESSERA_REDUCE_ROWS_BODY(IndexedToTableRows, Source::kIndexed, false, 8)

#undef TESSERA_REDUCE_ROWS_BODY

int32_t RgbToTableRows(PaintState* paintState, ColorMap* map, int32_t* errorRow, int32_t width,
                       int32_t height, uint8_t* dst, ptrdiff_t dstRowBytes, ColorTable* dstTable,
                       int32_t dstBitPhase, const uint8_t* src, ptrdiff_t srcRowBytes,
                       const ColorTable* srcTable, int32_t dstX, int32_t dstY) {
    if (map == nullptr) return 0;
    // Here the depth comes from the map at run time instead of being fixed by the name. Any value
    // other than 1 or 4 is treated as 8.
    const int32_t bits = map->dstBits == 1 || map->dstBits == 4 ? map->dstBits : 8;
    return ReduceRowsLoop(Source::kRgb, false, bits, paintState, map, errorRow, width, height, dst,
                          dstRowBytes, dstTable, dstBitPhase, src, srcRowBytes, srcTable, dstX,
                          dstY);
}

}  // namespace tessera
