// The image-map dialog (270) through the parameters selector: the map chosen through the
// open dialog and remembered, the sliders and radio groups, the preview against the run,
// the dialog without a host preview, and the map's place in its button.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "filters/filter_instance_record.h"
#include "imaging/raster_image.h"
#include "platform/files/files.h"
#include "platform/ui/dialog.h"
#include "platform/ui/driver.h"
#include "shell/dialogs/pictures/image_map_dialog.h"
#include "shell/dialogs/pictures/picture_dialogs.h"
#include "shell/pictures/load_picture.h"
#include "shell/pictures/picture_texts.h"
#include "support/bitmap_builder.h"
#include "support/dialog_harness.h"
#include "ui/dialog_context.h"
#include "ui/dialog_ids.h"
#include "ui/dialog_services.h"

namespace tessera::testing {
namespace {

using plat::DriverEvent;

// Reads the remembered map straight from the profile file. The default text "<missing>" lets a
// test tell an absent entry from one that was written, and a failed path lookup gives a text that
// no test expects.
std::string MapEntry() {
    char file[plat::kMaxFilePath];
    if (PictureProfilePath(file, plat::kMaxFilePath) == 0) return "<no profile path>";
    char value[plat::kMaxFilePath] = "";
    plat::GetPrivateProfileString(kTextPictureSection, kTextMapPictureKey, "<missing>", value,
                                  sizeof value, file);
    return value;
}

// Gives neighbouring pixels different values in each channel, so that a shifted or swapped map
// shows. Pixel (1, 1) has blue 53 + 17 = 70, green 41 and red 9. Red is not masked, but at the
// map's width of 7 it reaches only 6 * 9 = 54.
uint32_t Waves(int32_t x, int32_t y) {
    const uint32_t v = static_cast<uint32_t>((x * 53 + y * 17) & 0xFF);
    return v | (static_cast<uint32_t>((y * 41) & 0xFF) << 8) | (static_cast<uint32_t>(x * 9) << 16);
}

// Joins the rows top to bottom and takes only width * channels bytes from each, so padding at a
// row's end cannot disturb a comparison with the result preview.
std::vector<uint8_t> Packed(const HostImage& image) {
    std::vector<uint8_t> bytes;
    for (int32_t y = 0; y < image.height; ++y) {
        bytes.insert(
            bytes.end(), image.Row(y),
            image.Row(y) + static_cast<size_t>(image.width) * static_cast<size_t>(image.channels));
    }
    return bytes;
}

// The test parameter is the number of channels of the host image, so each TEST_P below runs once
// for every pixel layout listed at the instantiation.
class ImageMapDialogTest : public ::testing::TestWithParam<int32_t> {
  protected:
    // The map is written into the harness's own folder, which is why the harness has to be
    // constructed before the path can be formed.
    ImageMapDialogTest() : dialog_(270, ImageMapDialog, Options()) {
        map_ = dialog_.folder().Path("map.bmp");
        EXPECT_TRUE(WriteTestBitmap(map_, 7, 5, Waves));
    }
    // Static because it is called while dialog_ is still being constructed; GetParam is already
    // usable at that point.
    static DialogOptions Options() {
        DialogOptions options = PictureDialogOptions();
        options.channels = GetParam();
        return options;
    }
    // The answer for the open dialog is queued ahead of the command that asks for it, so the path
    // is waiting when button 108 opens that dialog.
    std::vector<DriverEvent> Choose(const std::string& path) {
        return {plat::EventFile(path), plat::EventCommand(108)};
    }
    DialogHarness dialog_;
    std::string map_;
};

// Follows one set of choices through controls, block, profile and pixels. Slider 110 ends up in
// horizontalPercent, radio button 116 in stretchMap and 121 in wrapEdges, while verticalPercent is
// not touched and shows its default of 10.
TEST_P(ImageMapDialogTest, ChosenMapIsKeptRememberedAndPreviewedAsItRuns) {
    std::vector<DriverEvent> events = Choose(map_);
    events.push_back(plat::EventSet(110, "40"));
    events.push_back(plat::EventClick(116));  // the slider's move survives the radio click
    events.push_back(plat::EventClick(121));
    // The expectations in the probe count only if it is really called, so the flag is checked
    // after the dialog has closed.
    bool probed = false;
    events.push_back(plat::EventCommand(kProbeCommand));
    // The refresh comes after the last change and before OK, so the captured preview belongs to
    // the same settings as the block that the run uses.
    events.push_back(plat::EventCommand(195));
    events.push_back(plat::EventOk());
    dialog_.OnProbe([&](plat::HWND dialog) {
        EXPECT_EQ(GetSliderValue(dialog, 110), 40);
        EXPECT_EQ(plat::IsDlgButtonChecked(dialog, 116), plat::BST_CHECKED);
        EXPECT_EQ(plat::IsDlgButtonChecked(dialog, 115), plat::BST_UNCHECKED);
        EXPECT_EQ(plat::IsDlgButtonChecked(dialog, 121), plat::BST_CHECKED);
        char title[64] = "";
        plat::GetDlgItemText(dialog, 105, title, sizeof title);
        EXPECT_EQ(std::string(title), "map.bmp");
        probed = true;
    });
    ASSERT_EQ(dialog_.Open(events), 0);
    EXPECT_TRUE(probed);
    const PictureParams* block = dialog_.Block<PictureParams>();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::string(block->picturePath), map_);
    EXPECT_EQ(block->stretchMap, 1);
    EXPECT_EQ(block->horizontalPercent, 40);
    EXPECT_EQ(block->verticalPercent, 10);
    EXPECT_EQ(block->wrapEdges, 1);
    EXPECT_EQ(MapEntry(), map_);
    ASSERT_GE(dialog_.ResultPreviewsShown(), 1);
    const RunRecord run = dialog_.RunWithoutDialog();
    ASSERT_TRUE(run.Succeeded());
    EXPECT_EQ(dialog_.LastResultPreview(), Packed(run.output));
    // Without this check the comparison above would also pass if both preview and run returned the
    // image unchanged.
    EXPECT_NE(Packed(run.output), Packed(dialog_.image()));
}

// The clock is moved by 999 and then by 1, with a probe after each step. The first count is taken
// just before the second is full, the other at 1000, so a timer that fires early or twice breaks
// the expected difference of one.
TEST_P(ImageMapDialogTest, ASliderChangeRefreshesOnTheTimerAndHelpShowsTheTopic) {
    // The frame's common handling: with automatic preview a change renders a second later,
    // and help (button and context help) goes to the template's topic.
    std::vector<int32_t> shown;
    dialog_.OnProbe([&](plat::HWND) { shown.push_back(dialog_.ResultPreviewsShown()); });
    std::vector<DriverEvent> events = Choose(map_);
    for (const DriverEvent& event :
         {plat::EventClick(kIdAutoPreview), plat::EventSet(110, "40"), plat::EventClock(999),
          plat::EventCommand(kProbeCommand), plat::EventClock(1), plat::EventCommand(kProbeCommand),
          plat::EventClick(kIdHelp), plat::EventHelp(110), plat::EventOk()}) {
        events.push_back(event);
    }
    ASSERT_EQ(dialog_.Open(events), 0);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], shown[0] + 1) << "the timer renders the moved slider once";
    const auto help = plat::DriverRecordsOf(plat::RecordKind::Help);
    ASSERT_EQ(help.size(), 2u);
    EXPECT_EQ(help[0].answer, kImageMapTemplateId);
    EXPECT_EQ(help[1].answer, kImageMapTemplateId);
    EXPECT_EQ(dialog_.Block<PictureParams>()->horizontalPercent, 40);
}

// OK without a map returns 1, the same result as Cancel, and the refresh command before it renders
// nothing.
TEST_P(ImageMapDialogTest, WithoutAMapOkEndsAsCancelledAndWritesTheEmptyEntry) {
    EXPECT_EQ(dialog_.Open({plat::EventCommand(195), plat::EventOk()}), 1);
    EXPECT_EQ(dialog_.ResultPreviewsShown(), 0);
    EXPECT_EQ(MapEntry(), "");
}

TEST_P(ImageMapDialogTest, CancelAndUnreadableChoicesLeaveTheMap) {
    const std::string broken = dialog_.folder().Path("broken.bmp");
    // A bitmap of width 0 is written successfully, so the file exists and it is the loading that
    // has to refuse it.
    ASSERT_TRUE(WriteTestBitmap(broken, 0, 3, Waves));
    std::vector<DriverEvent> events = Choose(map_);
    for (const DriverEvent& event : Choose(broken)) events.push_back(event);
    for (const DriverEvent& event : Choose("")) events.push_back(event);
    events.push_back(plat::EventOk());
    EXPECT_EQ(dialog_.Open(events), 0);
    EXPECT_EQ(std::string(dialog_.Block<PictureParams>()->picturePath), map_);
    // The second opening starts from the block that the first one left, and cancelling it must not
    // clear the path.
    EXPECT_EQ(dialog_.Open({plat::EventCancel()}), 1);
    EXPECT_EQ(std::string(dialog_.Block<PictureParams>()->picturePath), map_);
}

// Slider 111 and radio button 116 are both moved off their defaults first; without the reset the
// block would hold 70 and 1. The map itself is not a setting that reset clears.
TEST_P(ImageMapDialogTest, ResetPutsTheDefaultsBack) {
    std::vector<DriverEvent> events = Choose(map_);
    events.push_back(plat::EventSet(111, "70"));
    events.push_back(plat::EventClick(116));
    events.push_back(plat::EventCommand(196));
    events.push_back(plat::EventOk());
    EXPECT_EQ(dialog_.Open(events), 0);
    const PictureParams* block = dialog_.Block<PictureParams>();
    EXPECT_EQ(block->stretchMap, 0);
    EXPECT_EQ(block->verticalPercent, 10);
    EXPECT_EQ(std::string(block->picturePath), map_);
}

TEST_P(ImageMapDialogTest, OpensWithTheDefaultMapAndRemembersIt) {
    // create_directories returns true only when it makes a directory, so this also shows that the
    // folder had no maps before.
    ASSERT_TRUE(std::filesystem::create_directories(dialog_.folder().Path("maps")));
    const std::string first = dialog_.folder().Path("maps/first.bmp");
    ASSERT_TRUE(WriteTestBitmap(first, 3, 3, Waves));
    // No map is chosen and none is remembered, so the dialog has to find the file in the maps
    // folder by itself, and OK then writes it to the profile.
    EXPECT_EQ(dialog_.Open({plat::EventOk()}), 0);
    EXPECT_EQ(MapEntry(), first);
    EXPECT_EQ(std::string(dialog_.Block<PictureParams>()->picturePath), first);
}

INSTANTIATE_TEST_SUITE_P(Channels, ImageMapDialogTest, ::testing::Values(3, 4, 1));

TEST(ImageMapDialogAlone, WithoutAHostPreviewTheDialogTellsAndEndsAsCancelled) {
    DialogOptions options = PictureDialogOptions();
    options.withPreview = false;
    DialogHarness dialog(270, ImageMapDialog, options);
    EXPECT_EQ(dialog.Open({plat::EventOk()}), 1);
    EXPECT_FALSE(plat::DriverRecordsOf(plat::RecordKind::MessageBox).empty());
}

// The map is scaled by the smaller of the two ratios and centred in what is left. For 200 x 100 in
// a 100 x 100 button the factor is 0.5, giving 100 x 50 with 25 above; 50 x 50 in 80 x 40 becomes
// 40 x 40 with 20 at the left. A width of 0 has no ratio and gives an empty placement.
TEST(ImageMapDialogAlone, MapIsFittedIntoItsButtonKeepingItsShape) {
    struct Case {
        int w, h, right, bottom;
        MapPlacement expected;
    };
    for (const Case& c :
         {Case{200, 100, 100, 100, {0, 25, 100, 50}}, Case{100, 200, 100, 100, {25, 0, 50, 100}},
          Case{50, 50, 80, 40, {20, 0, 40, 40}}, Case{0, 10, 80, 40, {0, 0, 0, 0}}}) {
        const MapPlacement at = FitMapToButton(c.w, c.h, c.right, c.bottom);
        EXPECT_EQ(at.x, c.expected.x) << c.w << "x" << c.h;
        EXPECT_EQ(at.y, c.expected.y);
        EXPECT_EQ(at.w, c.expected.w);
        EXPECT_EQ(at.h, c.expected.h);
    }
}

}  // namespace
}  // namespace tessera::testing
