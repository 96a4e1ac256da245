// The levels dialogs (257, 258) and their slider: handle choice and pushes, scripted drags
// and typed levels give exact blocks, the histogram shown is the preview image's, and the
// after preview at 1:1 is the run.
#include "shell/dialogs/levels/levels_dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "editors/levels/levels_params.h"
#include "platform/ui/driver.h"
#include "platform/ui/window.h"
#include "support/dialog_harness.h"
#include "ui/levels_slider.h"

namespace tessera::testing {
namespace {

// Control id of the levels slider, used both to measure the control and to aim the scripted drag
// at it.
constexpr int kSlider = 102;

// Put into a script, this event runs the OnProbe callback at that point, while the dialog is still
// open and its controls can be read.
plat::DriverEvent Probe() {
    return plat::EventCommand(kProbeCommand);
}

// Builds a complete block. Fields not set here, such as channel, stay zero, and the automatic
// levels span the full range 0, 128, 255. The result serves both as a block to keep before opening
// and as the expected value of a bytewise comparison.
LevelsParams Levels(int32_t filterId, int32_t black, int32_t mid, int32_t white, int32_t option) {
    LevelsParams p{};
    p.filterId = filterId;
    p.commandKind = kKindLevels;
    p.reserved = 1;
    p.black = black;
    p.mid = mid;
    p.white = white;
    p.autoBlack = 0;
    p.autoMid = 128;
    p.autoWhite = 255;
    p.option = option;
    return p;
}

// Handles are numbered 0 for black, 1 for mid and 2 for white. With levels 0, 128, 255, a press at
// 60 is 60 from black and 68 from mid, so black is taken; at 100 mid is nearer. Ties between mid
// and a neighbour go to mid: 99 is 1 away from both mid and white at 100, and with 40, 40, 200 a
// press at 120 is 80 from all three.
TEST(LevelsSlider, HandlesAreChosenByNearnessAndPushTheOthers) {
    const struct {
        int32_t black, mid, white, e, handle;
    } cases[] = {
        {0, 128, 255, 0, 0},  {10, 128, 255, 5, 0},  {0, 128, 255, 255, 2}, {0, 128, 200, 210, 2},
        {0, 128, 255, 60, 0}, {0, 128, 255, 100, 1}, {0, 50, 200, 100, 1},  {0, 190, 200, 120, 1},
        {0, 50, 200, 170, 2}, {0, 100, 100, 99, 1},  {40, 40, 200, 120, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChooseLevelsHandle(c.black, c.mid, c.white, c.e), c.handle)
            << c.black << " " << c.mid << " " << c.white << " at " << c.e;
    }
    // The second move starts from the result of the first. Black going to 200 passes mid and white
    // and carries both up with it; white going to 50 then carries all three back down.
    int32_t black = 0, mid = 128, white = 190;
    MoveLevelsHandle(0, 200, &black, &mid, &white);
    EXPECT_EQ(black, 200);
    EXPECT_EQ(mid, 200);
    EXPECT_EQ(white, 200);
    MoveLevelsHandle(2, 50, &black, &mid, &white);
    EXPECT_EQ(white, 50);
    EXPECT_EQ(mid, 50);
    EXPECT_EQ(black, 50);
    // A control narrower than 16 pixels still maps every position (track length 1).
    EXPECT_EQ(LevelsTrackLength(10), 1);
    // The track starts at x 7. With a length of 1, the single step from 7 to 8 covers the whole
    // range from 0 to 255.
    EXPECT_EQ(LevelsAtX(10, 7), 0);
    EXPECT_EQ(LevelsAtX(10, 8), 255);
    // A control 269 wide gives one pixel per level, so level 100 lies at x 107 and the mapping
    // reads the same in both directions.
    EXPECT_EQ(LevelsAtX(269, 7 + 255), 255);
    EXPECT_EQ(LevelsAtX(269, 7 + 100), 100);
    EXPECT_EQ(LevelsHandleX(269, 100), 107);
}

TEST(LevelsDialog, DraggingTheBlackHandleAndTypingLevelsGiveExactBlocks) {
    {
        DialogHarness dialog(kHistogramLevelsFilterId, HistogramLevelsDialog,
                             PictureDialogOptions());
        // White is kept at 190, below the drag's target of 200, so the drag has to push white as
        // well as mid.
        const LevelsParams kept = Levels(257, 0, 128, 190, 0);
        dialog.KeepBlock(kept);
        std::string described;
        // The slider's width is known only while the dialog is open, so the drag is worked out and
        // applied inside the probe. The description is taken after the drag and before OK closes
        // the dialog.
        dialog.OnProbe([&](plat::HWND window) {
            plat::RECT r;
            plat::GetClientRect(plat::GetDlgItem(window, kSlider), &r);
            const int32_t w = r.right - r.left;
            int x = 0;
            while (LevelsAtX(w, x) < 200) ++x;
            // The search stops at the first x that reaches 200 or more; on a track that skips
            // levels this could be a higher one. A failure here leaves only the callback, and the
            // script goes on to OK.
            ASSERT_EQ(LevelsAtX(w, x), 200);
            plat::DriverApply(plat::EventDrag(kSlider, 0, 5, x, 5), window);
            described = plat::DescribeDialog(window);
        });
        ASSERT_EQ(dialog.Open({Probe(), plat::EventOk()}), 0);
        const LevelsParams* block = dialog.Block<LevelsParams>();
        EXPECT_EQ(block->black, 200);
        EXPECT_EQ(block->mid, 200);
        EXPECT_EQ(block->white, 200);
        // Fields 105, 106 and 107 show black, mid and white, so the drag must have reached all
        // three fields as well as the block.
        for (const char* part : {"105 TesseraNumber \"200\"", "106 TesseraNumber \"200\"",
                                 "107 TesseraNumber \"200\""}) {
            EXPECT_NE(described.find(part), std::string::npos) << part << "\n" << described;
        }
    }
    {
        DialogHarness dialog(kLevelsFilterId, LevelsDialog, PictureDialogOptions());
        const LevelsParams kept = Levels(258, 0, 128, 255, 0);
        dialog.KeepBlock(kept);
        // Typed in this order, each level stays between its neighbours (30 below 128, 90 between
        // 30 and 255, 220 above 90), so no value pushes another. Button 112 sets option to 1.
        ASSERT_EQ(dialog.Open({plat::EventSet(105, "30"), plat::EventSet(106, "90"),
                               plat::EventSet(107, "220"), plat::EventClick(112), plat::EventOk()}),
                  0);
        LevelsParams expected = Levels(258, 30, 90, 220, 1);
        // Comparing the whole block also catches a change to a field the script never touched.
        EXPECT_EQ(std::memcmp(dialog.Block<LevelsParams>(), &expected, sizeof expected), 0);
    }
}

// The dialog is probed twice, before and after button 121 selects the red channel. The expected
// range of each histogram is then computed from the harness's picture, independently of the
// dialog.
TEST(LevelsDialog, TheHistogramShownIsThePreviewImages) {
    DialogHarness dialog(kHistogramLevelsFilterId, HistogramLevelsDialog, PictureDialogOptions());
    std::string luminance;
    std::string red;
    int probe = 0;
    dialog.OnProbe([&](plat::HWND window) {
        (probe++ == 0 ? luminance : red) = plat::DescribeDialog(window);
    });
    ASSERT_EQ(dialog.Open({Probe(), plat::EventClick(121), Probe(), plat::EventOk()}), 0);
    // The starting values lie outside 0..255, so the first pixel replaces both ends of each range.
    int lumaFirst = 256, lumaLast = -1, redFirst = 256, redLast = -1;
    const HostImage& image = dialog.image();
    for (int32_t y = 0; y < image.height; ++y) {
        for (int32_t x = 0; x < image.width; ++x) {
            const uint8_t* p = image.Pixel(x, y);
            const int luma = LevelsLuminance(p);
            lumaFirst = std::min(lumaFirst, luma);
            lumaLast = std::max(lumaLast, luma);
            // Pixels are stored blue, green, red, so index 2 is red.
            redFirst = std::min(redFirst, static_cast<int>(p[2]));
            redLast = std::max(redLast, static_cast<int>(p[2]));
        }
    }
    const std::string lumaText =
        "101 STATIC \"histogram " + std::to_string(lumaFirst) + ".." + std::to_string(lumaLast);
    const std::string redText =
        "101 STATIC \"histogram " + std::to_string(redFirst) + ".." + std::to_string(redLast);
    EXPECT_NE(luminance.find(lumaText), std::string::npos) << lumaText << "\n" << luminance;
    EXPECT_NE(red.find(redText), std::string::npos) << redText << "\n" << red;
    // Choosing a channel shows its histogram and leaves the levels as they were.
    const LevelsParams* block = dialog.Block<LevelsParams>();
    EXPECT_EQ(block->channel, 1);
    EXPECT_EQ(block->black, 0);
    EXPECT_EQ(block->mid, 128);
    EXPECT_EQ(block->white, 255);
    // The automatic levels follow the chosen channel: they become the lowest and highest red
    // values present, while black, mid and white stay put.
    EXPECT_EQ(block->autoBlack, redFirst);
    EXPECT_EQ(block->autoWhite, redLast);
}

// The two percentage fields follow each change of the levels at once: the share of the
// picture's pixels below the mid point that lie at or above black, and of those above the
// mid point that lie at or below white.
TEST(LevelsDialog, ThePercentagesFollowEachChangeOfTheLevels) {
    DialogHarness dialog(kHistogramLevelsFilterId, HistogramLevelsDialog, PictureDialogOptions());
    const LevelsParams kept = Levels(257, 0, 128, 255, 0);
    dialog.KeepBlock(kept);
    std::string described;
    dialog.OnProbe([&](plat::HWND window) { described = plat::DescribeDialog(window); });
    // The probe comes before Cancel, so the fields are read from the open dialog. Open returns 1
    // for Cancel, where OK gives 0.
    ASSERT_EQ(dialog.Open({plat::EventSet(105, "60"), plat::EventSet(106, "120"),
                           plat::EventSet(107, "170"), Probe(), plat::EventCancel()}),
              1);
    // Pixels exactly at the mid level of 120 count on neither side.
    int64_t below = 0, inside = 0, above = 0, beyond = 0;
    const HostImage& image = dialog.image();
    for (int32_t y = 0; y < image.height; ++y) {
        for (int32_t x = 0; x < image.width; ++x) {
            const int luma = LevelsLuminance(image.Pixel(x, y));
            if (luma < 60) ++below;
            if (luma >= 60 && luma < 120) ++inside;
            if (luma > 120 && luma <= 170) ++above;
            if (luma > 170) ++beyond;
        }
    }
    // Both sums are divisors below, so each side of the mid level needs at least one pixel.
    ASSERT_GT(below + inside, 0);
    ASSERT_GT(above + beyond, 0);
    // The share is a whole number, rounded down: 2 pixels inside and 1 below black give 66.
    const std::string belowText =
        "109 TesseraNumber \"" + std::to_string(inside * 100 / (below + inside)) + "\"";
    const std::string aboveText =
        "110 TesseraNumber \"" + std::to_string(above * 100 / (above + beyond)) + "\"";
    EXPECT_NE(described.find(belowText), std::string::npos) << belowText << "\n" << described;
    EXPECT_NE(described.find(aboveText), std::string::npos) << aboveText << "\n" << described;
}

// Both dialogs are run on pictures of 3, 4 and 1 channels, with a new harness for each
// combination.
TEST(LevelsDialog, TheAfterPreviewIsTheRun) {
    for (int32_t filterId : {kHistogramLevelsFilterId, kLevelsFilterId}) {
        for (int32_t channels : {3, 4, 1}) {
            DialogOptions options = PictureDialogOptions();
            options.channels = channels;
            DialogHarness dialog(
                filterId,
                filterId == kHistogramLevelsFilterId ? HistogramLevelsDialog : LevelsDialog,
                options);
            // Button 195 switches the preview to actual pixels, so that its bytes can be compared
            // one for one with the output of the run.
            ASSERT_EQ(dialog.Open({plat::EventSet(105, "20"), plat::EventSet(106, "100"),
                                   plat::EventSet(107, "230"), plat::EventClick(112),
                                   plat::EventClick(195), plat::EventOk()}),
                      0)
                << filterId;
            const RunRecord run = dialog.RunWithoutDialog();
            ASSERT_TRUE(run.Succeeded());
            EXPECT_EQ(dialog.LastResultPreview(), run.output.PackedPixels())
                << filterId << " " << channels;
            // Without this check, a preview and a run that both left the picture unchanged would
            // also pass.
            EXPECT_NE(run.output.PackedPixels(), dialog.image().PackedPixels())
                << filterId << " " << channels;
        }
    }
}

}  // namespace
}  // namespace tessera::testing
