// Cancel through the progress procedure and allocation failure at every allocation: the rows
// already written stay, and nothing stays allocated.
#include <gtest/gtest.h>

#include "tests/transfer/fixtures.h"
#include "transfer/transfer_rect.h"

namespace tessera::testing {
namespace {

struct Counting {
    int32_t calls = 0;
    int32_t cancelAt = 0;
};

int32_t CountRows(int32_t, int32_t, void* userData) {
    auto* c = static_cast<Counting*>(userData);
    ++c->calls;
    return c->calls < c->cancelAt ? 1 : 0;
}

int32_t RowsWritten(const RasterImage* image, uint32_t fill) {
    int32_t rows = 0;
    for (int32_t y = 0; y < image->height; ++y) {
        if (ReadPixelValue(image, 0, y) != fill) ++rows;
    }
    return rows;
}

TEST(Failure, CancelAtRowNThroughTheProgressCounter) {
    struct Path {
        int32_t sw, sh, dw, dh, resize;
        int32_t expectRows;
    };
    // Same size: 3 rows written before the cancel at the 4th; nearest 4 -> 8 counts source rows
    // (two destination rows each); smooth counts destination rows.
    const Path paths[] = {
        {6, 8, 6, 8, 1, 3}, {6, 4, 6, 8, 1, 6}, {6, 4, 6, 8, 2, 3}, {6, 8, 6, 4, 2, 3}};
    for (const Path& p : paths) {
        ImagePtr src = MakeImage(kModeGray, p.sw, p.sh, 200);
        ImagePtr dst = MakeImage(kModeGray, p.dw, p.dh, 0);
        StatePtr state(CreatePaintState());
        SetResizeMode(state.get(), p.resize);
        Counting counting;
        counting.cancelAt = 4;
        SetPaintProgress(state.get(), 1, CountRows, &counting);
        const int64_t live = memtest::LiveBlocks();
        EXPECT_EQ(
            TransferRect(state.get(), dst.get(), 0, 0, p.dw, p.dh, src.get(), 0, 0, p.sw, p.sh, 1),
            0);
        EXPECT_EQ(memtest::LiveBlocks(), live);
        EXPECT_EQ(RowsWritten(dst.get(), 0), p.expectRows)
            << p.sh << "->" << p.dh << " mode " << p.resize;
        // Progress off: the same transfer runs to the end.
        SetPaintProgress(state.get(), 0, nullptr, nullptr);
        EXPECT_EQ(
            TransferRect(state.get(), dst.get(), 0, 0, p.dw, p.dh, src.get(), 0, 0, p.sw, p.sh, 1),
            1);
    }
}

TEST(Failure, EveryAllocationCanFailWithoutLeaks) {
    TablePtr fixed(CreateColorTable(kTableFixed236, 0));
    struct Case {
        int32_t srcMode, dstMode, sw, sh, dw, dh, resize, type, sx;
    };
    const Case cases[] = {
        {kModeRgb, kModeRgb, 9, 7, 5, 3, 2, 1,
         0},  // smooth shrink: ring, row, scratch, accumulator
        {kModeRgb, kModeGray, 4, 3, 9, 8, 2, 1, 0},   // smooth enlarge
        {kModeBit, kModeGray, 8, 4, 5, 9, 1, 1, 3},   // nearest from bits
        {kModeBit, kModeGray, 16, 8, 8, 4, 1, 1, 0},  // the 1-bit reduction's level table
        {kModeBit, kModeBit, 12, 3, 12, 3, 1, 1, 3},  // bit copy through a realigned row
        {kModeBit, kModeBit, 12, 3, 12, 3, 1, 4, 3},  // XOR bit routine
        {kModeGray, kModeIndexed, 8, 3, 8, 3, 1, 1, 0},
        {kModeRgb, kModeRgb, 6, 6, 6, 6, 1, 15, 0},  // flip row
    };
    for (const Case& c : cases) {
        for (int64_t n = 1; n <= 8; ++n) {
            ImagePtr src = c.srcMode == kModeIndexed ? MakeIndexed(fixed.get(), c.sw + 4, c.sh)
                                                     : MakeImage(c.srcMode, c.sw + 4, c.sh, 0x5A);
            ImagePtr dst = c.dstMode == kModeIndexed ? MakeIndexed(fixed.get(), c.dw, c.dh)
                                                     : MakeImage(c.dstMode, c.dw, c.dh, 1);
            StatePtr state(CreatePaintState());
            SetResizeMode(state.get(), c.resize);
            const int64_t live = memtest::LiveBlocks();
            memtest::FailAllocationAfter(n);
            const int32_t r = TransferRect(state.get(), dst.get(), 0, 0, c.dw, c.dh, src.get(),
                                           c.sx, 0, c.sw, c.sh, c.type);
            memtest::FailAllocationAfter(0);
            EXPECT_EQ(memtest::LiveBlocks(), live)
                << "case type " << c.type << " failing allocation " << n;
            EXPECT_TRUE(r == 0 || r == 1);
        }
    }
}

}  // namespace
}  // namespace tessera::testing
