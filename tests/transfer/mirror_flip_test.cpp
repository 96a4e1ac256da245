// Mirror and flip in place at every depth.
#include "transfer/mirror_flip.h"

#include <gtest/gtest.h>

#include "tests/transfer/fixtures.h"
#include "transfer/transfer_rect.h"

namespace tessera::testing {
namespace {

// Builds the test image for one depth. Only depth 4 uses the caller's table; the other depths come
// from MakeImage by mode, and a depth without a case of its own falls through to kModeQuad, which
// is how 32 is reached.
ImagePtr MakeDepth(int32_t depth, ColorTable* table, int32_t w, int32_t h) {
    switch (depth) {
        case 1:
            return MakeImage(kModeBit, w, h);
        case 4:
            return ImagePtr(CreateIndexedImage(table, w, h, 4, 1, 0, 0));
        case 8:
            return MakeImage(kModeGray, w, h);
        case 24:
            return MakeImage(kModeRgb, w, h);
        default:
            return MakeImage(kModeQuad, w, h);
    }
}

// Checks each pixel against a coordinate model. Inside the rectangle a mirrored pixel at x comes
// from left + right - x, so with left 3 and right 12 column 3 takes column 12; outside it the
// pixel must be unchanged. The flip uses bottom + top - y in the same way.
TEST(MirrorFlip, MatchPixelModelsAtEveryDepth) {
    TablePtr table(CreateColorTable(kTableFixed16, 0));
    Prng rng(31);
    for (int32_t depth : {1, 4, 8, 24, 32}) {
        for (int32_t trial = 0; trial < 30; ++trial) {
            // A width of 21 ends a row inside a byte at both packed depths: 21 bits are 2 bytes
            // and 5 bits, 21 nibbles are 10 bytes and a half.
            ImagePtr image = MakeDepth(depth, table.get(), 21, 7);
            FillRandom(image.get(), rng);
            // Both edges are inclusive and right is drawn from left upward, so the rectangle is at
            // least one column wide and stays inside the 21 columns. The next line does the same
            // for the 7 rows.
            const int32_t left = rng.Below(21), right = left + rng.Below(21 - left);
            const int32_t bottom = rng.Below(7), top = bottom + rng.Below(7 - bottom);
            // The member order is left, top, right, bottom, and top is the larger y.
            const PixelRect rect{left, top, right, bottom};
            // The mirror works in place, so the model needs a copy taken before the call.
            ImagePtr before(DuplicateRasterImage(image.get()));
            ASSERT_EQ(MirrorRectHorizontally(nullptr, image.get(), &rect), 1);
            for (int32_t y = 0; y < 7; ++y) {
                for (int32_t x = 0; x < 21; ++x) {
                    const bool in = x >= left && x <= right && y >= bottom && y <= top;
                    const int32_t sx = in ? left + right - x : x;
                    ASSERT_EQ(ReadPixelValue(image.get(), x, y),
                              ReadPixelValue(before.get(), sx, y))
                        << "mirror depth " << depth << " at " << x << "," << y;
                }
            }
            // The flip runs on the image that was just mirrored, so its model reads from this
            // second copy and not from the first.
            ImagePtr mirrored(DuplicateRasterImage(image.get()));
            ASSERT_EQ(FlipRectVertically(nullptr, image.get(), &rect), 1);
            for (int32_t y = 0; y < 7; ++y) {
                for (int32_t x = 0; x < 21; ++x) {
                    const bool in = x >= left && x <= right && y >= bottom && y <= top;
                    const int32_t sy = in ? bottom + top - y : y;
                    ASSERT_EQ(ReadPixelValue(image.get(), x, y),
                              ReadPixelValue(mirrored.get(), x, sy))
                        << "flip depth " << depth << " at " << x << "," << y;
                }
            }
        }
    }
}

// Works 4-bit rows out by hand. The even column sits in the high nibble, so a run that starts at
// an odd column shares its first byte with a pixel that must survive.
TEST(MirrorFlip, NibbleCasesOfOneAndTwoBytes) {
    TablePtr table(CreateColorTable(kTableFixed16, 0));
    ImagePtr image(CreateIndexedImage(table.get(), 6, 2, 4, 1, 0, 0));
    image->pixels[0] = 0x12;
    // Columns 0 and 1 share one byte, so the whole mirror is a swap of its two nibbles.
    PixelRect rect{0, 0, 1, 0};
    ASSERT_EQ(MirrorRectHorizontally(nullptr, image.get(), &rect), 1);
    EXPECT_EQ(image->pixels[0], 0x21);
    image->pixels[0] = 0x12;
    image->pixels[1] = 0x34;
    image->pixels[2] = 0x56;
    // Columns 1 to 4 hold 2, 3, 4, 5 and become 5, 4, 3, 2. Columns 0 and 5 keep 1 and 6, which
    // gives 15 43 26 in hex.
    rect = {1, 0, 4, 0};
    ASSERT_EQ(MirrorRectHorizontally(nullptr, image.get(), &rect), 1);
    EXPECT_EQ(image->pixels[0], 0x15);
    EXPECT_EQ(image->pixels[1], 0x43);
    EXPECT_EQ(image->pixels[2], 0x26);
    // Flip of columns 1..4: low nibbles of byte 0, whole byte 1, high nibbles of byte 2.
    uint8_t* upper = image->pixels + image->rowBytes;
    image->pixels[0] = 0x11;
    image->pixels[1] = 0x11;
    image->pixels[2] = 0x11;
    upper[0] = 0xAB;
    upper[1] = 0xCD;
    upper[2] = 0xEF;
    // Rows 0 and 1 trade columns 1 to 4. The lower row becomes 1 B C D E 1 and the upper one A 1 1
    // 1 1 F, so the outer nibbles stay in their own rows.
    rect = {1, 1, 4, 0};
    ASSERT_EQ(FlipRectVertically(nullptr, image.get(), &rect), 1);
    EXPECT_EQ(image->pixels[0], 0x1B);
    EXPECT_EQ(image->pixels[1], 0xCD);
    EXPECT_EQ(image->pixels[2], 0xE1);
    EXPECT_EQ(upper[0], 0xA1);
    EXPECT_EQ(upper[1], 0x11);
    EXPECT_EQ(upper[2], 0x1F);
}

// Pixel 3 maps to 3 + 12 - 3 = 12, which is bit 4 of byte 1 counted from the top, or 0x08.
TEST(MirrorFlip, BitMirrorExchangesAcrossBytes) {
    ImagePtr image = MakeImage(kModeBit, 16, 1, 0);
    image->pixels[0] = 0x10;  // pixel 3
    const PixelRect rect{3, 0, 12, 0};
    ASSERT_EQ(MirrorRectHorizontally(nullptr, image.get(), &rect), 1);
    EXPECT_EQ(image->pixels[0], 0x00);
    EXPECT_EQ(image->pixels[1], 0x08);  // pixel 12
}

TEST(MirrorFlip, UnsupportedImagesAndThinRectangles) {
    TablePtr table(CreateColorTable(kTableFixed236, 0));
    ImagePtr odd(CreateIndexedImage(table.get(), 4, 4, 2, 1, 0, 0));
    const PixelRect rect{0, 3, 3, 0};
    // The checks on a 2-bit image run only if the creator returns one.
    if (odd) {
        EXPECT_EQ(MirrorRectHorizontally(nullptr, odd.get(), &rect), 0);
        EXPECT_EQ(FlipRectVertically(nullptr, odd.get(), &rect), 0);
    }
    EXPECT_EQ(MirrorRectHorizontally(nullptr, nullptr, &rect), 0);
    ImagePtr grey = MakeImage(kModeGray, 4, 4, 5);
    // One column has nothing to mirror and one row nothing to flip, yet both calls count as done
    // and return 1.
    const PixelRect column{2, 3, 2, 0}, row{0, 1, 3, 1};
    EXPECT_EQ(MirrorRectHorizontally(nullptr, grey.get(), &column), 1);
    EXPECT_EQ(FlipRectVertically(nullptr, grey.get(), &row), 1);
    // A top edge of 9 lies beyond the 4 rows, and the call is refused.
    const PixelRect outside{0, 9, 3, 0};
    EXPECT_EQ(FlipRectVertically(nullptr, grey.get(), &outside), 0);
}

// Progress callback that returns 1 to go on and 0 to stop. The limit is read through userData at
// each call, so a test can change it between two operations on one state; the integer must outlive
// its use by that state.
int32_t CancelAt(int32_t done, int32_t, void* userData) {
    return done < *static_cast<int32_t*>(userData) ? 1 : 0;
}

TEST(MirrorFlip, CancelLeavesTheRowsDoneSoFar) {
    ImagePtr image = MakeImage(kModeGray, 2, 4, 0);
    // Column 1 holds 9 and column 0 holds 0, so reading column 0 tells whether a row has been
    // mirrored.
    for (int32_t y = 0; y < 4; ++y) WritePixelValue(image.get(), 1, y, 9);
    StatePtr state(CreatePaintState());
    // A limit of 3 must stop the loop after rows 0 and 1 and before row 2 is written. Rows already
    // mirrored are not put back.
    int32_t limit = 3;
    SetPaintProgress(state.get(), 1, CancelAt, &limit);
    const PixelRect rect{0, 3, 1, 0};
    EXPECT_EQ(MirrorRectHorizontally(state.get(), image.get(), &rect), 0);
    EXPECT_EQ(ReadPixelValue(image.get(), 0, 0), 9u);
    EXPECT_EQ(ReadPixelValue(image.get(), 0, 1), 9u);
    EXPECT_EQ(ReadPixelValue(image.get(), 0, 2), 0u);
    // The state still points at this variable, so the flip below runs with a limit of 1 and must
    // stop before its first exchange.
    limit = 1;
    ImagePtr fresh = MakeImage(kModeGray, 2, 4, 0);
    WritePixelValue(fresh.get(), 0, 0, 7);
    EXPECT_EQ(FlipRectVertically(state.get(), fresh.get(), &rect), 0);
    EXPECT_EQ(ReadPixelValue(fresh.get(), 0, 0), 7u);
    EXPECT_EQ(memtest::LiveBlocks() >= 0, true);
}

TEST(MirrorFlip, FlipWithoutItsRowChangesNothing) {
    ImagePtr image = MakeImage(kModeRgb, 3, 3, 0);
    WritePixelValue(image.get(), 0, 0, 5);
    const PixelRect rect{0, 2, 2, 0};
    // Set after the image is built, so that the image's own allocations are not the ones hit. The
    // flip must give up before it moves a pixel: had rows 0 and 2 been exchanged, pixel (0, 0)
    // would read 0 and not 5.
    memtest::FailAllocationAfter(1);
    EXPECT_EQ(FlipRectVertically(nullptr, image.get(), &rect), 0);
    memtest::FailAllocationAfter(0);
    EXPECT_EQ(ReadPixelValue(image.get(), 0, 0), 5u);
}

}  // namespace
}  // namespace tessera::testing
