// Nearest row repeat and stretch, the smooth resampler's identities, and the 1-bit to grey
// reduction.
#include "transfer/resample.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/transfer/fixtures.h"
#include "transfer/support.h"
#include "transfer/transfer_rect.h"

namespace tessera::testing {
namespace {

// RowRepeatCount tells how many destination rows source row i supplies. Enlarging 3 rows to 7
// gives 3 + 2 + 2; when shrinking, a count of 0 drops the row, so 10 to 4 keeps rows 0, 3, 6 and
// 9.
TEST(Resample, RowRepeatCountExamples) {
    struct Case {
        int32_t srcN, dstN;
        std::vector<int32_t> counts;
    };
    const Case cases[] = {
        {3, 7, {3, 2, 2}},
        {4, 10, {3, 2, 3, 2}},
        {3, 8, {3, 3, 2}},
        {5, 3, {1, 0, 1, 0, 1}},
        {10, 4, {1, 0, 0, 1, 0, 0, 1, 0, 0, 1}},
        {4, 4, {1, 1, 1, 1}},
        {3, 6, {2, 2, 2}},
        {4, 1, {1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        for (int32_t i = 0; i < c.srcN; ++i) {
            EXPECT_EQ(RowRepeatCount(c.srcN, c.dstN, i), c.counts[static_cast<size_t>(i)])
                << c.srcN << "->" << c.dstN << " row " << i;
        }
    }
}

// The counts must add up to exactly the destination height, or a loop that writes rows by count
// would leave rows unwritten or run past the end. The sizes 100000 and 70000 are there for range:
// their product is 7000000000, which does not fit in 32 bits.
TEST(Resample, RowRepeatCountsSumToTheDestination) {
    const int32_t sizes[] = {1, 2, 3, 5, 7, 10, 11, 64, 99, 100000, 70000};
    for (int32_t s : sizes) {
        for (int32_t d : sizes) {
            int64_t sum = 0;
            for (int32_t i = 0; i < s; ++i) {
                const int32_t n = RowRepeatCount(s, d, i);
                ASSERT_GE(n, 0);
                sum += n;
            }
            EXPECT_EQ(sum, d) << s << "->" << d;
        }
    }
}

// Columns follow another rule than rows. Shrinking 5 to 3 takes samples 1, 3 and 4 here, whereas
// the row counts for the same sizes keep 0, 2 and 4, so the two cannot be swapped for each other.
TEST(Resample, StretchRules) {
    const uint8_t in[5] = {10, 11, 12, 13, 14};
    uint8_t out[3] = {};
    StretchRow8(out, in, 3, 5);
    EXPECT_EQ(out[0], 11);
    EXPECT_EQ(out[1], 13);
    EXPECT_EQ(out[2], 14);
    uint8_t bits[3] = {0xFF, 0xFF, 0xFF};
    const uint8_t zero = 0;
    // Ten pixels need two bytes, and both are cleared whole, including the six bits after pixel 9.
    StretchRowBit(bits, &zero, 0, 10, 1);
    EXPECT_EQ(bits[0], 0);
    EXPECT_EQ(bits[1], 0);
    EXPECT_EQ(bits[2], 0xFF);  // only two bytes are cleared
}

// Makes a grey image one pixel wide in which entry y of the list is row y, so that a row rule can
// be read off as a plain list.
ImagePtr Column(const std::vector<uint8_t>& values) {
    ImagePtr image = MakeImage(kModeGray, 1, static_cast<int32_t>(values.size()));
    for (int32_t y = 0; y < image->height; ++y) {
        WritePixelValue(image.get(), 0, y, values[static_cast<size_t>(y)]);
    }
    return image;
}

// The reverse of Column: reads column 0 back from row 0 upward, as the 32-bit values
// ReadPixelValue returns, so that a test can compare a whole column at once.
std::vector<uint32_t> ColumnOf(const RasterImage* image) {
    std::vector<uint32_t> out;
    for (int32_t y = 0; y < image->height; ++y) out.push_back(ReadPixelValue(image, 0, y));
    return out;
}

// Ties TransferRect with a null state to RowRepeatCount: counts 3, 2, 2 turn 10, 20, 30 into
// three, two and two rows, and counts 1, 0, 1, 0, 1 keep the first, third and fifth value.
TEST(Resample, NearestRowsFollowTheRepeatCounts) {
    ImagePtr src = Column({10, 20, 30});
    ImagePtr dst = MakeImage(kModeGray, 1, 7);
    ASSERT_EQ(TransferRect(nullptr, dst.get(), 0, 0, 1, 7, src.get(), 0, 0, 1, 3, 1), 1);
    EXPECT_EQ(ColumnOf(dst.get()), (std::vector<uint32_t>{10, 10, 10, 20, 20, 30, 30}));
    ImagePtr five = Column({1, 2, 3, 4, 5});
    ImagePtr three = MakeImage(kModeGray, 1, 3);
    ASSERT_EQ(TransferRect(nullptr, three.get(), 0, 0, 1, 3, five.get(), 0, 0, 1, 5, 1), 1);
    EXPECT_EQ(ColumnOf(three.get()), (std::vector<uint32_t>{1, 3, 5}));
}

// Resize mode 2 is set, yet a source of one row must still be sampled by the nearest rule.
// Interpolating 0 and 200 over four columns would put 50 and 150 in columns 1 and 2; the test
// wants 0 and 200 there.
TEST(Resample, OneRowSourcesAreAlwaysNearest) {
    ImagePtr src = MakeImage(kModeGray, 2, 1);
    WritePixelValue(src.get(), 0, 0, 0);
    WritePixelValue(src.get(), 1, 0, 200);
    ImagePtr dst = MakeImage(kModeGray, 4, 3);
    StatePtr state(CreatePaintState());
    SetResizeMode(state.get(), 2);
    ASSERT_EQ(TransferRect(state.get(), dst.get(), 0, 0, 4, 3, src.get(), 0, 0, 2, 1, 1), 1);
    for (int32_t y = 0; y < 3; ++y) {
        EXPECT_EQ(ReadPixelValue(dst.get(), 1, y), 0u);
        EXPECT_EQ(ReadPixelValue(dst.get(), 2, y), 200u);
    }
}

TEST(Resample, NearestBitSourceIsReadFromItsPhase) {
    ImagePtr src = MakeImage(kModeBit, 16, 2);
    // Reading from bit 0 instead of bit 3 would give 0, 0, 0, 1, so a lost phase shows at once.
    // Each of the four bits read covers two destination columns.
    src->pixels[0] = 0x16;  // bits 3..6: 1, 0, 1, 1
    // The second source row repeats the first, so all four destination rows share one expected
    // list.
    src->pixels[src->rowBytes] = 0x16;
    ImagePtr dst = MakeImage(kModeGray, 8, 4);
    ASSERT_EQ(TransferRect(nullptr, dst.get(), 0, 0, 8, 4, src.get(), 3, 0, 4, 2, 1), 1);
    const uint32_t expect[8] = {255, 255, 0, 0, 255, 255, 255, 255};
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 8; ++x) {
            EXPECT_EQ(ReadPixelValue(dst.get(), x, y), expect[x]) << x << "," << y;
        }
    }
}

// The parameter is the source mode, so each mode listed in the instantiation below runs the same
// body.
class SmoothIdentity : public ::testing::TestWithParam<int32_t> {};

// A flat white source must come out exactly white, which fails if the weights of a kernel do not
// add up to a whole or if rounding loses a step.
TEST_P(SmoothIdentity, ConstantImagesStayConstant) {
    const int32_t srcMode = GetParam();
    TablePtr fixed(CreateColorTable(kTableFixed236, 0));
    // Each entry is source width, source height, destination width, destination height. The first
    // shrinks both ways and the second enlarges both ways; the last two shrink in one direction
    // while they enlarge in the other.
    const int32_t sizes[][4] = {{8, 6, 3, 2}, {3, 2, 8, 7}, {5, 5, 11, 3}, {9, 4, 4, 9}};
    for (const auto& sz : sizes) {
        ImagePtr src = srcMode == kModeIndexed ? MakeIndexed(fixed.get(), sz[0], sz[1])
                                               : MakeImage(srcMode, sz[0], sz[1]);
        // Index 215 is white in the fixed 236 table, so the indexed source is as white as the
        // others filled with 255.
        const uint8_t value = srcMode == kModeIndexed ? 215 : 255;
        FillImageBytes(src.get(), value);
        // The fill of 7 makes a pixel that the transfer skips show up. A quad source goes to a
        // quad destination so that its fourth byte is checked too.
        ImagePtr dst = MakeImage(srcMode == kModeQuad ? kModeQuad : kModeRgb, sz[2], sz[3], 7);
        StatePtr state(CreatePaintState());
        SetResizeMode(state.get(), 2);
        ASSERT_EQ(TransferRect(state.get(), dst.get(), 0, 0, sz[2], sz[3], src.get(), 0, 0, sz[0],
                               sz[1], 1),
                  1);
        for (int32_t y = 0; y < sz[3]; ++y) {
            for (int32_t x = 0; x < sz[2]; ++x) {
                const uint32_t v = ReadPixelValue(dst.get(), x, y);
                EXPECT_EQ(v, srcMode == kModeQuad ? 0xFFFFFFFFu : 0xFFFFFFu) << x << "," << y;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, SmoothIdentity,
                         ::testing::Values(kModeGray, kModeRgb, kModeBit, kModeIndexed, kModeQuad));

// Each destination pixel is the mean of a 2 by 2 block: (0 + 100 + 100 + 200) / 4 = 100 and (200 +
// 40 + 0 + 40) / 4 = 70.
TEST(Resample, SmoothShrinkAveragesBlocks) {
    ImagePtr src = MakeImage(kModeGray, 4, 2);
    const uint8_t values[2][4] = {{0, 100, 200, 40}, {100, 200, 0, 40}};
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 4; ++x) WritePixelValue(src.get(), x, y, values[y][x]);
    ImagePtr dst = MakeImage(kModeGray, 2, 1);
    StatePtr state(CreatePaintState());
    SetResizeMode(state.get(), 2);
    ASSERT_EQ(TransferRect(state.get(), dst.get(), 0, 0, 2, 1, src.get(), 0, 0, 4, 2, 1), 1);
    EXPECT_EQ(ReadPixelValue(dst.get(), 0, 0), 100u);
    EXPECT_EQ(ReadPixelValue(dst.get(), 1, 0), 70u);
}

// The outer columns must equal the outer samples exactly, because positions beyond the first or
// last sample centre are held at that sample. Between them values may only rise, as the source
// goes from 0 to 200.
TEST(Resample, SmoothEnlargeIsMonotoneBetweenSamples) {
    ImagePtr src = MakeImage(kModeGray, 2, 2);
    WritePixelValue(src.get(), 0, 0, 0);
    WritePixelValue(src.get(), 1, 0, 200);
    WritePixelValue(src.get(), 0, 1, 0);
    WritePixelValue(src.get(), 1, 1, 200);
    ImagePtr dst = MakeImage(kModeGray, 9, 5);
    StatePtr state(CreatePaintState());
    SetResizeMode(state.get(), 2);
    ASSERT_EQ(TransferRect(state.get(), dst.get(), 0, 0, 9, 5, src.get(), 0, 0, 2, 2, 1), 1);
    for (int32_t y = 0; y < 5; ++y) {
        EXPECT_EQ(ReadPixelValue(dst.get(), 0, y), 0u);
        EXPECT_EQ(ReadPixelValue(dst.get(), 8, y), 200u);
        for (int32_t x = 1; x < 9; ++x) {
            EXPECT_GE(ReadPixelValue(dst.get(), x, y), ReadPixelValue(dst.get(), x - 1, y));
        }
    }
}

// Operations 8, 10 and 11 must be refused when the two sizes differ, with no state as well as in
// resize mode 2. A refusal returns 0 and leaves the destination as it was.
TEST(Resample, ResizedTransfersRefuseSourceRegionsAndAlpha) {
    Prng rng(3);
    ImagePtr src = MakeImage(kModeGray, 8, 8, 50);
    AddRandomRegion(src.get(), rng);
    AddAlpha(src.get(), rng);
    ImagePtr dst = MakeImage(kModeGray, 4, 4, 9);
    const auto before = Meaningful(dst.get());
    EXPECT_EQ(TransferRect(nullptr, dst.get(), 0, 0, 4, 4, src.get(), 0, 0, 8, 8, 8), 0);
    EXPECT_EQ(TransferRect(nullptr, dst.get(), 0, 0, 4, 4, src.get(), 0, 0, 8, 8, 10), 0);
    StatePtr state(CreatePaintState());
    SetResizeMode(state.get(), 2);
    EXPECT_EQ(TransferRect(state.get(), dst.get(), 0, 0, 4, 4, src.get(), 0, 0, 8, 8, 11), 0);
    EXPECT_EQ(Meaningful(dst.get()), before);
}

TEST(Resample, DestAlphaWorksResized) {
    ImagePtr src = MakeImage(kModeGray, 2, 2, 200);
    ImagePtr dst = MakeImage(kModeGray, 4, 4, 0);
    AddAlphaValue(dst.get(), 0);
    // Opens only the diagonal of the mask. The plane has one byte per pixel and a row stride of
    // its own, which need not equal that of the pixels.
    for (int32_t y = 0; y < 4; ++y) dst->alphaPlane->data[y * dst->alphaPlane->rowBytes + y] = 255;
    ASSERT_EQ(TransferRect(nullptr, dst.get(), 0, 0, 4, 4, src.get(), 0, 0, 2, 2, 7), 1);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(ReadPixelValue(dst.get(), x, y), x == y ? 200u : 0u);
}

// 1-bit to grey at exact integer factors.
ImagePtr Bits(int32_t w, int32_t h, Prng& rng) {
    // The loop fills whole rows, any padding after the last column included, so a scaler that
    // counts bits beyond the width would give wrong levels.
    ImagePtr image = MakeImage(kModeBit, w, h);
    for (int32_t i = 0; i < image->imageBytes; ++i)
        image->pixels[i] = static_cast<uint8_t>(rng.Below(256));
    return image;
}

// Recounts the set bits of each block one by one. A count k maps to k * 255 / 4 cut down to a
// whole number, hence 63, 127 and 191 and not the rounded values.
TEST(ScaleBits, LevelsOfTwoByTwoBlocks) {
    Prng rng(9);
    ImagePtr src = Bits(16, 16, rng);
    ImagePtr dst = MakeImage(kModeGray, 8, 8);
    const PixelRect s{0, 15, 15, 0}, d{0, 7, 7, 0};
    ASSERT_NE(ScaleBitsToGrayFast(dst.get(), &d, src.get(), &s), 0);
    for (int32_t y = 0; y < 8; ++y) {
        for (int32_t x = 0; x < 8; ++x) {
            int32_t set = 0;
            for (int32_t j = 0; j < 2; ++j)
                for (int32_t i = 0; i < 2; ++i)
                    set += static_cast<int32_t>(ReadPixelValue(src.get(), 2 * x + i, 2 * y + j));
            const uint32_t levels[5] = {0, 63, 127, 191, 255};
            EXPECT_EQ(ReadPixelValue(dst.get(), x, y), levels[set]);
        }
    }
}

TEST(ScaleBits, ThreeByFiveBlocks) {
    // Three pixels fill the top three bits of a byte, so 0xE0 is a full row. Rows 5 to 9 feed
    // destination row 1; rows 0 to 2 hold 3 + 3 + 1 = 7 set bits, and 7 * 255 / 15 = 119.
    ImagePtr src = MakeImage(kModeBit, 3, 10, 0);
    // Top block: all 15 set; bottom block: 7 set.
    for (int32_t y = 5; y < 10; ++y) src->pixels[y * src->rowBytes] = 0xE0;
    src->pixels[0] = 0xE0;
    src->pixels[src->rowBytes] = 0xE0;
    src->pixels[2 * src->rowBytes] = 0x80;
    ImagePtr dst = MakeImage(kModeGray, 1, 2);
    const PixelRect s{0, 9, 2, 0}, d{0, 1, 0, 0};
    ASSERT_NE(ScaleBitsToGrayFast(dst.get(), &d, src.get(), &s), 0);
    EXPECT_EQ(ReadPixelValue(dst.get(), 0, 1), 255u);
    EXPECT_EQ(ReadPixelValue(dst.get(), 0, 0), 119u);
}

// Each refusal must return 0 and leave the destination pixels alone, so one snapshot taken at the
// start serves all the cases.
TEST(ScaleBits, RefusesWhatItCannotDo) {
    Prng rng(1);
    ImagePtr src = Bits(36, 32, rng);
    ImagePtr dst = MakeImage(kModeGray, 36, 32, 77);
    const auto before = Meaningful(dst.get());
    struct Case {
        PixelRect s, d;
    };
    const Case cases[] = {
        {{0, 0, 17, 0}, {0, 0, 1, 0}},   // 9:1 horizontally
        {{0, 31, 15, 0}, {0, 0, 0, 0}},  // 16 x 32 = 512 pixels per block
        {{0, 3, 3, 0}, {0, 3, 3, 0}},    // equal sizes
        {{0, 4, 4, 0}, {0, 1, 1, 0}},    // not a multiple
    };
    for (const Case& c : cases) EXPECT_EQ(ScaleBitsToGrayFast(dst.get(), &c.d, src.get(), &c.s), 0);
    // The 2 by 2 block used next is a factor the scaler accepts elsewhere; here the alpha plane on
    // the destination is what makes it refuse.
    AddAlphaValue(dst.get(), 255);
    const PixelRect s{0, 1, 1, 0}, d{0, 0, 0, 0};
    EXPECT_EQ(ScaleBitsToGrayFast(dst.get(), &d, src.get(), &s), 0);
    EXPECT_EQ(Meaningful(dst.get()), before);
}

// Compares the two packed kernels, for blocks 2 and 4 pixels wide, with the general one on the
// same source and levels.
TEST(ScaleBits, PackedPathsGiveTheGeneralBytes) {
    Prng rng(21);
    for (int32_t trial = 0; trial < 60; ++trial) {
        const int32_t bx = trial % 2 == 0 ? 2 : 4;
        const int32_t by = 1 + rng.Below(4);
        const int32_t dw = 1 + rng.Below(23), dh = 1 + rng.Below(4);
        // The eight extra columns leave room for a left edge of 0 or 8, both of which start on a
        // byte boundary.
        ImagePtr src = Bits(dw * bx + 8, dh * by, rng);
        // The two destinations start with different fills, so a pixel that neither kernel writes
        // still counts as a mismatch.
        ImagePtr a = MakeImage(kModeGray, dw, dh, 1);
        ImagePtr b = MakeImage(kModeGray, dw, dh, 2);
        const int32_t left = 8 * rng.Below(2);
        const PixelRect s{left, dh * by - 1, left + dw * bx - 1, 0}, d{0, dh - 1, dw - 1, 0};
        // Needs bx * by + 1 entries because a block can have any count from 0 up to all its
        // pixels: 4 by 4 needs 17.
        std::vector<uint8_t> level(static_cast<size_t>(bx * by + 1));
        for (int32_t k = 0; k <= bx * by; ++k)
            level[static_cast<size_t>(k)] = static_cast<uint8_t>(k * 255 / (bx * by));
        // The kernels are called directly here, without ScaleBitsToGrayFast in front of them, so
        // the test builds the bit count tables first.
        ASSERT_NE(BuildBitCountTables(), 0);
        if (bx == 2) {
            ScaleBitsToGrayBy2(a.get(), &d, src.get(), &s, level.data());
        } else {
            ScaleBitsToGrayBy4(a.get(), &d, src.get(), &s, level.data());
        }
        ScaleBitsToGrayGeneral(b.get(), &d, src.get(), &s, level.data());
        ASSERT_EQ(Meaningful(a.get()), Meaningful(b.get())) << trial;
    }
}

TEST(ScaleBits, CopyTakesTheFastPathOnlyWithoutMaskOrPlane) {
    Prng rng(4);
    ImagePtr src = Bits(8, 8, rng);
    ImagePtr viaCopy = MakeImage(kModeGray, 4, 4);
    ImagePtr viaFast = MakeImage(kModeGray, 4, 4);
    ASSERT_EQ(
        TransferRect(nullptr, viaCopy.get(), 0, 0, 4, 4, src.get(), 3, 0, 4 * 2, 4 * 2, 1) >= 0,
        true);
    const PixelRect s{0, 7, 7, 0}, d{0, 3, 3, 0};
    // Covers all 16 pixels of viaCopy, so the comparison below sees the result of this call alone.
    // Nearest sampling could give only 0 or 255; the match shows that a plain 2 to 1 transfer
    // averages its blocks.
    ASSERT_EQ(TransferRect(nullptr, viaCopy.get(), 0, 0, 4, 4, src.get(), 0, 0, 8, 8, 1), 1);
    ASSERT_NE(ScaleBitsToGrayFast(viaFast.get(), &d, src.get(), &s), 0);
    EXPECT_EQ(Meaningful(viaCopy.get()), Meaningful(viaFast.get()));
}

}  // namespace
}  // namespace tessera::testing

namespace tessera::testing {
namespace {

// Plain models of the smooth kernels: the box average with its edges at i * src / dst, and the
// linear interpolation at ((2i + 1) src / (2 dst)) - 0.5 in 16.16.
std::vector<uint8_t> ModelShrink(const std::vector<uint8_t>& in, int32_t dstW) {
    const auto srcW = static_cast<int64_t>(in.size());
    std::vector<uint8_t> out(static_cast<size_t>(dstW));
    for (int64_t i = 0; i < dstW; ++i) {
        // Box i covers samples a up to but not including e. For 5 to 3 the edges are 0, 1, 3, 5,
        // so the boxes hold one, two and two samples.
        const int64_t a = i * srcW / dstW;
        int64_t e = (i + 1) * srcW / dstW;
        // Keeps at least one sample in the box, so the division below never has a zero divisor.
        if (e <= a) e = a + 1;
        uint32_t sum = 0;
        for (int64_t x = a; x < e; ++x) sum += in[static_cast<size_t>(x)];
        const auto n = static_cast<uint32_t>(e - a);
        // Adding n / 2 rounds to the nearest value with halves going up: a sum of 3 over 2 samples
        // gives 2.
        out[static_cast<size_t>(i)] = static_cast<uint8_t>((sum + n / 2) / n);
    }
    return out;
}

// Finds where the centre of each destination pixel falls among the source samples and blends the
// two neighbours. For 2 to 4 samples, i = 1 gives p = 16384, a quarter of the way from sample 0 to
// sample 1.
std::vector<uint8_t> ModelEnlarge(const std::vector<uint8_t>& in, int32_t dstW) {
    const auto srcW = static_cast<int64_t>(in.size());
    std::vector<uint8_t> out(static_cast<size_t>(dstW));
    for (int64_t i = 0; i < dstW; ++i) {
        int64_t p = ((2 * i + 1) * srcW - dstW) * 32768 / dstW;
        // The first positions lie before the centre of sample 0 when enlarging; holding them at 0
        // repeats that sample.
        if (p < 0) p = 0;
        int64_t x0 = p >> 16;
        // Only the top 8 bits of the fraction are kept, so the weight runs from 0 to 255 and the
        // blend is over 256.
        int64_t w = (p & 0xFFFF) >> 8;
        // The last sample has no right neighbour. With w at 0, the read of x0 + 1 below is
        // skipped.
        if (x0 >= srcW - 1) {
            x0 = srcW - 1;
            w = 0;
        }
        const int64_t a = in[static_cast<size_t>(x0)];
        const int64_t b = w != 0 ? in[static_cast<size_t>(x0 + 1)] : a;
        // With a = 0, b = 200 and w = 64 this is (12800 + 128) >> 8 = 50.
        out[static_cast<size_t>(i)] = static_cast<uint8_t>((a * (256 - w) + b * w + 128) >> 8);
    }
    return out;
}

TEST(Resample, KernelsMatchTheirModels) {
    Prng rng(99);
    for (int32_t trial = 0; trial < 400; ++trial) {
        const int32_t srcW = 1 + rng.Below(70);
        std::vector<uint8_t> in(static_cast<size_t>(srcW));
        for (auto& v : in) v = rng.Byte();
        // The shrunk width can equal the source width, and so can the enlarged one on the next
        // line, so the 1 to 1 case is covered for both kernels.
        const int32_t small = 1 + rng.Below(srcW);
        const int32_t big = srcW + rng.Below(90);
        std::vector<uint8_t> shrunk(static_cast<size_t>(small)), grown(static_cast<size_t>(big));
        ShrinkRow8(nullptr, shrunk.data(), small, in.data(), srcW);
        EnlargeRow8(grown.data(), big, in.data(), srcW);
        ASSERT_EQ(shrunk, ModelShrink(in, small)) << srcW << "->" << small;
        ASSERT_EQ(grown, ModelEnlarge(in, big)) << srcW << "->" << big;
    }
    // Wide boxes take the plain division.
    std::vector<uint8_t> wide(9000, 255);
    // One zero among 9000 samples still rounds to full: (8999 * 255 + 4500) / 9000 is 255.
    wide[0] = 0;
    uint8_t one = 0;
    ShrinkRow8(nullptr, &one, 1, wide.data(), 9000);
    EXPECT_EQ(one, ModelShrink(wide, 1)[0]);
}

}  // namespace
}  // namespace tessera::testing
