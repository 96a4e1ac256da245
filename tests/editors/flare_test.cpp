// The lens flare: element placement along the flare axis, the disc shape's exact values, the
// fresh block's centred flare, streak randomness from the project generator, every pixel
// mode and abort.
#include <gtest/gtest.h>

#include <cmath>

#include "editors/editors_api.h"
#include "editors/flare/lens_flare.h"
#include "platform/random.h"
#include "rotate_support.h"

namespace tessera::testing {
namespace {

constexpr int32_t kFlare = 266;

LensFlareParams Centred(int32_t cx, int32_t cy) {
    LensFlareParams p{};
    p.filterId = kFlare;
    p.commandKind = kKindLensFlareBlock;
    p.centerX = cx;
    p.centerY = cy;
    p.brightness = 100;
    return p;
}

TEST(FlareGeometry, ElementsLieOnTheAxisThroughTheImageCentre) {
    const LensFlareParams p = Centred(10, 70);
    for (double position : {0.0, 1.0, 0.5, -1.0}) {
        const FlarePoint at = ElementCentre(&p, 101, 81, position);
        EXPECT_EQ(at.x, static_cast<int32_t>(std::trunc((10 - 50) * position + 50)));
        EXPECT_EQ(at.row, static_cast<int32_t>(std::trunc((70 - 40) * position + 40)));
    }
    EXPECT_EQ(ElementCentre(&p, 101, 81, 1.0).row, 70) << "rows run from the top";
    const LensFlareParams q = Centred(-300, 900);
    EXPECT_EQ(ElementCentre(&q, 101, 81, 0.0).x, 50) << "the image centre whatever the flare";
}

// A buffer of one value with the element painted into it.
struct Painted {
    HostImage image;
    int32_t result;
};

Painted Paint(const LensFlareElement& e, int32_t channels, uint8_t value, FlarePoint at,
              int32_t brightness = 100) {
    Painted p{MakeFlatImage(41, 41, channels, value), 0};
    const FlareTarget target{p.image.Row(0), 41,      41,     p.image.stride, channels,
                             channels == 4,  nullptr, nullptr};
    p.result = RenderFlareElement(target, at, e, brightness, 0, 1);
    return p;
}

TEST(FlareShapes, DiscMovesTheCentreTowardWhiteAndStopsAtItsRadius) {
    const LensFlareElement disc{0.0, 10, {255, 128, 0}, kFlareDisc, 0, 0.0};
    const Painted p = Paint(disc, 3, 100, {20, 20});
    ASSERT_EQ(p.result, 1);
    const uint8_t* c = p.image.Pixel(20, 20);
    EXPECT_EQ(c[0], 255);                                              // level 255: all the way
    EXPECT_EQ(c[1], 100 + static_cast<int32_t>(155 * (128 / 255.0)));  // 177
    EXPECT_EQ(c[2], 100);                                              // level 0: unchanged
    for (auto [x, y] : {std::pair{30, 20}, {20, 10}, {27, 28}, {0, 0}}) {
        EXPECT_EQ(p.image.Pixel(x, y)[0], 100) << x << ", " << y;  // at or beyond the radius
    }
    EXPECT_GT(p.image.Pixel(25, 20)[0], 100);
    // Brightness 50 halves the weight at the centre.
    const Painted half = Paint(disc, 3, 100, {20, 20}, 50);
    EXPECT_EQ(half.image.Pixel(20, 20)[0], 100 + 155 / 2);
    // Four-channel pixels are stored inverted: toward white is toward 0; byte 3 stays.
    const Painted four = Paint(disc, 4, 155, {20, 20});
    EXPECT_EQ(four.image.Pixel(20, 20)[0], 0);
    EXPECT_EQ(four.image.Pixel(20, 20)[3], 155);
    const Painted grey = Paint(disc, 1, 100, {20, 20});
    EXPECT_GT(grey.image.Pixel(20, 20)[0], 100);
    // A box wholly outside the image draws nothing and counts as done.
    const Painted outside = Paint(disc, 3, 100, {-50, 200});
    EXPECT_EQ(outside.result, 1);
    EXPECT_EQ(outside.image.PackedPixels(), MakeFlatImage(41, 41, 3, 100).PackedPixels());
}

TEST(FlareShapes, EveryShapeStaysInsideItsBox) {
    for (int32_t shape = 0; shape <= 10; ++shape) {
        if (shape == kFlareStreaks) continue;
        const LensFlareElement e{0.0, 8, {255, 255, 255}, shape, 1, 0.5};
        const Painted p = Paint(e, 3, 50, {20, 20}, 150);  // radius 8 * 1.5^2 = 18
        ASSERT_EQ(p.result, 1);
        EXPECT_GT(DifferingBytes(p.image, MakeFlatImage(41, 41, 3, 50)), 0) << shape;
        const Painted small =
            Paint(LensFlareElement{0.0, 3, {255, 255, 255}, shape, 0, 0.5}, 3, 50, {20, 20});
        for (int32_t y = 0; y < 41; ++y) {
            for (int32_t x = 0; x < 41; ++x) {
                if (std::abs(x - 20) > 3 || std::abs(y - 20) > 3) {
                    ASSERT_EQ(small.image.Pixel(x, y)[0], 50) << shape;
                }
            }
        }
    }
}

TEST(FlareRun, FreshBlockCentresTheFlareInEveryMode) {
    for (int32_t channels : {1, 3, 4}) {
        ScriptedHost host(kFlare);
        const auto* p = MakeBlock<LensFlareParams>(host, channels);
        ASSERT_NE(p, nullptr);
        // The dialog of a fresh block puts the centre in the middle of the image.
        EXPECT_EQ(p->centerUnset, 0);
        EXPECT_EQ(p->centerFracX, 0.5);
        EXPECT_EQ(p->centerFracY, 0.5);
        EXPECT_EQ(p->brightness, 100);
        const HostImage in = MakeFlatImage(64, 48, channels, 60);
        const RunRecord run = host.Run(in, OptionsFor(channels));
        ASSERT_TRUE(run.Succeeded()) << channels;
        // Brightest at the middle of the image, toward white (toward 0 when inverted).
        const uint8_t centre = run.output.Pixel(32, 24)[0];
        if (channels == 4) {
            EXPECT_LT(centre, 20);
            EXPECT_EQ(run.output.Pixel(32, 24)[3], 60);
        } else {
            EXPECT_GT(centre, 230);
        }
    }
}

TEST(FlareRun, StreaksComeFromTheProjectGenerator) {
    const HostImage in = MakeFlatImage(80, 60, 3, 40);
    ScriptedHost host(kFlare);
    auto* p = MakeBlock<LensFlareParams>(host, 3);
    p->lensType = 2;
    host.record().targetRect = HostRect{0, 0, 60, 80};
    auto render = [&](uint32_t seed) {
        HostImage out = MakeFlatImage(80, 60, 3, 0);
        SeedRandom(seed);
        EXPECT_EQ(
            RenderLensFlare(&host.record(), in.Row(0), out.Row(0), 80, 60, in.stride, out.stride),
            0);
        return out;
    };
    const HostImage a = render(1), b = render(1), c = render(2);
    EXPECT_EQ(a.PackedPixels(), b.PackedPixels()) << "the same seed, the same streaks";
    EXPECT_GT(DifferingBytes(a, c), 0);
    // A lens type out of range is the first type, and the block says so afterwards.
    p->lensType = 9;
    const HostImage t9 = render(3);
    EXPECT_EQ(p->lensType, 0);
    p->lensType = 0;
    EXPECT_EQ(t9.PackedPixels(), render(3).PackedPixels());
}

TEST(FlareRun, AbortAndMissingInput) {
    const HostImage in = MakeHostImage(64, 64, 3, 5);
    ScriptedHost host(kFlare);
    MakeBlock<LensFlareParams>(host, 3);
    RunOptions o = OptionsFor(3);
    o.abortAtCall = 1;
    const RunRecord run = host.Run(in, o);
    EXPECT_NE(run.ContinueFailure(), 0);
    EXPECT_TRUE(run.guardsIntact);
    HostFilterRecord empty{};
    uint8_t px[3] = {};
    EXPECT_EQ(RenderLensFlare(&empty, px, px, 1, 1, 3, 3), 1);
    EXPECT_EQ(RenderLensFlare(&host.record(), nullptr, px, 1, 1, 3, 3), 1);
    // The centre between runs is a fraction of the filter rectangle.
    auto* p = host.Block<LensFlareParams>();
    host.record().targetRect = HostRect{0, 0, 50, 200};
    p->centerFracX = 0.25;
    p->centerFracY = 0.5;
    ScaleFlareCentre(&host.record(), nullptr);
    EXPECT_EQ(p->centerX, 50);
    EXPECT_EQ(p->centerY, 25);
    p->centerX = 100;
    FlareCentreToFractions(&host.record(), nullptr);
    EXPECT_DOUBLE_EQ(p->centerFracX, 0.5);
}

}  // namespace
}  // namespace tessera::testing
