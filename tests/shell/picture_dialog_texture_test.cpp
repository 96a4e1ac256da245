// The texture overlay dialog (267) through the parameters selector: opening with and without
// a picture, the picture chosen through the open dialog and remembered, the six number
// fields and the texture they place, refresh, reset, OK, Cancel and the kept block.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "filters/filter_instance_record.h"
#include "imaging/raster_image.h"
#include "platform/files/files.h"
#include "platform/ui/dialog.h"
#include "platform/ui/driver.h"
#include "shell/dialogs/pictures/picture_dialogs.h"
#include "shell/dialogs/pictures/texture_dialog.h"
#include "shell/pictures/load_picture.h"
#include "shell/pictures/packed_picture.h"
#include "shell/pictures/picture_texts.h"
#include "support/bitmap_builder.h"
#include "support/dialog_harness.h"
#include "ui/dialog_context.h"
#include "ui/dialog_ids.h"

namespace tessera::testing {
namespace {

using plat::DriverEvent;

// Marks the place in a script where the OnProbe callback looks at the dialog: events before it
// have been handled, later ones have not.
DriverEvent Probe() {
    return plat::EventCommand(kProbeCommand);
}

// The profile entry of the texture: "<missing>" when there is no entry at all.
std::string ProfileEntry() {
    char file[plat::kMaxFilePath];
    // A failed lookup comes back as a text that no test expects, so it shows up as a plain
    // mismatch in the caller's comparison.
    if (PictureProfilePath(file, plat::kMaxFilePath) == 0) return "<no profile path>";
    char value[plat::kMaxFilePath] = "";
    plat::GetPrivateProfileString(kTextPictureSection, kTextTexturePictureKey, "<missing>", value,
                                  sizeof value, file);
    return value;
}

// The buffer starts out empty, so the result is a proper string even if the call writes nothing
// into it.
std::string ControlText(plat::HWND dialog, int id) {
    char text[plat::kMaxFilePath] = "";
    plat::GetDlgItemText(dialog, id, text, sizeof text);
    return text;
}

// Green is always 255 minus blue, and red grows with x. Pixel (1, 0) has blue 37, green 218 and
// red 16. The pictures here are at most 10 wide, so x * 16 stays within a byte.
uint32_t Stripes(int32_t x, int32_t y) {
    const uint32_t v = static_cast<uint32_t>((x * 37 + y * 91) & 0xFF);
    return v | ((255 - v) << 8) | (static_cast<uint32_t>(x * 16) << 16);
}

// Called only from probes, while the dialog is open and its context can be looked up. A dialog
// without a context gives null.
const FilterInstance* InstanceOfDialog(plat::HWND dialog) {
    DialogContext* context = GetDialogContext(dialog);
    return context != nullptr ? context->instance : nullptr;
}

// A block as a host could have kept it, with no picture path and all offsets at 0. Blend and
// strength are set to 100 because those are the values a fresh dialog shows in fields 127 and 129;
// left at zero they would count as kept settings of 0 percent.
PictureParams EmptyBlock() {
    PictureParams block{};
    block.filterId = 267;
    block.commandKind = kKindPicture;
    block.blendPercent = 100;
    block.strengthPercent = 100;
    return block;
}

// Every test gets a fresh harness and a 10 x 8 picture in its folder. The two sides differ so that
// a percentage taken of the wrong side gives another number. The picture is only written here; a
// test has to choose, remember or keep it before the dialog uses it.
class TextureDialog : public ::testing::Test {
  protected:
    TextureDialog() : dialog_(267, TextureDialogProc, PictureDialogOptions()) {
        picture_ = dialog_.folder().Path("tex.bmp");
        EXPECT_TRUE(WriteTestBitmap(picture_, 10, 8, Stripes));
    }
    // The file answer comes before command 126, because the open dialog takes it as soon as the
    // command brings it up.
    std::vector<DriverEvent> Choose(const std::string& path) {
        return {plat::EventFile(path), plat::EventCommand(126)};
    }
    DialogHarness dialog_;
    std::string picture_;
};

// With nothing chosen, remembered or kept, the dialog still opens with its defaults of 100, 100
// and 0. OK then returns 1 as Cancel does, but unlike Cancel it writes the profile entry.
TEST_F(TextureDialog, WithoutAPictureOkEndsAsCancelledAndRemembersTheEmptyPath) {
    bool probed = false;
    dialog_.OnProbe([&](plat::HWND dialog) {
        const FilterInstance* instance = InstanceOfDialog(dialog);
        ASSERT_NE(instance, nullptr);
        EXPECT_EQ(instance->pictureImage, nullptr);
        EXPECT_EQ(ControlText(dialog, 124), "");
        EXPECT_EQ(NumberValue(dialog, 127), 100);
        EXPECT_EQ(NumberValue(dialog, 129), 100);
        EXPECT_EQ(NumberValue(dialog, 135), 0);
        probed = true;
    });
    // The screenshot is taken while pictureImage is null, so drawing the dialog has to cope with
    // having no picture.
    EXPECT_EQ(dialog_.Open({Probe(), plat::EventScreenshot(dialog_.folder().Path("empty.bmp")),
                            plat::EventOk()}),
              1);
    EXPECT_TRUE(probed);
    EXPECT_EQ(ProfileEntry(), "");
}

// Checks both forms of the picture that the instance holds, the loaded image and the packed copy
// the texture engine uses. Control 124 shows the file name alone, while block and profile keep the
// whole path.
TEST_F(TextureDialog, ChosenPictureIsLoadedShownRememberedAndKeptInTheBlock) {
    std::vector<DriverEvent> events = Choose(picture_);
    bool probed = false;
    events.push_back(Probe());
    events.push_back(plat::EventScreenshot(dialog_.folder().Path("shot.bmp")));
    events.push_back(plat::EventOk());
    dialog_.OnProbe([&](plat::HWND dialog) {
        const FilterInstance* instance = InstanceOfDialog(dialog);
        ASSERT_NE(instance, nullptr);
        ASSERT_NE(instance->pictureImage, nullptr);
        EXPECT_EQ(instance->pictureImage->width, 10);
        ASSERT_NE(instance->packedPicture, nullptr);
        EXPECT_EQ(instance->packedPicture->height, 8);
        EXPECT_EQ(ControlText(dialog, 124), "tex.bmp");
        // The path is in the block as soon as the picture is chosen, before OK is pressed.
        EXPECT_EQ(std::string(dialog_.Block<PictureParams>()->picturePath), picture_);
        probed = true;
    });
    EXPECT_EQ(dialog_.Open(events), 0);
    EXPECT_TRUE(probed);
    EXPECT_EQ(ProfileEntry(), picture_);
    ASSERT_NE(dialog_.Block<PictureParams>(), nullptr);
    EXPECT_EQ(std::string(dialog_.Block<PictureParams>()->picturePath), picture_);
}

// A good picture is chosen first and three bad choices follow, each of which must leave image,
// caption and path as they were.
TEST_F(TextureDialog, CancelledOrUnreadableChoicesKeepThePicture) {
    const std::string broken = dialog_.folder().Path("broken.bmp");
    ASSERT_TRUE(WriteTestBitmap(broken, 0, 0, Stripes));
    // This file is never created. With 300 characters in its name alone the path is overlong, and
    // the choice has to be dropped without touching the block's path.
    const std::string tooLong = dialog_.folder().path + "/" + std::string(300, 'x') + ".bmp";
    std::vector<DriverEvent> events = Choose(picture_);
    for (const std::string& path : {std::string(), broken, tooLong}) {
        for (const DriverEvent& event : Choose(path)) events.push_back(event);
    }
    bool probed = false;
    events.push_back(Probe());
    events.push_back(plat::EventOk());
    dialog_.OnProbe([&](plat::HWND dialog) {
        const FilterInstance* instance = InstanceOfDialog(dialog);
        ASSERT_NE(instance, nullptr);
        ASSERT_NE(instance->pictureImage, nullptr);
        EXPECT_EQ(instance->pictureImage->width, 10);
        EXPECT_EQ(ControlText(dialog, 124), "tex.bmp");
        probed = true;
    });
    EXPECT_EQ(dialog_.Open(events), 0);
    EXPECT_TRUE(probed);
    EXPECT_EQ(std::string(dialog_.Block<PictureParams>()->picturePath), picture_);
}

// The fields hold percentages, and so does the block; the packed picture holds pixels worked out
// from the picture's size. Fields 133, 134, 135 and 136 go to offsets 0, 1, 2 and 3 in that order.
TEST_F(TextureDialog, FieldsStoreTheirValuesAndPlaceTheTexture) {
    std::vector<DriverEvent> events = Choose(picture_);
    for (const auto& [id, value] : std::vector<std::pair<int, const char*>>{
             {127, "40"}, {129, "70"}, {133, "50"}, {134, "25"}, {136, "20"}, {135, "30"}}) {
        events.push_back(plat::EventSet(id, value));
    }
    bool probed = false;
    events.push_back(Probe());
    events.push_back(plat::EventOk());
    dialog_.OnProbe([&](plat::HWND dialog) {
        EXPECT_EQ(NumberValue(dialog, 136), 0);  // one shift at a time
        EXPECT_EQ(NumberValue(dialog, 135), 30);
        // The packed picture is read while the dialog runs, which shows that the fields act at
        // once and not only on OK.
        const PackedPicture* packed = InstanceOfDialog(dialog)->packedPicture;
        ASSERT_NE(packed, nullptr);
        EXPECT_EQ(packed->blendPercent, 40);
        EXPECT_EQ(packed->strengthPercent, 70);
        EXPECT_EQ(packed->offsetX, 5);   // 50 % of 10
        EXPECT_EQ(packed->offsetY, 2);   // 25 % of 8
        EXPECT_EQ(packed->rowShift, 3);  // 30 % of 10
        EXPECT_EQ(packed->columnShift, 0);
        probed = true;
    });
    EXPECT_EQ(dialog_.Open(events), 0);
    EXPECT_TRUE(probed);
    // The block keeps the percentages as typed, 50 and not 5, so the same settings can be applied
    // to a picture of another size.
    const PictureParams* block = dialog_.Block<PictureParams>();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->blendPercent, 40);
    EXPECT_EQ(block->strengthPercent, 70);
    EXPECT_EQ(block->offsets[0], 50);
    EXPECT_EQ(block->offsets[1], 25);
    EXPECT_EQ(block->offsets[2], 30);
    EXPECT_EQ(block->offsets[3], 0);
}

// The two probes stand at 999 and at 1000 on the driver's clock, on either side of the moment when
// the preview is due. Only the difference between the counts is checked, so previews rendered
// earlier in the script do not matter.
TEST_F(TextureDialog, AFieldChangeRefreshesOnTheTimerAndHelpShowsTheTopic) {
    // The frame's common handling: with automatic preview a change renders a second later,
    // and help (button and context help) goes to the template's topic.
    std::vector<int32_t> shown;
    dialog_.OnProbe([&](plat::HWND) { shown.push_back(dialog_.ResultPreviewsShown()); });
    std::vector<DriverEvent> events = Choose(picture_);
    for (const DriverEvent& event :
         {plat::EventClick(kIdAutoPreview), plat::EventSet(127, "40"), plat::EventClock(999),
          Probe(), plat::EventClock(1), Probe(), plat::EventClick(kIdHelp), plat::EventHelp(127),
          plat::EventOk()}) {
        events.push_back(event);
    }
    EXPECT_EQ(dialog_.Open(events), 0);
    // The size is asserted before the elements are read, since a probe that did not run would
    // leave the vector too short.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], shown[0] + 1) << "the timer renders the changed field once";
    const auto help = plat::DriverRecordsOf(plat::RecordKind::Help);
    ASSERT_EQ(help.size(), 2u);
    EXPECT_EQ(help[0].answer, kTextureTemplateId);
    EXPECT_EQ(help[1].answer, kTextureTemplateId);
    EXPECT_EQ(dialog_.Block<PictureParams>()->blendPercent, 40);
}

// Uses a vertical offset and a column shift with a partial blend, so that placement and mixing
// both have to agree between preview and run. The offset of 50 percent is 4 of the picture's 8
// rows.
TEST_F(TextureDialog, AfterPreviewEqualsTheRunOnTheSameImage) {
    std::vector<DriverEvent> events = Choose(picture_);
    events.push_back(plat::EventSet(127, "30"));
    events.push_back(plat::EventSet(134, "50"));
    events.push_back(plat::EventSet(136, "40"));
    // The preview must be refreshed after the last field has changed; otherwise the captured bytes
    // would belong to older settings than the run.
    events.push_back(plat::EventCommand(195));
    events.push_back(plat::EventOk());
    ASSERT_EQ(dialog_.Open(events), 0);
    ASSERT_GE(dialog_.ResultPreviewsShown(), 1);
    // The run shows no dialog and works from the block that OK has just left.
    const RunRecord run = dialog_.RunWithoutDialog();
    ASSERT_TRUE(run.Succeeded());
    const HostImage& out = run.output;
    std::vector<uint8_t> expected;
    for (int32_t y = 0; y < out.height; ++y) {
        // Only the pixel bytes of each row are taken, so the rows are packed in the same way as
        // the captured preview.
        expected.insert(
            expected.end(), out.Row(y),
            out.Row(y) + static_cast<size_t>(out.width) * static_cast<size_t>(out.channels));
    }
    EXPECT_EQ(dialog_.LastResultPreview(), expected);
    // The texture changed the image.
    std::vector<uint8_t> input;
    const HostImage& in = dialog_.image();
    for (int32_t y = 0; y < in.height; ++y) {
        input.insert(input.end(), in.Row(y),
                     in.Row(y) + static_cast<size_t>(in.width) * static_cast<size_t>(in.channels));
    }
    // Guards against a pass in which the filter did nothing and both sides were simply the input.
    EXPECT_NE(expected, input);
}

// The texture engine takes three-, four- and one-byte pixels alike in preview and run.
TEST(TextureDialogChannels, AfterPreviewEqualsTheRunOnEveryPixelLayout) {
    for (int32_t channels : {4, 1}) {
        DialogOptions options = PictureDialogOptions();
        options.channels = channels;
        // A new harness for each layout, so neither the remembered picture nor the block of one
        // round reaches the next.
        DialogHarness dialog(267, TextureDialogProc, options);
        const std::string picture = dialog.folder().Path("tex.bmp");
        ASSERT_TRUE(WriteTestBitmap(picture, 6, 10, Stripes));
        // A blend of 0 and a column shift of 30 percent are used here, the shift being 3 of the
        // picture's 10 rows.
        ASSERT_EQ(dialog.Open({plat::EventFile(picture), plat::EventCommand(126),
                               plat::EventSet(127, "0"), plat::EventSet(136, "30"),
                               plat::EventCommand(195), plat::EventOk()}),
                  0);
        ASSERT_GE(dialog.ResultPreviewsShown(), 1) << channels;
        const RunRecord run = dialog.RunWithoutDialog();
        ASSERT_TRUE(run.Succeeded());
        std::vector<uint8_t> expected;
        for (int32_t y = 0; y < run.output.height; ++y) {
            expected.insert(expected.end(), run.output.Row(y),
                            run.output.Row(y) + static_cast<size_t>(run.output.width) *
                                                    static_cast<size_t>(run.output.channels));
        }
        EXPECT_EQ(dialog.LastResultPreview(), expected) << channels;
    }
}

// Command 196 has to reach three places: the fields, the percentages in the block and the pixel
// values in the packed picture. The chosen picture is no setting in this sense and stays.
TEST_F(TextureDialog, ResetPutsTheDefaultsBackIntoFieldsBlockAndTexture) {
    std::vector<DriverEvent> events = Choose(picture_);
    // All three values differ from their defaults of 100, 0 and 0, so each expectation below fails
    // if the reset misses its field.
    events.push_back(plat::EventSet(127, "10"));
    events.push_back(plat::EventSet(133, "60"));
    events.push_back(plat::EventSet(136, "50"));
    events.push_back(plat::EventCommand(196));
    bool probed = false;
    // The probe comes after the reset and before OK, so it sees the reset's own effect on the open
    // dialog.
    events.push_back(Probe());
    events.push_back(plat::EventOk());
    dialog_.OnProbe([&](plat::HWND dialog) {
        EXPECT_EQ(NumberValue(dialog, 127), 100);
        EXPECT_EQ(NumberValue(dialog, 133), 0);
        EXPECT_EQ(NumberValue(dialog, 136), 0);
        const PackedPicture* packed = InstanceOfDialog(dialog)->packedPicture;
        ASSERT_NE(packed, nullptr);
        EXPECT_EQ(packed->blendPercent, 100);
        EXPECT_EQ(packed->offsetX, 0);
        EXPECT_EQ(packed->columnShift, 0);
        probed = true;
    });
    EXPECT_EQ(dialog_.Open(events), 0);
    EXPECT_TRUE(probed);
    EXPECT_EQ(dialog_.Block<PictureParams>()->offsets[0], 0);
    EXPECT_EQ(std::string(dialog_.Block<PictureParams>()->picturePath), picture_);
}

// The picture was loaded and shown, yet the profile has no entry at all afterwards. Choosing a
// picture does not write the profile; that waits for OK.
TEST_F(TextureDialog, CancelLeavesTheProfileAlone) {
    std::vector<DriverEvent> events = Choose(picture_);
    events.push_back(plat::EventCancel());
    EXPECT_EQ(dialog_.Open(events), 1);
    EXPECT_EQ(ProfileEntry(), "<missing>");
}

TEST_F(TextureDialog, OpensWithTheRememberedPicture) {
    // The entry must be in the profile before Open, because the dialog looks for it while it is
    // starting.
    ASSERT_NE(WriteRememberedPicture(267, picture_.c_str()), 0);
    // The kept block names no picture, so whatever the probe finds can only have come from the
    // profile.
    PictureParams block = EmptyBlock();
    dialog_.KeepBlock(block);
    bool probed = false;
    dialog_.OnProbe([&](plat::HWND dialog) {
        EXPECT_NE(InstanceOfDialog(dialog)->pictureImage, nullptr);
        EXPECT_EQ(ControlText(dialog, 124), "tex.bmp");
        probed = true;
    });
    // Command 126 is sent with an empty answer only to bring the open dialog up. That leaves a
    // record of where it started, and the picture stays as it was.
    EXPECT_EQ(
        dialog_.Open({Probe(), plat::EventFile(""), plat::EventCommand(126), plat::EventOk()}), 0);
    EXPECT_TRUE(probed);
    EXPECT_EQ(std::string(dialog_.Block<PictureParams>()->picturePath), picture_);
    // The open dialog started at the remembered picture.
    const auto opened = plat::DriverRecordsOf(plat::RecordKind::OpenFile);
    // The script sends command 126 once, so exactly one record is expected before the first is
    // read.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NE(opened[0].line.find(picture_), std::string::npos) << opened[0].line;
}

// Two pictures are in the folder and nothing is remembered or kept; a.bmp is the one that has to
// be taken. On OK it becomes the remembered picture like one chosen by hand.
TEST_F(TextureDialog, OpensWithTheDefaultPictureAndRemembersIt) {
    std::filesystem::create_directories(dialog_.folder().Path("textures"));
    const std::string first = dialog_.folder().Path("textures/a.bmp");
    ASSERT_TRUE(WriteTestBitmap(first, 4, 4, Stripes));
    ASSERT_TRUE(WriteTestBitmap(dialog_.folder().Path("textures/b.bmp"), 5, 5, Stripes));
    EXPECT_EQ(dialog_.Open({plat::EventOk()}), 0);
    EXPECT_EQ(ProfileEntry(), first);
    EXPECT_EQ(std::string(dialog_.Block<PictureParams>()->picturePath), first);
}

// A remembered picture that no longer loads leaves the block's own picture in place.
TEST_F(TextureDialog, UnreadableRememberedPictureKeepsTheBlocksPicture) {
    // No file of this name is ever written, so the entry is there but loading it fails.
    ASSERT_NE(WriteRememberedPicture(267, dialog_.folder().Path("gone.bmp").c_str()), 0);
    PictureParams block = EmptyBlock();
    std::snprintf(block.picturePath, sizeof block.picturePath, "%s", picture_.c_str());
    dialog_.KeepBlock(block);
    EXPECT_EQ(dialog_.Open({plat::EventOk()}), 0);
    EXPECT_EQ(std::string(dialog_.Block<PictureParams>()->picturePath), picture_);
    // OK replaces the useless entry with the picture that was really used, so the next opening
    // finds one that loads.
    EXPECT_EQ(ProfileEntry(), picture_);
}

// A remembered path too long for the block's field is not cut into another file's name, and
// a kept path that fills its field without an end is never read as a path.
TEST_F(TextureDialog, OverlongPathsAreNeitherLoadedNorCut) {
    char file[plat::kMaxFilePath];
    ASSERT_NE(PictureProfilePath(file, plat::kMaxFilePath), 0);
    const std::string longPath = picture_ + std::string(300, 'z');
    // The entry is written straight into the profile, giving the dialog a path longer than any
    // picture file of these tests has. Its beginning is the path of a real picture, so a cut copy
    // would look plausible.
    ASSERT_NE(plat::WritePrivateProfileString(kTextPictureSection, kTextTexturePictureKey,
                                              longPath.c_str(), file),
              0);
    PictureParams block = EmptyBlock();
    std::snprintf(block.picturePath, sizeof block.picturePath, "%s", picture_.c_str());
    dialog_.KeepBlock(block);
    EXPECT_EQ(dialog_.Open({plat::EventOk()}), 0);
    EXPECT_EQ(std::string(dialog_.Block<PictureParams>()->picturePath), picture_);

    PictureParams unended = EmptyBlock();
    // Every byte of the field is set, the last one included, so there is no terminating zero and
    // reading it as a string would run past its end.
    std::memset(unended.picturePath, 'a', sizeof unended.picturePath);
    dialog_.KeepBlock(unended);
    // This relies on the opening above: its OK put the good picture into the profile in place of
    // the overlong path.
    EXPECT_EQ(dialog_.Open({plat::EventOk()}), 0);  // the remembered picture is taken instead
    EXPECT_EQ(std::string(dialog_.Block<PictureParams>()->picturePath), picture_);
}

// Kept values outside 0..100 are brought into the fields' range before the texture uses them.
TEST_F(TextureDialog, KeptValuesOutsideTheRangeAreBounded) {
    PictureParams block = EmptyBlock();
    std::snprintf(block.picturePath, sizeof block.picturePath, "%s", picture_.c_str());
    // The values lie on both sides of the range: 500 and 1000 come down to 100, and -40 goes up to
    // 0.
    block.blendPercent = 500;
    block.offsets[0] = -40;
    block.offsets[1] = 1000;
    // Both shifts are within the range but may not be set together. The row shift of 20 is kept
    // and the column shift of 30 becomes 0, the same rule that the fields follow.
    block.offsets[2] = 20;
    block.offsets[3] = 30;
    dialog_.KeepBlock(block);
    EXPECT_EQ(dialog_.Open({plat::EventOk()}), 0);
    const PictureParams* kept = dialog_.Block<PictureParams>();
    EXPECT_EQ(kept->blendPercent, 100);
    EXPECT_EQ(kept->offsets[0], 0);
    EXPECT_EQ(kept->offsets[1], 100);
    EXPECT_EQ(kept->offsets[2], 20);
    EXPECT_EQ(kept->offsets[3], 0);
}

}  // namespace
}  // namespace tessera::testing
