// Exact values of the convolution kinds whose results the row kernels fix: relief, outline
// fill, gradient edges, threshold outline, despeckle, Laplacian sharpening, minimum and
// maximum, and the median network and square root helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "effects/convolution.h"
#include "effects/effects_api.h"
#include "effects/pixel_helpers.h"
#include "instance_support.h"
#include "support/test_random.h"

namespace tessera {
namespace {

using testing::GuardedImage;

struct Instance {
    EffectInstance* e;
    Instance(int32_t type, int32_t channels, int32_t p2, int32_t p3, int32_t p4 = 0,
             double option = 0.0, int16_t direction = 0, const uint8_t* fg = nullptr) {
        static const uint8_t kColour[4] = {9, 99, 199, 50};
        e = CreateEffectInstance(type, fg != nullptr ? fg : kColour, kColour, channels, 8, 8, 1, p2,
                                 p3, p4, 0, option, direction, nullptr);
    }
    ~Instance() { DestroyEffectInstance(e); }
};

// One output row of a one-channel 3-row block with margins on both sides.
std::vector<uint8_t> Row(EffectInstance* e, const std::vector<std::vector<uint8_t>>& rows) {
    const int32_t w = static_cast<int32_t>(rows[0].size());
    std::vector<uint8_t> block;
    for (const auto& r : rows) block.insert(block.end(), r.begin(), r.end());
    std::vector<uint8_t> out(static_cast<size_t>(w - 2), 0);
    EXPECT_EQ(
        RunEffectInstance(block.data(), out.data(), w, w, 0, 0, w - 2, 1, 0, e, nullptr, nullptr),
        0);
    return out;
}

TEST(Convolution, DescriptorsByType) {
    for (int32_t type : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 16, 18, 20, 21}) {
        EXPECT_NE(GetConvolutionDescriptor(type), nullptr) << type;
    }
    for (int32_t type : {11, 15, 17, 19, 22, 0, 27})
        EXPECT_EQ(GetConvolutionDescriptor(type), nullptr);
    EXPECT_EQ(GetConvolutionDescriptor(18), GetConvolutionDescriptor(3));
}

TEST(Convolution, ReliefDirectionZeroWeighsBelowAgainstAbove) {
    Instance relief(20, 1, 0, 10, 0, 0.0, 0);
    // Centre 1, +10 below, -10 above: v + 10 (below - above).
    const auto out = Row(relief.e, {{0, 10, 0}, {0, 50, 0}, {0, 12, 0}});
    EXPECT_EQ(out[0], 50 + 10 * (12 - 10));
    // Direction 2: +a right, -a left.
    Instance right(20, 1, 0, 3, 0, 0.0, 2);
    EXPECT_EQ(Row(right.e, {{0, 0, 0}, {20, 40, 30}, {0, 0, 0}})[0], 40 + 3 * (30 - 20));
    // A negative amount is the low byte as a signed value.
    Instance neg(20, 1, 0, 0xFE, 0, 0.0, 2);
    EXPECT_EQ(Row(neg.e, {{0, 0, 0}, {20, 40, 30}, {0, 0, 0}})[0], 40 - 2 * (30 - 20));
}

TEST(Convolution, ReliefBases) {
    // Mode 1 has no centre: a flat area gives 0 before the base of mid grey.
    Instance grey(20, 1, 1, 20, 0, 0.0, 5);
    EXPECT_EQ(Row(grey.e, {{70, 70, 70}, {70, 70, 70}, {70, 70, 70}})[0], 128);
    Instance black(20, 1, 2, 20, 0, 0.0, 5);
    EXPECT_EQ(Row(black.e, {{70, 70, 70}, {70, 70, 70}, {70, 70, 70}})[0], 0);
    const uint8_t fg[4] = {33, 44, 55, 66};
    Instance colour(20, 1, 3, 20, 0, 0.0, 5, fg);
    EXPECT_EQ(Row(colour.e, {{70, 70, 70}, {70, 70, 70}, {70, 70, 70}})[0], 33);
    // Another direction leaves only the centre (mode 0): the identity.
    Instance none(20, 1, 0, 20, 0, 0.0, 9);
    EXPECT_EQ(Row(none.e, {{1, 2, 3}, {4, 77, 6}, {7, 8, 9}})[0], 77);
}

TEST(Convolution, OutlineFillColourByMode) {
    const uint8_t fg[4] = {33, 44, 55, 66};
    Instance white(21, 3, 0, 10, 0, 0.0, 0, fg);
    Instance black(21, 3, 1, 10, 0, 0.0, 0, fg);
    Instance host(21, 3, 2, 10, 0, 0.0, 0, fg);
    Instance inverted(21, 4, 0, 10, 0, 0.0, 0, fg);
    EXPECT_EQ(white.e->foregroundColor[0], 255);
    EXPECT_EQ(black.e->foregroundColor[1], 0);
    EXPECT_EQ(host.e->foregroundColor[0], 55);  // three channels: blue first
    EXPECT_EQ(host.e->foregroundColor[2], 33);
    EXPECT_EQ(inverted.e->foregroundColor[3], 0);
    // Flat area: L = 0, t = f.
    Instance grey(21, 1, 2, 10, 0, 0.0, 0, fg);
    EXPECT_EQ(Row(grey.e, {{90, 90, 90}, {90, 90, 90}, {90, 90, 90}})[0], 33);
    // t = -(S8 - 8 v) p3 = (8 * 100 - 8 * 90) * 3 = 240 > 160: t + 255 - f, clamped.
    Instance edge(21, 1, 2, 3, 0, 0.0, 0, fg);
    EXPECT_EQ(Row(edge.e, {{90, 90, 90}, {90, 100, 90}, {90, 90, 90}})[0], 255);
    // t = (8 * 92 - 8 * 90) * 1 = 16: t + f.
    Instance small(21, 1, 2, 1, 0, 0.0, 0, fg);
    EXPECT_EQ(Row(small.e, {{90, 90, 90}, {90, 92, 90}, {90, 90, 90}})[0], 16 + 33);
}

TEST(Convolution, GradientEdgeOnFlatAndStep) {
    Instance threshold(14, 1, 1, 100);
    EXPECT_EQ(Row(threshold.e, {{50, 50, 50}, {50, 50, 50}, {50, 50, 50}})[0], 255);
    Instance graded(14, 1, 0, 100);
    EXPECT_EQ(Row(graded.e, {{50, 50, 50}, {50, 50, 50}, {50, 50, 50}})[0], 255);
    // Four inverted channels: the light value is 0.
    Instance four(14, 4, 1, 100);
    EXPECT_EQ(four.e->lightValue, 0);
    EXPECT_EQ(four.e->darkValue, 255);
    // A strong diagonal step is dark in threshold mode and darker in graded mode.
    EXPECT_EQ(Row(threshold.e, {{0, 0, 0}, {0, 0, 200}, {0, 200, 200}})[0], 0);
    EXPECT_LT(Row(graded.e, {{0, 0, 0}, {0, 0, 200}, {0, 200, 200}})[0], 100);
}

TEST(Convolution, ThresholdOutline) {
    EffectInstance* e0 =
        CreateEffectInstance(14, nullptr, nullptr, 1, 4, 4, 1, 0, 100, 0, 0, 0.0, 0, nullptr);
    ASSERT_NE(e0, nullptr);
    e0->p2 = 0;
    e0->p3 = 100;
    auto row = [&](EffectInstance* e, std::vector<std::vector<uint8_t>> rows) {
        std::vector<uint8_t> out(1);
        NeighbourhoodWindow w{{rows[0].data(), rows[1].data(), rows[2].data()}};
        ThresholdOutlineRow(w, out.data(), 0, 1, 1, e, false, false);
        return out[0];
    };
    // Entirely below: 255 in both modes.
    EXPECT_EQ(row(e0, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}), 255);
    // Outside a dark region (v not below, a neighbour below): mode 0 marks it.
    EXPECT_EQ(row(e0, {{10, 200, 200}, {200, 200, 200}, {200, 200, 200}}), 0);
    e0->p2 = 1;
    EXPECT_EQ(row(e0, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}), 255);
    EXPECT_EQ(row(e0, {{10, 200, 200}, {200, 200, 200}, {200, 200, 200}}), 255);
    // Inside the region at its border: mode 1 marks it.
    EXPECT_EQ(row(e0, {{10, 200, 200}, {10, 10, 10}, {10, 10, 10}}), 0);
    DestroyEffectInstance(e0);
}

TEST(Convolution, DespeckleOddOptionIsTheMedianWhateverTheThreshold) {
    Instance median(13, 1, 0, 255, 0, 1.0);
    EXPECT_EQ(Row(median.e, {{1, 2, 3}, {4, 250, 6}, {7, 8, 9}})[0], 6);
    Instance mean(13, 1, 0, 20, 0, 2.0);
    // mean = 290 / 9 = 32, |32 - 250| > 20: the mean.
    EXPECT_EQ(Row(mean.e, {{1, 2, 3}, {4, 250, 6}, {7, 8, 9}})[0], 32);
    Instance keep(13, 1, 0, 255, 0, 0.0);
    EXPECT_EQ(Row(keep.e, {{1, 2, 3}, {4, 250, 6}, {7, 8, 9}})[0], 250);
}

TEST(Convolution, LaplacianSharpenUsesGainAndAmount) {
    // v B / 100 - (S8 - 8 v) A / 50 = 100 - (8 * 90 - 800) * 10 / 50 = 116.
    Instance sharpen(3, 1, 0, 10, 100);
    EXPECT_EQ(Row(sharpen.e, {{90, 90, 90}, {90, 100, 90}, {90, 90, 90}})[0], 116);
    Instance half(18, 1, 0, 0, 50);
    EXPECT_EQ(Row(half.e, {{90, 90, 90}, {90, 100, 90}, {90, 90, 90}})[0], 50);
}

TEST(Convolution, MinimumAndMaximumRowsSwapForFourChannels) {
    auto row = [](EffectInstance* e, int32_t channel) {
        std::vector<uint8_t> r0 = {5, 9, 7}, r1 = {3, 6, 8}, r2 = {1, 4, 2};
        uint8_t out = 0;
        NeighbourhoodWindow w{{r0.data(), r1.data(), r2.data()}};
        MinimumRow(w, &out, channel, 1, 1, e, false, false);
        return out;
    };
    Instance grey(4, 1, 0, 100);  // type 4 is whole-image: tables come from type 2 below
    Instance tables1(2, 1, 0, 100);
    Instance tables4(2, 4, 0, 100);
    EXPECT_EQ(row(tables1.e, 0), 1);
    EXPECT_EQ(row(tables4.e, 0), 9);
}

TEST(Convolution, EveryPixelUsesItsOwnNeighbourhoodAtTheRowEnds) {
    // With the column flags the end pixels are their own neighbours: the same results as a
    // margin that repeats the end columns.
    for (int32_t type : {1, 12, 10, 16, 7, 13}) {
        Instance e(type, 1, 0, 80);
        const std::vector<std::vector<uint8_t>> rows = {
            {10, 50, 90, 140}, {200, 30, 60, 61}, {70, 20, 250, 3}};
        std::vector<uint8_t> block, padded;
        for (const auto& r : rows) {
            block.insert(block.end(), r.begin(), r.end());
            padded.push_back(r.front());
            padded.insert(padded.end(), r.begin(), r.end());
            padded.push_back(r.back());
        }
        uint8_t withFlags[4] = {}, withMargin[4] = {};
        ASSERT_EQ(
            RunEffectInstance(block.data(), withFlags, 4, 4, 0, 0, 4, 1, 3, e.e, nullptr, nullptr),
            0);
        ASSERT_EQ(RunEffectInstance(padded.data(), withMargin, 6, 4, 0, 0, 4, 1, 0, e.e, nullptr,
                                    nullptr),
                  0);
        for (int x = 0; x < 4; ++x) EXPECT_EQ(withFlags[x], withMargin[x]) << type << " " << x;
    }
}

TEST(Convolution, MedianNetworkMatchesSorting) {
    testing::TestRandom rng(3);
    for (int i = 0; i < 20000; ++i) {
        Window3 w{};
        int32_t values[9];
        for (int k = 0; k < 9; ++k)
            values[k] = w.w[k / 3][k % 3] = static_cast<int32_t>(rng() % (i % 2 ? 4 : 256));
        std::nth_element(values, values + 4, values + 9);
        ASSERT_EQ(MedianOf9(w), values[4]);
    }
}

TEST(Convolution, IntSqrtBuckets) {
    EXPECT_EQ(IntSqrt(0), 0);
    EXPECT_EQ(IntSqrt(1), 1);
    EXPECT_EQ(IntSqrt(200000), 447);
    for (int32_t a = 2; a < 200000; a += 37) {
        const double r = std::sqrt(static_cast<double>(a));
        EXPECT_NEAR(IntSqrt(a), r, 1.0 + r * 0.02) << a;
    }
    for (int64_t q = 0; q < 70000; q += 13) {
        EXPECT_EQ(ExactSqrt(q), static_cast<int32_t>(std::sqrt(static_cast<double>(q))));
    }
}

}  // namespace
}  // namespace tessera
