// Integer HSL conversions, the hue and saturation kernel and the channel tables.
#include <gtest/gtest.h>

#include <array>

#include "effects/effects_api.h"
#include "effects/kernels/hsl_colour.h"
#include "kernel_fixtures.h"
#include "platform/random.h"

namespace tessera {
namespace {

using kerneltest::GuardedImage;

// Hue is in tenths of a degree, so pure green at 120 degrees is 1200, and saturation and lightness
// are in thousandths. A grey has hue -1 and saturation 0.
struct HslCase {
    int r, g, b;
    int h, s, l;
};

TEST(KernelHsl, RgbToHslGivesTheIntegerValues) {
    // The expected values are cut, not rounded. For {128, 128, 128} lightness is 256 * 1000 / 510
    // = 501.96, kept as 501. For {200, 100, 50} it is 250 * 1000 / 510 = 490.2, kept as 490, and
    // saturation is 150 * 1000 / 250 = 600.
    const HslCase cases[] = {
        {255, 0, 0, 0, 1000, 500},      {0, 255, 0, 1200, 1000, 500}, {0, 0, 255, 2400, 1000, 500},
        {128, 128, 128, -1, 0, 501},    {0, 0, 0, -1, 0, 0},          {200, 100, 50, 199, 600, 490},
        {0, 255, 255, 1800, 1000, 500},  // green wins the tie with blue
        {255, 255, 0, 600, 1000, 500},   // red wins the tie with green
        {255, 0, 1, 3599, 1000, 500},
    };
    for (const HslCase& c : cases) {
        int h = 0, s = 0, l = 0;
        RgbToHsl(c.r, c.g, c.b, &h, &s, &l);
        EXPECT_EQ(h, c.h) << c.r << "," << c.g << "," << c.b;
        EXPECT_EQ(s, c.s) << c.r << "," << c.g << "," << c.b;
        EXPECT_EQ(l, c.l) << c.r << "," << c.g << "," << c.b;
    }
}

TEST(KernelHsl, HslToRgbGivesTheIntegerValues) {
    struct Case {
        // Lightness stands before saturation, as in the parameters of HslToRgb; HslCase and the
        // outputs of RgbToHsl have them the other way round.
        int h, l, s, r, g, b;
    };
    // Results are cut here too: lightness 501 without saturation gives 501 * 255 / 1000 = 127.8,
    // stored as 127. The two rows with saturation 0 pass the hues -1 and 777 and still get a pure
    // grey, and hue 3600 gives the same red as 0.
    const Case cases[] = {
        {0, 500, 1000, 255, 0, 0},    {1200, 500, 1000, 0, 255, 0},  {2400, 500, 1000, 0, 0, 255},
        {199, 490, 600, 199, 99, 49}, {3599, 501, 500, 191, 64, 64}, {3600, 500, 1000, 255, 0, 0},
        {-1, 501, 0, 127, 127, 127},  {777, 1000, 0, 255, 255, 255},
    };
    for (const Case& c : cases) {
        // No case expects -1, so an output that HslToRgb fails to write shows up as a mismatch.
        int r = -1, g = -1, b = -1;
        HslToRgb(c.h, c.l, c.s, &r, &g, &b);
        EXPECT_EQ(r, c.r) << c.h << "," << c.l << "," << c.s;
        EXPECT_EQ(g, c.g) << c.h << "," << c.l << "," << c.s;
        EXPECT_EQ(b, c.b) << c.h << "," << c.l << "," << c.s;
    }
}

// The exact return is special to colours made of 0 and 255. {200, 100, 50}, for example, becomes
// hue 199, saturation 600, lightness 490 and comes back as {199, 99, 49}.
TEST(KernelHsl, PrimariesAndSecondariesRoundTripExactly) {
    const std::array<std::array<int, 3>, 8> colours = {{{0, 0, 0},
                                                        {255, 255, 255},
                                                        {255, 0, 0},
                                                        {0, 255, 0},
                                                        {0, 0, 255},
                                                        {255, 255, 0},
                                                        {0, 255, 255},
                                                        {255, 0, 255}}};
    for (const auto& c : colours) {
        int h = 0, s = 0, l = 0, r = 0, g = 0, b = 0;
        RgbToHsl(c[0], c[1], c[2], &h, &s, &l);
        // Saturation and lightness change places between the two calls. Passed on in the order
        // they came out, pure red would go in with lightness 1000 and return as white.
        HslToRgb(h, l, s, &r, &g, &b);
        EXPECT_EQ((std::array<int, 3>{r, g, b}), c);
    }
}

TEST(KernelHsl, OutputsStayInByteRangeForAnyInput) {
    SeedRandom(7);
    for (int i = 0; i < 20000; ++i) {
        // For a non-negative draw the remainder covers 0 to 3600 with both ends. Taking one off in
        // every fifth round lets -1, the hue of a grey, occur as well, here even beside a
        // saturation above 0.
        const int h = NextRandom() % 3601 - (i % 5 == 0 ? 1 : 0);
        const int l = NextRandom() % 1001;
        const int s = NextRandom() % 1001;
        int r = 0, g = 0, b = 0;
        HslToRgb(h, l, s, &r, &g, &b);
        ASSERT_TRUE(r >= 0 && r <= 255 && g >= 0 && g <= 255 && b >= 0 && b <= 255);
    }
}

// Size and channel count come from src alone, so dst must have the same shape. The strides are
// passed separately because the two images may be padded differently.
int32_t RunHsl(GuardedImage& src, GuardedImage& dst, int hue, int sat, int light,
               ProgressProc progress = nullptr, AbortProc abort = nullptr) {
    return AdjustHueSaturationLightness(src.First(), src.width, src.height, dst.First(), src.stride,
                                        dst.stride, src.channels, hue, sat, light, progress, abort);
}

struct AdjustCase {
    // The hue change is in degrees, while the conversions count in tenths: a change of 180 adds
    // 1800. Saturation and lightness change in percent of the full range.
    int hue, sat, light;
    std::array<uint8_t, 3> in;  // stored blue, green, red
    std::array<uint8_t, 3> out;
};

TEST(KernelHsl, AdjustGivesTheExactPixels) {
    // {50, 100, 200} is red 200, green 100, blue 50, which is hue 199, saturation 600, lightness
    // 490. Unchanged, it returns as red 199, green 99, blue 49; at saturation 0 it becomes 490 *
    // 255 / 1000 = 124.95, stored as 124. The grey with saturation +50 ends at the colour that
    // HslToRgb gives for hue 3599, lightness 501, saturation 500.
    const AdjustCase cases[] = {
        {0, 0, 0, {50, 100, 200}, {49, 99, 199}},
        {0, 0, 0, {128, 128, 128}, {127, 127, 127}},    // zero changes still round down
        {0, -100, 0, {50, 100, 200}, {124, 124, 124}},  // desaturate: L * 255 / 1000
        {0, 50, 0, {128, 128, 128}, {64, 64, 191}},     // a grey pixel takes a red tint
        {0, -30, 0, {128, 128, 128}, {127, 127, 127}},  // ... but not when saturation falls
        {180, 0, 0, {255, 255, 0}, {0, 0, 255}},        // hue 1800 + 1800 stays 3600
        {0, 0, 100, {50, 100, 200}, {255, 255, 255}},
        {0, 0, -100, {50, 100, 200}, {0, 0, 0}},
        {500, 400, -400, {50, 100, 200}, {0, 0, 0}},  // changes are limited, not refused
    };
    for (const AdjustCase& c : cases) {
        GuardedImage src(1, 1, 3), dst(1, 1, 3);
        for (int k = 0; k < 3; ++k) src.At(0, 0, k) = c.in[k];
        ASSERT_EQ(RunHsl(src, dst, c.hue, c.sat, c.light), 0);
        EXPECT_EQ((std::array<uint8_t, 3>{dst.At(0, 0, 0), dst.At(0, 0, 1), dst.At(0, 0, 2)}),
                  c.out)
            << c.hue << " " << c.sat << " " << c.light;
        EXPECT_TRUE(dst.GuardsIntact());
    }
}

TEST(KernelHsl, RepeatedPixelsMatchAPixelByPixelConversion) {
    GuardedImage src(61, 17, 3, 9), dst(61, 17, 3, 3), one(1, 1, 3), oneOut(1, 1, 3);
    SeedRandom(11);
    // Runs of equal pixels exercise the cache of the previous pixel.
    int32_t v = 0;
    // v lives outside the lambda, so a call in a column where x % 3 is 1 or 2 returns the value of
    // the call before it.
    src.Fill([&](int32_t x, int32_t, int32_t) {
        if (x % 3 == 0) v = NextRandom();
        return v & 0xFF;
    });
    for (const auto& change : {std::array<int, 3>{37, 20, -15}, {-120, -60, 30}, {0, 0, 0}}) {
        ASSERT_EQ(RunHsl(src, dst, change[0], change[1], change[2]), 0);
        for (int32_t y = 0; y < src.height; ++y) {
            for (int32_t x = 0; x < src.width; ++x) {
                for (int k = 0; k < 3; ++k) one.At(0, 0, k) = src.At(x, y, k);
                // A one-pixel image has no earlier pixel whose result could be reused, so oneOut
                // holds a freshly computed value to compare with the one from the run.
                ASSERT_EQ(RunHsl(one, oneOut, change[0], change[1], change[2]), 0);
                for (int k = 0; k < 3; ++k) ASSERT_EQ(dst.At(x, y, k), oneOut.At(0, 0, k));
            }
        }
        EXPECT_TRUE(dst.GuardsIntact());
    }
}

TEST(KernelHsl, OneAndFourChannelImagesPassThroughUnchanged) {
    for (int32_t n : {1, 4}) {
        GuardedImage src(4, 3, n), dst(4, 3, n);
        src.Fill(kerneltest::Pattern);
        // The 9s show that the kernel really writes: an image left alone would keep them and
        // differ from the pattern.
        dst.Fill([](int32_t, int32_t, int32_t) { return 9; });
        EXPECT_EQ(RunHsl(src, dst, 30, 30, 30), 0);
        EXPECT_TRUE(dst.SamePixels(src)) << n << " channels: the result area holds the source";
    }
    GuardedImage src(4, 3, 2), dst(4, 3, 2);
    src.Fill(kerneltest::Pattern);
    dst.Fill([](int32_t, int32_t, int32_t) { return 9; });
    GuardedImage before = dst;
    // The result is 0 although nothing is written, so a caller cannot tell from it that the mode
    // was skipped.
    EXPECT_EQ(RunHsl(src, dst, 30, 30, 30), 0);
    EXPECT_TRUE(dst.SamePixels(before)) << "an unknown pixel mode is not touched";
}

TEST(KernelHsl, ProgressInPercentAndAbortAfterARow) {
    GuardedImage src(3, 4, 3), dst(3, 4, 3);
    src.Fill(kerneltest::Pattern);
    // The recorder is shared by the callbacks and the test, and is read through this reference
    // after the run. It is reset before each run so that counts and the abort setting do not carry
    // over.
    auto& rec = kerneltest::ResetRecorder();
    EXPECT_EQ(RunHsl(src, dst, 10, 0, 0, kerneltest::RecordProgress, kerneltest::RecordAbort), 0);
    EXPECT_EQ(rec.progress, (std::vector<std::pair<int32_t, int32_t>>{
                                {25, 100}, {50, 100}, {75, 100}, {100, 100}}));
    EXPECT_EQ(rec.abortCalls, 4);

    GuardedImage dst2(3, 4, 3);
    dst2.Fill(0);  // the rows after the abort stay black
    // The second abort call answers 0x201, whose low byte is 1. The question comes after a row has
    // been written, so rows 0 and 1 hold finished pixels and rows 2 and 3 keep their zeros.
    kerneltest::ResetRecorder(2, 0x201);
    EXPECT_EQ(RunHsl(src, dst2, 10, 0, 0, kerneltest::RecordProgress, kerneltest::RecordAbort),
              kKernelAborted);
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 3; ++x) {
            EXPECT_EQ(dst2.At(x, y, 0), y < 2 ? dst.At(x, y, 0) : 0);
        }
    }
    // A low byte of 0 is no abort.
    kerneltest::ResetRecorder(1, 0x100);
    EXPECT_EQ(RunHsl(src, dst2, 10, 0, 0, kerneltest::RecordProgress, kerneltest::RecordAbort), 0);
    // Without a progress procedure the abort procedure is not asked.
    auto& quiet = kerneltest::ResetRecorder(1, 1);
    EXPECT_EQ(RunHsl(src, dst2, 10, 0, 0, nullptr, kerneltest::RecordAbort), 0);
    EXPECT_EQ(quiet.abortCalls, 0);
}

std::array<uint8_t, 1024> TestTables() {
    std::array<uint8_t, 1024> t{};
    // Table k adds 10 * (k + 1) modulo 256, so the four tables differ for every input and a wrong
    // choice shows: 250 becomes 4 through table 0 and 34 through table 3.
    for (int k = 0; k < 4; ++k)
        for (int v = 0; v < 256; ++v)
            t[static_cast<size_t>(k * 256 + v)] = static_cast<uint8_t>(v + 10 * (k + 1));
    return t;
}

TEST(KernelChannelTables, EachByteGoesThroughItsTable) {
    const auto tables = TestTables();
    // Stored byte k of a pixel of each mode takes table index[k].
    struct Case {
        int32_t n;
        std::array<int, 4> table;
    };
    // With three channels the order is reversed: byte 0 takes table 2 and gains 30, byte 2 takes
    // table 0 and gains 10. The other two modes use the table of their own byte index.
    for (const Case& c : {Case{1, {0, 0, 0, 0}}, Case{3, {2, 1, 0, 0}}, Case{4, {0, 1, 2, 3}}}) {
        GuardedImage src(5, 3, c.n, 7), dst(5, 3, c.n, 2);
        src.Fill(kerneltest::Pattern);
        ASSERT_EQ(ApplyChannelTables(src.First(), 5, 3, dst.First(), src.stride, dst.stride, c.n,
                                     tables.data(), nullptr, nullptr),
                  0);
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < 5; ++x)
                for (int32_t k = 0; k < c.n; ++k)
                    EXPECT_EQ(dst.At(x, y, k),
                              static_cast<uint8_t>(src.At(x, y, k) + 10 * (c.table[k] + 1)));
        EXPECT_TRUE(dst.GuardsIntact());
    }
}

TEST(KernelChannelTables, OtherModesMapNothingButStillReportAndAbort) {
    const auto tables = TestTables();
    GuardedImage src(2, 2, 2), dst(2, 2, 2);
    src.Fill(kerneltest::Pattern);
    dst.Fill(0);
    auto& rec = kerneltest::ResetRecorder(1, 1);
    EXPECT_EQ(
        ApplyChannelTables(src.First(), 2, 2, dst.First(), src.stride, dst.stride, 2, tables.data(),
                           kerneltest::RecordProgress, kerneltest::RecordAbort),
        kKernelAborted);
    // The run stops at the first abort question and still leaves one entry, so progress is
    // reported before the question is asked.
    EXPECT_EQ(rec.progress.size(), 1u);
    EXPECT_EQ(dst.At(0, 0, 0), 0);
}

TEST(KernelChannelTables, BottomUpViewMapsTheSameRows) {
    const auto tables = TestTables();
    GuardedImage src(3, 4, 3), dst(3, 4, 3), up(3, 4, 3);
    src.Fill(kerneltest::Pattern);
    ASSERT_EQ(ApplyChannelTables(src.First(), 3, 4, dst.First(), src.stride, dst.stride, 3,
                                 tables.data(), nullptr, nullptr),
              0);
    // Starting at the last row with negated strides walks rows 3, 2, 1, 0 in both images, so a
    // source row still meets the destination row of the same number. Both strides have to change
    // sign together with both start addresses.
    ASSERT_EQ(ApplyChannelTables(src.Row(3), 3, 4, up.Row(3), -src.stride, -up.stride, 3,
                                 tables.data(), nullptr, nullptr),
              0);
    EXPECT_TRUE(dst.SamePixels(up));
}

}  // namespace
}  // namespace tessera
