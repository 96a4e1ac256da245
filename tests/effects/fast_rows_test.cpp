// The vector rows against the plain rows they stand beside: seeded campaigns at odd widths,
// every pixel mode, unaligned strides and bottom-up views, run on every instruction set this
// machine can execute, must give the reference bytes exactly.
#include "effects/fast_rows.h"

#include <gtest/gtest.h>
#include <hwy/targets.h>

#include <cstdint>
#include <string>
#include <vector>

#include "effects/effect_instance.h"
#include "effects/effects_api.h"
#include "instance_support.h"
#include "platform/random.h"

namespace tessera {
namespace {

using testing::TestImage;

int32_t Draw(int32_t n) {
    return NextRandom() % n;
}

// Noise, or flat runs with a little noise (ties and thresholds matter there).
void Fill(TestImage& img) {
    const bool flat = Draw(2) == 0;
    int32_t level = Draw(256);
    for (int32_t y = 0; y < img.height; ++y) {
        for (int32_t i = 0; i < img.width * img.channels; ++i) {
            if (flat && Draw(9) == 0) level = Draw(256);
            img.Row(y)[i] = static_cast<uint8_t>(flat ? (level + Draw(5)) & 0xFF : Draw(256));
        }
    }
}

struct Shape {
    int32_t width, height, channels, pad;
    bool bottomUp;
};

std::string Describe(const Shape& s) {
    return std::to_string(s.width) + "x" + std::to_string(s.height) + "x" +
           std::to_string(s.channels) + " pad " + std::to_string(s.pad) +
           (s.bottomUp ? " bottom-up" : "");
}

// Odd and even widths around the vector lengths, from one pixel up; unaligned row strides.
std::vector<Shape> CampaignShapes(int32_t count) {
    std::vector<Shape> shapes = {{1, 1, 1, 0, false},   {1, 7, 3, 1, false},   {7, 1, 4, 3, true},
                                 {2, 2, 3, 0, false},   {11, 11, 4, 5, false}, {67, 9, 3, 1, true},
                                 {131, 6, 1, 3, false}, {257, 5, 4, 7, true}};
    const int32_t modes[3] = {1, 3, 4};
    for (int32_t i = 0; i < count; ++i) {
        shapes.push_back({1 + Draw(140), 1 + Draw(48), modes[Draw(3)], Draw(17), Draw(2) == 0});
    }
    return shapes;
}

// The whole-block run of an effect over the image, top-down or bottom-up.
TestImage RunWhole(const TestImage& in, EffectInstance* e, bool bottomUp) {
    TestImage out(in.width, in.height, in.channels, 5);
    out.Fill(0x33);
    const int32_t last = in.height - 1;
    const int32_t r = bottomUp
                          ? RunEffectInstance(in.Row(last), out.Row(last), -in.stride, -out.stride,
                                              0, 0, in.width, in.height, 0, e, nullptr, nullptr)
                          : RunEffectInstance(in.Row(0), out.Row(0), in.stride, out.stride, 0, 0,
                                              in.width, in.height, 0, e, nullptr, nullptr);
    EXPECT_EQ(r, 0);
    return out;
}

// Runs `run` on the plain rows, then on the vector rows with each instruction set this
// machine can execute forced in turn; every output must be the plain one.
template <typename Run>
void ExpectFastEqualsPlain(const Run& run, const std::string& what) {
    UseFastRows(false);
    const TestImage plain = run();
    UseFastRows(true);
    for (const int64_t target : hwy::SupportedAndGeneratedTargets()) {
        hwy::SetSupportedTargetsForTest(target);
        const TestImage fast = run();
        EXPECT_TRUE(fast.SamePixels(plain)) << what << " on " << hwy::TargetName(target);
        EXPECT_TRUE(fast.GuardsIntact()) << what << " on " << hwy::TargetName(target);
    }
    hwy::SetSupportedTargetsForTest(0);
}

const uint8_t kColour[4] = {10, 20, 30, 40};

struct Effect {
    EffectInstance* e;
    Effect(int32_t type, const Shape& s, int32_t p1, int32_t p2, int32_t p3)
        : e(CreateEffectInstance(type, kColour, kColour, s.channels, s.width, s.height, p1, p2, p3,
                                 0, 0, 0.0, 0, nullptr)) {}
    ~Effect() { DestroyEffectInstance(e); }
};

void WholeCampaign(uint32_t seed, int32_t type, int32_t count,
                   void (*settings)(int32_t* p1, int32_t* p2, int32_t* p3)) {
    SeedRandom(seed);
    for (const Shape& s : CampaignShapes(count)) {
        TestImage in(s.width, s.height, s.channels, s.pad);
        Fill(in);
        int32_t p1 = 0, p2 = 0, p3 = 0;
        settings(&p1, &p2, &p3);
        Effect e(type, s, p1, p2, p3);
        ASSERT_NE(e.e, nullptr);
        ExpectFastEqualsPlain([&] { return RunWhole(in, e.e, s.bottomUp); },
                              "type " + std::to_string(type) + " " + Describe(s) + " p " +
                                  std::to_string(p1) + " " + std::to_string(p2) + " " +
                                  std::to_string(p3));
    }
}

TEST(FastRows, MachineRunsMoreThanOneInstructionSet) {
    // The campaigns below are only as strong as the targets they force.
    std::string names;
    for (const int64_t target : hwy::SupportedAndGeneratedTargets()) {
        names += std::string(hwy::TargetName(target)) + " ";
    }
    EXPECT_GE(hwy::SupportedAndGeneratedTargets().size(), 2u) << names;
    RecordProperty("targets", names);
}

TEST(FastRows, WindowMedianAtRadiusOneAndTwo) {
    WholeCampaign(16, 24, 40, [](int32_t* p1, int32_t* p2, int32_t* p3) {
        *p1 = 1 + Draw(3);  // 3 takes the histograms: the switch must not matter there
        *p2 = Draw(2);      // selective
        const int32_t thresholds[] = {0, 1, 2, 17, 128, 255, 256, 1000, -4};
        *p3 = thresholds[Draw(9)];
    });
}

TEST(FastRows, WindowMinimumAndMaximum) {
    WholeCampaign(61, 6, 30, [](int32_t* p1, int32_t* p2, int32_t* p3) {
        const int32_t radii[] = {1, 2, 3, 5, 8, 16, 17, 20};
        *p1 = radii[Draw(8)];
        *p2 = Draw(2);  // maximum or minimum
        *p3 = Draw(2) == 0 ? 100 : Draw(251) - 50;
    });
    WholeCampaign(62, 4, 20, [](int32_t* p1, int32_t* p2, int32_t* p3) {
        *p1 = 1 + Draw(4);
        *p2 = Draw(2);
        *p3 = 100;
    });
}

}  // namespace
}  // namespace tessera
