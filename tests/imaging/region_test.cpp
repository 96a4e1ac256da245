/*
 * Exercises region masks, which store each image row as a list of horizontal runs, and byte
 * planes, which store one byte per pixel. The mask cases fill a mask from run lists or packed bits
 * and read it back through the row iterators, point tests or a one-bit image. A row takes a 6-byte
 * header plus 8 bytes per run and the rows lie back to back, so where a row starts depends on the
 * runs before it. Setting the rows must leave the old block in place when it fails.
 */
#include "imaging/region.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "imaging/byte_plane.h"
#include "imaging/raster_image.h"
#include "imaging_test_util.h"

namespace tessera {
namespace {

using RegionTest = testing::LeakCheck;

std::vector<RegionRun> RunsOf(const RegionRow* row) {
    std::vector<RegionRun> runs;
    for (int32_t i = 0; i < RegionRowRunCount(row); ++i) {
        RegionRun run{};
        EXPECT_EQ(RegionRowRun(row, i, &run), 1);
        runs.push_back(run);
    }
    return runs;
}

bool SameRuns(const std::vector<RegionRun>& a, const std::vector<RegionRun>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].start != b[i].start || a[i].length != b[i].length) return false;
    }
    return true;
}

TEST_F(RegionTest, NewMaskHasEmptyRows) {
    RegionMask* mask = CreateRegionMask(10, 3);
    ASSERT_NE(mask, nullptr);
    // Three rows without runs take 3 * 6 bytes: even an empty row keeps its header.
    EXPECT_EQ(mask->rowsBytes, 18);
    EXPECT_EQ(mask->reserved, 0);
    for (int32_t y = 0; y < 3; ++y) {
        const RegionRow* row = RegionRowAt(mask, y);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row, mask->rows + 6 * y);
        EXPECT_EQ(RegionRowLength(row), 6);
        EXPECT_EQ(RegionRowRunCount(row), 0);
    }
    EXPECT_EQ(RegionRowAt(mask, 3), nullptr);
    EXPECT_EQ(RegionRowAt(mask, -1), nullptr);
    EXPECT_EQ(RegionContainsPoint(mask, 0, 0), 0);

    RegionMask* clone = CloneRegionMask(mask);
    ASSERT_NE(clone, nullptr);
    // The clone owns a rows block of its own, so each mask is freed separately.
    EXPECT_NE(clone->rows, mask->rows);
    EXPECT_EQ(clone->rowsBytes, 18);
    EXPECT_EQ(std::memcmp(clone->rows, mask->rows, 18), 0);
    EXPECT_EQ(FreeRegionMask(clone), 1);
    EXPECT_EQ(FreeRegionMask(mask), 1);
    EXPECT_EQ(FreeRegionMask(nullptr), 1);
    EXPECT_EQ(CloneRegionMask(nullptr), nullptr);
}

TEST_F(RegionTest, RefusesBadSizes) {
    EXPECT_EQ(CreateRegionMask(-1, 3), nullptr);
    EXPECT_EQ(CreateRegionMask(3, -1), nullptr);
    EXPECT_EQ(CreateRegionMask(3, INT_MAX), nullptr);  // the rows block would overflow
    RegionMask* tall = CreateRegionMask(2, 70000);     // more rows than 16 bits count
    ASSERT_NE(tall, nullptr);
    EXPECT_EQ(tall->rowsBytes, 6 * 70000);
    EXPECT_EQ(RegionRowLength(RegionRowAt(tall, 69999)), 6);
    FreeRegionMask(tall);
}

TEST_F(RegionTest, RowsFromRunsAreSortedClippedAndMerged) {
    RegionMask* mask = CreateRegionMask(30, 3);
    ASSERT_NE(mask, nullptr);
    // Runs may come unsorted, touching or partly outside. In width 30, {-4, 2} ends before column
    // 0 and drops out, as does the zero-length {9, 0}; {0, 2} and {2, 1} touch and become {0, 3};
    // {20, 100} is cut at column 29 and becomes {20, 10}.
    const RegionRun row0[] = {{5, 3}, {0, 2}, {2, 1}, {20, 100}, {-4, 2}, {9, 0}};
    // {12, 2} lies within {10, 5}, so merging must keep the larger end, 15, and not take the end
    // of the later run.
    const RegionRun row2[] = {{29, 1}, {10, 5}, {12, 2}};
    const RegionRun* rows[] = {row0, nullptr, row2};
    // The null run list makes an empty row although its count says 4, so the count alone must not
    // lead to a read.
    const int32_t counts[] = {6, 4, 3};
    ASSERT_EQ(SetRegionRows(mask, rows, counts), 1);
    EXPECT_TRUE(SameRuns(RunsOf(RegionRowAt(mask, 0)), {{0, 3}, {5, 3}, {20, 10}}));
    EXPECT_TRUE(RunsOf(RegionRowAt(mask, 1)).empty());
    EXPECT_TRUE(SameRuns(RunsOf(RegionRowAt(mask, 2)), {{10, 5}, {29, 1}}));
    // Three runs, none and two: 30 + 6 + 22 = 58 bytes.
    EXPECT_EQ(mask->rowsBytes, (6 + 24) + 6 + (6 + 16));
    EXPECT_EQ(RegionRowAt(mask, 1), NextRegionRow(RegionRowAt(mask, 0)));

    // Iteration from a position inside the second run.
    const RegionRow* row = RegionRowAt(mask, 0);
    int32_t start = 0;
    int32_t length = 0;
    // Column 6 falls in the run covering 5 to 7, at index 1. The state goes back into
    // RegionNextRun to continue from there, and a negative state means no run is left.
    int32_t state = RegionFirstRun(row, 6, &start, &length);
    EXPECT_EQ(state, 1);
    EXPECT_EQ(start, 5);  // begins before x: callers clip
    EXPECT_EQ(length, 3);
    int32_t advance = 0;
    state = RegionNextRun(row, &advance, &length, state);
    EXPECT_GE(state, 0);
    // The advance goes from start to start, 20 - 5, not from the end of the previous run, which
    // would give 12.
    EXPECT_EQ(advance, 15);
    EXPECT_EQ(length, 10);
    EXPECT_LT(RegionNextRun(row, &advance, &length, state), 0);
    EXPECT_LT(RegionFirstRun(row, 30, &start, &length), 0);
    EXPECT_LT(RegionFirstRun(RegionRowAt(mask, 1), 0, &start, &length), 0);

    // The points sit on both sides of the run ends: in row 0, columns 2 and 7 are the last inside,
    // 3 and 8 the first outside. Positions off the mask count as outside.
    const struct {
        int32_t x, y, inside;
    } points[] = {{0, 0, 1},  {2, 0, 1}, {3, 0, 0},  {7, 0, 1},  {8, 0, 0},  {29, 0, 1},
                  {30, 0, 0}, {5, 1, 0}, {14, 2, 1}, {15, 2, 0}, {-1, 0, 0}, {0, 3, 0}};
    for (const auto& p : points) {
        EXPECT_EQ(RegionContainsPoint(mask, p.x, p.y), p.inside) << p.x << "," << p.y;
    }
    FreeRegionMask(mask);
}

TEST_F(RegionTest, TooManyRunsInARowIsRefused) {
    const int32_t width = 2 * kRegionMaxRunsPerRow + 4;
    RegionMask* mask = CreateRegionMask(width, 1);
    ASSERT_NE(mask, nullptr);
    std::vector<RegionRun> runs;
    // Every second column gives width / 2 = kRegionMaxRunsPerRow + 2 runs with a gap after each,
    // so merging cannot bring the row back under the limit.
    for (int32_t x = 0; x < width; x += 2) runs.push_back(RegionRun{x, 1});
    const RegionRun* rows[] = {runs.data()};
    const int32_t counts[] = {static_cast<int32_t>(runs.size())};
    uint8_t* before = mask->rows;
    EXPECT_EQ(SetRegionRows(mask, rows, counts), 0);
    EXPECT_EQ(mask->rows, before);
    FreeRegionMask(mask);
}

TEST_F(RegionTest, BitsRoundTripAtOddWidths) {
    testing::TestRandom random(7);
    // The widths lie around byte and 32-bit boundaries, where a partly used last byte and row
    // padding matter.
    for (const int32_t width : {1, 7, 8, 9, 31, 33, 70}) {
        RasterImage* bits = CreateRasterImage(kModeBit, width, 5, 0, 0);
        ASSERT_NE(bits, nullptr);
        for (int32_t y = 0; y < 5; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                // Runs of varying lengths rather than noise.
                WritePixelValue(bits, x, y, (random.Below(4) == 0) ^ ((x / 3 + y) & 1) ? 1u : 0u);
            }
        }
        RegionMask* mask = CreateRegionMask(width, 5);
        ASSERT_NE(mask, nullptr);
        ASSERT_EQ(RegionFromBits(mask, bits->pixels, bits->rowBytes), 1);
        for (int32_t y = 0; y < 5; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                EXPECT_EQ(static_cast<uint32_t>(RegionContainsPoint(mask, x, y)),
                          ReadPixelValue(bits, x, y));
            }
        }
        RasterImage* back = CreateRasterImage(kModeBit, width, 5, 0, 0);
        ASSERT_NE(back, nullptr);
        // The fill leaves a mix of set and clear bits in the target, so pixels that
        // RegionToBitImage fails to write can show up in the comparison.
        FillImageBytes(back, 0x5A);
        ASSERT_EQ(RegionToBitImage(back, mask), 1);
        for (int32_t y = 0; y < 5; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                EXPECT_EQ(ReadPixelValue(back, x, y), ReadPixelValue(bits, x, y));
            }
        }
        DestroyRasterImage(back);
        DestroyRasterImage(bits);
        FreeRegionMask(mask);
    }
}

TEST_F(RegionTest, BitImageOfMaskWithoutRowsIsAllSet) {
    RegionMask* mask = CreateRegionMask(9, 2);
    ASSERT_NE(mask, nullptr);
    // Null rows mean that the whole area is inside, whereas rows without runs mean that nothing
    // is. FreeRegionMask has to cope with the null block at the end.
    MemFree(mask->rows);
    mask->rows = nullptr;
    mask->rowsBytes = 0;
    EXPECT_EQ(RegionContainsPoint(mask, 4, 1), 1);
    RasterImage* image = CreateRasterImage(kModeBit, 9, 2, 0, 0);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(RegionToBitImage(image, mask), 1);
    EXPECT_EQ(image->pixels[0], 0xFF);
    // Nine pixels fill one byte and the top bit of the next; the seven padding bits stay clear.
    EXPECT_EQ(image->pixels[1], 0x80);
    RasterImage* wrong = CreateRasterImage(kModeGray, 9, 2, 0, 0);
    EXPECT_EQ(RegionToBitImage(wrong, mask), 0);
    DestroyRasterImage(wrong);
    DestroyRasterImage(image);
    FreeRegionMask(mask);
}

TEST_F(RegionTest, BytePlanes) {
    BytePlane* plane = CreateBytePlane(5, 3);
    ASSERT_NE(plane, nullptr);
    // Five columns are padded to 8 bytes, so rows are rowBytes apart and column 4 of row 2 sits at
    // 8 * 2 + 4 = 20.
    EXPECT_EQ(plane->rowBytes, 8);
    EXPECT_EQ(plane->size, 24);
    // The pixels follow the header in one block, so data is valid just as long as the plane
    // itself.
    EXPECT_EQ(plane->data, reinterpret_cast<uint8_t*>(plane) + sizeof(BytePlane));
    EXPECT_EQ(FillBytePlane(plane, 9), 1);
    plane->data[8 * 2 + 4] = 200;
    BytePlane* clone = CloneBytePlane(plane);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->size, 24);
    EXPECT_EQ(clone->data[8 * 2 + 4], 200);
    EXPECT_EQ(clone->data[0], 9);
    EXPECT_EQ(FreeBytePlane(clone), 1);
    EXPECT_EQ(FreeBytePlane(plane), 1);
    EXPECT_EQ(FreeBytePlane(nullptr), 1);
    EXPECT_EQ(CloneBytePlane(nullptr), nullptr);
    EXPECT_EQ(FillBytePlane(nullptr, 1), 0);
    EXPECT_EQ(CreateBytePlane(0, 3), nullptr);
    EXPECT_EQ(CreateBytePlane(INT_MAX, INT_MAX), nullptr);
}

TEST_F(RegionTest, AllocationFailuresLeaveNothing) {
    // The callbacks return true once the operation got through and false when it failed, in which
    // case there is nothing for them to free.
    testing::SweepAllocationFailures([] {
        RegionMask* mask = CreateRegionMask(20, 4);
        if (mask == nullptr) return false;
        FreeRegionMask(mask);
        return true;
    });
    RegionMask* source = CreateRegionMask(20, 4);
    ASSERT_NE(source, nullptr);
    testing::SweepAllocationFailures([source] {
        RegionMask* clone = CloneRegionMask(source);
        if (clone == nullptr) return false;
        FreeRegionMask(clone);
        return true;
    });
    const RegionRun runs[] = {{1, 2}, {5, 5}};
    const RegionRun* rows[] = {runs, runs, nullptr, runs};
    const int32_t counts[] = {2, 2, 0, 1};
    uint8_t* keep = source->rows;
    testing::SweepAllocationFailures([&] {
        const int32_t ok = SetRegionRows(source, rows, counts);
        if (ok == 0) {
            EXPECT_EQ(source->rows, keep);  // old rows stay on failure
        }
        // A successful call may install a new block, so keep has to follow it before the callback
        // runs again.
        keep = source->rows;
        return ok != 0;
    });
    // Four rows of 4 bytes, one per mask row. The last has 8 + 8 + 4 = 20 set bits, which gives
    // one run across the full width.
    uint8_t bits[4 * 4] = {0xF0, 0, 0, 0, 0x0F, 0, 0, 0, 0xAA, 0, 0, 0, 0xFF, 0xFF, 0xF0, 0};
    testing::SweepAllocationFailures([&] { return RegionFromBits(source, bits, 4) != 0; });
    EXPECT_TRUE(SameRuns(RunsOf(RegionRowAt(source, 3)), {{0, 20}}));
    testing::SweepAllocationFailures([&] { return ClearRegionMask(source) != 0; });
    testing::SweepAllocationFailures([] {
        BytePlane* plane = CreateBytePlane(3, 3);
        if (plane == nullptr) return false;
        FreeBytePlane(plane);
        return true;
    });
    FreeRegionMask(source);
}

}  // namespace
}  // namespace tessera
