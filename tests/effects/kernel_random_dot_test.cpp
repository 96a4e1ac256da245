// Random-dot depth image: derived separations, the repeat across rows, colours, guide marks,
// row order of the abort and repeatability.
#include <gtest/gtest.h>

#include "effects/effects_api.h"
#include "effects/kernels/random_dot_depth.h"
#include "kernel_fixtures.h"

namespace tessera {
namespace {

using kerneltest::GuardedImage;

// Checks that RandomDotDepthKernel turns a depth image into black and white dots that repeat along
// a row at a distance set by the depth. Depth takes the sizes and channel count from the source
// alone, so the destination must have the same shape, and Dpi builds the 16.16 fixed-point
// resolution the kernel expects. Tests that compare two runs rely on the dots being the same from
// run to run. Progress and abort calls land in a shared recorder, which is reset before a run that
// uses it.
constexpr int32_t Dpi(int32_t dpi) {
    return dpi << 16;
}

int32_t Depth(const GuardedImage& src, GuardedImage& dst, int32_t res, int32_t factor,
              int32_t guide, ProgressProc progress = nullptr, AbortProc abort = nullptr) {
    return RandomDotDepthKernel(src.Row(0), dst.First(), src.stride, dst.stride, src.width,
                                src.height, src.channels, res, factor, guide, progress, abort);
}

TEST(KernelRandomDot, SettingsGiveTheBaseSeparation) {
    // Both figures fit resolution times factor over ten: 300 * 5 / 10 = 150 and 72 * 5 / 10 = 36.
    EXPECT_EQ(RandomDotBaseSeparation(Dpi(300), 5), 150);
    EXPECT_EQ(RandomDotBaseSeparation(Dpi(72), 5), 36);
    // Out of range means 72, not the nearest limit: 17 is just under the lowest resolution kept,
    // 18, and 2401 is too high.
    EXPECT_EQ(RandomDotResolution(Dpi(17)), 72);
    EXPECT_EQ(RandomDotResolution(Dpi(2401)), 72);
    EXPECT_EQ(RandomDotResolution(Dpi(18)), 18);
    EXPECT_EQ(RandomDotResolution(Dpi(299) + 0x8000), 300);  // rounded, not cut
    EXPECT_EQ(RandomDotResolution(Dpi(299) + 0x7FFF), 299);
    EXPECT_EQ(RandomDotResolution(-5), 72);
    EXPECT_EQ(RandomDotDepthFactor(0), 5);
    EXPECT_EQ(RandomDotDepthFactor(10), 5);
    EXPECT_EQ(RandomDotDepthFactor(9), 9);
}

TEST(KernelRandomDot, UniformSourceRepeatsEverySeparation) {
    // 72 dpi, factor 2: l = 14; depth 0 gives 2l = 28 pixels, depth 255 gives 28 - 13 = 15.
    struct Case {
        int32_t depth, period;
    };
    for (int32_t n : {1, 3, 4}) {
        // Depth 128 lies between the two ends: 28 - 13 * 128 / 255 = 21.47, cut to a period of 21.
        for (const Case& c : {Case{0, 28}, Case{255, 15}, Case{128, 21}}) {
            GuardedImage src(90, 6, n), dst(90, 6, n);
            src.Fill([&](int32_t, int32_t, int32_t) { return c.depth; });
            ASSERT_EQ(Depth(src, dst, Dpi(72), 2, 0), 0);
            for (int32_t y = 0; y < 6; ++y)
                for (int32_t x = c.period; x < 90; ++x)
                    for (int32_t k = 0; k < n; ++k)
                        ASSERT_EQ(dst.At(x, y, k), dst.At(x - c.period, y, k)) << x;
            EXPECT_TRUE(dst.GuardsIntact());
        }
    }
}

TEST(KernelRandomDot, DotsAreBlackOrWhiteAndInvertedForFourChannels) {
    GuardedImage grey(40, 8, 1), four(40, 8, 4), g(40, 8, 1), f(40, 8, 4);
    grey.Fill(kerneltest::Pattern);
    // The grey depth goes into channel 0 and the rest stay 0, so both images must yield the same
    // separations for the exact inverse below to hold.
    four.Fill([&](int32_t x, int32_t y, int32_t c) { return c == 0 ? grey.At(x, y, 0) : 0; });
    ASSERT_EQ(Depth(grey, g, Dpi(72), 3, 0), 0);
    ASSERT_EQ(Depth(four, f, Dpi(72), 3, 0), 0);
    int32_t blacks = 0;
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 40; ++x) {
            ASSERT_TRUE(g.At(x, y, 0) == 0 || g.At(x, y, 0) == 255);
            blacks += g.At(x, y, 0) == 0;
            for (int32_t k = 0; k < 4; ++k) ASSERT_EQ(f.At(x, y, k), 255 - g.At(x, y, 0));
        }
    // Wide limits out of 320 pixels, one eighth to seven eighths, which rule out a picture of
    // nearly one colour.
    EXPECT_GT(blacks, 40);
    EXPECT_LT(blacks, 280);
    // Every run starts from the same seed.
    GuardedImage again(40, 8, 1);
    ASSERT_EQ(Depth(grey, again, Dpi(72), 3, 0), 0);
    EXPECT_TRUE(again.SamePixels(g));
}

TEST(KernelRandomDot, GuideMarksAtTheGivenPlaces) {
    GuardedImage src(200, 100, 3), dst(200, 100, 3);
    ASSERT_EQ(Depth(src, dst, Dpi(72), 5, 1), 0);  // l = 36, x0 = 64
    for (int32_t y = 0; y < 100; ++y) {
        for (int32_t x = 0; x < 200; ++x) {
            // The bar covers rows l / 2 = 18 to l = 36, both included, and 2l = 72 columns from x0
            // = 200 / 2 - 36 = 64.
            const bool bar = y >= 18 && y <= 36 && x >= 64 && x < 136;
            if (!bar) continue;
            // Two marks of l / 4 = 9 columns, set 9 columns in from either end of the bar and so
            // symmetric about column 100.
            const bool mark = y >= 22 && y <= 31 && ((x >= 73 && x < 82) || (x >= 118 && x < 127));
            for (int32_t k = 0; k < 3; ++k)
                ASSERT_EQ(dst.At(x, y, k), mark ? 0 : 255) << x << "," << y;
        }
    }
    // Too small an image gets none.
    GuardedImage small(107, 100, 3), withFlag(107, 100, 3), without(107, 100, 3);
    // A width of 107 is one less than 3 * l = 108.
    ASSERT_EQ(Depth(small, withFlag, Dpi(72), 5, 1), 0);
    ASSERT_EQ(Depth(small, without, Dpi(72), 5, 0), 0);
    EXPECT_TRUE(withFlag.SamePixels(without));
}

TEST(KernelRandomDot, WorksUpFromTheLastRowAndStopsWithTheAbortByte) {
    GuardedImage src(30, 9, 1), dst(30, 9, 1);
    auto& rec = kerneltest::ResetRecorder();
    ASSERT_EQ(Depth(src, dst, Dpi(72), 5, 0, kerneltest::RecordProgress, kerneltest::RecordAbort),
              0);
    EXPECT_EQ(rec.progress, (std::vector<std::pair<int32_t, int32_t>>{{1, 9}, {5, 9}, {9, 9}}));
    EXPECT_EQ(rec.abortCalls, 3);

    GuardedImage stopped(30, 9, 1);
    // The first abort call answers 0x203, of which the kernel returns the low byte, 3.
    kerneltest::ResetRecorder(1, 0x203);
    EXPECT_EQ(
        Depth(src, stopped, Dpi(72), 5, 0, kerneltest::RecordProgress, kerneltest::RecordAbort), 3);
    for (int32_t x = 0; x < 30; ++x) {
        // Row 8 is worked first and from the same seed, so it already equals the full run; the 1
        // in the other rows is no dot value, dots being 0 or 255.
        EXPECT_EQ(stopped.At(x, 8, 0), dst.At(x, 8, 0));
        for (int32_t y = 0; y < 8; ++y) EXPECT_EQ(stopped.At(x, y, 0), 1);
    }
}

TEST(KernelRandomDot, TinyImages) {
    for (auto [w, h] : {std::pair{1, 1}, {1, 17}, {17, 1}}) {
        GuardedImage src(w, h, 3), dst(w, h, 3);
        // By the ratio above the separation is 600 * 9 / 10 = 540, far wider than these images.
        EXPECT_EQ(Depth(src, dst, Dpi(600), 9, 1), 0);
        EXPECT_TRUE(dst.GuardsIntact());
    }
}

}  // namespace
}  // namespace tessera
