// The neighbourhood filter: exact values of its kinds on fixed windows, the noise and
// diffusion kinds, and its failures.
#include "effects/neighbourhood_filter.h"

#include <gtest/gtest.h>

#include <vector>

#include "effects/effects_api.h"
#include "instance_support.h"
#include "platform/memory.h"
#include "platform/random.h"

namespace tessera {
namespace {

using testing::GuardedImage;
using testing::Padded;

// One output pixel of a one-channel 3 x 3 window.
int32_t One(int32_t kind, std::vector<uint8_t> window, int32_t a, int32_t option = 0,
            int32_t channels = 1) {
    // The nine values are copied into all channels alike, so looking at channel 0 of the output is
    // enough.
    std::vector<uint8_t> src(static_cast<size_t>(9 * channels));
    for (int i = 0; i < 9; ++i)
        for (int c = 0; c < channels; ++c)
            src[static_cast<size_t>(i * channels + c)] = window[static_cast<size_t>(i)];
    std::vector<uint8_t> dst(static_cast<size_t>(channels), 0x5A);
    // The source pointer is the top-left corner of the window, not the centre: one output pixel
    // reads three rows of three pixels. The settings are kind, noise distribution, amount, density
    // and option, in this order.
    EXPECT_EQ(NeighbourhoodFilter({src.data(), 3 * channels, dst.data(), channels, 1, 1, channels},
                                  {kind, 0, a, 0, option}),
              0);
    return dst[0];
}

TEST(NeighbourhoodFilter, ExactValuesOfTheKinds) {
    const std::vector<uint8_t> w = {10, 20, 30, 40, 50, 60, 70, 80, 90};
    // S9 = 450, v = 50, S8 = 400, N4 = 200.
    EXPECT_EQ(One(2, w, 100), 50);                              // mean 50
    EXPECT_EQ(One(2, {0, 0, 0, 0, 90, 0, 0, 0, 0}, 100), 170);  // 90 + (90 - 10)
    // Eight times the centre minus its neighbours is 720, and the amount 10 enters halved as 5
    // percent: 90 + 36 = 126.
    EXPECT_EQ(One(3, {0, 0, 0, 0, 90, 0, 0, 0, 0}, 10), 90 + 720 * 5 / 100);
    EXPECT_EQ(One(4, w, 100), 10);
    // Half way from the centre 50 to the minimum 10.
    EXPECT_EQ(One(4, w, 50), 30);
    EXPECT_EQ(One(6, w, 100), 90);
    // The values are 1 to 9 in mixed order, so the median is 5 while the centre is 7.
    EXPECT_EQ(One(7, {9, 1, 8, 2, 7, 3, 6, 4, 5}, 100), 5);
    // Four times the centre minus the four direct neighbours: 200 - 40 = 160 is added to 50.
    EXPECT_EQ(One(5, {0, 10, 0, 10, 50, 10, 0, 10, 0}, 100), 50 + 160);
    // Only the corners are set, and they weigh 1 of 16 each: 4 * 16 / 16 = 4.
    EXPECT_EQ(One(8, {16, 0, 16, 0, 0, 0, 16, 0, 16}, 100), 4);
    // The centre counts twice and its eight neighbours once, ten parts in all: 200 / 10 = 20.
    EXPECT_EQ(One(9, {10, 10, 10, 10, 60, 10, 10, 10, 10}, 100), (80 + 120) / 10);
    // The amount acts as a limit here, not as a percentage. The centre differs from the mean 10 by
    // 80, more than 5, and becomes the mean; with a limit of 255 it stays 90.
    EXPECT_EQ(One(13, {0, 0, 0, 0, 90, 0, 0, 0, 0}, 5), 10);
    EXPECT_EQ(One(13, {0, 0, 0, 0, 90, 0, 0, 0, 0}, 255), 90);
    EXPECT_EQ(One(16, {10, 10, 10, 10, 10, 10, 10, 10, 10}, 10), 2);  // T = 90 on grey: 10 - 8
}

TEST(NeighbourhoodFilter, DirectionalMeans) {
    // Kind 1: D1 = (0 + 60 + 0) / 3 = 20, D2 = (60 + 60 + 60) / 3 = 60, D3 = 20.
    // Farthest: D1 (earlier on ties); out = 60 + 40 * 50 / 100.
    EXPECT_EQ(One(1, {0, 60, 0, 0, 60, 0, 0, 60, 0}, 50), 80);
    // The amount is the low byte taken unsigned: 256 + 50 acts as 50.
    EXPECT_EQ(One(1, {0, 60, 0, 0, 60, 0, 0, 60, 0}, 306), 80);
    // Kind 12: nearest D2 = 60: unchanged.
    EXPECT_EQ(One(12, {0, 60, 0, 0, 60, 0, 0, 60, 0}, 100), 60);
    // Flat: unchanged.
    EXPECT_EQ(One(1, {77, 77, 77, 77, 77, 77, 77, 77, 77}, 100), 77);
    // Kind 1 weighs three candidates: the third (the other diagonal) counts, the fourth
    // (horizontal) does not.
    EXPECT_EQ(One(1, {60, 60, 0, 60, 60, 60, 0, 60, 60}, 100), 100);
    // The vertical and both diagonal means are 60, equal to the centre; the horizontal one, 20,
    // would change the result if it were weighed.
    EXPECT_EQ(One(1, {60, 60, 60, 0, 60, 0, 60, 60, 60}, 100), 60);
    // Kind 12 weighs all four: only the horizontal mean is near.
    EXPECT_EQ(One(12, {0, 0, 0, 60, 60, 60, 0, 0, 0}, 100), 60);
}

TEST(NeighbourhoodFilter, LocalContrast) {
    // mean 50, q = (40 * 40 + 40 * 40) / 9 = 355, s = 18;
    // out = 90 + ((50 - 90) / 18 - 50 + 90) = 90 + (-2 + 40) = 128.
    EXPECT_EQ(One(10, {50, 50, 50, 50, 90, 50, 50, 50, 10}, 100), 128);
    // Flat: q = 0 counts as 1.
    EXPECT_EQ(One(10, {40, 40, 40, 40, 40, 40, 40, 40, 40}, 100), 40);
}

TEST(NeighbourhoodFilter, EdgeKindByChannelCount) {
    const std::vector<uint8_t> edge = {0, 0, 0, 0, 0, 0, 0, 0, 200};
    // One channel draws edges black on white, and four channels the other way round, so the same
    // windows give swapped results below.
    EXPECT_EQ(One(14, edge, 100), 0);
    EXPECT_EQ(One(14, {5, 5, 5, 5, 5, 5, 5, 5, 5}, 100), 255);
    EXPECT_EQ(One(14, edge, 100, 0, 4), 255);
    EXPECT_EQ(One(14, {5, 5, 5, 5, 5, 5, 5, 5, 5}, 100, 0, 4), 0);
}

TEST(NeighbourhoodFilter, MinimumAndMaximumSwapOnFourChannels) {
    const std::vector<uint8_t> w = {10, 20, 30, 40, 50, 60, 70, 80, 90};
    // The reverse of the one-channel results for the same window, where kind 4 gives 10 and kind 6
    // gives 90.
    EXPECT_EQ(One(4, w, 100, 0, 4), 90);
    EXPECT_EQ(One(6, w, 100, 0, 4), 10);
}

TEST(NeighbourhoodFilter, NoiseWithDensityZeroAddsNothing) {
    GuardedImage img(20, 3, 3);
    img.FillRandom(5);
    GuardedImage out(20, 1, 3);
    for (int32_t dist : {0, 1, 2}) {
        // The filter draws from the shared generator, so a test sets the seed before the call if
        // it depends on the numbers.
        SeedRandom(7);
        // The source begins one row and one column before the first output pixel. Of 20 columns,
        // 18 can therefore be output, and output x matches source pixel (x + 1, 1).
        ASSERT_EQ(NeighbourhoodFilter({img.Row(0), img.stride, out.Row(0), out.stride, 18, 1, 3},
                                      {11, dist, 80, 0, 0}),
                  0);
        for (int32_t x = 0; x < 18; ++x)
            for (int32_t c = 0; c < 3; ++c) EXPECT_EQ(out.At(x, 0, c), img.At(x + 1, 1, c));
    }
}

TEST(NeighbourhoodFilter, NoiseSharedOverChannelsWithOptionZero) {
    GuardedImage img(40, 3, 3);
    img.Fill(128);
    GuardedImage out(38, 1, 3);
    SeedRandom(11);
    ASSERT_EQ(NeighbourhoodFilter({img.Row(0), img.stride, out.Row(0), out.stride, 38, 1, 3},
                                  {11, 0, 40, 100, 0}),
              0);
    int changed = 0;
    for (int32_t x = 0; x < 38; ++x) {
        // The input is the same grey in all channels, so equal outputs mean that one noise value
        // was used for the whole pixel.
        EXPECT_EQ(out.At(x, 0, 0), out.At(x, 0, 1));
        EXPECT_EQ(out.At(x, 0, 0), out.At(x, 0, 2));
        changed += out.At(x, 0, 0) != 128;
    }
    // At density 100 more than half of the 38 pixels have to change; a draw may still come out as
    // zero.
    EXPECT_GT(changed, 20);
    // The same seed gives the same noise.
    GuardedImage again(38, 1, 3);
    SeedRandom(11);
    NeighbourhoodFilter({img.Row(0), img.stride, again.Row(0), again.stride, 38, 1, 3},
                        {11, 0, 40, 100, 0});
    EXPECT_TRUE(out.SamePixels(again));
}

TEST(NeighbourhoodFilter, NoiseSamplesStayInTheirRange) {
    SeedRandom(1);
    for (int i = 0; i < 5000; ++i) {
        const int32_t impulse = ImpulseNoiseSample();
        EXPECT_TRUE(impulse >= -1 && impulse <= 1);
        // Distribution 2 with amount 50 has to stay within 50 on both sides of zero.
        const int32_t uniform = NoiseSample(2, 50, 100);
        EXPECT_TRUE(uniform >= -50 && uniform <= 50);
    }
    // A distribution outside 0 to 2 adds no noise.
    EXPECT_EQ(NoiseSample(3, 50, 100), 0);
}

TEST(NeighbourhoodFilter, DiffusionReadsOnlyItsFiveRowWindow) {
    // Diffusion of a flat image stays flat in both options, and every given pixel is written.
    for (int32_t option : {0, 1}) {
        // This kind needs a border of two pixels on each side: 14 columns and 5 rows give 10
        // output pixels in one row.
        GuardedImage img(14, 5, 4);
        img.Fill(90);
        GuardedImage out(10, 1, 4);
        // Black at first, so a pixel that was never written fails the comparison with 90.
        out.Fill(0);
        SeedRandom(3);
        ASSERT_EQ(NeighbourhoodFilter({img.Row(0), img.stride, out.Row(0), out.stride, 10, 1, 4},
                                      {15, 0, 100, 0, option}),
                  0);
        for (int32_t x = 0; x < 10; ++x) EXPECT_EQ(out.At(x, 0, 3), 90) << option << " " << x;
        EXPECT_TRUE(out.GuardsIntact());
    }
    // Option 0 blends toward the ring mean: a bright centre drops by (mean - v) A / 100.
    GuardedImage img(5, 5, 1);
    img.Fill(0);
    img.At(2, 2, 0) = 130;
    uint8_t out = 0;
    ASSERT_EQ(NeighbourhoodFilter({img.Row(0), img.stride, &out, 1, 1, 1, 1}, {15, 0, 100, 0, 0}),
              0);
    // At amount 100 the result is the mean itself: 130 + (10 - 130) = 10. The centre is the one
    // pixel that is not 0, so it must count in that mean.
    EXPECT_EQ(out, 10);
}

TEST(NeighbourhoodFilter, UnknownKindAndMemoryFailure) {
    uint8_t src[27] = {}, dst[3] = {7, 7, 7};
    // Kinds 20 and 0 are both refused, and with the same code as an abort. The destination keeps
    // its 7, so the kind is checked before any pixel is written.
    EXPECT_EQ(NeighbourhoodFilter({src, 9, dst, 3, 1, 1, 3}, {20, 0, 0, 0, 0}), kKernelAborted);
    EXPECT_EQ(NeighbourhoodFilter({src, 9, dst, 3, 1, 1, 3}, {0, 0, 0, 0, 0}), kKernelAborted);
    EXPECT_EQ(dst[0], 7);
    const int64_t live = memtest::LiveBlocks();
    // The first three allocations fail in turn. Whatever was obtained before the failure must be
    // given back, and nothing may have been written.
    for (int64_t n = 1; n <= 3; ++n) {
        memtest::FailAllocationAfter(n);
        EXPECT_EQ(NeighbourhoodFilter({src, 9, dst, 3, 1, 1, 3}, {2, 0, 0, 0, 0}), -1);
        memtest::FailAllocationAfter(0);
        EXPECT_EQ(memtest::LiveBlocks(), live);
    }
    EXPECT_EQ(dst[0], 7);
    // Two channels are refused with the same -1 as a failed allocation.
    EXPECT_EQ(NeighbourhoodFilter({src, 9, dst, 3, 1, 1, 2}, {2, 0, 0, 0, 0}), -1);
}

TEST(NeighbourhoodFilter, SeveralRowsAndWideStrides) {
    GuardedImage img(9, 6, 3, 13);
    img.FillRandom(17);
    // The added border of one pixel gives the edge pixels of the 9 x 6 image a full window.
    const GuardedImage padded = Padded(img, 1);
    GuardedImage all(9, 6, 3, 5);
    ASSERT_EQ(NeighbourhoodFilter({padded.Row(0), padded.stride, all.Row(0), all.stride, 9, 6, 3},
                                  {8, 0, 100, 0, 0}),
              0);
    for (int32_t y = 0; y < 6; ++y) {
        // Row y of the padded image lies just above output row y, so this call sees the same
        // window as the large one; a row must not depend on those worked before it.
        GuardedImage one(9, 1, 3);
        NeighbourhoodFilter({padded.Row(y), padded.stride, one.Row(0), one.stride, 9, 1, 3},
                            {8, 0, 100, 0, 0});
        // 27 bytes are the 9 pixels of 3 channels, without the padding, which differs between the
        // two images.
        EXPECT_EQ(std::memcmp(one.Row(0), all.Row(y), 27), 0);
    }
    EXPECT_TRUE(all.GuardsIntact());
}

}  // namespace
}  // namespace tessera
