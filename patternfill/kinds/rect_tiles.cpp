// Tiles of the rectangle and square kinds.
#include <cstring>

#include "patternfill/fixed_point.h"
#include "patternfill/kinds/build_progress.h"
#include "patternfill/kinds/rect_kinds.h"

namespace tessera {
namespace {

using M = CopyMap;
// Together the copies in a table must fill each patch-sized cell of the tile exactly once, and the
// grid must match the size set by ComputeTileSize: 2 x 1 for kinds 3, 4 and 5, 4 x 1 for kind 12,
// and 2 x 2 for the others. A missing cell would stay unwritten, and an extra one would be written
// outside the tile.
constexpr PatchCopy kPm[] = {{0, 0, M::kSame}, {1, 0, M::kMirror}};
constexpr PatchCopy kP2[] = {{0, 0, M::kSame}, {1, 0, M::kHalfTurn}};
constexpr PatchCopy kPg[] = {{0, 0, M::kSame}, {1, 0, M::kFlip}};
constexpr PatchCopy kPmg[] = {
    {0, 0, M::kSame}, {1, 0, M::kHalfTurn}, {2, 0, M::kFlip}, {3, 0, M::kMirror}};
constexpr PatchCopy kPgg[] = {
    {0, 0, M::kSame}, {1, 0, M::kFlip}, {0, 1, M::kMirror}, {1, 1, M::kHalfTurn}};
constexpr PatchCopy kPmm[] = {
    {0, 0, M::kSame}, {1, 0, M::kMirror}, {0, 1, M::kFlip}, {1, 1, M::kHalfTurn}};
// The quarter turns fit their cells only if w equals h, which kind 8 ensures by passing patchSize
// for both.
constexpr PatchCopy kP4[] = {
    {0, 0, M::kSame}, {1, 0, M::kQuarterRight}, {0, 1, M::kQuarterLeft}, {1, 1, M::kHalfTurn}};

// Copies `count` pixels of `bytes` colour bytes each, stepping the source by `step` bytes.
inline void CopyPixels(uint8_t* dst, int32_t pixelBytes, const uint8_t* src, ptrdiff_t step,
                       int32_t count, int32_t skip, int32_t bytes) {
    // The destination always moves forward, while a negative step reads the source backwards,
    // which is how rows are mirrored. For four 4-byte pixels the reads start at bytes 12, 8, 4 and
    // 0.
    for (int32_t i = 0; i < count; ++i) {
        std::memcpy(dst + skip, src + skip, static_cast<size_t>(bytes));
        dst += pixelBytes;
        src += step;
    }
}

}  // namespace

// The counts are written by hand and must equal the table lengths. The tables are static, so the
// returned pointer stays valid.
CopyLayout CopiesOfKind(int32_t kind) {
    switch (kind) {
        case 3:
            return {kPm, 2};
        case 4:
            return {kP2, 2};
        case 5:
            return {kPg, 2};
        case 6:
            return {kPgg, 4};
        case 7:
            return {kPmm, 4};
        case 8:
            return {kP4, 4};
        case 12:
            return {kPmg, 4};
        default:
            return {nullptr, 0};
    }
}

int32_t BuildRectTile(int32_t kind, int32_t w, int32_t h, int32_t targetHeight,
                      const uint8_t* source, ptrdiff_t sourceRowBytes, int32_t progressMode,
                      uint8_t* destination, ptrdiff_t destinationRowBytes, int16_t mode) {
    const CopyLayout layout = CopiesOfKind(kind);
    const int32_t pixelBytes = BytesPerPixel(mode);
    const int32_t skip = mode == kPatternSkipFirst ? 1 : 0;
    const int32_t bytes = ColourBytes(mode);
    const ptrdiff_t px = pixelBytes;
    // Progress is counted in patch rows, not tile rows, because each pass of the loop below
    // finishes one patch row in all of its copies.
    BeginTileProgress(progressMode, h, targetHeight);
    // One pass over the patch rows: each row goes to every place the copies give it.
    for (int32_t y = 0; y < h; ++y) {
        // An abort leaves the tile partly written: the patch rows before y are in place in every
        // copy, and the rest is untouched.
        if (TileRowAborted(progressMode)) return 1;
        const uint8_t* row = source + y * sourceRowBytes;
        const uint8_t* rowEnd = row + (w - 1) * px;
        for (int32_t c = 0; c < layout.count; ++c) {
            const PatchCopy& copy = layout.copies[c];
            const int32_t x0 = copy.column * w;
            const int32_t y0 = copy.row * h;
            uint8_t* tileRow = destination + (y0 + y) * destinationRowBytes + x0 * px;
            // Counts rows from the far end of the copy, so with h = 50 patch row 0 goes to row 49
            // of its cell. Flip and half turn share this row and differ only in the reading
            // direction.
            uint8_t* flippedRow = destination + (y0 + h - 1 - y) * destinationRowBytes + x0 * px;
            switch (copy.map) {
                case M::kSame:
                    // Whole rows can be copied at once only when no byte has to be skipped;
                    // otherwise the first byte of each destination pixel must be preserved.
                    if (skip == 0) {
                        std::memcpy(tileRow, row, static_cast<size_t>(w * px));
                    } else {
                        CopyPixels(tileRow, pixelBytes, row, px, w, skip, bytes);
                    }
                    break;
                case M::kMirror:
                    CopyPixels(tileRow, pixelBytes, rowEnd, -px, w, skip, bytes);
                    break;
                case M::kFlip:
                    CopyPixels(flippedRow, pixelBytes, row, px, w, skip, bytes);
                    break;
                case M::kHalfTurn:
                    CopyPixels(flippedRow, pixelBytes, rowEnd, -px, w, skip, bytes);
                    break;
                case M::kQuarterRight: {
                    // T(s + X, Y) = P(Y, s - 1 - X): row y fills column s - 1 - y, rows 0 .. s-1.
                    uint8_t* cell = destination + y0 * destinationRowBytes + (x0 + w - 1 - y) * px;
                    // The patch row is written down one tile column. With s = 4 and y = 1, it
                    // fills column 2 of the copy, starting at the copy's row 0.
                    for (int32_t i = 0; i < w; ++i) {
                        std::memcpy(cell + i * destinationRowBytes + skip, row + i * px + skip,
                                    static_cast<size_t>(bytes));
                    }
                    break;
                }
                case M::kQuarterLeft: {
                    // T(X, s + Y) = P(s - 1 - Y, X): row y fills column y, rows from the top.
                    uint8_t* cell =
                        destination + (y0 + h - 1) * destinationRowBytes + (x0 + y) * px;
                    // Here the column is filled from the copy's last row towards its first. With s
                    // = 4 and y = 1, patch pixel 0 goes to tile row 7, column 1, and pixel 3 to
                    // tile row 4.
                    for (int32_t i = 0; i < w; ++i) {
                        std::memcpy(cell - i * destinationRowBytes + skip, row + i * px + skip,
                                    static_cast<size_t>(bytes));
                    }
                    break;
                }
            }
        }
    }
    return 0;
}

}  // namespace tessera
