// The vector rows against the plain rows they stand beside: seeded campaigns at odd widths,
// every pixel mode, unaligned strides and bottom-up views, run on every instruction set this
// machine can execute, must give the reference bytes exactly.

#include <gtest/gtest.h>
#include <hwy/targets.h>

#include <cstdint>
#include <string>
#include <vector>

#include "effects/effect_instance.h"
#include "effects/effects_api.h"
#include "instance_support.h"
#include "platform/random.h"
#include "support/fast_targets.h"

namespace tessera {
namespace {

using testing::GuardedImage;

int32_t Draw(int32_t n) {
    return NextRandom() % n;
}

// Noise, or flat runs with a little noise (ties and thresholds matter there).
void Fill(GuardedImage& img) {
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
GuardedImage RunWhole(const GuardedImage& in, EffectInstance* e, bool bottomUp) {
    GuardedImage out(in.width, in.height, in.channels, 5);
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
    testing::ForEachFastTarget(
        run, [&](const GuardedImage& plain, const GuardedImage& fast, const std::string& target) {
            EXPECT_TRUE(fast.SamePixels(plain)) << what << " on " << target;
            EXPECT_TRUE(fast.GuardsIntact()) << what << " on " << target;
        });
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
        GuardedImage in(s.width, s.height, s.channels, s.pad);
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

TEST(FastRows, WindowMean) {
    WholeCampaign(22, 22, 40, [](int32_t* p1, int32_t* p2, int32_t* p3) {
        *p1 = 1 + Draw(6);  // 5 and 6 take the plain path
        *p2 = Draw(3);      // sharpen, mean, relief
        *p3 = Draw(2) == 0 ? 100 : Draw(301) - 100;
    });
}

TEST(FastRows, GaussianBlur) {
    SeedRandom(259);
    for (const Shape& s : CampaignShapes(40)) {
        GuardedImage in(s.width, s.height, s.channels, s.pad);
        Fill(in);
        const int32_t radii[] = {1, 2, 4, 7, 20, 50};
        const int32_t radius = radii[Draw(6)];
        auto run = [&] {
            GuardedImage out(s.width, s.height, s.channels, 3);
            out.Fill(0x33);
            const int32_t last = s.height - 1;
            const int32_t r =
                s.bottomUp
                    ? GaussianBlurRows(in.Row(last), s.width, s.height, s.height, out.Row(last),
                                       -in.stride, -out.stride, s.channels, radius, nullptr,
                                       nullptr)
                    : GaussianBlurRows(in.Row(0), s.width, s.height, s.height, out.Row(0),
                                       in.stride, out.stride, s.channels, radius, nullptr, nullptr);
            EXPECT_EQ(r, 0);
            return out;
        };
        ExpectFastEqualsPlain(run, "Gaussian " + Describe(s) + " radius " + std::to_string(radius));
    }
}

TEST(FastRows, InversionTable) {
    // Filter 236 inverts every channel of one and three channels (four channels keep their
    // plain rows); the tone table of filter 226 (gamma) is no inversion and stays a lookup.
    SeedRandom(236);
    for (const Shape& s : CampaignShapes(30)) {
        GuardedImage in(s.width, s.height, s.channels, s.pad);
        Fill(in);
        for (const int32_t filter : {236, 226}) {
            auto run = [&] {
                GuardedImage out(s.width, s.height, s.channels, 3);
                out.Fill(0x33);
                const int32_t last = s.height - 1;
                const int32_t r =
                    s.bottomUp ? ApplyToneTable(in.Row(last), s.width, s.height, out.Row(last),
                                                -in.stride, -out.stride, s.channels, 180, 0, 0, 0,
                                                0, 0, 0, filter, nullptr, nullptr)
                               : ApplyToneTable(in.Row(0), s.width, s.height, out.Row(0), in.stride,
                                                out.stride, s.channels, 180, 0, 0, 0, 0, 0, 0,
                                                filter, nullptr, nullptr);
                EXPECT_EQ(r, 0);
                return out;
            };
            ExpectFastEqualsPlain(run, "tone " + std::to_string(filter) + " " + Describe(s));
        }
    }
}

TEST(FastRows, HueSaturationLightness) {
    SeedRandom(232);
    for (const Shape& s : CampaignShapes(30)) {
        if (s.channels != 3) continue;
        GuardedImage in(s.width, s.height, 3, s.pad);
        Fill(in);
        const int32_t hue = Draw(401) - 200, saturation = Draw(241) - 120,
                      lightness = Draw(241) - 120;
        auto run = [&] {
            GuardedImage out(s.width, s.height, 3, 3);
            out.Fill(0x33);
            EXPECT_EQ(AdjustHueSaturationLightness(in.Row(0), s.width, s.height, out.Row(0),
                                                   in.stride, out.stride, 3, hue, saturation,
                                                   lightness, nullptr, nullptr),
                      0);
            return out;
        };
        ExpectFastEqualsPlain(run, "HSL " + Describe(s) + " " + std::to_string(hue) + " " +
                                       std::to_string(saturation) + " " +
                                       std::to_string(lightness));
    }
    // Every colour of a coarse cube (the greys among them) under shifts of every sign.
    GuardedImage cube(1024, 1, 3, 0);
    for (int32_t i = 0; i < 1024 * 3; ++i) cube.Row(0)[i] = static_cast<uint8_t>((i * 37) & 0xFF);
    for (int32_t k = 0; k < 16; ++k)
        cube.At(k, 0, 0) = cube.At(k, 0, 1) = cube.At(k, 0, 2) = static_cast<uint8_t>(k * 17);
    for (const int32_t change : {-100, -37, 0, 1, 55, 100}) {
        auto run = [&] {
            GuardedImage out(1024, 1, 3, 0);
            AdjustHueSaturationLightness(cube.Row(0), 1024, 1, out.Row(0), cube.stride, out.stride,
                                         3, change * 2, change, -change, nullptr, nullptr);
            return out;
        };
        ExpectFastEqualsPlain(run, "HSL cube " + std::to_string(change));
    }
}

// A row effect over a block whose source has its margins, with random edge flags.
void RowCampaign(uint32_t seed, int32_t type, int32_t count,
                 void (*settings)(int32_t* p2, int32_t* p3, int32_t* direction)) {
    SeedRandom(seed);
    for (const Shape& s : CampaignShapes(count)) {
        GuardedImage in(s.width + 2, s.height + 2, s.channels, s.pad);
        Fill(in);
        int32_t p2 = 0, p3 = 0, direction = 0;
        settings(&p2, &p3, &direction);
        EffectInstance* e =
            CreateEffectInstance(type, kColour, kColour, s.channels, s.width, s.height, 1, p2, p3,
                                 100, 0, 0.0, static_cast<int16_t>(direction), nullptr);
        ASSERT_NE(e, nullptr);
        const auto flags = static_cast<uint8_t>(Draw(16));
        const int32_t last = s.height - 1;
        auto run = [&] {
            GuardedImage out(s.width, s.height, s.channels, 3);
            out.Fill(0x33);
            const int32_t r =
                s.bottomUp ? RunEffectInstance(in.Row(in.height - 1), out.Row(last), -in.stride,
                                               -out.stride, 0, 0, s.width, s.height, flags, e,
                                               nullptr, nullptr)
                           : RunEffectInstance(in.Row(0), out.Row(0), in.stride, out.stride, 0, 0,
                                               s.width, s.height, flags, e, nullptr, nullptr);
            EXPECT_EQ(r, 0);
            return out;
        };
        ExpectFastEqualsPlain(run, "type " + std::to_string(type) + " " + Describe(s) + " flags " +
                                       std::to_string(flags) + " p " + std::to_string(p2) + " " +
                                       std::to_string(p3) + " dir " + std::to_string(direction));
        DestroyEffectInstance(e);
    }
}

TEST(FastRows, ThreeByThreeConvolutions) {
    // The four-neighbour Laplacian and the binomial blur, mostly at the amount 100 that the
    // vector rows take; other amounts keep the plain rows.
    for (const int32_t type : {5, 8}) {
        RowCampaign(static_cast<uint32_t>(type), type, 30, [](int32_t* p2, int32_t* p3, int32_t*) {
            *p2 = Draw(2);
            *p3 = Draw(4) == 0 ? Draw(400) - 100 : 100;
        });
    }
}

TEST(FastRows, Relief) {
    RowCampaign(20, 20, 60, [](int32_t* p2, int32_t* p3, int32_t* direction) {
        *p2 = Draw(4);  // no base, mid grey, black, the foreground colour
        const int32_t amounts[] = {0, 1, 50, 127, 128, 255, -128, 300, 1000};
        *p3 = amounts[Draw(9)];
        *direction = Draw(9);  // 8 draws no relief pair
    });
}

}  // namespace
}  // namespace tessera
