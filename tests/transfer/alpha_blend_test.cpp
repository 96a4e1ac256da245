// Alpha blend rows: exact blends, the 1-bit threshold against each pixel's own old bit, and
// indexed destinations.
#include <gtest/gtest.h>

#include "tests/transfer/fixtures.h"
#include "transfer/alpha_blend_rows.h"

namespace tessera::testing {
namespace {

// Weight 0 must keep the destination and weight 255 must replace it. The buffer starts as 10, 20,
// 30, so reading 128 back from its first and last byte shows that one grey value is spread over
// the channels.
TEST(AlphaBlend, WeightsZeroAndFull) {
    const uint8_t grey[3] = {0, 128, 255};
    const uint8_t zero[3] = {0, 0, 0}, full[3] = {255, 255, 255};
    uint8_t dst[3] = {10, 20, 30};
    AlphaBlendRowGrayToRgb(dst, zero, grey, 1);
    EXPECT_EQ(dst[0], 10);
    AlphaBlendRowGrayToRgb(dst, full, grey + 1, 1);
    EXPECT_EQ(dst[0], 128);
    EXPECT_EQ(dst[2], 128);
    uint8_t bits = 0x00;
    AlphaBlendRowGrayToBit(&bits, 0, full, grey + 1, 1);
    EXPECT_EQ(bits, 0x80);  // 128 sets
    const uint8_t g127 = 127;
    // At full weight the blend equals the source, so 127 here and 128 above pin the threshold from
    // both sides. The bit set before must be cleared, not just left alone.
    AlphaBlendRowGrayToBit(&bits, 0, full, &g127, 1);
    EXPECT_EQ(bits, 0x00);
    const uint8_t half = 128;
    AlphaBlendRowGrayToBit(&bits, 0, &half, grey + 2, 1);
    EXPECT_EQ(bits, 0x80);  // (0 * 127 + 255 * 128) / 255 = 128
    // With weight 0 the old bit decides: a set bit counts as 255, so it stays set although the
    // source is black.
    AlphaBlendRowGrayToBit(&bits, 0, zero, grey, 1);
    EXPECT_EQ(bits, 0x80);
}

TEST(AlphaBlend, RgbIntoGreyAndBits) {
    const uint8_t rgb[3] = {50, 100, 200};
    const uint8_t full = 255;
    uint8_t grey = 0;
    // The bytes are blue, green, red, weighted 1, 6 and 3 in tenths: (50 + 600 + 600) / 10 = 125.
    AlphaBlendRowRgbToGray(&grey, &full, rgb, 1);
    EXPECT_EQ(grey, 125);
    uint8_t bits = 0xFF;
    // The same grey of 125 lies below 128, so the leftmost pixel is cleared and its seven
    // neighbours keep their ones.
    AlphaBlendRowRgbToBit(&bits, 0, &full, rgb, 1);
    EXPECT_EQ(bits, 0x7F);
}

TEST(AlphaBlend, BitRunFromPhaseFiveOverTwentyPixels) {
    uint8_t dst[4] = {0x00, 0x00, 0x00, 0x00};
    uint8_t weight[20], src[20];
    for (int i = 0; i < 20; ++i) {
        weight[i] = 255;
        src[i] = 255;
    }
    // The run covers bits 5 to 24: three in the first byte, two whole bytes, then one, and 3 + 8 +
    // 8 + 1 = 20.
    AlphaBlendRowGrayToBit(dst, 5, weight, src, 20);
    EXPECT_EQ(dst[0], 0x07);
    EXPECT_EQ(dst[1], 0xFF);
    EXPECT_EQ(dst[2], 0xFF);
    EXPECT_EQ(dst[3], 0x80);
    // Each bit blends with its own old value: weight 128 of black into set bits keeps them set.
    const uint8_t blackHalf[2] = {0, 0};
    const uint8_t w[2] = {100, 200};
    uint8_t two = 0xC0;
    // A set bit enters the blend as 255. Weight 100 leaves 255 * 155 / 255 = 155, which stays set;
    // weight 200 leaves 55, which clears.
    AlphaBlendRowGrayToBit(&two, 0, w, blackHalf, 2);
    EXPECT_EQ(two, 0x80);
}

TEST(AlphaBlend, IndexedRows) {
    TablePtr fixed(CreateColorTable(kTableFixed236, 0));
    const uint8_t full = 255;
    const uint8_t index = 180;  // red
    uint8_t rgb[3] = {1, 2, 3};
    AlphaBlendRowIndexedToRgb(rgb, &full, &index, fixed.get(), 1);
    EXPECT_EQ(rgb[0], 0);
    EXPECT_EQ(rgb[1], 0);
    EXPECT_EQ(rgb[2], 255);
    uint8_t out = 0;
    const uint8_t white[3] = {255, 255, 255};
    AlphaBlendRowRgbToIndexed(&out, fixed.get(), &full, white, 1);
    EXPECT_EQ(out, 215);
    // A custom table is looked up through a cache built on demand.
    TablePtr custom(CreateColorTable(kTableCustom, 2));
    SetColorTableEntry(custom.get(), 0, 0, 0, 0);
    SetColorTableEntry(custom.get(), 1, 250, 250, 250);
    out = 0;
    // Pure white is not in this table, so the closest entry, 250 at index 1, has to be found.
    AlphaBlendRowGrayToIndexed(&out, custom.get(), &full, white, 1);
    EXPECT_EQ(out, 1);
    out = 1;
    AlphaBlendRowGrayToIndexed(&out, custom.get(), &full, white, 0);
    EXPECT_EQ(out, 1);
}

}  // namespace
}  // namespace tessera::testing
