// Gaussian blur: agreement with a plain two-pass reference, flat images, the radius limits,
// the progress sequence, abort and memory failure.
#include <gtest/gtest.h>

#include <vector>

#include "effects/effects_api.h"
#include "effects/kernels/gaussian_blur.h"
#include "kernel_fixtures.h"
#include "platform/memory.h"
#include "platform/random.h"

namespace tessera {
namespace {

using kerneltest::GuardedImage;

// Compares the Gaussian blur byte for byte with a slow, plainly written one. WeightsFor copies the
// kernel's own weight table out of a temporary state and frees that state, and ReferenceBlur uses
// the copy, so the comparison tests the passes and the edge handling but not the weights, which
// have a test of their own. Blur adapts an image pair to the row interface of the kernel. The
// remaining tests pin the radius limits, negative strides, the exact order of progress reports,
// the abort code and the cleanup after a failed allocation.
std::vector<uint32_t> WeightsFor(int32_t r) {
    GaussianBlurState* st = CreateGaussianBlurState(r, 1, 4, 1);
    EXPECT_NE(st, nullptr);
    std::vector<uint32_t> w(st->weights, st->weights + 2 * r + 1);
    FreeGaussianBlurState(st);
    return w;
}

// The blur written the plain way: horizontal pass to bytes, then vertical pass, each
// dividing by the weights of the pixels that exist.
GuardedImage ReferenceBlur(const GuardedImage& src, int32_t r) {
    const auto w = WeightsFor(r);
    const int32_t W = src.width, H = src.height, n = src.channels;
    std::vector<uint8_t> mid(static_cast<size_t>(W * H * n));
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x)
            for (int32_t c = 0; c < n; ++c) {
                // 32 bits are ample: with at most 101 weights of at most 100 and bytes up to 255,
                // the sum stays below 2.6 million.
                uint32_t s = 0, ws = 0;
                for (int32_t d = -r; d <= r; ++d) {
                    // A pixel outside the row adds neither value nor weight. In an image one pixel
                    // wide just d = 0 counts, so the result is 100 * p / 100 = p.
                    if (x + d < 0 || x + d >= W) continue;
                    s += w[static_cast<size_t>(r + d)] * src.At(x + d, y, c);
                    ws += w[static_cast<size_t>(r + d)];
                }
                // The quotient is cut to a byte here and again after the vertical pass. Rounding,
                // or keeping more precision between the passes, would break the exact comparison
                // with the kernel.
                mid[static_cast<size_t>((y * W + x) * n + c)] = static_cast<uint8_t>(s / ws);
            }
    GuardedImage out(W, H, n);
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x)
            for (int32_t c = 0; c < n; ++c) {
                uint32_t s = 0, ws = 0;
                for (int32_t d = -r; d <= r; ++d) {
                    if (y + d < 0 || y + d >= H) continue;
                    s += w[static_cast<size_t>(r + d)] *
                         mid[static_cast<size_t>(((y + d) * W + x) * n + c)];
                    ws += w[static_cast<size_t>(r + d)];
                }
                out.At(x, y, c) = static_cast<uint8_t>(s / ws);
            }
    return out;
}

int32_t Blur(const GuardedImage& src, GuardedImage& dst, int32_t radius,
             ProgressProc progress = nullptr, AbortProc abort = nullptr) {
    return GaussianBlurRows(src.Row(0), src.width, src.height, src.height, dst.First(), src.stride,
                            dst.stride, src.channels, radius, progress, abort);
}

TEST(KernelGaussianBlur, WeightsAreCentredOnOneHundredAndSymmetric) {
    for (int32_t r : {1, 2, 7, 50}) {
        const auto w = WeightsFor(r);
        EXPECT_EQ(w[static_cast<size_t>(r)], 100u);
        for (int32_t d = 1; d <= r; ++d) {
            EXPECT_EQ(w[static_cast<size_t>(r - d)], w[static_cast<size_t>(r + d)]);
            // Neighbours may be equal because the weights are integers, but they may not grow with
            // distance or fall to 0 within the radius.
            EXPECT_LE(w[static_cast<size_t>(r + d)], w[static_cast<size_t>(r + d - 1)]);
            EXPECT_GT(w[static_cast<size_t>(r + d)], 0u);
        }
    }
}

TEST(KernelGaussianBlur, RadiusIsLimitedByTheImageAndFifty) {
    EXPECT_EQ(EffectiveBlurRadius(3, 100, 10), 1);
    EXPECT_EQ(EffectiveBlurRadius(100, 3, 10), 1);
    EXPECT_EQ(EffectiveBlurRadius(1000, 1000, 80), 50);
    // The shorter side decides: radius 14 spans 29 pixels, the widest odd window that fits into
    // 30.
    EXPECT_EQ(EffectiveBlurRadius(30, 1000, 80), 14);
    EXPECT_EQ(EffectiveBlurRadius(1000, 1000, 0), 1);
    EXPECT_EQ(EffectiveBlurRadius(1000, 1000, -5), 1);
    // The lower limit of 1 wins over the image size, so even a single pixel is blurred with a
    // window of three, two of them outside.
    EXPECT_EQ(EffectiveBlurRadius(1, 1, 5), 1);
}

TEST(KernelGaussianBlur, MatchesThePlainBlurOnEveryModeAndShape) {
    SeedRandom(3);
    struct Shape {
        int32_t w, h, radius;
    };
    const Shape shapes[] = {{1, 1, 5},  {1, 9, 3},   {9, 1, 3},   {2, 2, 1},    {3, 17, 8},
                            {17, 3, 8}, {23, 19, 4}, {40, 33, 9}, {64, 12, 50}, {11, 11, 1}};
    for (int32_t n : {1, 3, 4}) {
        for (const Shape& s : shapes) {
            GuardedImage src(s.w, s.h, n, 3), dst(s.w, s.h, n, 6);
            src.Fill([](int32_t, int32_t, int32_t) { return NextRandom() & 0xFF; });
            ASSERT_EQ(Blur(src, dst, s.radius), 0);
            // Several shapes ask for more than their short side allows, such as 50 for 64 x 12.
            // The kernel limits the radius itself, so the reference has to be given the limited
            // one.
            const int32_t r = EffectiveBlurRadius(s.w, s.h, s.radius);
            const GuardedImage expected = ReferenceBlur(src, r);
            EXPECT_TRUE(dst.SamePixels(expected)) << n << " " << s.w << "x" << s.h;
            EXPECT_TRUE(dst.GuardsIntact());
        }
    }
}

TEST(KernelGaussianBlur, FlatImagesStayFlatAtTheEdges) {
    for (int32_t n : {1, 3, 4}) {
        for (int32_t radius : {1, 6, 50}) {
            GuardedImage src(120, 110, n), dst(120, 110, n);
            src.Fill([](int32_t, int32_t, int32_t c) { return 200 + c; });
            // Near an edge part of the window is missing. Dividing by the weights really used
            // gives the flat value back exactly, while a fixed divisor would darken the border.
            ASSERT_EQ(Blur(src, dst, radius), 0);
            EXPECT_TRUE(dst.SamePixels(src));
        }
    }
}

TEST(KernelGaussianBlur, BottomUpViewGivesTheMirroredResult) {
    GuardedImage src(21, 15, 3), dst(21, 15, 3), flipped(21, 15, 3);
    src.Fill(kerneltest::Pattern);
    ASSERT_EQ(Blur(src, dst, 4), 0);
    // Both views start at the last row and step backwards, so the rows are read and written in
    // reverse. As the weights are symmetric, memory must end up the same as in the top-down run.
    ASSERT_EQ(GaussianBlurRows(src.Row(14), 21, 15, 15, flipped.Row(14), -src.stride,
                               -flipped.stride, 3, 4, nullptr, nullptr),
              0);
    EXPECT_TRUE(dst.SamePixels(flipped));
}

TEST(KernelGaussianBlur, ProgressSequenceOfTheNormalPath) {
    GuardedImage src(10, 20, 1), dst(10, 20, 1);
    auto& rec = kerneltest::ResetRecorder();
    ASSERT_EQ(Blur(src, dst, 2, kerneltest::RecordProgress, kerneltest::RecordAbort), 0);
    // r = 2: 20 + 2r steps, counted against 20 + 3r.
    std::vector<std::pair<int32_t, int32_t>> expected;
    // The divisor 26 keeps the steps short of the end: they run 0, 3, 7 and so on up to 23 * 100 /
    // 26 = 88. The closing 100 and -3 are reported without asking the abort procedure, hence 24
    // abort calls.
    for (int32_t c = 0; c < 24; ++c) expected.emplace_back(c * 100 / 26, 100);
    expected.emplace_back(100, 100);
    expected.emplace_back(-3, 100);
    EXPECT_EQ(rec.progress, expected);
    EXPECT_EQ(rec.abortCalls, 24);
}

TEST(KernelGaussianBlur, ProgressSequenceOfAShortImage) {
    GuardedImage src(10, 1, 3), dst(10, 1, 3);
    auto& rec = kerneltest::ResetRecorder();
    // One row is shorter than any blur window, and this case has its own short sequence. Progress
    // is passed without an abort procedure, so the two must work independently.
    ASSERT_EQ(Blur(src, dst, 9, kerneltest::RecordProgress, nullptr), 0);
    EXPECT_EQ(rec.progress, (std::vector<std::pair<int32_t, int32_t>>{
                                {0, 100}, {50, 100}, {100, 100}, {-3, 100}}));
}

TEST(KernelGaussianBlur, AbortStopsWithTheAbortByteAndKeepsLaterRows) {
    GuardedImage src(12, 30, 3), dst(12, 30, 3);
    src.Fill(kerneltest::Pattern);
    dst.Fill([](int32_t, int32_t, int32_t) { return 7; });
    const GuardedImage reference = ReferenceBlur(src, 3);
    // Steps: 6 priming, 3 top edge rows, then middle rows; stop after the 10th step.
    auto& rec = kerneltest::ResetRecorder(10, 0x305);
    // The return value is the low byte of the abort answer: 0x305 gives 5. The closing -3 is
    // reported after an abort too, but the 100 before it is not.
    EXPECT_EQ(Blur(src, dst, 3, kerneltest::RecordProgress, kerneltest::RecordAbort), 5);
    EXPECT_EQ(rec.progress.back(), (std::pair<int32_t, int32_t>{-3, 100}));
    EXPECT_NE(rec.progress[rec.progress.size() - 2], (std::pair<int32_t, int32_t>{100, 100}));
    for (int32_t y = 0; y < 30; ++y) {
        for (int32_t x = 0; x < 12; ++x) {
            // Ten steps less 6 for priming leave 4 finished rows, 0 to 3. From row 4 on the fill
            // value 7 must survive.
            if (y < 4) {
                EXPECT_EQ(dst.At(x, y, 1), reference.At(x, y, 1));
            } else {
                EXPECT_EQ(dst.At(x, y, 1), 7);
            }
        }
    }
    // A low byte of 0 does not stop.
    kerneltest::ResetRecorder(1, 0x100);
    // The recorder answers 0x100 from the first call on, yet the run completes, so a caller has to
    // put its abort code in the low byte.
    EXPECT_EQ(Blur(src, dst, 3, kerneltest::RecordProgress, kerneltest::RecordAbort), 0);
}

TEST(KernelGaussianBlur, MemoryFailureGivesOneAndLeaksNothing) {
    GuardedImage src(40, 40, 4), dst(40, 40, 4);
    for (int64_t failAt : {1, 2, 5, 12}) {
        const int64_t live = memtest::LiveBlocks();
        auto& rec = kerneltest::ResetRecorder();
        memtest::FailAllocationAfter(failAt);
        const int32_t rc = Blur(src, dst, 5, kerneltest::RecordProgress, nullptr);
        memtest::FailAllocationAfter(0);
        EXPECT_EQ(rc, 1) << failAt;
        // The single report is the closing -3, with no step before it: the allocations tried here
        // all come before the first row is worked on.
        EXPECT_EQ(rec.progress, (std::vector<std::pair<int32_t, int32_t>>{{-3, 100}}));
        EXPECT_EQ(memtest::LiveBlocks(), live);
    }
}

TEST(KernelGaussianBlur, RefusesOtherPixelModes) {
    GuardedImage src(8, 8, 2), dst(8, 8, 2);
    // Two channels must be refused, but the exact code is left open; callers can count on a
    // nonzero result and no more.
    EXPECT_NE(Blur(src, dst, 2), 0);
}

}  // namespace
}  // namespace tessera
