// The span context and the same-size row loop: which rows a callback is handed.
#include "transfer/span_context.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/transfer/fixtures.h"
#include "transfer/transfer_rect.h"

namespace tessera::testing {
namespace {

// The pointers of one callback call. A null means that the row was not handed over, and the others
// are compared with addresses inside the images, which must still be alive then.
struct Seen {
    uint8_t* dstRow;
    RegionRow* dstRegion;
    uint8_t* dstAlpha;
    uint8_t* srcRow;
    RegionRow* srcRegion;
    uint8_t* srcAlpha;
};
// Shared by Record and the test, and it grows with each call, so it has to be cleared before each
// new transfer.
std::vector<Seen> gSeen;

// Notes the pointers without touching pixels and returns 1 so that the row loop goes on.
int32_t Record(SpanContext*, uint8_t* dstRow, RegionRow* dstRegion, uint8_t* dstAlpha,
               uint8_t* srcRow, RegionRow* srcRegion, uint8_t* srcAlpha) {
    gSeen.push_back({dstRow, dstRegion, dstAlpha, srcRow, srcRegion, srcAlpha});
    return 1;
}

TEST(SpanContext, FlagsChooseTheRowsHandedOver) {
    Prng rng(2);
    ImagePtr dst = MakeImage(kModeBit, 40, 3);
    ImagePtr src = MakeImage(kModeGray, 40, 3);
    AddRandomRegion(dst.get(), rng);
    AddRandomRegion(src.get(), rng);
    AddAlpha(dst.get(), rng);
    AddAlpha(src.get(), rng);
    // Both rectangles are 8 by 3. Both images carry a region and an alpha plane, so a null row can
    // only come from the flags.
    const PixelRect d{13, 2, 20, 0}, s{2, 2, 9, 0};
    gSeen.clear();
    ASSERT_EQ(TransferSameSize(nullptr, dst.get(), &d, src.get(), &s, 0, Record), 1);
    ASSERT_EQ(gSeen.size(), 3u);
    for (const Seen& v : gSeen) {
        EXPECT_EQ(v.dstRegion, nullptr);
        EXPECT_EQ(v.dstAlpha, nullptr);
        EXPECT_EQ(v.srcRegion, nullptr);
        EXPECT_EQ(v.srcAlpha, nullptr);
    }
    EXPECT_EQ(gSeen[0].dstRow, dst->pixels + 1);  // pixel 13 lies in byte 1
    EXPECT_EQ(gSeen[1].dstRow, dst->pixels + dst->rowBytes + 1);
    // Rows arrive from y = 0 upward, so the third call is row 2. Grey has one byte per pixel,
    // hence the offset of 2 for column 2.
    EXPECT_EQ(gSeen[2].srcRow, src->pixels + 2 * src->rowBytes + 2);
    gSeen.clear();
    ASSERT_EQ(TransferSameSize(nullptr, dst.get(), &d, src.get(), &s, FlagDestRegion, Record), 1);
    EXPECT_NE(gSeen[0].dstRegion, nullptr);
    EXPECT_EQ(gSeen[0].srcRegion, nullptr);
    gSeen.clear();
    ASSERT_EQ(TransferSameSize(nullptr, dst.get(), &d, src.get(), &s,
                               FlagDestAlpha | FlagSourceRegion, Record),
              1);
    EXPECT_EQ(gSeen[0].dstRegion, nullptr);
    EXPECT_NE(gSeen[0].srcRegion, nullptr);
    // The alpha pointer is already moved to column 13, a byte per pixel, although the pixels of
    // this image are bits.
    EXPECT_EQ(gSeen[1].dstAlpha, dst->alphaPlane->data + dst->alphaPlane->rowBytes + 13);
    EXPECT_EQ(gSeen[2].srcAlpha, nullptr);

    SpanContext ctx;
    uint8_t* row = nullptr;
    RegionRow* region = nullptr;
    uint8_t* alpha = nullptr;
    StatePtr state(CreatePaintState());
    SetPaintOpacity(state.get(), 90);
    SetPaintOpParam(state.get(), 7);
    // The source and its outputs may be null when only a destination is used. The width is 20 - 13
    // + 1 = 8 and the bit phase 13 & 7 = 5, while the region keeps the full column 13.
    SetUpSpanContext(&ctx, state.get(), &row, &region, &alpha, nullptr, nullptr, nullptr, dst.get(),
                     &d, nullptr, nullptr, FlagDestRegion | FlagDestAlpha);
    EXPECT_EQ(ctx.spanWidth, 8);
    EXPECT_EQ(ctx.dstBitPhase, 5);
    EXPECT_EQ(ctx.dstRegionX, 13);
    EXPECT_EQ(ctx.opacity, 90);
    EXPECT_EQ(ctx.opParam, 7);
    EXPECT_NE(ctx.pixelOp, nullptr);
    EXPECT_NE(region, nullptr);
}

TEST(SpanContext, TopRowsOfExactWidthAreNotReadPast) {
    // 32 pixels of 1 bit: rows are exactly 4 bytes and the top row ends the pixel block.
    ImagePtr src = MakeImage(kModeBit, 32, 2, 0xFF);
    ImagePtr dst = MakeImage(kModeGray, 32, 2, 0);
    // Source column 1 goes to column 0, so the bits have to be shifted. The run ends with the last
    // bit of the top row, where fetching one more byte to shift in would leave the pixel block.
    ASSERT_EQ(TransferRect(nullptr, dst.get(), 0, 1, 31, 1, src.get(), 1, 1, 31, 1, 1), 1);
    ImagePtr bits = MakeImage(kModeBit, 32, 2, 0);
    ASSERT_EQ(TransferRect(nullptr, bits.get(), 0, 1, 31, 1, src.get(), 1, 1, 31, 1, 17), 1);
    ASSERT_EQ(TransferRect(nullptr, bits.get(), 0, 1, 31, 1, src.get(), 1, 1, 31, 1, 4), 1);
    EXPECT_EQ(ReadPixelValue(dst.get(), 30, 1), 255u);
    EXPECT_EQ(ReadPixelValue(bits.get(), 30, 1), 1u);
    // Column 31 lies just after the 31 copied pixels and must keep its 0.
    EXPECT_EQ(ReadPixelValue(bits.get(), 31, 1), 0u);
}

}  // namespace
}  // namespace tessera::testing
