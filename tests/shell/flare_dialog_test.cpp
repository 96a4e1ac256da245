// The lens flare dialog (266): the brightness and lens type controls, the centre placed by a
// click or a drag on the source preview (exact block bytes), Cancel, reset, and the after
// preview at 1:1 equal to the run.
#include "shell/dialogs/flare/flare_dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "editors/flare/lens_flare.h"
#include "platform/ui/driver.h"
#include "support/dialog_harness.h"

namespace tessera::testing {
namespace {

// The harness hands this command to its probe callback. Queued before OK, it lets a test look at
// the dialog while the window still exists.
plat::DriverEvent Probe() {
    return plat::EventCommand(kProbeCommand);
}

// The block a fresh dialog leaves with the centre on (x, y) of the 24 x 18 picture.
LensFlareParams Expected(int32_t x, int32_t y, int32_t brightness, int32_t lensType) {
    // Fields not assigned below keep what the empty braces give them, and the byte comparison
    // covers those as well.
    LensFlareParams b{};
    b.filterId = 266;
    b.commandKind = 11;
    b.centerX = x;
    b.centerY = y;
    // The divisors are doubles, so a click at (5, 4) gives 5 / 24 = 0.2083 and 4 / 18 = 0.2222.
    // The comparison is by bytes, so the dialog has to arrive at the identical double, not merely
    // a close one.
    b.centerFracX = x / 24.0;
    b.centerFracY = y / 18.0;
    b.brightness = brightness;
    b.lensType = lensType;
    return b;
}

void ExpectBlock(const LensFlareParams* block, const LensFlareParams& expected) {
    // A fatal assertion leaves only this helper. It keeps a null block from being read below,
    // while the calling test carries on.
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::memcmp(block, &expected, sizeof expected), 0)
        << "centre " << block->centerX << " " << block->centerY << " fractions "
        << block->centerFracX << " " << block->centerFracY << " brightness " << block->brightness
        << " lens " << block->lensType << " unset " << block->centerUnset;
}

TEST(LensFlareDialog, AClickOrADragPlacesTheCentreAndThePreviewIsTheRun) {
    struct Case {
        const char* name;
        std::vector<plat::DriverEvent> placing;
        // A negative x marks a case whose exact pixel is not predicted; it gets range checks
        // instead of the byte comparison.
        int32_t x, y;
    };
    // The drag passes three different points and expects (20, 15), where the button goes up, so
    // neither the press at (2, 2) nor the move to (10, 8) may be the one that stays.
    const Case cases[] = {
        {"click", {plat::EventSet(193, "down 5 4"), plat::EventSet(193, "up 5 4")}, 5, 4},
        {"drag",
         {plat::EventSet(193, "down 2 2"), plat::EventSet(193, "move 10 8"),
          plat::EventSet(193, "up 20 15")},
         20,
         15},
        {"mouse",
         {plat::EventMouse(plat::EventKind::Down, 193, 1 + 3, 1 + 2),
          plat::EventMouse(plat::EventKind::Up, 193, 1 + 3, 1 + 2)},
         -1,
         -1},
    };
    for (const Case& c : cases) {
        // A new harness for each case keeps the block of the case before from supplying the
        // expected values.
        DialogHarness dialog(kLensFlareFilterId, LensFlareDialog, PictureDialogOptions());
        // Button 107 is the second of the lens buttons 106 to 108, hence lens type 1 in the
        // expected block.
        std::vector<plat::DriverEvent> events{plat::EventSet(104, "140"), plat::EventClick(107)};
        events.insert(events.end(), c.placing.begin(), c.placing.end());
        // 195 refreshes the after preview. It comes after the placing events and before OK closes
        // the dialog, so the preview compared below shows the final settings.
        events.push_back(plat::EventClick(195));
        events.push_back(plat::EventOk());
        ASSERT_EQ(dialog.Open(events), 0) << c.name;
        const auto* block = dialog.Block<LensFlareParams>();
        if (c.x >= 0) {
            ExpectBlock(block, Expected(c.x, c.y, 140, 1));
        } else {
            // A real mouse click lands on a pixel inside the picture.
            EXPECT_EQ(block->centerUnset, 0);
            EXPECT_GE(block->centerX, 0);
            EXPECT_LT(block->centerX, 24);
        }
        // This run takes its settings from the block the dialog has just left, which is what makes
        // it comparable with the preview.
        const RunRecord run = dialog.RunWithoutDialog();
        ASSERT_TRUE(run.Succeeded()) << c.name;
        EXPECT_EQ(dialog.LastResultPreview(), run.output.PackedPixels()) << c.name;
        // Without this check a filter that copies its input would pass the equality above.
        EXPECT_NE(run.output.PackedPixels(), dialog.image().PackedPixels()) << c.name;
    }
}

TEST(LensFlareDialog, AFreshDialogCentresTheFlareAndDescribesEveryValue) {
    DialogHarness dialog(kLensFlareFilterId, LensFlareDialog, PictureDialogOptions());
    std::string described;
    dialog.OnProbe([&](plat::HWND window) { described = plat::DescribeDialog(window); });
    ASSERT_EQ(dialog.Open({Probe(), plat::EventOk()}), 0);
    // The middle of 24 x 18 is (12, 9), and 12 / 24 and 9 / 18 are both exactly 0.5.
    LensFlareParams expected = Expected(12, 9, 100, 0);
    expected.centerFracX = 0.5;
    expected.centerFracY = 0.5;
    ExpectBlock(dialog.Block<LensFlareParams>(), expected);
    for (const char* part : {"104 TesseraSlider \"100\"", "106 BUTTON", "107 BUTTON", "108 BUTTON",
                             "Centre: 50.0 %, 50.0 %"}) {
        EXPECT_NE(described.find(part), std::string::npos) << part << "\n" << described;
    }
}

TEST(LensFlareDialog, CancelKeepsTheBlockAndResetCentresAgain) {
    {  // one harness at a time: they share the host's preview picture
        DialogHarness dialog(kLensFlareFilterId, LensFlareDialog, PictureDialogOptions());
        ASSERT_EQ(dialog.Open({plat::EventSet(193, "down 3 3"), plat::EventSet(193, "up 3 3"),
                               plat::EventOk()}),
                  0);
        // Copied by value, because the next opening works on the kept block and a pointer would
        // only compare that block with itself.
        const LensFlareParams kept = *dialog.Block<LensFlareParams>();
        // Brightness, lens type and centre are all changed before Cancel, so a change written
        // through early would show in the comparison. A result other than 0 reports the cancel.
        ASSERT_NE(dialog.Open({plat::EventSet(104, "30"), plat::EventClick(108),
                               plat::EventSet(193, "down 20 1"), plat::EventSet(193, "up 20 1"),
                               plat::EventCancel()}),
                  0);
        ExpectBlock(dialog.Block<LensFlareParams>(), kept);
    }
    DialogHarness fresh(kLensFlareFilterId, LensFlareDialog, PictureDialogOptions());
    // Reset (196) follows the edits and OK follows the reset, so the stored block must hold the
    // defaults again: brightness 100 instead of 30, centre (12, 9) instead of (3, 3).
    ASSERT_EQ(fresh.Open({plat::EventSet(104, "30"), plat::EventSet(193, "down 3 3"),
                          plat::EventCommand(196), plat::EventOk()}),
              0);
    LensFlareParams expected = Expected(12, 9, 100, 0);
    expected.centerFracX = 0.5;
    expected.centerFracY = 0.5;
    ExpectBlock(fresh.Block<LensFlareParams>(), expected);
}

TEST(LensFlareDialog, EveryLensTypeAtEveryPlacePreviewsAsItRuns) {
    for (int32_t type = 0; type < 3; ++type) {
        DialogHarness dialog(kLensFlareFilterId, LensFlareDialog, PictureDialogOptions());
        // Buttons 106, 107 and 108 stand for types 0, 1 and 2. The point (0, 17) is the corner
        // pixel in the first column and last row, so the flare is centred on the very edge of the
        // picture.
        ASSERT_EQ(
            dialog.Open({plat::EventClick(106 + type), plat::EventSet(193, "down 0 17"),
                         plat::EventSet(193, "up 0 17"), plat::EventClick(195), plat::EventOk()}),
            0);
        EXPECT_EQ(dialog.Block<LensFlareParams>()->lensType, type);
        const RunRecord run = dialog.RunWithoutDialog();
        ASSERT_TRUE(run.Succeeded());
        EXPECT_EQ(dialog.LastResultPreview(), run.output.PackedPixels()) << type;
    }
}

}  // namespace
}  // namespace tessera::testing
