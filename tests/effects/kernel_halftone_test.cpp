// Halftone screen: lattice positions, angle reduction, dot sizes, four-byte pixels, abort.
#include <gtest/gtest.h>

#include <vector>

#include "effects/effects_api.h"
#include "effects/kernels/halftone.h"
#include "kernel_fixtures.h"

namespace tessera {
namespace {

using kerneltest::GuardedImage;

// Runs the halftone screen on flat and patterned images and checks where ink lands, how much of it
// there is and that nothing is written outside the image. Screen adapts an image pair to the
// kernel. The position tests use radius 2 with grey 100, where a dot is a single pixel:
// InkedPixels then lists the dots found, and Lattice builds the list expected for a spacing and a
// first column and row. Other tests compare mean brightness, stamp dots directly, and record
// progress and abort.
int32_t Screen(const GuardedImage& src, GuardedImage& dst, int32_t r, int32_t b, int32_t c,
               int32_t d, ProgressProc progress = nullptr, AbortProc abort = nullptr) {
    return HalftoneScreen(src.Row(0), dst.First(), src.stride, dst.stride, src.width, src.height,
                          src.channels, r, b, c, d, progress, abort);
}

// With radius 2 the spacing is 2 and a grey of 100 gives dots of size 1: one inked pixel at
// each lattice point, so the output shows the lattice itself.
std::vector<std::pair<int32_t, int32_t>> InkedPixels(const GuardedImage& out, int32_t channel) {
    std::vector<std::pair<int32_t, int32_t>> inked;
    // Points are collected row by row, as in Lattice, because the two lists are compared as
    // vectors and a different order would fail.
    for (int32_t y = 0; y < out.height; ++y)
        for (int32_t x = 0; x < out.width; ++x)
            if (out.At(x, y, channel) != 255) inked.emplace_back(x, y);
    return inked;
}

// i0 and j0 are the first lattice column and row that carry dots. With w = 11, h = 9, s = 2, i0 =
// 1 and j0 = 0, x runs over 2, 4 to 10 and y over 0, 2 to 8, which gives 25 points.
std::vector<std::pair<int32_t, int32_t>> Lattice(int32_t w, int32_t h, int32_t s, int32_t i0,
                                                 int32_t j0) {
    std::vector<std::pair<int32_t, int32_t>> points;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            if (x % s == 0 && y % s == 0 && x / s >= i0 && y / s >= j0) points.emplace_back(x, y);
    return points;
}

TEST(KernelHalftone, SizesForTheDialogRadii) {
    for (int32_t r = 2; r <= 10; ++r) {
        const HalftoneSizes s = HalftoneSizesFor(r);
        EXPECT_GE(s.spacing, 1);
        EXPECT_LE(s.largestDot, 10);
        EXPECT_LE(s.smallestDot, s.largestDot);
    }
    EXPECT_EQ(HalftoneSizesFor(2).spacing, 2);
    // A radius of 0 is treated as 2 and not refused.
    EXPECT_EQ(HalftoneSizesFor(0).spacing, HalftoneSizesFor(2).spacing);
    EXPECT_EQ(HalftoneDotGrid(1)[4], 255u);  // a size-1 dot is its centre pixel
    // Place 1 lies directly above the centre at place 4 when the grid is read in rows of three;
    // 255 marks ink and 0 none.
    EXPECT_EQ(HalftoneDotGrid(1)[1], 0u);
    EXPECT_EQ(HalftoneDotGrid(0)[0], 0u);  // the smallest dot leaves white white
}

TEST(KernelHalftone, AngleZeroAndNinetyPlaceTheLattice) {
    GuardedImage src(11, 9, 1);
    src.Fill([](int32_t, int32_t, int32_t) { return 100; });
    GuardedImage out(11, 9, 1);
    ASSERT_EQ(Screen(src, out, 2, 0, 0, 0), 0);
    EXPECT_EQ(InkedPixels(out, 0), Lattice(11, 9, 2, 1, 0));
    // Nonzero multiples of 90 act as 90 and not as 0, so 360 does not give the lattice of angle 0,
    // whose empty line is the first column and not the first row.
    for (int32_t angle : {90, 180, 270, 360, 450}) {
        ASSERT_EQ(Screen(src, out, 2, 0, 0, angle), 0);
        EXPECT_EQ(InkedPixels(out, 0), Lattice(11, 9, 2, 0, 1)) << angle;
    }
    GuardedImage ten(11, 9, 1);
    // Other angles lose their whole quarter turns: 100 has to act as 10.
    ASSERT_EQ(Screen(src, out, 2, 0, 0, 100), 0);
    ASSERT_EQ(Screen(src, ten, 2, 0, 0, 10), 0);
    EXPECT_TRUE(out.SamePixels(ten));
    EXPECT_TRUE(out.GuardsIntact());
}

TEST(KernelHalftone, ChannelsTakeAnglesDCB) {
    GuardedImage src(12, 10, 3);
    src.Fill([](int32_t, int32_t, int32_t) { return 100; });
    GuardedImage out(12, 10, 3);
    ASSERT_EQ(Screen(src, out, 2, 90, 0, 0), 0);  // b = 90 for channel 2, d = 0 for channel 0
    EXPECT_EQ(InkedPixels(out, 0), Lattice(12, 10, 2, 1, 0));
    EXPECT_EQ(InkedPixels(out, 1), Lattice(12, 10, 2, 1, 0));
    EXPECT_EQ(InkedPixels(out, 2), Lattice(12, 10, 2, 0, 1));
}

double MeanByte(const GuardedImage& b) {
    double sum = 0;
    for (int32_t y = 0; y < b.height; ++y)
        for (int32_t x = 0; x < b.width; ++x) sum += b.At(x, y, 0);
    return sum / (b.width * b.height);
}

TEST(KernelHalftone, DarkerSourcesGiveLargerDots) {
    std::vector<double> means;
    // The greys run from light to dark, so each mean has to be strictly below the one before it.
    for (int32_t grey : {255, 192, 128, 64, 0}) {
        GuardedImage src(80, 70, 1), out(80, 70, 1);
        src.Fill([&](int32_t, int32_t, int32_t) { return grey; });
        ASSERT_EQ(Screen(src, out, 6, 0, 0, 30), 0);
        means.push_back(MeanByte(out));
    }
    EXPECT_EQ(means.front(), 255.0);  // white: dots of the smallest size, no ink
    for (size_t i = 1; i < means.size(); ++i) EXPECT_LT(means[i], means[i - 1]);
    EXPECT_LT(means.back(), 60.0);
}

TEST(KernelHalftone, OverlappingStampsNeverLighten) {
    GuardedImage out(9, 9, 1);
    // The ramp from 0 to 240 puts the stamps on dark and light ground alike; a stamp that simply
    // overwrote its square would lighten some pixels.
    out.Fill([](int32_t x, int32_t, int32_t) { return x * 30; });
    const GuardedImage before = out;
    StampHalftoneDot(1, 1, 4, out.First(), out.stride, 1, 9, 9, HalftoneDotGrid(4));
    // This dot is centred on the last pixel, so most of it falls outside and has to be clipped on
    // the right and below; the stamp at (1, 1) does the same for the top left.
    StampHalftoneDot(8, 8, 10, out.First(), out.stride, 1, 9, 9, HalftoneDotGrid(10));
    for (int32_t y = 0; y < 9; ++y)
        for (int32_t x = 0; x < 9; ++x) EXPECT_LE(out.At(x, y, 0), before.At(x, y, 0));
    EXPECT_TRUE(out.GuardsIntact());
}

TEST(KernelHalftone, FourBytePixelsAreSteppedByFour) {
    GuardedImage src(13, 9, 4), out(13, 9, 4);
    src.Fill([](int32_t, int32_t, int32_t) { return 100; });
    ASSERT_EQ(Screen(src, out, 2, 0, 0, 0), 0);
    const auto lattice = Lattice(13, 9, 2, 1, 0);
    for (int32_t c = 0; c < 3; ++c) EXPECT_EQ(InkedPixels(out, c), lattice);
    // The fourth byte is 100 in the source but 255 in the result, so it is neither screened nor
    // copied.
    EXPECT_TRUE(InkedPixels(out, 3).empty());
    EXPECT_TRUE(out.GuardsIntact());
}

TEST(KernelHalftone, TallWideAndTinyImagesStayInside) {
    struct Case {
        int32_t w, h, angle;
    };
    for (const Case& c : {Case{100, 300, 40}, Case{300, 100, 45}, Case{1, 1, 30}, Case{1, 40, 60},
                          Case{40, 1, 10}, Case{7, 5, 89}, Case{5, 7, 1}}) {
        // Radii below and above the dialog range of 2 to 10 must be brought into range by the
        // kernel, as no call here may fail.
        for (int32_t r : {-4, 1, 2, 10, 99}) {
            GuardedImage src(c.w, c.h, 3), out(c.w, c.h, 3);
            src.Fill(kerneltest::Pattern);
            // The added 15 and 30 carry some angles past 90, for example 89 to 104 and 119, so the
            // angle reduction is covered as well.
            ASSERT_EQ(Screen(src, out, r, c.angle, c.angle + 15, c.angle + 30), 0);
            EXPECT_TRUE(out.GuardsIntact());
        }
    }
}

TEST(KernelHalftone, ProgressStaysWithinAHundredAndAbortGivesMinus99) {
    GuardedImage src(120, 90, 3), out(120, 90, 3);
    src.Fill(kerneltest::Pattern);
    auto& rec = kerneltest::ResetRecorder();
    ASSERT_EQ(Screen(src, out, 2, 15, 45, 75, kerneltest::RecordProgress, kerneltest::RecordAbort),
              0);
    ASSERT_GT(rec.progress.size(), 10u);
    for (size_t i = 0; i < rec.progress.size(); ++i) {
        EXPECT_LE(rec.progress[i].first, 100);
        EXPECT_EQ(rec.progress[i].second, 100);
        if (i > 0) {
            // Equal neighbours are allowed, since several steps can fall on the same percentage,
            // but the value may not go back between channels.
            EXPECT_GE(rec.progress[i].first, rec.progress[i - 1].first);
        }
    }
    // Stopping at the third call leaves the screen unfinished, and the kernel answers with its own
    // constant instead of the 1 given by the abort procedure.
    kerneltest::ResetRecorder(3, 1);
    EXPECT_EQ(Screen(src, out, 2, 15, 45, 75, kerneltest::RecordProgress, kerneltest::RecordAbort),
              kKernelAborted);
}

}  // namespace
}  // namespace tessera
