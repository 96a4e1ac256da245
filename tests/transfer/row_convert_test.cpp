// Row converters: fixed-palette indices, thresholds, and bit and nibble rows against a plain
// per-bit model over every phase pairing.
#include "transfer/row_convert.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/transfer/fixtures.h"

namespace tessera::testing {
namespace {

// The first 216 indices are a colour cube with steps of 51, index 36r + 6g + b. For (25, 26, 230)
// the levels are 0, 1 and 5, hence 11. Greys can land on 216 to 235 instead, yet 249 already goes
// to cube white, 215. Values out of range are clamped first, so (-5, 300, 0) is pure green, 30.
TEST(RowConvert, Fixed236Indices) {
    struct Case {
        int32_t r, g, b, index;
    };
    const Case cases[] = {{128, 128, 128, 226}, {255, 0, 0, 180},     {25, 26, 230, 11},
                          {0, 0, 0, 0},         {255, 255, 255, 215}, {1, 1, 1, 216},
                          {248, 248, 248, 235}, {249, 249, 249, 215}, {-5, 300, 0, 30}};
    for (const Case& c : cases) {
        EXPECT_EQ(RgbToFixed236Index(c.r, c.g, c.b), c.index) << c.r << "," << c.g << "," << c.b;
    }
}

// The strength of a channel picks the entry as well as its hue: red at 128 gives 1, at 255 it
// gives 9.
TEST(RowConvert, Fixed16Indices) {
    struct Case {
        int32_t r, g, b, index;
    };
    const Case cases[] = {{0, 0, 0, 0},   {255, 255, 255, 15}, {190, 190, 190, 8},
                          {128, 0, 0, 1}, {100, 100, 100, 7},  {255, 0, 0, 9}};
    for (const Case& c : cases) {
        EXPECT_EQ(RgbToFixed16Index(c.r, c.g, c.b), c.index) << c.r << "," << c.g << "," << c.b;
    }
}

// The converters do not agree near the middle. The colour row compares the weighted sum 3r + 6g +
// b itself, while the indexed row compares the grey, which is that sum divided by 10 and cut down.
TEST(RowConvert, ThresholdsDifferByConverter) {
    const uint8_t rgb[] = {125, 125, 125, 128, 127, 127, 135, 127, 127};
    uint8_t bits = 0x00;
    ThresholdRgbToBitsRow(&bits, 0, rgb, 3);
    EXPECT_EQ(bits, 0x20);  // only the sum 1278 is white
    TablePtr table(CreateColorTable(kTableCustom, 1));
    // The same colour as the third pixel above, which came out white. Its grey is 127, below 128,
    // so here it turns black and clears the top bit.
    SetColorTableEntry(table.get(), 0, 127, 127, 135);  // sum 1278, grey 127
    const uint8_t index = 0;
    bits = 0xFF;
    ThresholdIndexedToBitsRow(&bits, 0, &index, table.get(), 1);
    EXPECT_EQ(bits, 0x7F);
    const uint8_t greys[] = {127, 128};
    bits = 0;
    // Starts at bit 6, so the two pixels are the last two bits of the byte; 127 stays black and
    // 128 turns white.
    ThresholdGrayToBitsRow(&bits, 6, greys, 2);
    EXPECT_EQ(bits, 0x01);
}

TEST(RowConvert, DepthConvertersGiveTheStatedValues) {
    // Rows store blue first, so this is red 200, green 100, blue 50, and the grey is (600 + 600 +
    // 50) / 10 = 125.
    const uint8_t rgb[] = {50, 100, 200};
    uint8_t grey = 0;
    RgbToGrayRow(&grey, rgb, 1);
    EXPECT_EQ(grey, 125);
    uint8_t three[3] = {};
    const uint8_t g = 77;
    GrayToRgbRow(three, &g, 1);
    EXPECT_EQ(three[0], 77);
    EXPECT_EQ(three[2], 77);
    TablePtr fixed(CreateColorTable(kTableFixed236, 0));
    const uint8_t bits = 0xA0;
    uint8_t out[3] = {9, 9, 9};
    BitsToIndexedRow(out, fixed.get(), &bits, 0, 3);
    EXPECT_EQ(out[0], 215);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 215);
}

// Pixel 0 is the top bit of byte 0. The position must lie inside the row, as nothing here checks
// it.
bool ModelBit(const std::vector<uint8_t>& row, int32_t p) {
    return ((row[static_cast<size_t>(p >> 3)] >> (7 - (p & 7))) & 1) != 0;
}

// Tries all 64 pairs of phases with runs of 0 to 40 bits.
TEST(RowConvert, CopyBitRowChangesExactlyTheRunAtEveryPhase) {
    Prng rng(5);
    for (int32_t dp = 0; dp < 8; ++dp) {
        for (int32_t sp = 0; sp < 8; ++sp) {
            for (int32_t count = 0; count <= 40; ++count) {
                // The longest run ends at bit 46, inside byte 5, so the bytes after it show a
                // write that goes too far.
                std::vector<uint8_t> src(8), dst(8);
                for (auto& b : src) b = static_cast<uint8_t>(rng.Below(256));
                for (auto& b : dst) b = static_cast<uint8_t>(rng.Below(256));
                // The expected row starts as a copy of the destination, so bits outside the run
                // must survive.
                std::vector<uint8_t> expect = dst;
                for (int32_t k = 0; k < count; ++k) {
                    const int32_t p = dp + k;
                    const uint8_t m = static_cast<uint8_t>(0x80u >> (p & 7));
                    auto& byte = expect[static_cast<size_t>(p >> 3)];
                    byte = static_cast<uint8_t>(ModelBit(src, sp + k) ? (byte | m) : (byte & ~m));
                }
                ASSERT_EQ(CopyBitRow(dst.data(), dp, src.data(), sp, count), 1);
                ASSERT_EQ(dst, expect) << dp << " " << sp << " " << count;
            }
        }
    }
}

TEST(RowConvert, RealignBitRowReadsOnlyTheBytesOfTheRun) {
    // The source is exactly the run's bytes (a heap block of that size, so a read past it would
    // be seen by the address sanitizer).
    for (int32_t phase = 1; phase < 8; ++phase) {
        for (int32_t count = 1; count <= 17; ++count) {
            // Counts the bytes touched when the run starts inside the first one: phase 7 with 2
            // bits spans 2 bytes.
            const int32_t bytes = (phase + count + 7) / 8;
            std::vector<uint8_t> src(static_cast<size_t>(bytes), 0xA5);
            std::vector<uint8_t> dst(static_cast<size_t>((count + 7) / 8));
            RealignBitRow(dst.data(), src.data(), phase, count);
            for (int32_t k = 0; k < count; ++k) {
                ASSERT_EQ(ModelBit(dst, k), ModelBit(src, phase + k));
            }
        }
    }
}

TEST(RowConvert, FillsChangeOnlyTheirBits) {
    uint8_t row[3] = {0x00, 0x00, 0x00};
    // Bits 5 to 17 are set: three in the first byte, eight in the second, two in the third.
    FillBitRun(row, 5, 13, 1);
    EXPECT_EQ(row[0], 0x07);
    EXPECT_EQ(row[1], 0xFF);
    EXPECT_EQ(row[2], 0xC0);
    const uint8_t mask[4] = {1, 0, 1, 1};
    // Mask byte k governs bit 1 + k, so bits 1, 3 and 4 are cleared and bit 2 is passed over.
    FillBitsWhereMask(row, 1, mask, 4, 0);
    EXPECT_EQ(row[0], 0x07 & ~0x40 & ~0x10 & ~0x08);
    uint8_t r2 = 0;
    FillBitRunIfSet(&r2, 0, 0x100, 8, 1);  // low byte of the flag is 0
    EXPECT_EQ(r2, 0);
    FillBitRunIfSet(&r2, 0, 1, 8, 1);
    EXPECT_EQ(r2, 0xFF);
}

// Covers both halves as start for source and destination. Three nibbles from start 0 or 1 end at
// nibble 3 at the latest, so the third destination byte must keep its fill.
TEST(RowConvert, NibbleRowsKeepTheNibblesAroundTheRun) {
    TablePtr fixed16(CreateColorTable(kTableFixed16, 0));
    const uint8_t src[3] = {0x12, 0x34, 0x56};
    for (int32_t dp = 0; dp < 2; ++dp) {
        for (int32_t sp = 0; sp < 2; ++sp) {
            uint8_t dst[3] = {0xEE, 0xEE, 0xEE};
            CopyNibbleRow(dst, dp, fixed16.get(), src, sp, fixed16.get(), 3);
            for (int32_t k = 0; k < 3; ++k) {
                const int32_t sn = sp + k, dn = dp + k;
                const int32_t sv = (sn & 1) ? (src[sn >> 1] & 15) : (src[sn >> 1] >> 4);
                const int32_t dv = (dn & 1) ? (dst[dn >> 1] & 15) : (dst[dn >> 1] >> 4);
                EXPECT_EQ(sv, dv);
            }
            if (dp == 1) {
                EXPECT_EQ(dst[0] >> 4, 0xE);
            }
            EXPECT_EQ(dst[2] & 15, 0xE);
        }
    }
    // Between two tables each index follows its entry's colour.
    TablePtr grey(CreateColorTable(kTableBlackWhite, 0));
    // The copy looks up colours, not numbers: white is index 1 in the source table but 15 in the
    // fixed 16 table, so the result is 0x0F.
    const uint8_t two = 0x01;  // pixel 0 black, pixel 1 white
    uint8_t out = 0;
    CopyNibbleRow(&out, 0, fixed16.get(), &two, 0, grey.get(), 2);
    EXPECT_EQ(out, 0x0F);
}

// Index 200 is beyond a table of two entries and must read as entry 1. Its blue, 10, comes first
// in the output and its red, 30, last.
TEST(RowConvert, IndexedPastTheTableReadsTheLastEntry) {
    TablePtr table(CreateColorTable(kTableCustom, 2));
    SetColorTableEntry(table.get(), 0, 0, 0, 0);
    SetColorTableEntry(table.get(), 1, 30, 20, 10);
    const uint8_t src[2] = {1, 200};
    uint8_t rgb[6] = {};
    IndexedToRgbRow(rgb, src, table.get(), 2);
    EXPECT_EQ(rgb[3], 10);
    EXPECT_EQ(rgb[5], 30);
}

}  // namespace
}  // namespace tessera::testing
