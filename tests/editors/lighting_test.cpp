// The lighting engine: ambient lights scale the source, spot lights light their cone with the
// image's top at row 0, the row spans hold every lit column, and failures are reported.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "editors/editors_api.h"
#include "editors/lighting/light_set.h"
#include "platform/memory.h"
#include "platform/random.h"
#include "rotate_support.h"

namespace tessera::testing {
namespace {

constexpr int32_t kLighting = 265;

LightSource Ambient(int32_t intensity, int32_t amount) {
    LightSource l{};
    l.height = kAmbientHeight;
    l.color = MakeBgrColor(255, 255, 255);
    l.intensity = intensity;
    l.lightAmount = amount;
    l.coneAngle = 30;
    return l;
}

LightSource Spot(double fx, double fy, int32_t height, int32_t direction, int32_t elevation,
                 int32_t cone) {
    LightSource l{};
    l.fracX = fx;
    l.fracY = fy;
    l.height = height;
    l.color = MakeBgrColor(255, 255, 255);
    l.spotDirection = direction;
    l.spotElevation = elevation;
    l.intensity = 100;
    l.lightAmount = 100;
    l.coneAngle = cone;
    return l;
}

// Sets the block's lights and marks the set as built.
void SetLights(LightSet* set, std::initializer_list<LightSource> lights) {
    set->lightCount = static_cast<int32_t>(lights.size());
    int32_t i = 0;
    for (const LightSource& l : lights) set->lights[i++] = l;
    set->newSetPending = 0;
}

RunRecord RunLights(int32_t channels, const HostImage& in,
                    std::initializer_list<LightSource> lights, RunOptions o = {}) {
    ScriptedHost host(kLighting);
    auto* set = MakeBlock<LightSet>(host, channels);
    EXPECT_NE(set, nullptr);
    SetLights(set, lights);
    o.hostMode = ModeOfChannels(channels);
    return host.Run(in, o);
}

TEST(LightingBlock, DefaultsKeepAnIndexAndAFreshSetLights) {
    ScriptedHost host(kLighting);
    const auto* set = MakeBlock<LightSet>(host, 3);
    ASSERT_NE(set, nullptr);
    // The dialog builds the fresh set: the default spot and the new light.
    EXPECT_EQ(set->lightCount, 2);
    EXPECT_EQ(set->currentLight, 0);
    EXPECT_EQ(set->newSetPending, 0);
    EXPECT_DOUBLE_EQ(set->lights[0].fracX, 0.5);
    const HostImage in = MakeFlatImage(200, 150, 3, 100);
    const RunRecord run = host.Run(in, OptionsFor(3));
    ASSERT_TRUE(run.Succeeded());
    EXPECT_NE(run.output.PackedPixels(), in.PackedPixels());
    // The default spot stands above the upper middle and points down the image: the pool
    // below it is lit more than the corners, which only the ambient light reaches.
    EXPECT_GT(run.output.Pixel(100, 100)[1], 100);
    EXPECT_EQ(run.output.Pixel(0, 0)[1], 30) << "ambient 30 percent of 100";
    EXPECT_EQ(run.output.Pixel(199, 149)[1], 30);
}

TEST(LightingAmbient, WhiteLightOfUnitStrengthCopiesTheSource) {
    for (int32_t channels : {1, 3, 4}) {
        const HostImage in = MakeHostImage(23, 17, channels, 8);
        const RunRecord run = RunLights(channels, in, {Ambient(100, 100)});
        ASSERT_TRUE(run.Succeeded()) << channels;
        EXPECT_EQ(run.output.PackedPixels(), in.PackedPixels()) << channels;
    }
}

TEST(LightingAmbient, TwoLightsAddAndClamp) {
    const HostImage in = MakeHostImage(20, 12, 3, 2);
    const RunRecord one = RunLights(3, in, {Ambient(50, 100)});
    const RunRecord two = RunLights(3, in, {Ambient(50, 100), Ambient(50, 100)});
    const RunRecord many = RunLights(3, in, {Ambient(200, 200), Ambient(200, 200)});
    ASSERT_TRUE(one.Succeeded() && two.Succeeded() && many.Succeeded());
    for (int32_t y = 0; y < 12; ++y) {
        for (int32_t x = 0; x < 20; ++x) {
            for (int32_t c = 0; c < 3; ++c) {
                const int32_t s = in.Pixel(x, y)[c];
                ASSERT_EQ(one.output.Pixel(x, y)[c], s / 2);
                ASSERT_EQ(two.output.Pixel(x, y)[c], std::min(255, 2 * (s / 2)));
                ASSERT_EQ(many.output.Pixel(x, y)[c], std::min(255, 2 * std::min(255, 4 * s)));
            }
        }
    }
    // A coloured light lights each byte by its own channel: blue only.
    LightSource blue = Ambient(100, 100);
    blue.color = MakeBgrColor(255, 0, 0);
    const RunRecord b = RunLights(3, in, {blue});
    EXPECT_EQ(b.output.Pixel(5, 5)[0], in.Pixel(5, 5)[0]);
    EXPECT_EQ(b.output.Pixel(5, 5)[1], 0);
    EXPECT_EQ(b.output.Pixel(5, 5)[2], 0);
}

TEST(LightingSpot, ConeMissingTheImageLeavesItBlack) {
    for (int32_t channels : {1, 3, 4}) {
        const HostImage in = MakeFlatImage(30, 30, channels, 200);
        // Far to the left of the image, pointing further left.
        const RunRecord run = RunLights(channels, in, {Spot(-3.0, 0.5, 20, 270, 60, 20)});
        ASSERT_TRUE(run.Succeeded());
        for (int32_t y = 0; y < 30; ++y) {
            for (int32_t x = 0; x < 30; ++x) {
                const uint8_t* p = run.output.Pixel(x, y);
                ASSERT_EQ(p[0], channels == 4 ? 255 : 0);
                if (channels == 4) {
                    ASSERT_EQ(p[3], 200) << "the fourth byte is carried over";
                }
            }
        }
    }
}

TEST(LightingSpot, ThePoolFollowsTheDirectionWithTheTopAtRowZero) {
    const HostImage in = MakeFlatImage(61, 61, 3, 180);
    // Straight down from above the centre: a round pool, symmetric both ways.
    const RunRecord down = RunLights(3, in, {Spot(30.0 / 61, 30.0 / 61, 40, 0, 90, 40)});
    ASSERT_TRUE(down.Succeeded());
    EXPECT_GT(down.output.Pixel(30, 30)[0], 100);
    EXPECT_EQ(down.output.Pixel(0, 0)[0], 0);
    for (int32_t d = 1; d < 30; d += 4) {
        EXPECT_EQ(down.output.Pixel(30 - d, 30)[0], down.output.Pixel(30 + d, 30)[0]) << d;
        EXPECT_EQ(down.output.Pixel(30, 30 - d)[0], down.output.Pixel(30, 30 + d)[0]) << d;
    }
    // Pointing toward the top of the image (direction 0) lights the rows above the light.
    const RunRecord up = RunLights(3, in, {Spot(0.5, 0.5, 30, 0, 35, 50)});
    int64_t above = 0, below = 0;
    for (int32_t y = 0; y < 61; ++y) {
        for (int32_t x = 0; x < 61; ++x) (y < 30 ? above : below) += up.output.Pixel(x, y)[1];
    }
    EXPECT_GT(above, 4 * below);
    // Direction 90 turns the pool to the right.
    const RunRecord right = RunLights(3, in, {Spot(0.5, 0.5, 30, 90, 35, 50)});
    EXPECT_GT(right.output.Pixel(50, 30)[1], right.output.Pixel(10, 30)[1]);
}

TEST(LightingSpot, RowSpansHoldEveryLitColumn) {
    SeedRandom(7);
    for (int32_t trial = 0; trial < 400; ++trial) {
        LightSource l{};
        l.spotDirection = NextRandom() % 360;
        l.spotElevation = NextRandom() % 91;
        double v[3];
        LightDirection(&l, v);
        const double cone = (1 + NextRandom() % 180) * 0.49 * 3.14159265358979 / 180.0;
        const double cosOuter = std::cos(cone);
        const int32_t width = 1 + NextRandom() % 120;
        const int32_t lightX = NextRandom() % 200 - 40;
        const double h = 1 + NextRandom() % 200;
        const double yr = NextRandom() % 300 - 150;
        const double t = h * v[2] + v[1] * yr;
        const double q = yr * yr + h * h;
        int32_t first = -5, last = -5;
        const int32_t lit = ConeSpanOnRow(&first, &last, t, q, v[0], lightX, cosOuter, width);
        for (int32_t c = 0; c < width; ++c) {
            const double xr = c - lightX;
            const double cosTheta = (xr * v[0] + t) / std::sqrt(xr * xr + q);
            if (cosTheta > cosOuter + 1e-6) {
                ASSERT_EQ(lit, 1) << trial << " column " << c;
                ASSERT_GE(c, first) << trial;
                ASSERT_LE(c, last) << trial;
            }
        }
        if (lit == 1) {
            ASSERT_GE(first, 0);
            ASSERT_LE(last, width - 1);
        }
    }
}

TEST(LightingSpot, BottomUpImagesShowTheSamePicture) {
    // A preview image stored bottom-up is handed over as its last row and a negative stride.
    LightSet set{};
    set.filterId = kLighting;
    set.commandKind = kKindLightingBlock;
    SetLights(&set, {Spot(0.3, 0.2, 25, 150, 50, 45), Ambient(20, 100)});
    ScaleLightSet(&set, 50, 40);
    const HostImage in = MakeHostImage(50, 40, 1, 3);
    HostImage flipped = in;
    for (int32_t y = 0; y < 40; ++y) std::memcpy(flipped.Row(y), in.Row(39 - y), 50);
    HostImage a = MakeFlatImage(50, 40, 1, 9), b = a;
    const LightingBuffers topDown{in.Row(0), a.Row(0), 50,    40,      in.stride,
                                  a.stride,  1,        false, nullptr, nullptr};
    const LightingBuffers bottomUp{flipped.Row(39), b.Row(39), 50,    40,      -flipped.stride,
                                   -b.stride,       1,         false, nullptr, nullptr};
    ASSERT_EQ(RenderLightSet(&set, topDown), 0);
    ASSERT_EQ(RenderLightSet(&set, bottomUp), 0);
    for (int32_t y = 0; y < 40; ++y) {
        ASSERT_EQ(std::memcmp(a.Row(y), b.Row(39 - y), 50), 0) << y;
    }
    EXPECT_TRUE(b.GuardsIntact());
}

TEST(LightingPositions, FractionsAndPixels) {
    ScriptedHost host(kLighting);
    auto* set = MakeBlock<LightSet>(host, 3);
    SetLights(set, {Spot(0.25, 0.75, 50, 0, 45, 30), Ambient(10, 10)});
    host.record().targetRect = HostRect{0, 0, 100, 200};
    ScaleLightPositions(&host.record(), nullptr);
    EXPECT_EQ(set->lights[0].posX, 50);
    EXPECT_EQ(set->lights[0].posY, 75);
    set->lights[0].posX = 30;
    set->viewImageWidth = 60;  // the dialog edits on a smaller image
    set->viewImageHeight = 30;
    LightPositionsToFractions(&host.record(), nullptr);
    EXPECT_DOUBLE_EQ(set->lights[0].fracX, 0.5);
    set->lightCount = 99;  // held to the ten lights of the block
    ScaleLightPositions(&host.record(), nullptr);
}

TEST(LightingRun, AbortFailuresAndNoProgressProcedure) {
    const HostImage in = MakeHostImage(40, 40, 3, 1);
    RunOptions o;
    o.abortAtCall = 2;
    const RunRecord aborted = RunLights(3, in, {Spot(0.5, 0.5, 40, 0, 90, 60), Ambient(20, 20)}, o);
    EXPECT_NE(aborted.ContinueFailure(), 0);
    EXPECT_TRUE(aborted.guardsIntact);
    RunOptions quiet;
    quiet.withProgress = false;
    quiet.withAbort = false;
    EXPECT_TRUE(RunLights(3, in, {Spot(0.5, 0.5, 40, 0, 90, 60)}, quiet).Succeeded());
    // Out-of-range stored values are held to their ranges: a light of height 0 and cone 0.
    LightSource odd = Spot(0.5, 0.5, 0, 400, 120, 0);
    odd.intensity = -5;
    EXPECT_TRUE(RunLights(1, MakeHostImage(16, 16, 1), {odd}).Succeeded());
    HostFilterRecord empty{};
    uint8_t px[3] = {};
    EXPECT_EQ(RenderLighting(&empty, px, px, 1, 1, 3, 3), 1);
    EXPECT_EQ(RenderLighting(nullptr, px, px, 1, 1, 3, 3), 1);
}

TEST(LightingBlock, EveryPixelPositionComesBackFromItsFraction) {
    // Positions kept as fractions of the picture give back the same pixel in the run, for
    // sizes where p / size * size falls a rounding error short of p (100 of 300, for one).
    for (int32_t size : {3, 7, 24, 49, 300, 301, 599, 600, 1000, 4097}) {
        for (int32_t p = 0; p < size; ++p) {
            LightSet set{};
            set.lightCount = 1;
            set.lights[0].posX = p;
            set.lights[0].posY = size - 1 - p;
            LightSetToFractions(&set, size, size);
            ScaleLightSet(&set, size, size);
            ASSERT_EQ(set.lights[0].posX, p) << size;
            ASSERT_EQ(set.lights[0].posY, size - 1 - p) << size;
        }
    }
}

}  // namespace
}  // namespace tessera::testing
