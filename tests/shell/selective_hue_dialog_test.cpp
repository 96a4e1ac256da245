// The selective hue and saturation dialog (235): a colour picked in the preview or chosen
// in a swatch becomes the selection, the shifted swatch gives the shifts back, grey
// selections and grey images work, and the after preview at 1:1 is the run.
#include "shell/dialogs/selective_hue/selective_hue_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editors/selective_hue/selective_hue.h"
#include "platform/ui/driver.h"
#include "support/dialog_harness.h"

namespace tessera::testing {
namespace {

constexpr int kSelected = 108;
constexpr int kShifted = 109;

plat::DriverEvent Probe() {
    return plat::EventCommand(kProbeCommand);
}

TEST(SelectiveHueDialog, APickedColourIsSelectedAndThePreviewIsTheRun) {
    for (int32_t channels : {3, 4, 1}) {
        DialogOptions options = PictureDialogOptions();
        options.channels = channels;
        DialogHarness dialog(kSelectiveHueFilterId, SelectiveHueSaturationDialog, options);
        ASSERT_EQ(dialog.Open({plat::EventSet(193, "pick 5 4"), plat::EventSet(112, "90"),
                               plat::EventSet(113, "60"), plat::EventSet(114, "-20"),
                               plat::EventSet(115, "40"), plat::EventClick(195), plat::EventOk()}),
                  0)
            << channels;
        const auto* block = dialog.Block<SelectiveHueSaturationParams>();
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->hueShift, 90);
        EXPECT_EQ(block->saturationShift, 60);
        EXPECT_EQ(block->lightnessShift, -20);
        EXPECT_EQ(block->colorRange, 40);
        if (channels == 1) {
            EXPECT_EQ(block->selectedHue, -1);  // grey has no hue
        }
        const RunRecord run = dialog.RunWithoutDialog();
        ASSERT_TRUE(run.Succeeded());
        EXPECT_TRUE(run.guardsIntact);
        EXPECT_EQ(dialog.LastResultPreview(), run.output.PackedPixels()) << channels;
        EXPECT_NE(run.output.PackedPixels(), dialog.image().PackedPixels()) << channels;
    }
}

TEST(SelectiveHueDialog, SwatchesSetTheSelectionAndTheShifts) {
    DialogHarness dialog(kSelectiveHueFilterId, SelectiveHueSaturationDialog,
                         PictureDialogOptions());
    std::string described;
    dialog.OnProbe([&](plat::HWND window) { described = plat::DescribeDialog(window); });
    // Pure red selected, pure green chosen as what it becomes: a third of a turn.
    ASSERT_EQ(dialog.Open({plat::EventSet(kSelected, "255 0 0"),
                           plat::EventSet(kShifted, "0 255 0"), Probe(), plat::EventOk()}),
              0);
    const auto* block = dialog.Block<SelectiveHueSaturationParams>();
    EXPECT_EQ(block->selectedHue, 0);
    EXPECT_EQ(block->selectedSaturation, 1000);
    EXPECT_EQ(block->selectedLightness, 501);  // lightness byte 128
    EXPECT_EQ(block->hueShift, 120);
    EXPECT_EQ(block->saturationShift, 0);
    EXPECT_EQ(block->lightnessShift, 0);
    for (const char* part :
         {"108 BUTTON \"254 0 0\"", "112 TesseraSlider \"120\"", "113 TesseraSlider \"0\"",
          "114 TesseraSlider \"0\"", "115 TesseraSlider \"50\"", "106 BUTTON"}) {
        EXPECT_NE(described.find(part), std::string::npos) << part << "\n" << described;
    }
}

TEST(SelectiveHueDialog, ShiftsFromAChosenColourFollowTheirRules) {
    SelectiveHueSaturationParams block{235, 8, 0, 0, 0, 50, 3500, 400, 600};
    // 10 degrees past the top of the circle is +20 degrees, not -340.
    {
        ShiftsTowards(&block, 10, 153, 102);  // lightness 600, saturation 400: unchanged
        EXPECT_EQ(block.hueShift, 20);
        EXPECT_EQ(block.saturationShift, 0);
        EXPECT_EQ(block.lightnessShift, 0);
    }
    ShiftsTowards(&block, 350, 255, 0);
    EXPECT_EQ(block.hueShift, 20);  // no hue in a grey choice: the hue shift stays
    EXPECT_EQ(block.saturationShift, -100);
    EXPECT_EQ(block.lightnessShift, 100);
    SelectColour(&block, 200, 128, 0);
    EXPECT_EQ(block.selectedHue, -1);
    SelectColour(&block, 200, 128, 255);
    EXPECT_EQ(block.selectedHue, 2000);
    EXPECT_EQ(block.selectedSaturation, 1000);
    EXPECT_EQ(block.selectedLightness, 501);
}

}  // namespace
}  // namespace tessera::testing
