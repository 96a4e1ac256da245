// The lighting dialog (265): a fresh set of two lights, dragging a light and the direction
// handle of a spot light (exact block bytes, at 1:1 and at half size), the current light's
// values, adding and removing lights, Cancel, the after preview at 1:1 equal to the run, and
// the presets: saved in one run and loaded in the next, the protected presets, replacing and
// deleting, a damaged preset file, and the markers hidden.
#include "shell/dialogs/lighting/lighting_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editors/lighting/light_presets.h"
#include "editors/lighting/light_set.h"
#include "platform/gfx/gdi.h"
#include "platform/ui/dialog.h"
#include "platform/ui/driver.h"
#include "platform/ui/window.h"
#include "support/dialog_harness.h"
#include "ui/dialog_ids.h"
#include "ui/preview_control.h"

namespace tessera::testing {
namespace {

plat::DriverEvent Probe() {
    return plat::EventCommand(kProbeCommand);
}

// The set a fresh dialog on the 24 x 18 picture leaves when nothing is changed.
LightSet FreshSet(DialogHarness& dialog) {
    EXPECT_EQ(dialog.Open({plat::EventOk()}), 0);
    return *dialog.Block<LightSet>();
}

std::string TextOf(plat::HWND dialog, int id) {
    plat::HWND control = plat::FindDialogControl(dialog, id);
    char text[300] = {};
    if (control != nullptr) plat::GetWindowText(control, text, static_cast<int>(sizeof text));
    return text;
}

std::vector<std::string> MessageTexts() {
    std::vector<std::string> texts;
    for (const plat::DriverRecord& r : plat::DriverRecordsOf(plat::RecordKind::MessageBox))
        texts.push_back(r.text);
    return texts;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The lighting presets as the library ships them, in the harness's program directory.
void ShipPresets(const DialogHarness& dialog) {
    std::filesystem::copy_file(std::filesystem::path(TESSERA_SAMPLES_DIR) / ".." / "editors" /
                                   "lighting" / "data" / "lighting.ini",
                               dialog.folder().Path("lighting.ini"),
                               std::filesystem::copy_options::overwrite_existing);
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
    DialogHarness dialog(kLightingFilterId, LightingDialog, PictureDialogOptions());
    std::string described;
    dialog.OnProbe([&](plat::HWND window) { described = plat::DescribeDialog(window); });
    ASSERT_EQ(dialog.Open({Probe(), plat::EventOk()}), 0);
    const auto* set = dialog.Block<LightSet>();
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
        DialogHarness dialog(kLightingFilterId, LightingDialog, PictureDialogOptions());
        fresh = FreshSet(dialog);
        ASSERT_EQ(
            dialog.Open({plat::EventSet(193, "down 12 6"), plat::EventSet(193, "move 5 10"),
                         plat::EventSet(193, "up 4 12"), plat::EventClick(195), plat::EventOk()}),
            0);
        LightSet expected = fresh;
        expected.lights[0].posX = 4;
        expected.lights[0].posY = 12;
        KeepFractions(&expected.lights[0]);
        ExpectSet(dialog.Block<LightSet>(), expected);
        const RunRecord run = dialog.RunWithoutDialog();
        ASSERT_TRUE(run.Succeeded());
        EXPECT_EQ(dialog.LastResultPreview(), run.output.PackedPixels());
    }
    {
        // Height 30 puts the direction handle 10 pixels down the picture (direction 180);
        // dragging it to 5 pixels straight above the light turns it to 0 and gives height 15.
        // A move onto the light itself gives no direction and changes nothing.
        DialogHarness second(kLightingFilterId, LightingDialog, PictureDialogOptions());
        ASSERT_EQ(second.Open({plat::EventSet(110, "30"), plat::EventSet(193, "down 12 16"),
                               plat::EventSet(193, "move 12 1"), plat::EventSet(193, "up 12 6"),
                               plat::EventClick(195), plat::EventOk()}),
                  0);
        LightSet expected = fresh;
        expected.lights[0].height = 15;
        expected.lights[0].spotDirection = 0;
        expected.dragHandle = 1;
        ExpectSet(second.Block<LightSet>(), expected);
        const RunRecord run = second.RunWithoutDialog();
        ASSERT_TRUE(run.Succeeded());
        EXPECT_EQ(second.LastResultPreview(), run.output.PackedPixels());
    }
}

TEST(LightingDialog, TheCurrentLightsValuesAddingAndRemovingLightsReachTheRun) {
    DialogHarness dialog(kLightingFilterId, LightingDialog, PictureDialogOptions());
    const LightSet fresh = FreshSet(dialog);
    ASSERT_EQ(
        dialog.Open({plat::EventSet(104, "150"), plat::EventSet(105, "40"),
                     plat::EventSet(108, "90"), plat::EventSet(109, "30"),
                     plat::EventSet(111, "80"), plat::EventSet(106, "3"), plat::EventSet(107, "4"),
                     plat::EventSet(114, "255 0 0"), plat::EventClick(112), plat::EventClick(112),
                     plat::EventClick(113), plat::EventClick(195), plat::EventOk()}),
        0);
    const auto* set = dialog.Block<LightSet>();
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
    DialogHarness dialog(kLightingFilterId, LightingDialog, PictureDialogOptions());
    const LightSet fresh = FreshSet(dialog);
    ASSERT_NE(dialog.Open({plat::EventSet(193, "down 12 6"), plat::EventSet(193, "up 1 1"),
                           plat::EventClick(112), plat::EventCancel()}),
              0);
    ExpectSet(dialog.Block<LightSet>(), fresh);
}

TEST(LightingDialog, APresetSavedInOneRunGivesTheSameBlockInAFreshRun) {
    DataFolder state;
    DialogOptions options = PictureDialogOptions();
    options.stateFolder = state.path;
    LightSet saved{};
    {
        DialogHarness dialog(kLightingFilterId, LightingDialog, options);
        ShipPresets(dialog);
        ASSERT_EQ(dialog.Open({plat::EventSet(104, "150"), plat::EventSet(105, "40"),
                               plat::EventSet(108, "90"), plat::EventSet(109, "30"),
                               plat::EventSet(110, "45"), plat::EventSet(111, "80"),
                               plat::EventSet(114, "10 200 30"), plat::EventSet(193, "down 12 6"),
                               plat::EventSet(193, "up 5 13"), plat::EventClick(117),
                               plat::EventSet(120, "Studio"), plat::EventOk(), plat::EventOk()}),
                  0);
        saved = *dialog.Block<LightSet>();
        EXPECT_STREQ(saved.lights[0].name, "Studio");
        EXPECT_EQ(saved.lights[0].posX, 5);
        EXPECT_EQ(saved.lights[0].posY, 13);
        EXPECT_TRUE(MessageTexts().empty());
        EXPECT_EQ(
            ReadFile(dialog.folder().Path("lighting.ini")),
            ReadFile(std::string(TESSERA_SAMPLES_DIR) + "/../editors/lighting/data/lighting.ini"))
            << "the shipped file is only read";
    }
    // A fresh run on a fresh block: the saved preset is the selected one, so the new set
    // starts from it; choosing another preset and then it again gives the same block too.
    for (const std::vector<plat::DriverEvent>& events :
         {std::vector<plat::DriverEvent>{Probe(), plat::EventOk()},
          std::vector<plat::DriverEvent>{plat::EventSet(115, "Warm spot"),
                                         plat::EventSet(115, "Studio"), Probe(),
                                         plat::EventOk()}}) {
        DialogHarness fresh(kLightingFilterId, LightingDialog, options);
        ShipPresets(fresh);
        std::string listed;
        fresh.OnProbe([&](plat::HWND window) { listed = TextOf(window, 115); });
        ASSERT_EQ(fresh.Open(events), 0);
        EXPECT_EQ(listed, "Studio");
        ExpectSet(fresh.Block<LightSet>(), saved);
    }
    EXPECT_NE(ReadFile(state.Path("lighting.ini")).find("[Studio]"), std::string::npos);
}

TEST(LightingDialog, ThePresetsOfTheFilterAreKeptAndOthersAreReplacedOrDeletedOnRequest) {
    DialogHarness dialog(kLightingFilterId, LightingDialog, PictureDialogOptions());
    ShipPresets(dialog);
    const LightSet fresh = FreshSet(dialog);
    // Saving under a protected name (letter case aside) and deleting the default preset are
    // refused; replacing a listed preset asks first, Cancel keeps it.
    ASSERT_EQ(dialog.Open({plat::EventAnswer(plat::IDOK), plat::EventClick(117),
                           plat::EventSet(120, "new LIGHT"), plat::EventOk(),
                           plat::EventAnswer(plat::IDOK), plat::EventClick(118),
                           plat::EventAnswer(plat::IDCANCEL), plat::EventClick(117),
                           plat::EventSet(120, "Footlight"), plat::EventOk(), plat::EventOk()}),
              0);
    std::vector<std::string> texts = MessageTexts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0],
              "The preset \"New light\" comes with the filter and cannot be replaced. Save it "
              "under another name.");
    EXPECT_EQ(texts[1], "The preset \"Default\" comes with the filter and cannot be deleted.");
    EXPECT_EQ(texts[2], "A preset named \"Footlight\" exists already. Replace it?");
    ExpectSet(dialog.Block<LightSet>(), fresh);
    EXPECT_EQ(ReadLightPresetNames().size(), 6u);

    // Replacing at OK: the current light is saved as Footlight. Then deleting the selected
    // Footlight turns its light back into the default spot.
    ASSERT_EQ(dialog.Open({plat::EventSet(104, "170"), plat::EventAnswer(plat::IDOK),
                           plat::EventClick(117), plat::EventSet(120, "footlight"), plat::EventOk(),
                           Probe(), plat::EventAnswer(plat::IDOK), plat::EventClick(118),
                           plat::EventOk()}),
              0);
    texts = MessageTexts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1], "Delete the preset \"Footlight\"?");
    EXPECT_EQ(ReadLightPresetNames(), (std::vector<std::string>{"Blue fill", "Default", "New light",
                                                                "Red accent", "Warm spot"}));
    ExpectSet(dialog.Block<LightSet>(), fresh);
}

TEST(LightingDialog, ADamagedPresetIsToldAndTheLightKeepsItsValues) {
    DialogHarness dialog(kLightingFilterId, LightingDialog, PictureDialogOptions());
    const std::string profile =
        "[Presets]\nCount=3\nPreset1=Broken\nPreset2=Default\nPreset3=New light\n"
        "[Broken]\nPosition=150 150\nColour=1 2 3\n";
    std::ofstream(dialog.folder().Path("lighting.ini"), std::ios::binary) << profile;
    const LightSet fresh = FreshSet(dialog);
    std::string listed;
    dialog.OnProbe([&](plat::HWND window) { listed = TextOf(window, 115); });
    ASSERT_EQ(dialog.Open({plat::EventSet(115, "Broken"), Probe(), plat::EventOk()}), 0);
    const std::vector<std::string> texts = MessageTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].rfind("The preset \"Broken\" is damaged", 0), 0u) << texts[0];
    EXPECT_EQ(listed, "Default") << "the list shows the light's own preset again";
    ExpectSet(dialog.Block<LightSet>(), fresh);
    EXPECT_EQ(ReadFile(dialog.folder().Path("lighting.ini")), profile);
}

TEST(LightingDialog, HiddenMarkersTakeNoDragsAndHandlesFollowThePreviewsScale) {
    DialogOptions options = PictureDialogOptions();
    options.width = 60;
    options.height = 60;
    LightSet fresh{};
    {
        DialogHarness dialog(kLightingFilterId, LightingDialog, options);
        fresh = FreshSet(dialog);
        ASSERT_EQ(fresh.lights[0].posX, 30);
        ASSERT_EQ(fresh.lights[0].posY, 20);
        std::string button;
        dialog.OnProbe([&](plat::HWND window) { button = TextOf(window, 119); });
        ASSERT_EQ(dialog.Open({plat::EventClick(119), Probe(), plat::EventSet(193, "down 30 20"),
                               plat::EventSet(193, "up 3 3"), plat::EventOk()}),
                  0);
        EXPECT_EQ(button, "Show markers");
        LightSet expected = fresh;
        expected.lightMarkersShown = 0;
        ExpectSet(dialog.Block<LightSet>(), expected);
    }
    {
        // At half size a screen pixel is two picture pixels: height 30 puts the direction
        // handle 10 screen pixels (20 picture pixels) below the light; dragging it to 10
        // picture pixels above the light is 5 screen pixels up: direction 0, height 15.
        DialogHarness dialog(kLightingFilterId, LightingDialog, options);
        ASSERT_EQ(dialog.Open({plat::EventClick(199), plat::EventSet(110, "30"),
                               plat::EventSet(193, "down 30 40"), plat::EventSet(193, "up 30 10"),
                               plat::EventOk()}),
                  0);
        LightSet expected = fresh;
        expected.lights[0].height = 15;
        expected.lights[0].spotDirection = 0;
        expected.dragHandle = 1;
        expected.pixelScale = 2.0;
        ExpectSet(dialog.Block<LightSet>(), expected);
    }
}

TEST(LightingDialog, APreviewOfPartOfThePictureIsThatPartOfTheRun) {
    // A picture larger than the preview: at actual pixels the preview shows its middle, and
    // the lights (a narrow spot moved near the part's corner, its pool of light inside the
    // part, and the ambient light) light the part as they light the picture.
    DialogOptions options = PictureDialogOptions();
    options.width = 300;
    options.height = 220;
    DialogHarness dialog(kLightingFilterId, LightingDialog, options);
    PixelRect shown{};
    dialog.OnProbe(
        [&](plat::HWND window) { PreviewGetSourceRect(window, kIdSourcePreview, &shown); });
    ASSERT_EQ(dialog.Open({plat::EventSet(193, "down 150 73"), plat::EventSet(193, "up 100 60"),
                           plat::EventSet(105, "20"), plat::EventSet(109, "85"),
                           plat::EventClick(195), Probe(), plat::EventOk()}),
              0);
    const int32_t w = shown.right - shown.left + 1;
    const int32_t h = shown.top - shown.bottom + 1;
    ASSERT_GT(w, 0);
    ASSERT_LT(w, options.width);
    ASSERT_LT(h, options.height);
    EXPECT_EQ(dialog.Block<LightSet>()->lights[0].posX, 100);
    const RunRecord run = dialog.RunWithoutDialog();
    ASSERT_TRUE(run.Succeeded());
    const std::vector<uint8_t> whole = run.output.PackedPixels();
    std::vector<uint8_t> part;
    const int32_t topRow = options.height - 1 - shown.top;
    for (int32_t y = topRow; y < topRow + h; ++y) {
        const auto* row = whole.data() + (static_cast<size_t>(y) * options.width + shown.left) * 3;
        part.insert(part.end(), row, row + static_cast<size_t>(w) * 3);
    }
    const std::vector<uint8_t>& preview = dialog.LastResultPreview();
    ASSERT_EQ(preview.size(), part.size());
    size_t differing = 0, first = part.size();
    for (size_t i = 0; i < part.size(); ++i) {
        if (preview[i] == part[i]) continue;
        ++differing;
        first = std::min(first, i);
    }
    EXPECT_EQ(differing, 0u) << "first at pixel " << first / 3 % static_cast<size_t>(w) << ", "
                             << first / 3 / static_cast<size_t>(w) << " of " << w << "x" << h;
}

// Pixels of the source preview around picture pixel (x, y) (a square of half side `half`
// screen pixels at 1:1) that differ from the picture, and whether each of them is its
// inverse.
struct MarkerPixels {
    int32_t changed = 0;
    bool allInverted = true;
};

MarkerPixels InspectMarkers(plat::HWND dialog, const HostImage& image, int32_t x, int32_t y,
                            int32_t half) {
    MarkerPixels m;
    plat::HWND control = plat::GetDlgItem(dialog, kIdSourcePreview);
    PreviewPlacement place{};
    if (!PreviewGetPlacement(control, &place)) return m;
    plat::HDC dc = plat::GetDC(control);
    for (int32_t v = y - half; v <= y + half; ++v) {
        for (int32_t u = x - half; u <= x + half; ++u) {
            if (u < 0 || v < 0 || u >= image.width || v >= image.height) continue;
            const plat::COLORREF c = plat::GetPixel(dc, place.originX + u - place.left,
                                                    place.originY + v - place.rowTop);
            const uint8_t* p = image.Row(v) + u * 3;
            const bool same = plat::GetBValue(c) == p[0] && plat::GetGValue(c) == p[1] &&
                              plat::GetRValue(c) == p[2];
            if (same) continue;
            ++m.changed;
            m.allInverted = m.allInverted && plat::GetBValue(c) == 255 - p[0] &&
                            plat::GetGValue(c) == 255 - p[1] && plat::GetRValue(c) == 255 - p[2];
        }
    }
    plat::ReleaseDC(control, dc);
    return m;
}

TEST(LightingDialog, MarkersInvertThePictureAtEachHandleUntilHidden) {
    DialogOptions options = PictureDialogOptions();
    options.width = 60;
    options.height = 60;
    DialogHarness dialog(kLightingFilterId, LightingDialog, options);
    // The default spot at (30, 20), its direction handle height / 3 = 33 pixels down the
    // picture; the ambient light at (30, 30); a place between them holds no marker.
    struct Look {
        int32_t x, y, half;
    };
    const Look looks[] = {{30, 20, 8}, {30, 53, 5}, {30, 30, 3}, {12, 40, 4}};
    std::vector<MarkerPixels> shown, hidden;
    dialog.OnProbe([&](plat::HWND window) {
        auto& into = shown.size() < std::size(looks) ? shown : hidden;
        for (const Look& l : looks)
            into.push_back(InspectMarkers(window, dialog.image(), l.x, l.y, l.half));
    });
    ASSERT_EQ(dialog.Open({Probe(), plat::EventClick(119), Probe(), plat::EventOk()}), 0);
    ASSERT_EQ(shown.size(), std::size(looks));
    ASSERT_EQ(hidden.size(), std::size(looks));
    for (size_t i = 0; i < std::size(looks); ++i) {
        const bool marked = i < 3;
        EXPECT_EQ(shown[i].changed > 0, marked) << i;
        EXPECT_TRUE(shown[i].allInverted) << i;
        EXPECT_EQ(hidden[i].changed, 0) << i;
    }
}

}  // namespace
}  // namespace tessera::testing
