// The cell effects through the effect instance: creation by type and mode, the results the
// routines fix exactly, bands against one call, and progress.
#include <gtest/gtest.h>

#include <vector>

#include "effects/effect_instance.h"
#include "effects/effects_api.h"
#include "imaging/raster_image.h"
#include "instance_support.h"
#include "platform/memory.h"
#include "platform/random.h"

namespace tessera {
namespace {

using testing::GuardedImage;
using testing::ProgressLog;

// Four different bytes, so a test can tell which one reached a pixel. The instance gets them as
// foreground and as background. With three channels the first and third arrive swapped, which is
// why later tests expect 33 in channel 0 and 11 in channel 2, while a one-channel image shows 11.
const uint8_t kFg[4] = {11, 22, 33, 44};

// Ties an instance to a scope, so a failing ASSERT still frees it. Pass it by reference: a copy
// would hold the same pointer and both destructors would destroy it. The pointer may be null, as
// in the tests of refused creation, and is then handed to the destroy call as it is.
struct Cell {
    EffectInstance* e;
    // The image supplies only its channel count and size; its pixels are given at run time. The
    // first parameter is fixed at 1 and the direction at 0, so a test varies p2 to p5, the option
    // and the data pointer.
    Cell(int32_t type, const GuardedImage& img, int32_t p2, int32_t p3, int32_t p4, int32_t p5,
         double option = 0.0, void* data = nullptr) {
        e = CreateEffectInstance(type, kFg, kFg, img.channels, img.width, img.height, 1, p2, p3, p4,
                                 p5, option, 0, data);
    }
    ~Cell() { DestroyEffectInstance(e); }
};

// Splits the target into bands but leaves the source pointer at row 0 of the whole image for each
// of them. The band is named by its top row y, and only the output pointer moves. That is the
// contract of these effects: they may sample far from the row they write. A bandRows equal to the
// image height makes a single call.
GuardedImage RunBands(const GuardedImage& img, EffectInstance* e, int32_t bandRows) {
    GuardedImage out(img.width, img.height, img.channels, 4);
    // A known filler, so a row that a band leaves unwritten shows up in the comparison instead of
    // passing by chance.
    out.Fill(0x5C);
    for (int32_t y = 0; y < img.height; y += bandRows) {
        // The last band may be short: 23 rows in bands of 5 run as 5, 5, 5, 5 and 3.
        const int32_t rows = std::min(bandRows, img.height - y);
        EXPECT_EQ(RunEffectInstance(img.Row(0), out.Row(y), img.stride, out.stride, 0, y, img.width,
                                    rows, 0, e, nullptr, nullptr),
                  0);
    }
    EXPECT_TRUE(out.GuardsIntact());
    return out;
}

GuardedImage Picture(int32_t w, int32_t h, int32_t c, uint32_t seed) {
    GuardedImage img(w, h, c);
    img.FillPicture(seed);
    return img;
}

TEST(CellEffects, CreationByTypeAndMode) {
    const GuardedImage img = Picture(8, 8, 3, 1);
    // The contents do not matter here. Type 117 needs a curve pointer that is not null, and the
    // last creation in this test leaves it out to be refused.
    const uint8_t curve[1024] = {};
    for (int32_t type : {101, 102, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 115, 116}) {
        Cell c(type, img, 0, 50, 4, 4);
        EXPECT_NE(c.e, nullptr) << type;
    }
    Cell mosaic(100, img, 0, 50, 4, 4);
    EXPECT_NE(mosaic.e, nullptr);
    for (int32_t mode : {0, 1, 2}) {
        Cell sphere(103, img, mode, 50, 4, 4);
        EXPECT_NE(sphere.e, nullptr);
    }
    Cell polar(100, img, 1, 50, 4, 4);
    EXPECT_NE(polar.e, nullptr);
    Cell curveCell(117, img, 0, 50, 4, 4, 0.0, const_cast<uint8_t*>(curve));
    EXPECT_NE(curveCell.e, nullptr);
    // Read after the good instances exist and before the bad ones are tried, so the equality below
    // means that the three refusals kept no block.
    const int64_t live = memtest::LiveBlocks();
    // One step past the accepted modes: type 100 was created above with modes 0 and 1, type 103
    // with 0 to 2.
    Cell badMosaic(100, img, 2, 50, 4, 4);
    Cell badSpherize(103, img, 3, 50, 4, 4);
    Cell noCurve(117, img, 0, 50, 4, 4);
    EXPECT_EQ(badMosaic.e, nullptr);
    EXPECT_EQ(badSpherize.e, nullptr);
    EXPECT_EQ(noCurve.e, nullptr);
    EXPECT_EQ(memtest::LiveBlocks(), live);
    // The centre is half the width the instance was created with, 8 / 2 = 4.
    EXPECT_EQ(mosaic.e->centreX, 4);
}

// Each setting turns its effect into a copy in a different way: a mix or amount of zero, cells of
// one pixel, or a shift that ends where it began. The result has to match exactly, so even a
// rounding error of one level fails.
TEST(CellEffects, IdentitiesOfTheRoutines) {
    for (int32_t channels : {1, 3, 4}) {
        const GuardedImage img = Picture(13, 9, channels, 5);
        Cell mosaicMix0(100, img, 0, 0, 4, 3);
        Cell jitter1(101, img, 0, 0, 1, 1);
        Cell reduced1(108, img, 0, 0, 1, 1);
        Cell soften0(110, img, 0, 0, 0, 0);
        // With option 1.0 the 100s cannot be pixel counts: 100 pixels would shift a row of 13 by 9
        // columns. The identity holds only if they stand for the full width and height, which wrap
        // back onto themselves.
        Cell wrapWhole(115, img, 0, 0, 100, 100, 1.0);
        Cell offsetZero(115, img, 1, 0, 0, 0, 0.0);
        Cell tiles0(112, img, 3, 0, 4, 4);
        // 128 is the level of no displacement. The amount of 80 is there to show that a curve
        // lying on that level moves nothing, along rows or along columns.
        std::vector<uint8_t> flat(1024, 128);
        Cell curveFlat(117, img, 0, 0, 80, 0, 0.0, flat.data());
        Cell curveFlatColumns(117, img, 0, 0, 80, 0, 1.0, flat.data());
        for (EffectInstance* e : {mosaicMix0.e, jitter1.e, reduced1.e, soften0.e, wrapWhole.e,
                                  offsetZero.e, tiles0.e, curveFlat.e, curveFlatColumns.e}) {
            ASSERT_NE(e, nullptr);
            EXPECT_TRUE(RunBands(img, e, 4).SamePixels(img)) << e->effectType << " " << channels;
        }
    }
}

// An effect must work from image coordinates and not from the start of the band, or its pattern
// would restart in every call. Types 109 and 112, which other tests seed before running, are not
// in this list, because the two runs are compared without a new seed between them.
TEST(CellEffects, BandsGiveTheSameResultAsOneCall) {
    const GuardedImage img = Picture(17, 23, 3, 9);
    std::vector<uint8_t> curve(1024);
    // A falling ramp in the first 256 bytes; the remaining 768 stay zero. It differs from the
    // neutral 128 almost everywhere, so the type 117 cells really displace pixels.
    for (size_t i = 0; i < 256; ++i) curve[i] = static_cast<uint8_t>(255 - i);
    Cell cells[] = {Cell(100, img, 0, 70, 4, 3),
                    Cell(102, img, 0, 0, 30, 40),
                    Cell(106, img, 0, 0, 5, 4),
                    Cell(107, img, 0, 0, 60, 10),
                    Cell(108, img, 0, 0, 3, 2),
                    Cell(110, img, 0, 0, 30, 80),
                    Cell(115, img, 0, 0, 7, -30),
                    Cell(115, img, 2, 0, 7, -3),
                    Cell(116, img, 1, 0, 0, 0),
                    Cell(116, img, 2, 0, 0, 0),
                    Cell(117, img, 0, 0, 40, 0, 0.0, curve.data()),
                    Cell(117, img, 1, 0, 40, 0, 1.0, curve.data())};
    for (const Cell& c : cells) {
        ASSERT_NE(c.e, nullptr);
        // The height is 23, so the second run is one call, while the first cuts the image inside
        // cells and ellipses.
        EXPECT_TRUE(RunBands(img, c.e, 5).SamePixels(RunBands(img, c.e, 23))) << c.e->effectType;
    }
}

TEST(CellEffects, VignetteWithoutSizeAndSoftness) {
    GuardedImage img(21, 15, 3);
    img.Fill(100);
    // Size and softness of zero leave a hard ellipse that just fits the image. For 21 by 15 the
    // centre is (10, 7) and the half sizes are 10 and 7.
    Cell black(102, img, 0, 0, 0, 0);
    const GuardedImage out = RunBands(img, black.e, 15);
    EXPECT_EQ(out.At(10, 7, 0), 100);  // the centre
    // (4 / 10)² + (2 / 7)² is about 0.24, well below the 1 that marks the edge.
    EXPECT_EQ(out.At(14, 9, 1), 100);  // inside the ellipse of half sizes 10 and 7
    EXPECT_EQ(out.At(0, 0, 2), 0);     // corners: the fill
    EXPECT_EQ(out.At(20, 14, 0), 0);
    // Here the sum is exactly (10 / 10)² = 1, so this pins the edge itself to the fill and not to
    // the image.
    EXPECT_EQ(out.At(20, 7, 0), 0);  // on the ellipse
    Cell white(102, img, 1, 0, 0, 0);
    EXPECT_EQ(RunBands(img, white.e, 15).At(0, 0, 0), 255);
    Cell host(102, img, 2, 0, 0, 0);
    EXPECT_EQ(RunBands(img, host.e, 15).At(0, 0, 0), 33);  // blue first
    // Softness makes a graded border between the image and the fill.
    Cell soft(102, img, 0, 0, 0, 30);
    const GuardedImage graded = RunBands(img, soft.e, 15);
    EXPECT_EQ(graded.At(10, 7, 0), 100);
    // At (7 / 10)² = 0.49 this pixel is inside the hard ellipse and would keep its 100 there, so a
    // lower value can only come from the softness.
    EXPECT_LT(graded.At(17, 7, 0), 100);
}

TEST(CellEffects, MosaicCellsTakeOneSample) {
    GuardedImage img(12, 12, 1);
    img.FillRandom(3);
    // Mix 100 shows the sample alone. Cells are counted from the centre, 6, in steps of 3 with the
    // quotient cut towards zero: offsets 3 to 5 give 1 and sample column 6 + 3 = 9, while offsets
    // -2 to 2 all give 0 and sample column 6. That is why the middle cell is five wide.
    Cell mosaic(100, img, 0, 100, 3, 3);
    const GuardedImage out = RunBands(img, mosaic.e, 12);
    // Cell of columns 9..11 and rows 9..11 (centre 6): sampled at (9, 9).
    for (int32_t y = 9; y < 12; ++y)
        for (int32_t x = 9; x < 12; ++x) EXPECT_EQ(out.At(x, y, 0), img.At(9, 9, 0));
    // The cells touching the centre lines are 2 d - 1 wide: columns 4..8 sample column 6.
    for (int32_t x = 4; x <= 8; ++x) EXPECT_EQ(out.At(x, 6, 0), img.At(6, 6, 0));
}

TEST(CellEffects, DeinterlaceModes) {
    GuardedImage img(3, 4, 1);
    // Rows hold 10, 20, 30 and 40, so a result value names the row or the pair of rows it came
    // from.
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 3; ++x) img.At(x, y, 0) = static_cast<uint8_t>(10 * (y + 1));
    // Mode 0 replaces the even rows and leaves the odd ones, turning 10, 20, 30, 40 into 20, 20,
    // 20, 40. Row 0 has nothing above it and needs the other neighbour.
    Cell copyEven(116, img, 0, 0, 0, 0);
    const GuardedImage a = RunBands(img, copyEven.e, 4);
    EXPECT_EQ(a.At(0, 0, 0), 20);  // row 0 takes the row below
    EXPECT_EQ(a.At(0, 1, 0), 20);
    EXPECT_EQ(a.At(0, 2, 0), 20);  // the row above
    Cell averageOdd(116, img, 3, 0, 0, 0);
    const GuardedImage b = RunBands(img, averageOdd.e, 4);
    EXPECT_EQ(b.At(1, 1, 0), 20);  // (10 + 30) / 2
    EXPECT_EQ(b.At(1, 3, 0), 30);  // last row: the row above stands for the one below
    // An even row, which this mode must not touch.
    EXPECT_EQ(b.At(1, 2, 0), 30);
    GuardedImage one(5, 1, 3);
    one.FillRandom(2);
    // A single row has no neighbour on either side, so every mode has to fall back to the row
    // itself without reading outside the image.
    for (int32_t mode = 0; mode < 4; ++mode) {
        Cell c(116, one, mode, 0, 0, 0);
        EXPECT_TRUE(RunBands(one, c.e, 1).SamePixels(one)) << mode;
    }
}

TEST(CellEffects, OffsetEdgesAndLargeOffsets) {
    GuardedImage img(5, 4, 1);
    img.FillRandom(8);
    // The offsets are 37 and -13, several image sizes away. 37 mod 5 is 2. In C++ -13 % 4 is -1,
    // so the effect must bring it up to 3 before using it as a row, hence the y + 3 in the
    // expectation.
    Cell wrap(115, img, 0, 0, 2 + 5 * 7, -1 - 4 * 3);
    const GuardedImage w = RunBands(img, wrap.e, 4);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 5; ++x)
            EXPECT_EQ(w.At(x, y, 0), img.At((x + 2) % 5, (y + 3) % 4, 0));
    // Mode 1 holds the source column at the edge: column 0 asks for column 100 and gets the last
    // one, 4.
    Cell limit(115, img, 1, 0, 100, 0);
    const GuardedImage l = RunBands(img, limit.e, 4);
    for (int32_t y = 0; y < 4; ++y) EXPECT_EQ(l.At(0, y, 0), img.At(4, y, 0));
    // Mode 2 paints what comes from outside. With an offset of 1, column 4 asks for column 5,
    // which does not exist, and takes the first foreground byte, 11.
    Cell fill(115, img, 2, 0, 1, 0);
    EXPECT_EQ(RunBands(img, fill.e, 4).At(4, 2, 0), 11);
}

TEST(CellEffects, HorizontalStreaksSmearBrightPixels) {
    GuardedImage img(4, 1, 1);
    img.Fill(0);
    img.At(0, 0, 0) = 200;
    Cell streak(107, img, 0, 0, 100, 0);  // s = 100: keep 100 %, t = 25
    const GuardedImage out = RunBands(img, streak.e, 1);
    EXPECT_EQ(out.At(1, 0, 0), 200);
    EXPECT_EQ(out.At(3, 0, 0), 200);
    // Each pixel is averaged with the finished result on its left: (200 + 0) / 2 = 100, then 50,
    // then 25. Reading the source on the left instead would give 0 from column 2 on, so the order
    // from left to right matters.
    Cell half(107, img, 0, 0, 0, 0);  // s = 0: half and half
    const GuardedImage h = RunBands(img, half.e, 1);
    EXPECT_EQ(h.At(1, 0, 0), 100);
    EXPECT_EQ(h.At(2, 0, 0), 50);
    EXPECT_EQ(h.At(3, 0, 0), 25);
}

TEST(CellEffects, VerticalStreaksStayBetweenSourceAndRowBelow) {
    GuardedImage img(30, 20, 3);
    img.FillRandom(12);
    Cell streak(109, img, 0, 0, 40, -50);
    // Seeded right before the run, so the random streaks are the same each time the test runs.
    SeedRandom(4);
    const GuardedImage out = RunBands(img, streak.e, 20);
    // The last row has no row below to draw from and must come out as it was. The rows above only
    // have to show some change, since their values depend on the random draws.
    for (int32_t x = 0; x < 30; ++x) EXPECT_EQ(out.At(x, 19, 1), img.At(x, 19, 1));
    int changed = 0;
    for (int32_t y = 0; y < 19; ++y)
        for (int32_t x = 0; x < 30; ++x) changed += out.At(x, y, 0) != img.At(x, y, 0);
    EXPECT_GT(changed, 0);
}

TEST(CellEffects, SoftenTintToTheForeground) {
    GuardedImage img(6, 5, 3);
    img.FillRandom(1);
    // At full tint the colour replaces the softened picture completely, so random source pixels
    // and the second setting of 30 leave no trace in the result.
    Cell full(110, img, 0, 0, 100, 30);
    const GuardedImage out = RunBands(img, full.e, 5);
    for (int32_t y = 0; y < 5; ++y) {
        EXPECT_EQ(out.At(2, y, 0), 33);
        EXPECT_EQ(out.At(2, y, 2), 11);
    }
}

TEST(CellEffects, RandomTilesBackgroundAndMemory) {
    GuardedImage img(9, 7, 4);
    img.FillRandom(6);
    Cell black(112, img, 0, 0, 3, 3);
    EXPECT_TRUE(RunBands(img, black.e, 7).SamePixels(img));  // amount 0: the source over it
    Cell moved(112, img, 4, 100, 3, 3);
    SeedRandom(2);
    const GuardedImage out = RunBands(img, moved.e, 7);
    EXPECT_TRUE(out.GuardsIntact());
    const int64_t live = memtest::LiveBlocks();
    GuardedImage dst(9, 7, 4);
    // Makes the first allocation from here on fail; 0 switches this off again. The target image is
    // built before this point so that the failure hits the run itself. It is also built after the
    // live count was read, which works because image memory is not part of that count.
    memtest::FailAllocationAfter(1);
    EXPECT_EQ(RunEffectInstance(img.Row(0), dst.Row(0), img.stride, dst.stride, 0, 0, 9, 7, 0,
                                moved.e, nullptr, nullptr),
              -1);
    memtest::FailAllocationAfter(0);
    EXPECT_EQ(memtest::LiveBlocks(), live);
}

// Warps: type, mode and amount in p4 (wave: wavelength p4, amplitude p5).
struct Warp {
    int32_t type, p2, p3, p4, p5;
};

TEST(WarpEffects, AmountZeroReturnsTheImage) {
    for (int32_t channels : {1, 3, 4}) {
        const GuardedImage img = Picture(19, 14, channels, 3);
        // Where the zero stands depends on the type: p4 for 103 to 105, the amplitude p5 for 111,
        // the mix p3 for 100. The other numbers are left at working values, so the identity comes
        // from the zero alone.
        const Warp warps[] = {{103, 0, 0, 0, 0},  {103, 1, 0, 0, 0}, {103, 2, 0, 0, 0},
                              {104, 0, 0, 0, 0},  {105, 0, 0, 0, 0}, {111, 1, 0, 30, 0},
                              {111, 0, 0, 30, 0}, {100, 1, 0, 30, 4}};
        for (const Warp& w : warps) {
            Cell c(w.type, img, w.p2, w.p3, w.p4, w.p5);
            ASSERT_NE(c.e, nullptr);
            EXPECT_TRUE(RunBands(img, c.e, 5).SamePixels(img)) << w.type << " " << w.p2;
        }
    }
}

TEST(WarpEffects, CentreAndOutsideTheEllipseAreCopied) {
    const GuardedImage img = Picture(21, 17, 3, 8);
    for (const Warp w : {Warp{103, 0, 0, 100, 0}, Warp{103, 0, 0, -100, 0}, Warp{104, 0, 0, 90, 0},
                         Warp{105, 0, 0, 80, 0}, Warp{105, 0, 0, -80, 0}}) {
        // The corners lie at about 1 + 1 = 2 in the ellipse's squared measure, clearly outside, so
        // they are copied at any strength and sign.
        Cell c(w.type, img, w.p2, w.p3, w.p4, w.p5);
        const GuardedImage out = RunBands(img, c.e, 17);
        for (int32_t ch = 0; ch < 3; ++ch) {
            EXPECT_EQ(out.At(0, 0, ch), img.At(0, 0, ch));
            EXPECT_EQ(out.At(20, 16, ch), img.At(20, 16, ch));
            EXPECT_EQ(out.At(0, 16, ch), img.At(0, 16, ch));
        }
        if (w.type == 103) {
            EXPECT_EQ(out.At(10, 8, 1), img.At(10, 8, 1));
        }
        // Without this check an effect that merely copied its input would pass. The search stops
        // at the end of the first row with a difference.
        bool moved = false;
        for (int32_t y = 0; y < 17 && !moved; ++y)
            for (int32_t x = 0; x < 21; ++x) moved |= out.At(x, y, 0) != img.At(x, y, 0);
        EXPECT_TRUE(moved) << w.type << " " << w.p4;
    }
}

TEST(WarpEffects, BandsAndPolarCells) {
    const GuardedImage img = Picture(23, 19, 3, 4);
    const Warp warps[] = {{103, 0, 0, 60, 0},  {103, 1, 0, -60, 0},  {103, 2, 0, 60, 0},
                          {104, 0, 0, 200, 0}, {105, 0, 0, 50, 0},   {111, 0, 0, 8, 3},
                          {111, 2, 30, 8, 3},  {113, 0, 50, 6, 100}, {100, 1, 100, 30, 4}};
    for (const Warp& w : warps) {
        Cell c(w.type, img, w.p2, w.p3, w.p4, w.p5);
        ASSERT_NE(c.e, nullptr);
        EXPECT_TRUE(RunBands(img, c.e, 4).SamePixels(RunBands(img, c.e, 19))) << w.type;
    }
    Cell second(111, img, 0, 0, 8, 5, 1.0);
    EXPECT_FALSE(RunBands(img, second.e, 19).SamePixels(img));
    // Polar mosaic at mix 100: the centre pixel takes the centre's sample.
    Cell polar(100, img, 1, 100, 30, 4);
    const GuardedImage out = RunBands(img, polar.e, 19);
    // The centre is (23 / 2, 19 / 2) = (11, 9) in whole numbers.
    EXPECT_EQ(out.At(11, 9, 0), img.At(11, 9, 0));
    EXPECT_EQ(out.At(12, 9, 2), img.At(11, 9, 2));  // radius 1 falls in ring 0
}

TEST(WarpEffects, RippleTableMemory) {
    const GuardedImage img = Picture(1, 1, 3, 1);
    Cell one(113, img, 0, 50, 5, 100);
    EXPECT_TRUE(RunBands(img, one.e, 1).SamePixels(img));
    const GuardedImage big = Picture(9, 9, 1, 2);
    // Created before the failure is armed, so the block that fails is one the run itself requests,
    // not part of the instance.
    Cell c(113, big, 0, 50, 5, 100);
    GuardedImage dst(9, 9, 1);
    const int64_t live = memtest::LiveBlocks();
    memtest::FailAllocationAfter(1);
    EXPECT_EQ(RunEffectInstance(big.Row(0), dst.Row(0), big.stride, dst.stride, 0, 0, 9, 9, 0, c.e,
                                nullptr, nullptr),
              -1);
    memtest::FailAllocationAfter(0);
    EXPECT_EQ(memtest::LiveBlocks(), live);
}

TEST(CellEffects, ProgressByImageRowAndBandsOutsideTheArea) {
    GuardedImage img(4, 8, 1);
    img.FillRandom(1);
    Cell c(108, img, 0, 0, 2, 2);
    GuardedImage out(4, 8, 1);
    ProgressLog::Reset();
    // A band of three rows from row 3. Progress must name rows of the whole image out of its
    // height 8, not rows of the band, so the single report is (5, 8).
    ASSERT_EQ(RunEffectInstance(img.Row(0), out.Row(3), img.stride, out.stride, 0, 3, 4, 3, 0, c.e,
                                ProgressLog::Progress, ProgressLog::Abort),
              0);
    const std::vector<std::pair<int32_t, int32_t>> expected = {{5, 8}};
    EXPECT_EQ(ProgressLog::calls, expected);
    ProgressLog::Reset(1);
    EXPECT_EQ(RunEffectInstance(img.Row(0), out.Row(0), img.stride, out.stride, 0, 0, 4, 8, 0, c.e,
                                ProgressLog::Progress, ProgressLog::Abort),
              kKernelAborted);
    // The band must lie inside the image the instance was made for: 6 + 3 = 9 rows exceed 8 here,
    // and 1 + 4 = 5 columns exceed 4 in the next call.
    EXPECT_EQ(RunEffectInstance(img.Row(0), out.Row(0), img.stride, out.stride, 0, 6, 4, 3, 0, c.e,
                                nullptr, nullptr),
              -1);
    EXPECT_EQ(RunEffectInstance(img.Row(0), out.Row(0), img.stride, out.stride, 1, 0, 4, 3, 0, c.e,
                                nullptr, nullptr),
              -1);
}

}  // namespace
}  // namespace tessera

namespace tessera {
namespace {

TEST(CellEffects, FrequencyBandWithUnitGainsKeepsTheImageAndLeavesItsSpectrum) {
    const int32_t w = 12, h = 9;
    std::vector<uint8_t> src(static_cast<size_t>(w * h * 3)), dst(src.size(), 0);
    for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint8_t>((i * 37) % 251);
    const uint8_t colour[4] = {0, 0, 0, 0};
    EffectInstance* e =
        CreateEffectInstance(114, colour, colour, 3, w, h, 0, 0, 0, 25, 50, 0.0, 0, nullptr);
    ASSERT_NE(e, nullptr);
    // Gains are set between creation and run. 100 in all three bands means unchanged, so the way
    // to the spectrum and back has to return each byte exactly.
    SetEffectBandGains(e, 100, 100, 100);
    ASSERT_EQ(
        RunEffectInstance(src.data(), dst.data(), w * 3, w * 3, 0, 0, w, h, 0, e, nullptr, nullptr),
        0);
    EXPECT_EQ(dst, src);
    RasterImage* spectrum = TakeEffectResultImage(e);
    ASSERT_NE(spectrum, nullptr);
    // For both 12 and 9 the next power of two is 16, so the spectrum is larger than the picture.
    EXPECT_EQ(spectrum->width, 16);
    EXPECT_EQ(spectrum->height, 16);
    // Taking the image hands over ownership: the instance forgets it, a second request gives null,
    // and the caller has to destroy it separately from the instance.
    EXPECT_EQ(TakeEffectResultImage(e), nullptr) << "the caller took it";
    DestroyRasterImage(spectrum);
    DestroyEffectInstance(e);
}

}  // namespace
}  // namespace tessera
