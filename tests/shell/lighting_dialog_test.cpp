// The lighting dialog (265): a fresh set of two lights, dragging a light and the direction
// handle of a spot light (exact block bytes), the current light's values, adding and removing
// lights, Cancel, and the after preview at 1:1 equal to the run.
#include "shell/dialogs/lighting/lighting_dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "editors/lighting/light_set.h"
#include "platform/ui/driver.h"
#include "tests/shell/picture_dialog_harness.h"

namespace tessera::testing {
namespace {

plat::DriverEvent Probe() {
    return plat::EventCommand(kPictureProbeCommand);
}

// The set a fresh dialog on the 24 x 18 picture leaves when nothing is changed.
LightSet FreshSet(PictureDialogHarness& dialog) {
    EXPECT_EQ(dialog.Open({plat::EventOk()}), 0);
    return *dialog.BlockAs<LightSet>();
}

void KeepFractions(LightSource* l) {
    l->fracX = l->posX / 24.0;
    l->fracY = l->posY / 18.0;
}

void ExpectSet(const LightSet* set, const LightSet& expected) {
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(std::memcmp(set, &expected, sizeof expected), 0)
        << "light 0 at " << set->lights[0].posX << " " << set->lights[0].posY << " height "
        << set->lights[0].height << " direction " << set->lights[0].spotDirection << " current "
        << set->currentLight << " handle " << set->dragHandle << " count " << set->lightCount;
}

TEST(LightingDialog, AFreshSetHoldsTheDefaultSpotAndTheNewLight) {
    PictureDialogHarness dialog(kLightingFilterId, LightingDialog, RegisterLightingDialog);
    std::string described;
    dialog.OnProbe([&](plat::HWND window) { described = plat::DescribeDialog(window); });
    ASSERT_EQ(dialog.Open({Probe(), plat::EventOk()}), 0);
    const auto* set = dialog.BlockAs<LightSet>();
    EXPECT_EQ(set->newSetPending, 0);
    EXPECT_EQ(set->lightCount, 2);
    EXPECT_EQ(set->viewImageWidth, 24);
    EXPECT_EQ(set->viewImageHeight, 18);
    EXPECT_EQ(set->lights[0].posX, 12);
    EXPECT_EQ(set->lights[0].posY, 6);
    EXPECT_EQ(set->lights[1].height, kAmbientHeight);
    for (const char* part :
         {"Light 1 of 2: Default (spot)", "104 TesseraSlider \"100\"", "105 TesseraSlider \"60\"",
          "108 TesseraSlider \"180\"", "109 TesseraSlider \"60\"", "111 TesseraSlider \"100\"",
          "106 TesseraNumber \"12\"", "107 TesseraNumber \"6\"", "110 TesseraNumber \"100\"",
          "114 BUTTON \"255 255 255\""}) {
        EXPECT_NE(described.find(part), std::string::npos) << part << "\n" << described;
    }
}

TEST(LightingDialog, DraggingALightAndItsDirectionHandleChangesExactlyThoseValues) {
    LightSet fresh{};
    {
        // The position handle: the light follows the pointer. One harness at a time: they
        // share the host's preview picture.
        PictureDialogHarness dialog(kLightingFilterId, LightingDialog, RegisterLightingDialog);
        fresh = FreshSet(dialog);
        ASSERT_EQ(
            dialog.Open({plat::EventSet(193, "down 12 6"), plat::EventSet(193, "move 5 10"),
                         plat::EventSet(193, "up 4 12"), plat::EventClick(195), plat::EventOk()}),
            0);
        LightSet expected = fresh;
        expected.lights[0].posX = 4;
        expected.lights[0].posY = 12;
        KeepFractions(&expected.lights[0]);
        ExpectSet(dialog.BlockAs<LightSet>(), expected);
        const RunRecord run = dialog.RunWithoutDialog();
        ASSERT_TRUE(run.Succeeded());
        EXPECT_EQ(dialog.LastResultPreview(), run.output.PackedPixels());
    }
    {
        // Height 30 puts the direction handle 10 pixels down the picture (direction 180);
        // dragging it to 5 pixels straight above the light turns it to 0 and gives height 15.
        // A move onto the light itself gives no direction and changes nothing.
        PictureDialogHarness second(kLightingFilterId, LightingDialog, RegisterLightingDialog);
        ASSERT_EQ(second.Open({plat::EventSet(110, "30"), plat::EventSet(193, "down 12 16"),
                               plat::EventSet(193, "move 12 1"), plat::EventSet(193, "up 12 6"),
                               plat::EventClick(195), plat::EventOk()}),
                  0);
        LightSet expected = fresh;
        expected.lights[0].height = 15;
        expected.lights[0].spotDirection = 0;
        expected.dragHandle = 1;
        ExpectSet(second.BlockAs<LightSet>(), expected);
        const RunRecord run = second.RunWithoutDialog();
        ASSERT_TRUE(run.Succeeded());
        EXPECT_EQ(second.LastResultPreview(), run.output.PackedPixels());
    }
}

TEST(LightingDialog, TheCurrentLightsValuesAddingAndRemovingLightsReachTheRun) {
    PictureDialogHarness dialog(kLightingFilterId, LightingDialog, RegisterLightingDialog);
    const LightSet fresh = FreshSet(dialog);
    ASSERT_EQ(
        dialog.Open({plat::EventSet(104, "150"), plat::EventSet(105, "40"),
                     plat::EventSet(108, "90"), plat::EventSet(109, "30"),
                     plat::EventSet(111, "80"), plat::EventSet(106, "3"), plat::EventSet(107, "4"),
                     plat::EventSet(114, "255 0 0"), plat::EventClick(112), plat::EventClick(112),
                     plat::EventClick(113), plat::EventClick(195), plat::EventOk()}),
        0);
    const auto* set = dialog.BlockAs<LightSet>();
    LightSet expected = fresh;
    LightSource& l = expected.lights[0];
    l.intensity = 150;
    l.coneAngle = 40;
    l.spotDirection = 90;
    l.spotElevation = 30;
    l.lightAmount = 80;
    l.posX = 3;
    l.posY = 4;
    KeepFractions(&l);
    l.color = set->lights[0].color;
    EXPECT_EQ(l.color.components[2], 255);  // red
    EXPECT_EQ(l.color.components[0], 0);
    // Two lights added (3 and 4), the current one (4) removed: the first is current again.
    // An added light takes the selected preset (the default spot, where it stands in a fresh
    // set, as the first light has moved away); the fourth stood elsewhere and is gone.
    expected.lightCount = 3;
    expected.currentLight = 0;
    expected.lights[2] = fresh.lights[0];
    ExpectSet(set, expected);
    const RunRecord run = dialog.RunWithoutDialog();
    ASSERT_TRUE(run.Succeeded());
    EXPECT_EQ(dialog.LastResultPreview(), run.output.PackedPixels());
}

TEST(LightingDialog, CancelPutsTheSetBack) {
    PictureDialogHarness dialog(kLightingFilterId, LightingDialog, RegisterLightingDialog);
    const LightSet fresh = FreshSet(dialog);
    ASSERT_NE(dialog.Open({plat::EventSet(193, "down 12 6"), plat::EventSet(193, "up 1 1"),
                           plat::EventClick(112), plat::EventCancel()}),
              0);
    ExpectSet(dialog.BlockAs<LightSet>(), fresh);
}

}  // namespace
}  // namespace tessera::testing
