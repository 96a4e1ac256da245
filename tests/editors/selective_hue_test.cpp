// Selective hue and saturation: the weight of the distances, the shifts on three-, one- and
// four-byte pixels, and filter 235 through the host protocol.
#include "editors/selective_hue/selective_hue.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "editors/editors_api.h"
#include "effects/effects_api.h"
#include "effects/kernels/hsl_colour.h"
#include "platform/memory.h"
#include "support/scripted_host.h"

namespace tessera::testing {
namespace {

// Hue is in tenths of a degree, with -1 for a grey, and saturation and lightness run from 0 to
// 1000. The hue shift is in whole degrees; the other shifts and the range are percentages. Tests
// initialise this by position, so the order of the fields matters.
struct Settings {
    int32_t hue = 0, saturation = 500, lightness = 500;  // the selected colour
    int32_t hueShift = 0, saturationShift = 0, lightnessShift = 0, range = 50;
};

// Source and destination rows are packed, with a stride of exactly width * step, so buffers passed
// here must have no padding.
int32_t Apply(const Settings& s, const uint8_t* src, uint8_t* dst, int32_t width, int32_t step,
              HostProgressProc progress = nullptr, HostAbortProc abort = nullptr,
              int32_t rows = 1) {
    return ApplySelectiveHueSaturation(
        src, width, rows, dst, width * step, width * step, step, s.hue, s.saturation, s.lightness,
        s.hueShift, s.saturationShift, s.lightnessShift, s.range, progress, abort);
}

// The result for one blue, green, red pixel, written out step by step.
void ModelPixel(const Settings& s, const uint8_t* in, uint8_t* out) {
    int h = 0, sat = 0, l = 0;
    // The bytes are stored blue, green, red while the function takes red first, hence the reversed
    // indices.
    RgbToHsl(in[2], in[1], in[0], &h, &sat, &l);
    // The range in percent becomes thousandths, 50 giving 500. Range 0 acts as a single unit,
    // which avoids dividing by zero and still selects an exact match.
    const int r = s.range == 0 ? 1 : s.range * 10;
    int d = 0;
    // If either colour is grey it has no hue, and the hue distance stays 0 so that only saturation
    // and lightness decide.
    if (h != -1 && s.hue != -1) {
        int t = std::abs(s.hue - h);
        // Takes the short way round the circle: hues 3550 and 50 differ by 3500, which becomes
        // 100. From 120 degrees on the distance counts as the full 1000.
        if (t > 1800) t = 3600 - t;
        if (t >= 1200) t = 1200;
        d = t * 1000 / 1200;
    }
    const int dl = std::min(100, std::abs(s.lightness - l) * 100 / r);
    const int ds = std::min(100, std::abs(s.saturation - sat) * 100 / r);
    const int dh = std::min(100, d * 100 / r);
    // The weight passes through the 0 to 255 mask scale and back, truncating twice, and that loss
    // is part of the expected result. With a hue distance of 50 and the others 0 the mask is 127
    // and the weight 49, not 50.
    int w = ((100 - dl) * (100 - ds) * (100 - dh) * 255 / 1000000) * 100 / 255;
    if (dl >= 100 || ds >= 100) w = 0;
    int h2 = h;
    if (h != -1) {
        h2 = h + s.hueShift * 10 * w / 100;
        if (h2 > 3600) h2 -= 3600;
        if (h2 < 0) h2 += 3600;
    }
    // A positive shift covers a share of the room left up to 1000, a negative one a share of the
    // value itself, so the result cannot leave 0 to 1000. At full weight a saturation of 600
    // becomes 800 with +50 and 300 with -50. Lightness follows the same rule.
    const int s2 =
        sat + (s.saturationShift > 0 ? (1000 - sat) * s.saturationShift : s.saturationShift * sat) *
                  w / 10000;
    const int l2 = l + (s.lightnessShift > 0 ? 1000 - l : l) * w * s.lightnessShift / 10000;
    std::memcpy(out, in, 3);
    // The copied input stands when nothing moves, because a trip through HSL and back can alter a
    // byte by rounding.
    if (w == 0 || (h2 == h && s2 == sat && l2 == l)) return;
    int rr = 0, gg = 0, bb = 0;
    // HslToRgb takes lightness before saturation, whereas RgbToHsl returns saturation first.
    HslToRgb(h2, l2, s2, &rr, &gg, &bb);
    out[0] = static_cast<uint8_t>(bb);
    out[1] = static_cast<uint8_t>(gg);
    out[2] = static_cast<uint8_t>(rr);
}

// Selects exactly the colour of the given pixel, so its three distances are 0 and its weight is
// 100 whatever the range.
Settings SelectedAs(const uint8_t* bgr) {
    Settings s;
    RgbToHsl(bgr[2], bgr[1], bgr[0], &s.hue, &s.saturation, &s.lightness);
    return s;
}

TEST(SelectiveWeight, TheSelectedColourAtFullRangeWeighsOneHundred) {
    // The braces hold the selected colour; the range follows, then hue, saturation and lightness
    // of the pixel.
    const ColourDistances none = SelectionDistances({1200, 600, 400}, 100, 1200, 600, 400);
    EXPECT_EQ(none.hue, 0);
    EXPECT_EQ(SelectionWeight(none), 100);
    EXPECT_EQ(SelectionMaskValue(none), 255);

    const uint8_t px[3] = {50, 100, 200};
    Settings s = SelectedAs(px);
    s.range = 100;
    s.hueShift = 90;
    uint8_t out[3];
    ASSERT_EQ(Apply(s, px, out, 1, 3), 0);
    int h = 0, sat = 0, l = 0;
    RgbToHsl(200, 100, 50, &h, &sat, &l);
    int r = 0, g = 0, b = 0;
    // At weight 100 the whole shift applies, and 90 degrees are 900 tenths. The hue of this orange
    // is about 200, so the sum needs no wrapping.
    HslToRgb(h + 900, l, sat, &r, &g, &b);
    EXPECT_EQ(out[0], b);
    EXPECT_EQ(out[1], g);
    EXPECT_EQ(out[2], r);
}

TEST(SelectiveWeight, DistancesAtTheRangeOrBeyondGiveNoWeight) {
    // Lightness 200 units away with a range of 20 percent: the distance is 100.
    const ColourDistances far = SelectionDistances({0, 500, 300}, 20, 0, 500, 500);
    EXPECT_EQ(far.lightness, 100);
    EXPECT_EQ(SelectionWeight(far), 0);
    const ColourDistances grey = SelectionDistances({-1, 0, 500}, 50, 2400, 0, 500);
    EXPECT_EQ(grey.hue, 0);  // a grey selection does not look at hue
    EXPECT_EQ(SelectionWeight(grey), 100);
    // 350 degrees apart is 10 degrees: 100 tenths, 83 on the distance scale, 16 of a 50 % range.
    const ColourDistances wrap = SelectionDistances({3550, 500, 500}, 50, 50, 500, 500);
    EXPECT_EQ(wrap.hue, 16);
    const ColourDistances capped = SelectionDistances({0, 500, 500}, 100, 1500, 500, 500);
    // The hues are 150 degrees apart, which is capped at 120 and so gives the full distance even
    // at range 100.
    EXPECT_EQ(capped.hue, 100);
    EXPECT_EQ(SelectionWeight(SelectionDistances({0, 500, 500}, 0, 0, 500, 500)), 100);
}

TEST(SelectiveApply, PixelsOutsideTheSelectionKeepTheirBytes) {
    // Grey 100 would come back as 99 from the colour round trip; untouched pixels stay 100.
    std::vector<uint8_t> src(3 * 256);
    for (int32_t i = 0; i < 256; ++i) {
        src[3 * i] = static_cast<uint8_t>(i);
        src[3 * i + 1] = static_cast<uint8_t>(255 - i);
        src[3 * i + 2] = static_cast<uint8_t>(i * 7);
    }
    std::vector<uint8_t> dst(src.size(), 0);
    Settings s;  // no shifts at all
    // Some of these pixels do fall inside the default selection, but with all shifts at 0 they too
    // must keep their exact bytes.
    ASSERT_EQ(Apply(s, src.data(), dst.data(), 256, 3), 0);
    EXPECT_EQ(dst, src);
    s.lightnessShift = 60;
    s.lightness = 950;
    // Reaches 100 units either side of lightness 950. Grey 100 has a lightness of about 392 and
    // lies far outside.
    s.range = 10;  // only very light pixels
    const uint8_t dark[3] = {100, 100, 100};
    uint8_t out[3] = {};
    ASSERT_EQ(Apply(s, dark, out, 1, 3), 0);
    EXPECT_EQ(std::memcmp(out, dark, 3), 0);
}

TEST(SelectiveApply, RowsMatchThePlainModel) {
    std::vector<uint8_t> src(3 * 300);
    uint32_t state = 11;
    for (uint8_t& b : src) {
        // A fixed seed and unsigned arithmetic, which wraps by definition, give the same pixels on
        // each run. The byte is taken from higher bits because the low bits of such a generator
        // repeat quickly.
        state = state * 1103515245u + 12345u;
        b = static_cast<uint8_t>(state >> 20);
    }
    for (int32_t i = 0; i < 40; ++i) std::memcpy(&src[3 * (100 + i)], &src[300], 3);  // a run
    // The rows cover hue shifts in both directions, a grey selection with hue -1, and the narrow
    // ranges 1 and 0, where only near or exact matches have weight.
    const Settings cases[] = {
        {0, 500, 500, 40, 30, -20, 50},   {1200, 800, 300, -180, -100, 100, 100},
        {-1, 0, 700, 90, 100, -100, 30},  {3000, 200, 600, 180, 0, 50, 1},
        {2400, 1000, 500, -45, 60, 0, 0},
    };
    for (const Settings& s : cases) {
        std::vector<uint8_t> dst(src.size(), 0);
        ASSERT_EQ(Apply(s, src.data(), dst.data(), 300, 3), 0);
        for (int32_t i = 0; i < 300; ++i) {
            uint8_t expected[3];
            ModelPixel(s, &src[3 * i], expected);
            ASSERT_EQ(std::memcmp(&dst[3 * i], expected, 3), 0)
                << "pixel " << i << " hue " << s.hue;
        }
    }
}

TEST(SelectiveApply, OneBytePixelsMoveOnlyTheirLightness) {
    const uint8_t src[4] = {10, 128, 128, 250};
    uint8_t dst[4] = {};
    Settings s;
    s.hue = -1;
    s.saturation = 0;
    s.lightness = 500;
    s.range = 20;
    s.lightnessShift = 50;
    // Set to its maximum to show that it has no effect: a single grey byte cannot hold any
    // saturation.
    s.saturationShift = 100;
    ASSERT_EQ(Apply(s, src, dst, 4, 1), 0);
    EXPECT_EQ(dst[0], 10);  // lightness 39: outside the range
    EXPECT_EQ(dst[3], 250);
    EXPECT_GT(dst[1], 128);  // the selected grey is lightened
    EXPECT_EQ(dst[1], dst[2]);
    int r = 0, g = 0, b = 0;
    int h = 0, sat = 0, l = 0;
    RgbToHsl(128, 128, 128, &h, &sat, &l);
    const ColourDistances d = SelectionDistances({-1, 0, 500}, 20, h, sat, l);
    // Repeats the lightness step of the model for a positive shift. Hue -1 and saturation 0 give a
    // grey, so comparing red alone is enough.
    HslToRgb(-1, l + (1000 - l) * SelectionWeight(d) * 50 / 10000, 0, &r, &g, &b);
    EXPECT_EQ(dst[1], r);
}

TEST(SelectiveApply, FourBytePixelsAreShiftedAsTheirColour) {
    const uint8_t bgr[6] = {50, 100, 200, 10, 20, 30};
    uint8_t four[8];
    Row3To4Channels(nullptr, four, bgr, 2, 1);
    uint8_t colour[6];
    // The colour is read back from the four-byte form instead of reusing bgr, because the
    // conversion may not be exact and the model must start from what the filter sees.
    Row4To3Channels(nullptr, colour, four, 2, 1);
    Settings s = SelectedAs(colour);
    s.range = 30;
    s.hueShift = -60;
    uint8_t dst[8] = {};
    ASSERT_EQ(Apply(s, four, dst, 2, 4), 0);
    uint8_t shifted[3];
    ModelPixel(s, colour, shifted);
    uint8_t expected[4];
    Row3To4Channels(nullptr, expected, shifted, 1, 1);
    EXPECT_EQ(std::memcmp(dst, expected, 4), 0);
    EXPECT_EQ(std::memcmp(dst + 4, four + 4, 4), 0);  // the dark pixel is not selected

    const int64_t live = memtest::LiveBlocks();
    // Four-byte pixels need working memory, so a failure of the first allocation has to reach the
    // caller as a non-zero result.
    memtest::FailAllocationAfter(1);
    EXPECT_NE(Apply(s, four, dst, 2, 4), 0);
    memtest::FailAllocationAfter(0);
    EXPECT_EQ(memtest::LiveBlocks(), live);
}

// The progress and abort callbacks take no context argument, so their state has to be global. Each
// use must reset it first.
std::vector<std::pair<int32_t, int32_t>> g_reports;
int32_t g_abortAfter = 0;
int32_t g_abortCalls = 0;
void Report(int32_t done, int32_t total) {
    g_reports.emplace_back(done, total);
}
int32_t AbortLater() {
    // Stays at 1 from call number g_abortAfter onwards, so the limit of 1000 in the first run
    // below is out of reach for four rows.
    return ++g_abortCalls >= g_abortAfter ? 1 : 0;
}

TEST(SelectiveApply, ProgressByPercentAndAbortAfterTheRow) {
    std::vector<uint8_t> src(3 * 3 * 4, 90);
    std::vector<uint8_t> dst(src.size(), 0);
    Settings s;
    s.lightness = 350;
    s.lightnessShift = 40;
    g_reports.clear();
    g_abortCalls = 0;
    g_abortAfter = 1000;
    ASSERT_EQ(Apply(s, src.data(), dst.data(), 3, 3, Report, AbortLater, 4), 0);
    EXPECT_EQ(g_reports, (std::vector<std::pair<int32_t, int32_t>>{
                             {25, 100}, {50, 100}, {75, 100}, {100, 100}}));
    // Cleared so that a row the aborted run did not reach can be recognised by its zeros.
    std::fill(dst.begin(), dst.end(), 0);
    g_abortCalls = 0;
    g_abortAfter = 2;
    // Abort is asked after a row has been written. The second call says stop, so rows 0 and 1 are
    // complete and rows 2 and 3 untouched. A row is 3 pixels of 3 bytes, hence the offsets in
    // steps of 9.
    EXPECT_EQ(Apply(s, src.data(), dst.data(), 3, 3, Report, AbortLater, 4), -99);
    EXPECT_NE(dst[9 * 1], 0);  // the second row was done
    EXPECT_EQ(dst[9 * 2], 0);  // the third was not
}

TEST(SelectiveApply, OutOfRangeValuesActAsTheirLimits) {
    std::vector<uint8_t> src(3 * 64);
    for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint8_t>(i * 13);
    // Each field lies beyond one end of its range and is paired by position with its limit in the
    // next line: hue 5000 acts as 3599, lightness -20 as 0, range 400 as 100.
    Settings wild{5000, 3000, -20, 1000, 900, -700, 400};
    Settings limits{3599, 1000, 0, 180, 100, -100, 100};
    std::vector<uint8_t> a(src.size()), b(src.size());
    ASSERT_EQ(Apply(wild, src.data(), a.data(), 64, 3), 0);
    ASSERT_EQ(Apply(limits, src.data(), b.data(), 64, 3), 0);
    EXPECT_EQ(a, b);
}

TEST(SelectiveApply, RefusesWhatItCannotRead) {
    uint8_t px[4] = {};
    Settings s;
    EXPECT_NE(Apply(s, px, px, 1, 2), 0);
    EXPECT_NE(ApplySelectiveHueSaturation(nullptr, 1, 1, px, 3, 3, 3, 0, 0, 0, 0, 0, 0, 50, nullptr,
                                          nullptr),
              0);
    // A width of zero is not an error: there is nothing to do and the call succeeds.
    EXPECT_EQ(Apply(s, px, px, 0, 3), 0);
}

// From the third value on the block holds the hue, saturation and lightness shifts, the range, and
// then the selected hue, saturation and lightness. Settings has the selected colour first, so the
// same numbers appear in a different order in the tests.
struct SelectiveBlock {
    int32_t v[9];
};

class SelectiveRun : public ::testing::TestWithParam<int32_t> {};

TEST_P(SelectiveRun, FilterRowsMatchTheModel) {
    const int32_t channels = GetParam();
    const HostImage image = MakeHostImage(29, 13, channels, 21);
    const SelectiveBlock block{{235, 8, 70, 40, -30, 60, 300, 500, 450}};
    const Settings s{300, 500, 450, 70, 40, -30, 60};
    ScriptedHost host(235);
    host.KeepBlock(&block, sizeof block);
    RunOptions options;
    options.hostMode = static_cast<int16_t>(channels);
    options.wholeImage = false;
    // Rows 2 to 10 and columns 3 to 26, which is where the row width of 24 below comes from.
    options.target = HostRect{2, 3, 11, 27};
    const RunRecord run = host.Run(image, options);
    ASSERT_TRUE(run.Succeeded()) << run.startResult << " " << run.ContinueFailure();
    // Starts as a copy of the input, so the final comparison also proves that pixels outside the
    // target were left alone.
    HostImage expected = image;
    for (int32_t y = 2; y < 11; ++y) {
        std::vector<uint8_t> row(static_cast<size_t>(24) * channels);
        ASSERT_EQ(Apply(s, image.Pixel(3, y), row.data(), 24, channels), 0);
        std::memcpy(expected.Pixel(3, y), row.data(), row.size());
    }
    EXPECT_EQ(run.output.PackedPixels(), expected.PackedPixels());
    // Guards against a filter that changes nothing while the direct calls change nothing either.
    EXPECT_NE(run.output.PackedPixels(), image.PackedPixels());
}

INSTANTIATE_TEST_SUITE_P(HostModes, SelectiveRun, ::testing::Values(1, 3, 4));

TEST(SelectiveRunFaults, AbortAndFailedAllocationsEndCleanly) {
    const HostImage image = MakeHostImage(11, 7, 4, 3);
    const SelectiveBlock block{{235, 8, -50, 20, 10, 80, 900, 400, 500}};
    RunOptions options;
    options.hostMode = kHostModeFourChannel;
    int64_t allocations = 0;
    HostImage good;
    {
        ScriptedHost host(235);
        host.KeepBlock(&block, sizeof block);
        const int64_t before = memtest::AllocationCount();
        const RunRecord run = host.Run(image, options);
        // The number of allocations in one good run bounds the loop below, so each of them is made
        // to fail once.
        allocations = memtest::AllocationCount() - before;
        ASSERT_TRUE(run.Succeeded());
        good = run.output;
    }
    for (int64_t failAt = 1; failAt <= allocations; ++failAt) {
        const int64_t live = memtest::LiveBlocks();
        {
            ScriptedHost host(235);
            host.KeepBlock(&block, sizeof block);
            memtest::FailAllocationAfter(failAt);
            const RunRecord run = host.Run(image, options);
            memtest::FailAllocationAfter(0);
            EXPECT_TRUE(run.guardsIntact) << failAt;
            // A run may get past a failed allocation, but then its picture must equal that of the
            // undisturbed run; success with a different result is not accepted.
            if (run.Succeeded()) {
                EXPECT_EQ(run.output.PackedPixels(), good.PackedPixels()) << failAt;
            }
        }
        // Compared after the host has gone out of scope, so memory it held for the block is not
        // mistaken for a leak.
        EXPECT_EQ(memtest::LiveBlocks(), live) << failAt;
    }
    for (int32_t abortAt : {1, 3}) {
        const int64_t live = memtest::LiveBlocks();
        {
            ScriptedHost host(235);
            host.KeepBlock(&block, sizeof block);
            RunOptions aborting = options;
            aborting.abortAtCall = abortAt;
            const RunRecord run = host.Run(image, aborting);
            EXPECT_FALSE(run.Succeeded()) << abortAt;
            EXPECT_TRUE(run.guardsIntact) << abortAt;
        }
        EXPECT_EQ(memtest::LiveBlocks(), live) << abortAt;
    }
}

}  // namespace
}  // namespace tessera::testing
