// The window kernels against a plain reference that visits every window cell, on seeded
// random images of every pixel mode, sizes down to one row or column, and radii up to 20.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "effects/effect_instance.h"
#include "effects/effects_api.h"
#include "instance_support.h"
#include "platform/memory.h"
#include "support/test_random.h"

namespace tessera {
namespace {

using testing::GuardedImage;
using testing::ProgressLog;

// Serves both to hold window coordinates inside the image and to limit results to a byte.
int32_t Clamp(int32_t v, int32_t lo, int32_t hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

// Collects the (2r + 1) squared values around a pixel. Coordinates are limited to the image, so
// border pixels repeat: with r = 1 at a corner, the corner pixel counts four times.
std::vector<int32_t> WindowValues(const GuardedImage& img, int32_t x, int32_t y, int32_t c,
                                  int32_t r) {
    std::vector<int32_t> values;
    for (int32_t dy = -r; dy <= r; ++dy) {
        for (int32_t dx = -r; dx <= r; ++dx) {
            values.push_back(
                img.At(Clamp(x + dx, 0, img.width - 1), Clamp(y + dy, 0, img.height - 1), c));
        }
    }
    return values;
}

// Keeps the window within the smaller side where it can: for 20 on a 10 by 6 image it gives 6 / 2
// - 1 = 2. Sides of 1 or 2 would give a negative or zero radius, so 1 is the floor and the window
// then relies on repeated borders.
int32_t Radius(int32_t p1, int32_t w, int32_t h) {
    return std::max(1, std::min(p1, std::min(w, h) / 2 - 1));
}

// Moves v toward t by amount percent. Above 100 it overshoots and below 0 it moves away: from 100
// toward 150, 200 gives 200 and -100 gives 50.
uint8_t BlendRef(int32_t v, int32_t t, int32_t amount) {
    return static_cast<uint8_t>(Clamp(v + (t - v) * amount / 100, 0, 255));
}

GuardedImage ReferenceMean(const GuardedImage& in, int32_t p1, int32_t mode, int32_t amount) {
    GuardedImage out = in;
    const int32_t r = Radius(p1, in.width, in.height);
    for (int32_t y = 0; y < in.height; ++y)
        for (int32_t x = 0; x < in.width; ++x)
            for (int32_t c = 0; c < in.channels; ++c) {
                const auto w = WindowValues(in, x, y, c, r);
                int32_t sum = 0;
                for (int32_t v : w) sum += v;
                // Whole-number division drops the fraction, and the kernel must do the same, as
                // the images are compared for equality.
                const int32_t mean = sum / static_cast<int32_t>(w.size());
                const int32_t v = in.At(x, y, c);
                // Mode 0 pushes the pixel away from its mean. Mode 2 scales the difference by the
                // pixel: v = 200 and mean = 100 give 100 - 43 + 128 = 185, with -28 * 200 / 128
                // cut to -43.
                int32_t t = mode == 0   ? 2 * v - mean
                            : mode == 2 ? mean + (v - mean - 128) * v / 128 + 128
                                        : mean;
                // The target is limited before blending, which changes the result: v = 200 with t
                // = 300 at 50 percent gives 227, but would give 250 if limited only afterwards.
                if (t > 254) t = 255;
                if (t <= 0) t = 0;
                out.At(x, y, c) = BlendRef(v, t, amount);
            }
    return out;
}

GuardedImage ReferenceMedian(const GuardedImage& in, int32_t p1, int32_t mode, int32_t threshold) {
    GuardedImage out = in;
    const int32_t r = Radius(p1, in.width, in.height);
    for (int32_t y = 0; y < in.height; ++y)
        for (int32_t x = 0; x < in.width; ++x)
            for (int32_t c = 0; c < in.channels; ++c) {
                auto w = WindowValues(in, x, y, c, r);
                std::sort(w.begin(), w.end());
                // The side of the window is odd, so the number of values is odd too and the middle
                // one is the exact median.
                const int32_t m = w[w.size() / 2];
                const int32_t v = in.At(x, y, c);
                // Mode 1 leaves a pixel alone when it is close to its median. The comparison is
                // strict: a difference of 10 is replaced at threshold 10 and kept at 11.
                const bool keep = mode == 1 && std::abs(m - v) < threshold;
                out.At(x, y, c) = static_cast<uint8_t>(keep ? v : m);
            }
    return out;
}

GuardedImage ReferenceMinMax(const GuardedImage& in, int32_t p1, int32_t mode, int32_t amount) {
    GuardedImage out = in;
    const int32_t r = Radius(p1, in.width, in.height);
    // Four-channel images swap the two operations: mode 0 takes the maximum for one and three
    // channels but the minimum for four.
    const bool takeMax = (mode == 0) != (in.channels == 4);
    for (int32_t y = 0; y < in.height; ++y)
        for (int32_t x = 0; x < in.width; ++x)
            for (int32_t c = 0; c < in.channels; ++c) {
                const auto w = WindowValues(in, x, y, c, r);
                const int32_t e = takeMax ? *std::max_element(w.begin(), w.end())
                                          : *std::min_element(w.begin(), w.end());
                out.At(x, y, c) = BlendRef(in.At(x, y, c), e, amount);
            }
    return out;
}

// The block holds 25 weights row by row, then the divisor at 25 and an offset at 26.
GuardedImage ReferenceWeighted(const GuardedImage& in, const int32_t* block) {
    GuardedImage out = in;
    const int32_t divisor = block[25] == 0 ? 1 : block[25];
    for (int32_t y = 0; y < in.height; ++y)
        for (int32_t x = 0; x < in.width; ++x)
            for (int32_t c = 0; c < in.channels; ++c) {
                int64_t total = 0;
                for (int32_t k = 0; k < 25; ++k) {
                    // Index k becomes an offset from the centre: k = 7 is row 1, column 2, which
                    // is one row up in the same column, and k = 12 is the pixel itself.
                    const int32_t sy = Clamp(y + k / 5 - 2, 0, in.height - 1);
                    const int32_t sx = Clamp(x + k % 5 - 2, 0, in.width - 1);
                    total += static_cast<int64_t>(block[k]) * in.At(sx, sy, c);
                }
                // The order matters: the division cuts toward zero, then the offset is added, and
                // the limit to a byte comes last.
                out.At(x, y, c) =
                    static_cast<uint8_t>(std::clamp<int64_t>(total / divisor + block[26], 0, 255));
            }
    return out;
}

// Destroys the instance at the end of the scope, also when a failed ASSERT leaves the test early.
struct Effect {
    EffectInstance* e;
    explicit Effect(EffectInstance* p) : e(p) {}
    ~Effect() { DestroyEffectInstance(e); }
};

// Used for both colour arguments. The references never read it, so the window kernels must not
// depend on it.
const uint8_t kColour[4] = {10, 20, 30, 40};

// Fills in the arguments these tests do not vary. The data pointer carries the weight block for
// types 25 and 26.
EffectInstance* Make(int32_t type, int32_t channels, int32_t w, int32_t h, int32_t p1, int32_t p2,
                     int32_t p3, void* data = nullptr) {
    return CreateEffectInstance(type, kColour, kColour, channels, w, h, p1, p2, p3, 0, 0, 0.0, 0,
                                data);
}

GuardedImage RunWhole(const GuardedImage& in, EffectInstance* e, int32_t* result = nullptr) {
    GuardedImage out(in.width, in.height, in.channels, 5);
    // A known fill makes pixels the kernel fails to write show up as differences. Callers that
    // pass no result pointer notice a failed run in this way.
    out.Fill(0x33);
    const int32_t r = RunEffectInstance(in.Row(0), out.Row(0), in.stride, out.stride, 0, 0,
                                        in.width, in.height, 0, e, nullptr, nullptr);
    if (result != nullptr) *result = r;
    EXPECT_TRUE(out.GuardsIntact());
    return out;
}

struct Case {
    int32_t w, h, c;
};

// Puts fixed edge cases first, such as a single pixel, one row and one column, then adds random
// sizes. The sizes use up draws from the caller's generator, so changing the count also changes
// the images that follow.
std::vector<Case> CampaignSizes(testing::TestRandom& rng, int count) {
    std::vector<Case> cases = {{1, 1, 1}, {1, 9, 3},  {9, 1, 4},   {2, 2, 3},
                               {5, 3, 1}, {10, 6, 3}, {45, 44, 1}, {50, 3, 4}};
    const int32_t modes[3] = {1, 3, 4};
    for (int i = 0; i < count; ++i)
        cases.push_back({rng.Between(1, 48), rng.Between(1, 48), modes[rng() % 3]});
    return cases;
}

TEST(WindowKernels, MeanMatchesPlainWindowOnRandomImages) {
    testing::TestRandom rng(2024);
    for (const Case& k : CampaignSizes(rng, 20)) {
        GuardedImage in(k.w, k.h, k.c);
        in.FillRandom(static_cast<uint32_t>(rng()));
        const int32_t p1 = static_cast<int32_t>(rng() % 22);
        const int32_t mode = static_cast<int32_t>(rng() % 3);
        // Amounts run from -100 to 200, so blending past the target and away from it are both
        // covered.
        const int32_t amount = static_cast<int32_t>(rng() % 301) - 100;
        const int32_t type = mode == 0 ? 2 : (mode == 1 ? 22 : 23);
        // The parameter is raised to at least 2 for the kernel and the reference alike, while the
        // failure message prints the value as drawn.
        Effect e(Make(type, k.c, k.w, k.h, std::max(p1, 2), mode, amount));
        ASSERT_NE(e.e, nullptr);
        const GuardedImage got = RunWhole(in, e.e);
        EXPECT_TRUE(got.SamePixels(ReferenceMean(in, std::max(p1, 2), mode, amount)))
            << k.w << "x" << k.h << "x" << k.c << " p1 " << p1 << " mode " << mode;
    }
}

TEST(WindowKernels, MedianMatchesSortedWindowOnRandomImages) {
    testing::TestRandom rng(77);
    for (const Case& k : CampaignSizes(rng, 16)) {
        GuardedImage in(k.w, k.h, k.c);
        // Two kinds of content are used, chosen by a draw, so the median is not tested on noise
        // alone.
        if (rng() % 2)
            in.FillRandom(static_cast<uint32_t>(rng()));
        else
            in.FillPicture(static_cast<uint32_t>(rng()));
        const int32_t p1 = static_cast<int32_t>(rng() % 21) + 1;
        const int32_t mode = static_cast<int32_t>(rng() % 2);
        const int32_t threshold = static_cast<int32_t>(rng() % 60);
        Effect e(Make(24, k.c, k.w, k.h, p1, mode, threshold));
        const GuardedImage got = RunWhole(in, e.e);
        EXPECT_TRUE(got.SamePixels(ReferenceMedian(in, p1, mode, threshold)))
            << k.w << "x" << k.h << "x" << k.c << " p1 " << p1;
    }
}

TEST(WindowKernels, MinimumAndMaximumMatchPlainWindowOnRandomImages) {
    testing::TestRandom rng(5);
    for (const Case& k : CampaignSizes(rng, 24)) {
        GuardedImage in(k.w, k.h, k.c);
        in.FillRandom(static_cast<uint32_t>(rng()));
        const int32_t p1 = static_cast<int32_t>(rng() % 21) + 1;
        const int32_t mode = static_cast<int32_t>(rng() % 2);
        // Half of the runs use 100, where blending gives exactly the extreme value; the others
        // draw from -50 to 150.
        const int32_t amount = rng() % 2 ? 100 : static_cast<int32_t>(rng() % 201) - 50;
        // The type and the mode have to agree: type 6 goes with mode 0 and type 4 with mode 1.
        Effect e(Make(mode == 0 ? 6 : 4, k.c, k.w, k.h, p1, mode, amount));
        const GuardedImage got = RunWhole(in, e.e);
        EXPECT_TRUE(got.SamePixels(ReferenceMinMax(in, p1, mode, amount)))
            << k.w << "x" << k.h << "x" << k.c << " p1 " << p1 << " mode " << mode;
    }
}

TEST(WindowKernels, WeightedWindowMatchesPlainSumOnRandomKernels) {
    testing::TestRandom rng(99);
    for (const Case& k : CampaignSizes(rng, 16)) {
        GuardedImage in(k.w, k.h, k.c);
        in.FillRandom(static_cast<uint32_t>(rng()));
        int32_t block[27];
        for (int32_t i = 0; i < 25; ++i) block[i] = static_cast<int32_t>(rng() % 21) - 8;
        // Half of the runs clear the outer ring, which leaves a 3 by 3 kernel at indices 6 to 8,
        // 11 to 13 and 16 to 18.
        if (rng() % 2)
            for (int32_t i : {0, 1, 2, 3, 4, 5, 9, 10, 14, 15, 19, 20, 21, 22, 23, 24})
                block[i] = 0;
        // The divisor runs from -20 to 20, so negative values and 0 occur as well.
        block[25] = static_cast<int32_t>(rng() % 41) - 20;
        block[26] = static_cast<int32_t>(rng() % 101) - 50;
        // One and three channels run as type 25 and four channels as type 26; both must give the
        // same weighted sum.
        Effect e(Make(k.c % 2 ? 25 : 26, k.c, k.w, k.h, 0, 0, 0, block));
        const GuardedImage got = RunWhole(in, e.e);
        EXPECT_TRUE(got.SamePixels(ReferenceWeighted(in, block))) << k.w << "x" << k.h;
    }
}

// Pins the limits by fixed numbers, apart from the reference's own Radius: a side of 5 gives 5 / 2
// - 1 = 1, and a side of 3 gives 0, which is raised to 1.
TEST(WindowKernels, RadiusIsLimitedByTheBlock) {
    EXPECT_EQ(WindowRadius(20, 10, 6), 2);
    EXPECT_EQ(WindowRadius(20, 5, 100), 1);
    EXPECT_EQ(WindowRadius(20, 100, 3), 1);
    EXPECT_EQ(WindowRadius(-4, 100, 100), 1);
    EXPECT_EQ(WindowRadius(7, 100, 100), 7);
}

TEST(WindowKernels, MeanModeOneIsThePlainMeanAndAmountZeroTheInput) {
    GuardedImage in(12, 9, 3);
    in.FillRandom(3);
    Effect mean(Make(22, 3, 12, 9, 2, 1, 100));
    const GuardedImage got = RunWhole(in, mean.e);
    for (int32_t c = 0; c < 3; ++c) {
        // Around (5, 4) a radius of 2 covers columns 3 to 7 and rows 2 to 6, all inside the image,
        // so no border pixel is repeated and the sum has 25 different cells.
        const auto w = WindowValues(in, 5, 4, c, 2);
        int32_t sum = 0;
        for (int32_t v : w) sum += v;
        EXPECT_EQ(got.At(5, 4, c), sum / 25);
    }
    Effect none(Make(22, 3, 12, 9, 2, 1, 0));
    EXPECT_TRUE(RunWhole(in, none.e).SamePixels(in));
}

TEST(WindowKernels, OnePixelWideImageRepeatsItsColumn) {
    GuardedImage in(1, 7, 1);
    for (int32_t y = 0; y < 7; ++y) in.At(0, y, 0) = static_cast<uint8_t>(y * 10);
    // The requested radius of 3 drops to 1 because the image is a single column wide.
    Effect e(Make(22, 1, 1, 7, 3, 1, 100));
    const GuardedImage got = RunWhole(in, e.e);
    // R = 1: the mean of rows y - 1 .. y + 1, each counted three times.
    EXPECT_EQ(got.At(0, 0, 0), (0 + 0 + 10) / 3);
    // (20 + 30 + 40) / 3 is 30, a window that touches neither end.
    EXPECT_EQ(got.At(0, 3, 0), 30);
    EXPECT_EQ(got.At(0, 6, 0), (50 + 60 + 60) / 3);
}

// No difference is below 0, so mode 1 never keeps a pixel and has to match mode 0 everywhere.
TEST(WindowKernels, SelectiveMedianWithThresholdZeroIsTheMedian) {
    GuardedImage in(20, 15, 1);
    in.FillRandom(8);
    Effect a(Make(24, 1, 20, 15, 3, 1, 0));
    Effect b(Make(24, 1, 20, 15, 3, 0, 0));
    EXPECT_TRUE(RunWhole(in, a.e).SamePixels(RunWhole(in, b.e)));
}

// A single weight off the centre shows the orientation: reading the block by columns would copy
// the pixel on the left, and a mirrored kernel the one below. The top row copies itself because
// the border repeats.
TEST(WindowKernels, RowMajorKernelWeightSevenCopiesThePixelAbove) {
    int32_t block[27] = {};
    block[7] = 1;  // row 1, column 2: one row up, same column
    block[25] = 1;
    GuardedImage in(6, 5, 3);
    in.FillRandom(12);
    Effect e(Make(25, 3, 6, 5, 0, 0, 0, block));
    const GuardedImage got = RunWhole(in, e.e);
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 6; ++x)
            for (int32_t c = 0; c < 3; ++c)
                EXPECT_EQ(got.At(x, y, c), in.At(x, std::max(0, y - 1), c));
}

TEST(WindowKernels, NegativeDivisorIsKeptAndZeroCountsAsOne) {
    int32_t block[27] = {};
    block[12] = -3;
    block[25] = -3;
    block[26] = 5;
    GuardedImage in(4, 4, 1);
    in.FillRandom(1);
    Effect e(Make(25, 1, 4, 4, 0, 0, 0, block));
    const GuardedImage got = RunWhole(in, e.e);
    // -3 * v / -3 is v again, so only the offset shows. If the sign of the divisor were lost,
    // nearly every pixel would end at 0.
    EXPECT_EQ(got.At(2, 2, 0), std::min(255, in.At(2, 2, 0) + 5));
    // The block is changed only after the first instance has run, and the second case gets an
    // instance of its own.
    block[25] = 0;
    block[12] = 1;
    block[26] = 0;
    Effect z(Make(25, 1, 4, 4, 0, 0, 0, block));
    EXPECT_TRUE(RunWhole(in, z.e).SamePixels(in));
}

TEST(WindowKernels, WeightedWithoutKernelBlockFails) {
    GuardedImage in(4, 4, 1);
    Effect e(Make(25, 1, 4, 4, 0, 0, 0, nullptr));
    int32_t result = 0;
    RunWhole(in, e.e, &result);
    EXPECT_EQ(result, -1);
}

// Seven rows report after rows 0, 2, 4 and 6, each as the number of rows done out of 7.
TEST(WindowKernels, ProgressEveryEvenRowAndAbortKeepsLaterRows) {
    for (int32_t type : {22, 24, 4, 26}) {
        // An identity kernel for type 26; the other types are handed the same pointer.
        int32_t mask[27] = {};
        mask[12] = 1;
        mask[25] = 1;
        GuardedImage in(8, 7, 3);
        in.FillRandom(4);
        Effect e(Make(type, 3, 8, 7, 2, 0, 100, mask));
        GuardedImage out(8, 7, 3);
        out.Fill(0x11);
        ProgressLog::Reset();
        EXPECT_EQ(RunEffectInstance(in.Row(0), out.Row(0), in.stride, out.stride, 0, 0, 8, 7, 0,
                                    e.e, ProgressLog::Progress, ProgressLog::Abort),
                  0);
        const std::vector<std::pair<int32_t, int32_t>> expected = {{1, 7}, {3, 7}, {5, 7}, {7, 7}};
        EXPECT_EQ(ProgressLog::calls, expected) << type;

        // Abort at the second test (after row 2): rows 3 and later keep their old bytes.
        out.Fill(0x11);
        ProgressLog::Reset(2);
        EXPECT_EQ(RunEffectInstance(in.Row(0), out.Row(0), in.stride, out.stride, 0, 0, 8, 7, 0,
                                    e.e, ProgressLog::Progress, ProgressLog::Abort),
                  kKernelAborted);
        for (int32_t y = 3; y < 7; ++y) EXPECT_EQ(out.At(0, y, 0), 0x11) << type;
        // A result whose low byte is 0 is no abort.
        ProgressLog::Reset(1, 0x100);
        EXPECT_EQ(RunEffectInstance(in.Row(0), out.Row(0), in.stride, out.stride, 0, 0, 8, 7, 0,
                                    e.e, ProgressLog::Progress, ProgressLog::Abort),
                  0);
    }
}

// Rows above the current one are already overwritten when a window reaches back to them, so the
// kernel has to keep the source values it still needs. Without that, the two results would differ.
TEST(WindowKernels, InPlaceEqualsSeparateBuffers) {
    for (int32_t type : {22, 24, 6}) {
        GuardedImage in(30, 20, 3);
        in.FillRandom(21);
        Effect e(Make(type, 3, 30, 20, 4, 0, 70));
        const GuardedImage separate = RunWhole(in, e.e);
        GuardedImage same = in;
        EXPECT_EQ(RunEffectInstance(same.Row(0), same.Row(0), same.stride, same.stride, 0, 0, 30,
                                    20, 0, e.e, nullptr, nullptr),
                  0);
        EXPECT_TRUE(same.SamePixels(separate)) << type;
    }
}

TEST(WindowKernels, BottomUpViewsWithNegativeStride) {
    GuardedImage in(9, 8, 3);
    in.FillRandom(31);
    Effect e(Make(24, 3, 9, 8, 2, 0, 0));
    GuardedImage out(9, 8, 3);
    // The views start at the last row and step backwards, so row 0 of the view is row 7 in memory.
    // The window is symmetric, so the reference for the upright image still applies.
    ASSERT_EQ(RunEffectInstance(in.Row(7), out.Row(7), -in.stride, -out.stride, 0, 0, 9, 8, 0, e.e,
                                nullptr, nullptr),
              0);
    EXPECT_TRUE(out.SamePixels(ReferenceMedian(in, 2, 0, 0)));
}

TEST(WindowKernels, WorkMemoryFailureWritesNothing) {
    for (int32_t type : {22, 24, 4}) {
        GuardedImage in(10, 10, 1);
        in.FillRandom(2);
        Effect e(Make(type, 1, 10, 10, 2, 0, 100));
        GuardedImage out(10, 10, 1);
        out.Fill(0x44);
        // Counted after the instance exists, so its own blocks do not matter and any difference
        // comes from the run.
        const int64_t live = memtest::LiveBlocks();
        // Set after the instance is made, so the failure strikes the work memory of the run and
        // not the creation.
        memtest::FailAllocationAfter(1);
        EXPECT_EQ(RunEffectInstance(in.Row(0), out.Row(0), in.stride, out.stride, 0, 0, 10, 10, 0,
                                    e.e, nullptr, nullptr),
                  -1);
        memtest::FailAllocationAfter(0);
        EXPECT_EQ(memtest::LiveBlocks(), live);
        // The old fill must survive in each row, which shows that the memory is obtained before
        // output starts.
        for (int32_t y = 0; y < 10; ++y) EXPECT_EQ(out.At(3, y, 0), 0x44);
    }
}

}  // namespace
}  // namespace tessera
