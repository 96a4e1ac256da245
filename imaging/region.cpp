// Region masks: creation, clearing, cloning, the run encoding and its iterators, and the
// building of rows from runs or from 1-bit rows.
#include "imaging/region.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "imaging/raster_image.h"
#include "platform/memory.h"

namespace tessera {
namespace {

// Fields are copied bytewise because row records are packed one after another and need not be
// aligned for an int32_t.
int32_t ReadInt32(const uint8_t* p) {
    int32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

int16_t ReadInt16(const uint8_t* p) {
    int16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void WriteInt32(uint8_t* p, int32_t v) {
    std::memcpy(p, &v, sizeof v);
}
void WriteInt16(uint8_t* p, int16_t v) {
    std::memcpy(p, &v, sizeof v);
}

// Computed in 64 bits so that callers can add up a whole mask and compare the sum with the 32-bit
// limit of rowsBytes before allocating.
int64_t RowRecordBytes(int64_t runCount) {
    return kRegionRowHeaderBytes + kRegionRunBytes * runCount;
}

// Writes one row record; returns the bytes written.
int32_t WriteRow(uint8_t* dst, const RegionRun* runs, int32_t count) {
    const auto length = static_cast<int32_t>(RowRecordBytes(count));
    // The record begins with its own total length, which is what RegionRowAt adds to reach the
    // following row.
    WriteInt32(dst, length);
    // The count is stored in 16 bits and not checked here. SetRegionRows and RegionFromBits reject
    // rows above kRegionMaxRunsPerRow before they write.
    WriteInt16(dst + 4, static_cast<int16_t>(count));
    uint8_t* p = dst + kRegionRowHeaderBytes;
    for (int32_t i = 0; i < count; ++i) {
        WriteInt32(p, runs[i].start);
        WriteInt32(p + 4, runs[i].length);
        p += kRegionRunBytes;
    }
    return length;
}

// Sorts, clips to 0 .. width - 1 and merges runs in place; returns the count left.
int32_t NormaliseRuns(RegionRun* runs, int32_t count, int32_t width) {
    // For width 10, the runs (8, 4), (-2, 5), (3, 2) are clipped to (8, 2), (0, 3), (3, 2),
    // sorted, and merged to (0, 5), (8, 2), so 2 is returned. RegionFirstRun depends on this
    // ascending order.
    int32_t kept = 0;
    for (int32_t i = 0; i < count; ++i) {
        int64_t start = runs[i].start;
        // The sum is 64-bit because a start and length near the int32_t limit would overflow
        // before clipping.
        int64_t end = start + static_cast<int64_t>(runs[i].length);  // exclusive
        start = std::max<int64_t>(start, 0);
        end = std::min<int64_t>(end, width);
        // Drops runs outside the row as well as those of zero or negative length.
        if (end <= start) continue;
        // kept never exceeds i, so compacting in place does not overwrite a run still to be read.
        runs[kept++] = RegionRun{static_cast<int32_t>(start), static_cast<int32_t>(end - start)};
    }
    std::sort(runs, runs + kept,
              [](const RegionRun& a, const RegionRun& b) { return a.start < b.start; });
    int32_t merged = 0;
    for (int32_t i = 0; i < kept; ++i) {
        if (merged > 0) {
            RegionRun& last = runs[merged - 1];
            const int64_t lastEnd = static_cast<int64_t>(last.start) + last.length;
            // lastEnd is exclusive, so equality means the runs touch, and they are joined just
            // like overlapping ones.
            if (runs[i].start <= lastEnd) {
                // The maximum matters when the new run lies inside the last one, which must not
                // become shorter.
                const int64_t end =
                    std::max<int64_t>(lastEnd, int64_t{runs[i].start} + runs[i].length);
                last.length = static_cast<int32_t>(end - last.start);
                continue;
            }
        }
        runs[merged++] = runs[i];
    }
    return merged;
}

bool BitAt(const uint8_t* row, int32_t x) {
    return (row[x >> 3] & (0x80 >> (x & 7))) != 0;
}

// Finds the runs of set bits of one row; writes them to runs when given. Returns the count.
int32_t ScanBitRow(const uint8_t* row, int32_t width, RegionRun* runs) {
    // Callers scan with null runs to learn the count, then again with an array of that size. With
    // width 12, the bytes 0x1F 0xF0 hold one run, start 3 and length 9.
    int32_t count = 0;
    int32_t x = 0;
    while (x < width) {
        // Skip clear bits, a whole byte at a time where possible.
        while (x < width && (x & 7) == 0 && x + 8 <= width && row[x >> 3] == 0) x += 8;
        if (x >= width) break;
        if (!BitAt(row, x)) {
            ++x;
            continue;
        }
        const int32_t start = x;
        while (x < width) {
            // The byte shortcut needs all eight bits within the width. A partial last byte is
            // tested bit by bit, so padding bits never extend a run.
            if ((x & 7) == 0 && x + 8 <= width && row[x >> 3] == 0xFF) {
                x += 8;
            } else if (BitAt(row, x)) {
                ++x;
            } else {
                break;
            }
        }
        if (runs != nullptr) runs[count] = RegionRun{start, x - start};
        ++count;
    }
    return count;
}

// Single bits up to a byte boundary, then whole bytes, then the remaining bits. Start 5 and count
// 14 set bits 5 to 7, byte 1, and bits 16 to 18. Bits outside the range keep their value, so the
// caller clears the row first.
void SetBits(uint8_t* row, int32_t start, int32_t count) {
    int32_t x = start;
    const int32_t end = start + count;
    while (x < end && (x & 7) != 0) {
        row[x >> 3] = static_cast<uint8_t>(row[x >> 3] | (0x80 >> (x & 7)));
        ++x;
    }
    if (end - x >= 8) {
        const int32_t bytes = (end - x) >> 3;
        std::memset(row + (x >> 3), 0xFF, static_cast<size_t>(bytes));
        x += bytes * 8;
    }
    while (x < end) {
        row[x >> 3] = static_cast<uint8_t>(row[x >> 3] | (0x80 >> (x & 7)));
        ++x;
    }
}

}  // namespace

RegionMask* CreateRegionMask(int32_t width, int32_t height) {
    if (width < 0 || height < 0) return nullptr;
    // rowsBytes is an int32_t, so a height whose empty row headers alone exceed it is refused
    // before anything is allocated.
    if (RowRecordBytes(0) * height > std::numeric_limits<int32_t>::max()) return nullptr;
    auto* mask = static_cast<RegionMask*>(MemAlloc(static_cast<int64_t>(sizeof(RegionMask))));
    if (mask == nullptr) return nullptr;
    *mask = RegionMask{width, height, 0, 0, nullptr};
    // A mask without rows limits nothing, so a mask whose rows cannot be made is refused.
    if (ClearRegionMask(mask) == 0) {
        MemFree(mask);
        return nullptr;
    }
    return mask;
}

// Leaves the mask admitting no point at all. That is the opposite of null rows, which
// RegionContainsPoint and RegionToBitImage treat as the full area.
int32_t ClearRegionMask(RegionMask* mask) {
    if (mask == nullptr || mask->height < 0) return 0;
    const int64_t bytes = RowRecordBytes(0) * mask->height;
    if (bytes > std::numeric_limits<int32_t>::max()) return 0;
    auto* rows = static_cast<uint8_t*>(MemAlloc(bytes));
    if (rows == nullptr) return 0;
    // Even an empty row needs its header, because rows are found by stepping over the stored
    // lengths.
    for (int32_t y = 0; y < mask->height; ++y)
        WriteRow(rows + int64_t{y} * kRegionRowHeaderBytes, nullptr, 0);
    // The old rows are released only once the new ones are complete, so a failure above leaves the
    // mask as it was.
    MemFree(mask->rows);
    mask->rows = rows;
    mask->rowsBytes = static_cast<int32_t>(bytes);
    return 1;
}

int32_t FreeRegionMask(RegionMask* mask) {
    if (mask == nullptr) return 1;
    MemFree(mask->rows);
    MemFree(mask);
    return 1;
}

RegionMask* CloneRegionMask(const RegionMask* mask) {
    if (mask == nullptr) return nullptr;
    auto* copy = static_cast<RegionMask*>(MemAlloc(static_cast<int64_t>(sizeof(RegionMask))));
    if (copy == nullptr) return nullptr;
    *copy = RegionMask{mask->width, mask->height, 0, 0, nullptr};
    // Null rows are carried over as null, since they mean an unrestricted mask rather than an
    // empty one.
    if (mask->rows != nullptr) {
        copy->rows = static_cast<uint8_t*>(MemAlloc(mask->rowsBytes));
        if (copy->rows == nullptr) {
            MemFree(copy);
            return nullptr;
        }
        std::memcpy(copy->rows, mask->rows, static_cast<size_t>(mask->rowsBytes));
        copy->rowsBytes = mask->rowsBytes;
    }
    return copy;
}

int32_t RegionRowLength(const RegionRow* row) {
    return row == nullptr ? 0 : ReadInt32(row);
}

int32_t RegionRowRunCount(const RegionRow* row) {
    return row == nullptr ? 0 : ReadInt16(row + 4);
}

int32_t RegionRowRun(const RegionRow* row, int32_t index, RegionRun* run) {
    // The index is checked against the count stored in the record, so a null row or a run past the
    // end gives 0 and leaves run unchanged.
    if (row == nullptr || run == nullptr || index < 0 || index >= RegionRowRunCount(row)) return 0;
    const uint8_t* p = row + kRegionRowHeaderBytes + int64_t{index} * kRegionRunBytes;
    run->start = ReadInt32(p);
    run->length = ReadInt32(p + 4);
    return 1;
}

RegionRow* RegionRowAt(const RegionMask* mask, int32_t y) {
    if (mask == nullptr || mask->rows == nullptr || y < 0 || y >= mask->height) return nullptr;
    uint8_t* row = mask->rows;
    // Records differ in size, so the row is reached by walking over all those before it. Code that
    // visits every row should advance with NextRegionRow, as RegionToBitImage does, rather than
    // restart here each time.
    for (int32_t i = 0; i < y; ++i) row += ReadInt32(row);
    return row;
}

int32_t RegionFirstRun(const RegionRow* row, int32_t x, int32_t* runStart, int32_t* runLength) {
    const int32_t count = RegionRowRunCount(row);
    for (int32_t i = 0; i < count; ++i) {
        RegionRun run{};
        RegionRowRun(row, i, &run);
        // Picks the first run that ends after x, which may contain x or lie to its right. With
        // runs (2, 3) and (10, 4), x = 3 gives index 0, while x = 5 gives index 1 because the
        // first run ends at 5 exclusive.
        if (int64_t{run.start} + run.length > x) {
            if (runStart != nullptr) *runStart = run.start;
            if (runLength != nullptr) *runLength = run.length;
            return i;
        }
    }
    // runStart is left untouched when nothing is found, so callers must test the returned index
    // first.
    if (runLength != nullptr) *runLength = 0;
    return -1;
}

// Continues from the index that RegionFirstRun or an earlier call returned. advance is the
// distance between run starts, not the gap: from (2, 3) to (10, 4) it is 8. Add it to the previous
// run's start, not to the x that was searched for.
int32_t RegionNextRun(const RegionRow* row, int32_t* advance, int32_t* runLength, int32_t state) {
    // A finished iteration stays finished, and on this path the outputs are not written, unlike
    // the end-of-row case below.
    if (state < 0) return -1;
    const int32_t next = state + 1;
    RegionRun previous{};
    RegionRun run{};
    if (RegionRowRun(row, state, &previous) == 0 || RegionRowRun(row, next, &run) == 0) {
        if (runLength != nullptr) *runLength = 0;
        if (advance != nullptr) *advance = 0;
        return -1;
    }
    if (advance != nullptr) *advance = run.start - previous.start;
    if (runLength != nullptr) *runLength = run.length;
    return next;
}

int32_t RegionContainsPoint(const RegionMask* mask, int32_t x, int32_t y) {
    if (mask == nullptr) return 1;
    if (x < 0 || y < 0 || x >= mask->width || y >= mask->height) return 0;
    if (mask->rows == nullptr) return 1;
    const RegionRow* row = RegionRowAt(mask, y);
    int32_t start = 0;
    int32_t length = 0;
    if (RegionFirstRun(row, x, &start, &length) < 0) return 0;
    // The run found may begin to the right of x, in which case the point lies in a gap.
    return start <= x ? 1 : 0;
}

// Builds all rows in a new block in two passes, one to measure and one to write, and replaces the
// old rows only at the end. The caller's runs may be unsorted, overlapping or out of range. Null
// lists and negative counts produce empty rows.
int32_t SetRegionRows(RegionMask* mask, const RegionRun* const* rowRuns, const int32_t* runCounts) {
    if (mask == nullptr || mask->height < 0) return 0;
    // Starting at 1 keeps the request above zero bytes when there are no runs. The loop raises it
    // to the longest list, so one buffer serves every row.
    int64_t scratchCount = 1;
    for (int32_t y = 0; runCounts != nullptr && y < mask->height; ++y) {
        scratchCount = std::max<int64_t>(scratchCount, runCounts[y]);
    }
    auto* scratch =
        static_cast<RegionRun*>(MemAlloc(scratchCount * static_cast<int64_t>(sizeof(RegionRun))));
    if (scratch == nullptr) return 0;

    auto rowInto = [&](int32_t y) -> int32_t {
        const int32_t n = (rowRuns == nullptr || runCounts == nullptr || rowRuns[y] == nullptr)
                              ? 0
                              : std::max(runCounts[y], 0);
        // The runs are copied first because NormaliseRuns rewrites its array and the caller's
        // lists are const.
        if (n > 0) std::memcpy(scratch, rowRuns[y], static_cast<size_t>(n) * sizeof(RegionRun));
        return NormaliseRuns(scratch, n, mask->width);
    };

    int64_t total = 0;
    for (int32_t y = 0; y < mask->height; ++y) {
        const int32_t n = rowInto(y);
        // The limit applies after merging, so a longer input list is accepted if it collapses far
        // enough.
        if (n > kRegionMaxRunsPerRow) {
            MemFree(scratch);
            return 0;
        }
        total += RowRecordBytes(n);
    }
    uint8_t* rows = nullptr;
    if (total <= std::numeric_limits<int32_t>::max()) rows = static_cast<uint8_t*>(MemAlloc(total));
    if (rows == nullptr) {
        MemFree(scratch);
        return 0;
    }
    uint8_t* p = rows;
    // rowInto runs while the arguments are evaluated, so scratch holds row y by the time WriteRow
    // reads it. Normalising again yields the counts measured above, which is why the records fill
    // the block exactly.
    for (int32_t y = 0; y < mask->height; ++y) p += WriteRow(p, scratch, rowInto(y));
    MemFree(scratch);
    MemFree(mask->rows);
    mask->rows = rows;
    mask->rowsBytes = static_cast<int32_t>(total);
    return 1;
}

// rowBytes is signed and applied per row, so a negative stride with bits at the last stored row
// reads the rows in reverse order. Counting comes first, which lets a row with too many runs be
// refused before any allocation.
int32_t RegionFromBits(RegionMask* mask, const uint8_t* bits, ptrdiff_t rowBytes) {
    if (mask == nullptr || bits == nullptr || mask->height < 0) return 0;
    int64_t total = 0;
    int32_t widest = 1;
    for (int32_t y = 0; y < mask->height; ++y) {
        const int32_t n = ScanBitRow(bits + y * rowBytes, mask->width, nullptr);
        if (n > kRegionMaxRunsPerRow) return 0;
        // The second scan writes into a single shared buffer, so it must hold the row with the
        // most runs.
        widest = std::max(widest, n);
        total += RowRecordBytes(n);
    }
    if (total > std::numeric_limits<int32_t>::max()) return 0;
    auto* scratch = static_cast<RegionRun*>(
        MemAlloc(int64_t{widest} * static_cast<int64_t>(sizeof(RegionRun))));
    auto* rows = static_cast<uint8_t*>(MemAlloc(total));
    // Either allocation may have succeeded alone, so both are released. The mask still has its old
    // rows.
    if (scratch == nullptr || rows == nullptr) {
        MemFree(scratch);
        MemFree(rows);
        return 0;
    }
    uint8_t* p = rows;
    for (int32_t y = 0; y < mask->height; ++y) {
        const int32_t n = ScanBitRow(bits + y * rowBytes, mask->width, scratch);
        p += WriteRow(p, scratch, n);
    }
    MemFree(scratch);
    MemFree(mask->rows);
    mask->rows = rows;
    mask->rowsBytes = static_cast<int32_t>(total);
    return 1;
}

int32_t RegionToBitImage(RasterImage* bitImage, const RegionMask* mask) {
    if (bitImage == nullptr || mask == nullptr || bitImage->pixels == nullptr) return 0;
    if (bitImage->bitsPerPixel != 1 ||
        (bitImage->mode != kModeBit && bitImage->mode != kModeIndexed)) {
        return 0;
    }
    // SetBits does no clipping, so the sizes must match for runs within the mask width to stay
    // within the image row.
    if (bitImage->width != mask->width || bitImage->height != mask->height) return 0;
    const RegionRow* row = mask->rows;
    for (int32_t y = 0; y < mask->height; ++y) {
        uint8_t* bits = PixelAddress(bitImage, 0, y);
        if (row == nullptr) {
            std::memset(bits, 0, static_cast<size_t>(bitImage->rowBytes));
            // Only the mask's width is set, which leaves the padding bits zero as in the rows
            // built from runs.
            SetBits(bits, 0, mask->width);
            continue;
        }
        std::memset(bits, 0, static_cast<size_t>(bitImage->rowBytes));
        const int32_t count = RegionRowRunCount(row);
        for (int32_t i = 0; i < count; ++i) {
            RegionRun run{};
            RegionRowRun(row, i, &run);
            SetBits(bits, run.start, run.length);
        }
        row = NextRegionRow(row);
    }
    return 1;
}

}  // namespace tessera
