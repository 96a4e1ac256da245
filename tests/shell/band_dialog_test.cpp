// The frequency band dialog of filter 253 driven through the parameters selector: the
// sliders and the block, the inner-below-outer rule, the radius range from the preview's
// padded size, the band picture and its circles, and the after-preview against the run.
#include "shell/dialogs/band/band_dialog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "imaging/raster_image.h"
#include "platform/gfx/gdi.h"
#include "platform/memory.h"
#include "platform/ui/dialog.h"
#include "platform/ui/driver.h"
#include "platform/ui/window.h"
#include "support/dialog_harness.h"
#include "ui/dialog_ids.h"
#include "ui/dialog_services.h"

namespace tessera::testing {
namespace {

using plat::EventCancel;
using plat::EventCommand;
using plat::EventOk;
using plat::EventSet;

// Placed in a script, this event runs the callback set with OnProbe while the dialog is still
// open. Its position decides which state the callback sees: after the events before it, ahead of
// those that follow.
plat::DriverEvent Probe() {
    return EventCommand(kProbeCommand);
}

struct Sliders {
    int32_t values[5] = {};
};

// The five controls are read by counting up from kIdBandLowGain, so their ids must stay
// consecutive. Indexes 0 and 1 are the low and middle gain, 3 and 4 the inner and outer radius.
Sliders ReadSliders(plat::HWND dialog) {
    Sliders s;
    for (int i = 0; i < 5; ++i) s.values[i] = GetSliderValue(dialog, kIdBandLowGain + i);
    return s;
}

struct BandDialog : ::testing::Test {
    // Opening once and cancelling makes the filter create its default block, so a test can read or
    // alter it before its own first opening.
    explicit BandDialog(DialogOptions options = {})
        : harness(kBandFilterId, FrequencyBandDialog, options) {
        harness.Open({EventCancel()});
    }
    // Returns a copy, so a value taken before an opening stays as it was and can be compared with
    // the block afterwards.
    FrequencyParams Block() const { return harness.BlockCopy<FrequencyParams>(); }
    DialogHarness harness;
};

TEST_F(BandDialog, SlidersShowTheBlockAndOkKeepsTheirValues) {
    const FrequencyParams defaults = Block();
    EXPECT_EQ(defaults.filterId, kBandFilterId);
    EXPECT_EQ(defaults.lowGain, 100);
    EXPECT_EQ(defaults.innerRadius, 25);
    EXPECT_EQ(defaults.outerRadius, 50);
    Sliders shown;
    harness.OnProbe([&](plat::HWND dialog) { shown = ReadSliders(dialog); });
    // The 40 x 30 preview pads to 64: the radius sliders run 1..32.
    ASSERT_EQ(harness.Open({Probe(), EventSet(kIdBandLowGain, "40"), EventSet(kIdBandHighGain, "7"),
                            EventSet(kIdBandInnerRadius, "10"), EventOk()}),
              0);
    EXPECT_EQ(shown.values[0], 100);
    EXPECT_EQ(shown.values[3], 25);
    EXPECT_EQ(shown.values[4], 32) << "the stored 50 is beyond the slider's range";
    // Starting from the defaults means the byte comparison also proves that fields not set below,
    // such as the middle gain, came through unchanged.
    FrequencyParams expected = defaults;
    expected.lowGain = 40;
    expected.highGain = 7;
    expected.innerRadius = 10;
    // No event touches this slider. OK still stores 32, because it takes the slider's capped
    // position and not the 50 that was in the block.
    expected.outerRadius = 32;
    // The scale is written by the dialog, so the resulting value is copied into the expectation
    // before the bytes are compared. The last check asks separately that it is positive.
    SetBandScale(expected, GetBandScale(Block()));
    const FrequencyParams after = Block();
    EXPECT_EQ(std::memcmp(&after, &expected, sizeof after), 0);
    EXPECT_GT(GetBandScale(after), 0.0);
}

TEST_F(BandDialog, CancelLeavesTheRadiiAndGains) {
    FrequencyParams start = Block();
    start.outerRadius = 30;
    harness.KeepBlock(start);
    // Cancel makes the call answer 1, where OK answers 0, and the slider's 3 does not reach the
    // kept block.
    ASSERT_EQ(harness.Open({EventSet(kIdBandLowGain, "3"), EventCancel()}), 1);
    EXPECT_EQ(Block().lowGain, start.lowGain);
}

TEST_F(BandDialog, TheInnerRadiusMustStayBelowTheOuter) {
    FrequencyParams start = Block();
    start.innerRadius = 10;
    start.outerRadius = 20;
    harness.KeepBlock(start);
    struct Case {
        int id;
        const char* value;
        int32_t inner, outer;  // the sliders afterwards
    };
    // From 10 and 20, the closest accepted values are inner 19 and outer 11, one step short of the
    // other radius. A refused value puts the moved slider back where it was; it is not cut to the
    // nearest allowed one.
    const Case cases[] = {
        {kIdBandInnerRadius, "20", 10, 20},  // equal to the outer radius: refused
        {kIdBandInnerRadius, "25", 10, 20},
        {kIdBandOuterRadius, "10", 10, 20},  // equal to the inner radius: refused
        {kIdBandOuterRadius, "5", 10, 20},
        {kIdBandInnerRadius, "19", 19, 20},
        {kIdBandOuterRadius, "11", 10, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // An accepted case stores its new radii on OK, so the block is put back to 10 and 20
        // before the next case.
        harness.KeepBlock(start);
        Sliders shown;
        harness.OnProbe([&](plat::HWND dialog) { shown = ReadSliders(dialog); });
        // The probe comes before OK, so the slider itself must already show the restored value;
        // correcting the radius just when storing would not pass.
        ASSERT_EQ(harness.Open({EventSet(c.id, c.value), Probe(), EventOk()}), 0);
        EXPECT_EQ(shown.values[3], c.inner);
        EXPECT_EQ(shown.values[4], c.outer);
        EXPECT_EQ(Block().innerRadius, c.inner);
        EXPECT_EQ(Block().outerRadius, c.outer);
    }
}

TEST_F(BandDialog, ARefusedRadiusKeepsTheGainsJustMoved) {
    Sliders shown;
    harness.OnProbe([&](plat::HWND dialog) { shown = ReadSliders(dialog); });
    // Against the default outer radius of 50, an inner radius of 32 would be accepted. It is
    // refused because the outer slider is capped at 32. The two gains moved earlier are not yet
    // confirmed by OK, and the refusal must not undo them.
    ASSERT_EQ(harness.Open({EventSet(kIdBandLowGain, "40"), EventSet(kIdBandMiddleGain, "60"),
                            EventSet(kIdBandInnerRadius, "32"), Probe(), EventOk()}),
              0);
    EXPECT_EQ(shown.values[0], 40);
    EXPECT_EQ(shown.values[1], 60);
    EXPECT_EQ(shown.values[3], 25) << "32 is the outer slider's value: refused";
    EXPECT_EQ(Block().lowGain, 40);
    EXPECT_EQ(Block().middleGain, 60);
}

TEST_F(BandDialog, RadiiMeetingAtTheSlidersTopKeepTheirBand) {
    FrequencyParams start = Block();
    start.innerRadius = 40;  // both beyond the 1..32 of the 40 x 30 preview
    start.outerRadius = 60;
    harness.KeepBlock(start);
    ASSERT_EQ(harness.Open({EventOk()}), 0);
    // Capping alone would turn 40 and 60 into 32 and 32, which breaks the inner-below-outer rule.
    // The outer radius keeps the top value and the inner one gives way by one.
    EXPECT_EQ(Block().innerRadius, 31);
    EXPECT_EQ(Block().outerRadius, 32);
}

TEST_F(BandDialog, TheRadiiAreDrawnInRedOverThePicture) {
    int32_t firstRed = -1;
    int32_t expected = -2;
    int32_t redCount = 0;
    harness.OnProbe([&](plat::HWND dialog) {
        plat::HWND picture = plat::GetDlgItem(dialog, kIdBandPicture);
        plat::InvalidateRect(picture, nullptr, plat::FALSE);
        // UpdateWindow paints before it returns, so the pixels read further down belong to the
        // present radii.
        plat::UpdateWindow(picture);
        plat::RECT client{};
        plat::GetClientRect(picture, &client);
        const FrequencyParams* block = harness.Block<FrequencyParams>();
        const BandCircles circles =
            BandCircleRadii(block->innerRadius, block->outerRadius, GetBandScale(*block));
        // The circles are centred 3 pixels right of and below the middle of the client area. On
        // the row through that centre the outer circle's left edge lies at cx - circles.outer.
        const int cx = client.right / 2 + 3;
        const int cy = client.bottom / 2 + 3;
        expected = cx - circles.outer;
        plat::HDC dc = plat::GetDC(picture);
        for (int y = 0; y < client.bottom; ++y) {
            for (int x = 0; x < client.right; ++x) {
                const bool red = plat::GetPixel(dc, x, y) == plat::RGB(255, 0, 0);
                if (red) ++redCount;
                // Columns are scanned from left to right, so the first red pixel met on the centre
                // row is the leftmost one and belongs to the outer circle.
                if (red && y == cy && firstRed < 0) firstRed = x;
            }
        }
        plat::ReleaseDC(picture, dc);
    });
    ASSERT_EQ(harness.Open({EventCommand(195), Probe(), EventOk()}), 0);
    EXPECT_GT(redCount, 0);
    EXPECT_NEAR(firstRed, expected, 1);
}

TEST_F(BandDialog, NothingIsLeftBehind) {
    std::vector<int64_t> live;
    for (int i = 0; i < 3; ++i) {
        // Taken before each opening: live[0] precedes the first one, and live[1], live[2] and
        // live[3] follow one, two and three openings.
        live.push_back(memtest::LiveBlocks());
        ASSERT_EQ(harness.Open({EventSet(kIdBandLowGain, "40"), EventCommand(195), EventOk()}), 0);
    }
    live.push_back(memtest::LiveBlocks());
    // The first preview leaves the filter instance its effect, kept for later runs; after
    // that each opening gives back all it took (the band picture among it).
    EXPECT_EQ(live[2], live[1]);
    EXPECT_EQ(live[3], live[1]);
}

TEST(BandGeometry, PaddedSizesAndScale) {
    // Sizes go up to the next power of two, with 1 as the least result. An exact power such as 256
    // stays as it is.
    EXPECT_EQ(PaddedSize(0), 1);
    EXPECT_EQ(PaddedSize(1), 1);
    EXPECT_EQ(PaddedSize(200), 256);
    EXPECT_EQ(PaddedSize(256), 256);
    EXPECT_EQ(PaddedSize(300), 512);
    // 300 pads to 512, and half of that is 256. For a 1 x 1 image half would come to 0, so the
    // maximum is held at 1.
    EXPECT_EQ(BandRadiusMaximum(300, 200), 256);
    EXPECT_EQ(BandRadiusMaximum(1, 1), 1);
    // Pw = 512, Ph = 256: 512 x 100 > 256 x 150, so Tw / Pw.
    EXPECT_DOUBLE_EQ(BandScaleFor(150, 100, 300, 200), 150.0 / 512.0);
    // 512 x 150 > 256 x 100, so the width decides again, although the target is taller than wide.
    // In the three cases the result is the smaller of Tw / Pw and Th / Ph, so the whole padded
    // area fits the target.
    EXPECT_DOUBLE_EQ(BandScaleFor(100, 150, 300, 200), 100.0 / 512.0);
    // 512 x 50 < 256 x 150: Th / Ph.
    EXPECT_DOUBLE_EQ(BandScaleFor(150, 50, 300, 200), 50.0 / 256.0);
}

TEST(BandGeometry, CircleRadiiAreCappedAndKeptApart) {
    struct Case {
        int32_t inner, outer;
        double scale;
        int32_t r1, r2;
    };
    // A radius is multiplied by the scale, then the inner is capped at 68 and the outer at 69, and
    // the outer is kept at least one above the inner. 150 and 200 at 0.5 give 75 and 100, hence 68
    // and 69. NaN and negative products count as 0, which leaves 0 and 1. In the last row 0 times
    // infinity is NaN, so the inner is 0, while the outer reaches its cap.
    const Case cases[] = {
        {150, 200, 0.5, 68, 69},
        {10, 40, 0.5, 5, 20},
        {1, 3, 0.25, 0, 1},   // no inner circle; the outer one still drawn
        {20, 21, 0.1, 2, 3},  // both 2: the outer one is pushed out
        {200, 300, 1.0, 68, 69},
        {25, 50, std::numeric_limits<double>::quiet_NaN(), 0, 1},
        {25, 50, -1.0, 0, 1},
        {25, 50, 1e300, 68, 69},
        {0, 50, std::numeric_limits<double>::infinity(), 0, 69},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inner);
        const BandCircles circles = BandCircleRadii(c.inner, c.outer, c.scale);
        EXPECT_EQ(circles.inner, c.r1);
        EXPECT_EQ(circles.outer, c.r2);
    }
}

struct LargeBandDialog : BandDialog {
    // Static because it is called before the base class exists: the base constructor takes the
    // options and opens the dialog straight away.
    static DialogOptions Options() {
        DialogOptions options;
        options.width = 300;
        options.height = 200;
        return options;
    }
    LargeBandDialog() : BandDialog(Options()) {}
};

TEST_F(LargeBandDialog, RadiusSlidersRunToHalfThePaddedSize) {
    Sliders shown;
    harness.OnProbe([&](plat::HWND dialog) { shown = ReadSliders(dialog); });
    // A value beyond the range is cut to the slider's maximum and accepted, unlike a radius that
    // crosses the other one, which is refused.
    ASSERT_EQ(harness.Open({EventSet(kIdBandOuterRadius, "999"), Probe(), EventOk()}), 0);
    EXPECT_EQ(shown.values[4], 256);
    EXPECT_EQ(Block().outerRadius, 256);
    EXPECT_GT(GetBandScale(Block()), 0.0);
}

// A missing image counts as black, and the scan stops at the first byte that is not zero.
bool AnyNonZero(const RasterImage* image) {
    if (image == nullptr) return false;
    for (int32_t i = 0; i < image->imageBytes; ++i) {
        if (image->pixels[i] != 0) return true;
    }
    return false;
}

TEST_F(BandDialog, ARefreshDrawsTheSpectrumAndThePreviewEqualsTheRun) {
    bool pictureBefore = true;
    bool pictureAfter = false;
    bool made = false;
    int step = 0;
    // The first probe writes pictureBefore and later ones pictureAfter. Both flags start with the
    // opposite of the expected value, so a probe that does not run fails the test.
    harness.OnProbe([&](plat::HWND dialog) {
        const DialogContext* context = GetDialogContext(dialog);
        made = context != nullptr && context->bandImage != nullptr;
        (step++ == 0 ? pictureBefore : pictureAfter) = made && AnyNonZero(context->bandImage);
    });
    ASSERT_EQ(harness.Open({Probe(), EventSet(kIdBandHighGain, "20"),
                            EventSet(kIdBandLowGain, "60"), EventCommand(195), Probe(), EventOk()}),
              0);
    EXPECT_TRUE(made);
    EXPECT_FALSE(pictureBefore) << "the band picture starts black";
    EXPECT_TRUE(pictureAfter) << "the refresh draws the spectrum";
    ASSERT_GT(harness.ResultPreviewsShown(), 0);
    // The run uses the block that OK has just stored, so preview and run work with the same gains,
    // 60 and 20. The last comparison rules out a preview that merely repeats the input.
    const RunRecord run = harness.RunWithoutDialog();
    ASSERT_TRUE(run.Succeeded());
    EXPECT_EQ(harness.LastResultPreview(), run.output.PackedPixels());
    EXPECT_NE(harness.LastResultPreview(), harness.image().PackedPixels());
}

TEST_F(BandDialog, ResetPutsBackTheDefaults) {
    Sliders shown;
    harness.OnProbe([&](plat::HWND dialog) { shown = ReadSliders(dialog); });
    // Command 196 is the reset. It must move the sliders back while the dialog is open, and a
    // result preview appears although the script has no refresh command 195.
    ASSERT_EQ(harness.Open({EventSet(kIdBandLowGain, "5"), EventSet(kIdBandInnerRadius, "3"),
                            EventCommand(196), Probe(), EventOk()}),
              0);
    EXPECT_EQ(shown.values[0], 100);
    EXPECT_EQ(shown.values[3], 25);
    EXPECT_EQ(Block().lowGain, 100);
    EXPECT_EQ(Block().innerRadius, 25);
    EXPECT_GT(harness.ResultPreviewsShown(), 0);
}

TEST_F(BandDialog, AGainChangeRefreshesOnTheTimerAndHelpShowsTheTopic) {
    // The frame's common handling: with automatic preview a change renders a second later,
    // and help (button and context help) goes to the template's topic.
    std::vector<int32_t> shown;
    harness.OnProbe([&](plat::HWND) { shown.push_back(harness.ResultPreviewsShown()); });
    // The gain changes at time 0 and its timer is due at 1000, so the probes at 999 and 1000 stand
    // on either side of it. Their counts are compared with each other, so earlier previews do not
    // matter.
    ASSERT_EQ(
        harness.Open({plat::EventClick(kIdAutoPreview), EventSet(kIdBandLowGain, "40"),
                      plat::EventClock(999), Probe(), plat::EventClock(1), Probe(),
                      plat::EventClick(kIdHelp), plat::EventHelp(kIdBandHighGain), EventOk()}),
        0);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], shown[0] + 1) << "the timer renders the changed gain once";
    const auto help = plat::DriverRecordsOf(plat::RecordKind::Help);
    ASSERT_EQ(help.size(), 2u);
    EXPECT_EQ(help[0].answer, kBandTemplateId);
    EXPECT_EQ(help[1].answer, kBandTemplateId);
    EXPECT_EQ(Block().lowGain, 40);
}

TEST(BandDialogWithoutPreview, WarnsAndGoesOnWithoutABandPicture) {
    DialogOptions options;
    options.withPreview = false;
    DialogHarness harness(kBandFilterId, FrequencyBandDialog, options);
    bool made = true;
    harness.OnProbe([&](plat::HWND dialog) {
        made = GetDialogContext(dialog)->bandImage != nullptr;
        // Repainting is forced while bandImage is null, so the picture control has to cope with
        // having nothing to draw.
        plat::HWND picture = plat::GetDlgItem(dialog, kIdBandPicture);
        plat::InvalidateRect(picture, nullptr, plat::FALSE);
        plat::UpdateWindow(picture);
    });
    ASSERT_EQ(
        harness.Open({Probe(), EventSet(kIdBandMiddleGain, "30"), EventCommand(195), EventOk()}),
        0);
    EXPECT_FALSE(made);
    // One warning covers the whole opening; neither the slider change nor the refresh command adds
    // another.
    EXPECT_EQ(harness.MessageBoxes().size(), 1u);
    EXPECT_EQ(harness.Block<FrequencyParams>()->middleGain, 30);
    EXPECT_EQ(harness.ResultPreviewsShown(), 0);
}

}  // namespace
}  // namespace tessera::testing
