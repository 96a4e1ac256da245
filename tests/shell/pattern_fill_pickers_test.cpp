// The pattern fill dialog's kind picker and file part dialog, and its questions at the
// start: each scripted step changes the kept block exactly as it should and nothing else;
// Cancel anywhere leaves the block as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "imaging/bitmap_file.h"
#include "imaging/raster_image.h"
#include "patternfill/pattern_params.h"
#include "platform/gfx/gdi.h"
#include "platform/handles.h"
#include "platform/ui/driver.h"
#include "platform/ui/resources.h"
#include "platform/ui/window.h"
#include "shell/dialogs/pattern_fill/kind_pictures.h"
#include "shell/dialogs/pattern_fill/pattern_fill_dialog.h"
#include "shell/params/defaults.h"
#include "support/scripted_host.h"
#include "ui/dialog_context.h"
#include "ui/dialog_registry.h"

namespace tessera::testing {
namespace {

using plat::DriverEvent;
using plat::EventKind;
using plat::RecordKind;

constexpr int kIdKind = 328;
constexpr int kIdSource = 330;
constexpr int kIdPartView = 372;
constexpr int kKindPickerTemplate = 114;
constexpr int kFilePartTemplate = 115;

int KindButton(int kind) {
    return 353 + kind;
}

std::vector<uint8_t> BlockBytes(const ScriptedHost& host) {
    const auto* data = static_cast<const uint8_t*>(host.handle()->data);
    return {data, data + host.handle()->size};
}

PatternParams BlockOf(const ScriptedHost& host) {
    PatternParams block;
    std::memcpy(&block, host.handle()->data, sizeof block);
    return block;
}

std::vector<uint8_t> Bytes(const PatternParams& block) {
    const auto* data = reinterpret_cast<const uint8_t*>(&block);
    return {data, data + sizeof block};
}

// The fields the source view and OK write from the patch outline: the views' rectangles and
// scales, the outline, the patch in pixels and fractions, the pattern offset. They follow
// the outline (the source view's tests hold them); every other byte is the step's own.
bool FollowsTheOutline(size_t offset) {
    const auto within = [offset](size_t first, size_t size) {
        return offset >= first && offset < first + size;
    };
    return within(offsetof(PatternParams, viewImageRect),
                  offsetof(PatternParams, filePartRect) - offsetof(PatternParams, viewImageRect)) ||
           within(offsetof(PatternParams, outlineMade), 4) ||
           within(offsetof(PatternParams, patchRectInt), 16) ||
           within(offsetof(PatternParams, patchFractions), 40) ||
           within(offsetof(PatternParams, patternOffsetX),
                  offsetof(PatternParams, blendPercent) - offsetof(PatternParams, patternOffsetX));
}

// The kept block equals expected in every byte that does not follow the outline.
void ExpectBlock(const ScriptedHost& host, const PatternParams& expected) {
    const std::vector<uint8_t> actual = BlockBytes(host);
    const std::vector<uint8_t> wanted = Bytes(expected);
    ASSERT_EQ(actual.size(), wanted.size());
    std::string differing;
    for (size_t i = 0; i < actual.size(); ++i) {
        if (!FollowsTheOutline(i) && actual[i] != wanted[i]) differing += " " + std::to_string(i);
    }
    EXPECT_TRUE(differing.empty()) << "bytes differ at" << differing;
}

// The stored patch lies in the block's file part.
void ExpectPatchInPart(const PatternParams& block) {
    EXPECT_GE(block.patchOriginX, block.filePartRect[0]);
    EXPECT_GE(block.patchOriginY, block.filePartRect[1]);
    EXPECT_LE(block.patchOriginX + block.patchWidth, block.filePartRect[2]);
    EXPECT_LE(block.patchOriginY + block.patchHeight, block.filePartRect[3]);
    EXPECT_GT(block.patchWidth, 0);
}

RunRecord RunWith(ScriptedHost& host, const HostImage& image, std::vector<DriverEvent> events) {
    plat::DriverReset();
    plat::DriverAddEvents(events);
    return host.Run(image);
}

bool Opened(int templateId) {
    for (const plat::DriverRecord& r : plat::DriverRecordsOf(RecordKind::DialogOpened)) {
        if (r.value == templateId) return true;
    }
    return false;
}

std::vector<plat::DriverRecord> MessageBoxes() {
    return plat::DriverRecordsOf(RecordKind::MessageBox);
}

std::string StateFile(const std::string& name) {
    const char* folder = std::getenv("TESSERA_STATE_DIR");
    std::filesystem::create_directories(folder);
    return (std::filesystem::path(folder) / name).string();
}

// A picture of width x height written by the library's own writer.
std::string WritePicture(const std::string& name, int32_t width, int32_t height) {
    RasterImage* picture = CreateRasterImage(kModeRgb, width, height, 2835, 2835);
    EXPECT_NE(picture, nullptr);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width * 3; ++x)
            PixelAddress(picture, 0, y)[x] = static_cast<uint8_t>(x * 7 + y * 3);
    }
    const std::string path = StateFile(name);
    EXPECT_EQ(SaveBitmapFile(nullptr, picture, path.c_str()), kBitmapOk);
    DestroyRasterImage(picture);
    return path;
}

// A run whose dialog takes the picture as the source, with its part as centred (a picture
// larger than the area opens the part dialog, which OK closes).
bool ChoosePicture(ScriptedHost& host, const HostImage& image, const std::string& path) {
    return RunWith(host, image,
                   {plat::EventFile(path), plat::EventSelect(kIdSource, 1), plat::EventOk(),
                    plat::EventOk()})
        .Succeeded();
}

// ---- Kind picker --------------------------------------------------------------------

// Each kind's picture is its own pattern: more than the plain ground a kind that cannot build
// its tile would show, and unlike every other kind's.
TEST(PatternFillKindPicker, EveryKindHasAPictureOfItsOwn) {
    ASSERT_TRUE(RegisterKindBitmaps());
    std::set<std::vector<plat::COLORREF>> seen;
    for (int32_t kind = 1; kind <= 17; ++kind) {
        SCOPED_TRACE(kind);
        plat::HBITMAP bitmap = plat::LoadBitmap(nullptr, KindBitmapId(kind));
        ASSERT_NE(bitmap, nullptr);
        plat::HDC dc = plat::CreateCompatibleDC(nullptr);
        plat::HGDIOBJ old = plat::SelectObject(dc, bitmap);
        std::vector<plat::COLORREF> picture;
        std::set<plat::COLORREF> colours;
        for (int y = 0; y < kKindPictureSide; ++y) {
            for (int x = 0; x < kKindPictureSide; ++x) {
                picture.push_back(plat::GetPixel(dc, kKindPictureLeft + x, kKindPictureTop + y));
                colours.insert(picture.back());
            }
        }
        plat::SelectObject(dc, old);
        plat::DeleteDC(dc);
        plat::DeleteObject(bitmap);
        EXPECT_GT(colours.size(), 3u);
        EXPECT_TRUE(seen.insert(picture).second) << "the same picture as another kind";
    }
}

struct KindCase {
    const char* name;
    std::vector<DriverEvent> pickerEvents;  // after the kind button opened the picker
    int32_t kind;                           // the kind the block holds after the main OK
};

TEST(PatternFillKindPicker, EachWayOfPickingChangesOnlyTheKind) {
    const HostImage image = MakeHostImage(96, 72, 3, 8);
    const auto mouse = [](EventKind kind, int id) { return plat::EventMouse(kind, id, 20, 20); };
    const KindCase cases[] = {
        {"click then OK", {plat::EventClick(KindButton(13)), plat::EventOk()}, 13},
        {"the last of two clicks",
         {plat::EventClick(KindButton(2)), plat::EventClick(KindButton(17)), plat::EventOk()},
         17},
        {"pressed on one, released over another",
         {mouse(EventKind::Down, KindButton(2)), mouse(EventKind::Move, KindButton(3)),
          mouse(EventKind::Move, KindButton(11)), mouse(EventKind::Up, KindButton(11)),
          plat::EventOk()},
         11},
        {"moving without a press marks nothing",
         {mouse(EventKind::Move, KindButton(5)), plat::EventOk()},
         8},
        {"from the keyboard",
         {plat::EventFocus(KindButton(6)), plat::EventKey("space"), plat::EventOk()},
         6},
        {"Cancel after marking", {plat::EventClick(KindButton(13)), plat::EventCancel()}, 8},
        {"the picker closed from its frame",
         {plat::EventClick(KindButton(4)), plat::EventClose()},
         8},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedHost host(262);
        ASSERT_TRUE(RunWith(host, image, {plat::EventOk()}).Succeeded());
        PatternParams expected = BlockOf(host);
        ASSERT_EQ(expected.symmetryKind, 8);
        std::vector<DriverEvent> events{plat::EventClick(kIdKind)};
        events.insert(events.end(), c.pickerEvents.begin(), c.pickerEvents.end());
        events.push_back(plat::EventOk());
        const RunRecord run = RunWith(host, image, events);
        ASSERT_TRUE(run.Succeeded());
        EXPECT_TRUE(Opened(kKindPickerTemplate));
        EXPECT_TRUE(plat::DriverRecordsOf(RecordKind::Error).empty());
        expected.symmetryKind = c.kind;
        ExpectBlock(host, expected);
        // The outline keeps its place: only its shape follows the kind.
        EXPECT_EQ(BlockOf(host).patchOriginX, expected.patchOriginX);
        EXPECT_EQ(BlockOf(host).patchOriginY, expected.patchOriginY);
    }
}

TEST(PatternFillKindPicker, CancelOfTheMainDialogUndoesThePickedKind) {
    const HostImage image = MakeHostImage(96, 72, 3, 8);
    ScriptedHost host(262);
    ASSERT_TRUE(RunWith(host, image, {plat::EventOk()}).Succeeded());
    const std::vector<uint8_t> before = BlockBytes(host);
    const RunRecord run = RunWith(host, image,
                                  {plat::EventClick(kIdKind), plat::EventClick(KindButton(15)),
                                   plat::EventOk(), plat::EventCancel()});
    EXPECT_EQ(run.parametersResult, 1);
    EXPECT_EQ(BlockBytes(host), before);
}

TEST(PatternFillKindPicker, DescribeListsTheKindsAndTheMarkedOneAndHelpIsItsOwn) {
    const HostImage image = MakeHostImage(96, 72, 3, 8);
    ScriptedHost host(262);
    DriverEvent describe;
    describe.kind = EventKind::Describe;
    RunWith(host, image,
            {plat::EventClick(kIdKind), plat::EventClick(KindButton(9)), describe,
             plat::EventClick(9), plat::EventHelp(KindButton(3)), plat::EventContext(0),
             plat::EventOk(), describe, plat::EventOk()});
    // Help from the button and F1 goes to the picker's own topic; the context menu asks too.
    const auto help = plat::DriverRecordsOf(RecordKind::Help);
    ASSERT_EQ(help.size(), 3u);
    EXPECT_EQ(help[0].answer, kKindPickerTemplate) << help[0].line;
    EXPECT_EQ(help[1].answer, kKindPickerTemplate) << help[1].line;
    const auto descriptions = plat::DriverRecordsOf(RecordKind::Description);
    ASSERT_EQ(descriptions.size(), 2u);
    const std::string& picker = descriptions[0].text;
    EXPECT_NE(picker.find("354 BUTTON \"1 p1\""), std::string::npos) << picker;
    EXPECT_NE(picker.find("370 BUTTON \"17 p6m\""), std::string::npos) << picker;
    EXPECT_NE(picker.find("362 BUTTON \"9 p4g\" marked"), std::string::npos) << picker;
    EXPECT_EQ(picker.find("\" marked"), picker.rfind("\" marked")) << "one mark only";
    // Back in the pattern fill dialog the kind button names the new kind.
    EXPECT_NE(descriptions[1].text.find("328 BUTTON \"9 p4g\""), std::string::npos)
        << descriptions[1].text;
}

// ---- File part dialog ---------------------------------------------------------------

// The expected block after choosing a picture of width x height as the source with the
// given part: the path, mode, canvas and part as the file dialog leaves them and the default
// patch in the middle of the part.
PatternParams WithPicture(PatternParams block, const std::string& path, int32_t width,
                          int32_t height, const int32_t part[4], int32_t flag) {
    std::memset(block.picturePath, 0, sizeof block.picturePath);
    std::memcpy(block.picturePath, path.data(), path.size());
    block.source = kPatternSourceFile;
    block.filePixelMode = 3;
    block.canvasWidth = width;
    block.canvasHeight = height;
    std::memcpy(block.filePartRect, part, sizeof block.filePartRect);
    block.filePartFlag = flag;
    CentreDefaultPatch(&block);
    return block;
}

struct PartCase {
    const char* name;
    std::vector<DriverEvent> partEvents;  // in the file part dialog
    int32_t part[4];                      // the block's file part after it
};

TEST(PatternFillFilePart, ThePartFollowsTheDragAndStaysInThePicture) {
    const HostImage image = MakeHostImage(96, 72, 3, 8);
    const std::string path = WritePicture("part.bmp", 200, 150);
    // The 200 x 150 picture lies 1:1 in the middle of the view (339 x 246 pixels), at
    // (69, 48); the 96 x 72 part starts centred at (52, 39), so its frame is at (121, 87).
    const PartCase cases[] = {
        {"OK at once keeps the centred part", {plat::EventOk()}, {52, 39, 148, 111}},
        {"dragged right and up",
         {plat::EventDrag(kIdPartView, 150, 120, 170, 100), plat::EventOk()},
         {72, 19, 168, 91}},
        {"dragged far beyond the bottom right corner",
         {plat::EventDrag(kIdPartView, 150, 120, 400, 300), plat::EventOk()},
         {104, 78, 200, 150}},
        {"dragged far beyond the top left corner",
         {plat::EventDrag(kIdPartView, 150, 120, -300, -300), plat::EventOk()},
         {0, 0, 96, 72}},
        {"a press outside the frame moves nothing",
         {plat::EventDrag(kIdPartView, 75, 55, 120, 100), plat::EventOk()},
         {52, 39, 148, 111}},
    };
    for (const PartCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedHost host(262);
        ASSERT_TRUE(RunWith(host, image, {plat::EventOk()}).Succeeded());
        const PatternParams before = BlockOf(host);
        std::vector<DriverEvent> events{plat::EventFile(path), plat::EventSelect(kIdSource, 1)};
        events.insert(events.end(), c.partEvents.begin(), c.partEvents.end());
        events.push_back(plat::EventOk());
        ASSERT_TRUE(RunWith(host, image, events).Succeeded());
        EXPECT_TRUE(Opened(kFilePartTemplate));
        EXPECT_TRUE(plat::DriverRecordsOf(RecordKind::Error).empty());
        ExpectBlock(host, WithPicture(before, path, 200, 150, c.part, 0));
        ExpectPatchInPart(BlockOf(host));
    }
}

TEST(PatternFillFilePart, CancelOfThePartFallsBackToTheWholeImage) {
    const HostImage image = MakeHostImage(96, 72, 3, 8);
    const std::string path = WritePicture("part.bmp", 200, 150);
    ScriptedHost host(262);
    ASSERT_TRUE(RunWith(host, image, {plat::EventOk()}).Succeeded());
    const PatternParams before = BlockOf(host);
    DriverEvent describe;
    describe.kind = EventKind::Describe;
    ASSERT_TRUE(RunWith(host, image,
                        {plat::EventFile(path), plat::EventSelect(kIdSource, 1),
                         plat::EventDrag(kIdPartView, 150, 120, 170, 100), plat::EventCancel(),
                         describe, plat::EventOk()})
                    .Succeeded());
    // The picture is remembered, the part stays centred, the source is the whole image
    // and the part entry is gone from the source list.
    const int32_t centred[4] = {52, 39, 148, 111};
    PatternParams expected = WithPicture(before, path, 200, 150, centred, 0);
    expected.source = kPatternSourceImage;
    expected.canvasWidth = 96;
    expected.canvasHeight = 72;
    CentreDefaultPatch(&expected);
    EXPECT_EQ(BlockBytes(host), Bytes(expected));
    const auto descriptions = plat::DriverRecordsOf(RecordKind::Description);
    ASSERT_EQ(descriptions.size(), 1u);
    EXPECT_NE(descriptions[0].text.find("330 COMBOBOX \"Whole image\" selection=0"),
              std::string::npos)
        << descriptions[0].text;
}

TEST(PatternFillFilePart, ThePartIsChosenAgainFromTheSourceList) {
    const HostImage image = MakeHostImage(96, 72, 3, 8);
    const std::string path = WritePicture("part.bmp", 200, 150);
    ScriptedHost host(262);
    ASSERT_TRUE(RunWith(host, image, {plat::EventOk()}).Succeeded());
    const PatternParams before = BlockOf(host);
    DriverEvent describe;
    describe.kind = EventKind::Describe;
    ASSERT_TRUE(
        RunWith(host, image,
                {plat::EventFile(path), plat::EventSelect(kIdSource, 1), plat::EventOk(),
                 plat::EventSelect(kIdSource, 2), describe,
                 plat::EventDrag(kIdPartView, 150, 120, 140, 130), plat::EventOk(),
                 // Moved once more, but cancelled: the part stays.
                 plat::EventSelect(kIdSource, 2), plat::EventDrag(kIdPartView, 150, 120, 300, 300),
                 plat::EventCancel(), plat::EventOk()})
            .Succeeded());
    const int32_t moved[4] = {42, 49, 138, 121};
    ExpectBlock(host, WithPicture(before, path, 200, 150, moved, 0));
    ExpectPatchInPart(BlockOf(host));
    const auto descriptions = plat::DriverRecordsOf(RecordKind::Description);
    ASSERT_EQ(descriptions.size(), 1u);
    EXPECT_NE(descriptions[0].text.find("372 STATIC \"\" part 52 39 148 111 of 200 x 150"),
              std::string::npos)
        << descriptions[0].text;
}

TEST(PatternFillFilePart, TheWholeImageTakesThePartEntryAway) {
    const HostImage image = MakeHostImage(96, 72, 3, 8);
    const std::string path = WritePicture("part.bmp", 200, 150);
    ScriptedHost host(262);
    RunWith(host, image,
            {plat::EventFile(path), plat::EventSelect(kIdSource, 1), plat::EventOk(),
             plat::EventSelect(kIdSource, 0), plat::EventSelect(kIdSource, 2), plat::EventOk()});
    const auto errors = plat::DriverRecordsOf(RecordKind::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].text.find("has no entry 2"), std::string::npos) << errors[0].text;
}

TEST(PatternFillFilePart, APictureNoLargerThanTheAreaNeedsNoPart) {
    const HostImage image = MakeHostImage(96, 72, 3, 8);
    const std::string path = WritePicture("small.bmp", 80, 60);
    ScriptedHost host(262);
    ASSERT_TRUE(RunWith(host, image, {plat::EventOk()}).Succeeded());
    const PatternParams before = BlockOf(host);
    ASSERT_TRUE(RunWith(host, image,
                        {plat::EventFile(path), plat::EventSelect(kIdSource, 1), plat::EventOk()})
                    .Succeeded());
    EXPECT_FALSE(Opened(kFilePartTemplate));
    const int32_t whole[4] = {0, 0, 80, 60};
    ExpectBlock(host, WithPicture(before, path, 80, 60, whole, 1));
    ExpectPatchInPart(BlockOf(host));
}

// The result view shows the pattern once the part dialog has closed over it: the row
// through its middle holds more than its frame and the plain ground around the picture.
TEST(PatternFillFilePart, TheResultViewIsPaintedAfterThePartDialogCloses) {
    const HostImage image = MakeHostImage(96, 72, 3, 8);
    const std::string path = WritePicture("part.bmp", 200, 150);
    const std::string shot = StateFile("after-part.bmp");
    ScriptedHost host(262);
    ASSERT_TRUE(RunWith(host, image,
                        {plat::EventFile(path), plat::EventSelect(kIdSource, 1), plat::EventOk(),
                         plat::EventScreenshot(shot), plat::EventOk()})
                    .Succeeded());
    ASSERT_TRUE(Opened(kFilePartTemplate));
    RasterImage* picture = nullptr;
    ASSERT_EQ(LoadBitmapFile(shot.c_str(), &picture, kHostModeRgb), kBitmapOk);
    ASSERT_EQ(picture->bitsPerPixel, 24);
    // The result view lies in the dialog's lower left quarter, its middle row about 300
    // pixels from the top of the screenshot, between 14 and 312 across.
    constexpr int32_t kRowFromTop = 300;
    ASSERT_GT(picture->height, kRowFromTop);
    const uint8_t* row = PixelAddress(picture, 0, picture->height - 1 - kRowFromTop);
    std::set<std::vector<uint8_t>> colours;
    for (int32_t x = 20; x < 300; ++x) colours.insert({row + 3 * x, row + 3 * x + 3});
    DestroyRasterImage(picture);
    EXPECT_GT(colours.size(), 4u);
}

// ---- The picture at the dialog's start ------------------------------------------------

TEST(PatternFillFilePart, TheStoredPictureIsReadAgainWhenTheUserSaysSo) {
    const HostImage image = MakeHostImage(96, 72, 3, 8);
    const std::string path = WritePicture("again.bmp", 200, 150);
    ScriptedHost host(262);
    ASSERT_TRUE(ChoosePicture(host, image, path));
    const std::vector<uint8_t> chosen = BlockBytes(host);
    // Yes: the same block; no part dialog for an area of the same size.
    ASSERT_TRUE(
        RunWith(host, image, {plat::EventAnswer(plat::IDYES), plat::EventOk()}).Succeeded());
    const auto asked = MessageBoxes();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, "Load the pattern picture " + path + " again?");
    EXPECT_FALSE(Opened(kFilePartTemplate));
    EXPECT_EQ(BlockBytes(host), chosen);
    // No: the whole image with the default patch.
    ASSERT_TRUE(RunWith(host, image, {plat::EventAnswer(plat::IDNO), plat::EventOk()}).Succeeded());
    PatternParams expected;
    std::memcpy(&expected, chosen.data(), sizeof expected);
    expected.source = kPatternSourceImage;
    expected.canvasWidth = 96;
    expected.canvasHeight = 72;
    expected.filePartFlag = 0;
    CentreDefaultPatch(&expected);
    EXPECT_EQ(BlockBytes(host), Bytes(expected));
}

TEST(PatternFillFilePart, AnAreaOfAnotherSizeAsksForThePartAgain) {
    const HostImage image = MakeHostImage(96, 72, 3, 8);
    const HostImage larger = MakeHostImage(120, 90, 3, 8);
    const std::string path = WritePicture("again.bmp", 200, 150);
    ScriptedHost host(262);
    ASSERT_TRUE(ChoosePicture(host, image, path));
    const PatternParams before = BlockOf(host);
    ASSERT_TRUE(
        RunWith(host, larger, {plat::EventAnswer(plat::IDYES), plat::EventOk(), plat::EventOk()})
            .Succeeded());
    EXPECT_TRUE(Opened(kFilePartTemplate));
    // A 120 x 90 part centred in the picture.
    const int32_t part[4] = {40, 30, 160, 120};
    PatternParams expected = WithPicture(before, path, 200, 150, part, 0);
    expected.targetWidth = 120;
    expected.targetHeight = 90;
    ExpectBlock(host, expected);
    ExpectPatchInPart(BlockOf(host));
}

TEST(PatternFillFilePart, APictureThatShrankOnDiskGetsItsPartAgain) {
    const HostImage image = MakeHostImage(96, 72, 3, 8);
    const std::string path = WritePicture("shrinks.bmp", 200, 150);
    ScriptedHost host(262);
    ASSERT_TRUE(RunWith(host, image,
                        {plat::EventFile(path), plat::EventSelect(kIdSource, 1),
                         plat::EventDrag(kIdPartView, 150, 120, 400, 300), plat::EventOk(),
                         plat::EventOk()})
                    .Succeeded());
    ASSERT_EQ(BlockOf(host).filePartRect[2], 200);
    const PatternParams before = BlockOf(host);
    WritePicture("shrinks.bmp", 120, 90);
    ASSERT_TRUE(
        RunWith(host, image, {plat::EventAnswer(plat::IDYES), plat::EventOk(), plat::EventOk()})
            .Succeeded());
    EXPECT_TRUE(Opened(kFilePartTemplate));
    const int32_t centred[4] = {12, 9, 108, 81};
    ExpectBlock(host, WithPicture(before, path, 120, 90, centred, 0));
    ExpectPatchInPart(BlockOf(host));
}

TEST(PatternFillFilePart, ADamagedPictureIsReportedAndCancelChangesNothing) {
    const HostImage image = MakeHostImage(96, 72, 3, 8);
    const std::string path = WritePicture("damaged.bmp", 200, 150);
    ScriptedHost host(262);
    ASSERT_TRUE(ChoosePicture(host, image, path));
    const std::vector<uint8_t> chosen = BlockBytes(host);
    std::filesystem::resize_file(path, 70);
    DriverEvent describe;
    describe.kind = EventKind::Describe;
    const RunRecord run =
        RunWith(host, image, {plat::EventAnswer(plat::IDYES), describe, plat::EventCancel()});
    EXPECT_EQ(run.parametersResult, 1);
    const auto boxes = MessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].caption, "Symmetric pattern fill: error");
    EXPECT_NE(boxes[1].text.find(path), std::string::npos);
    // The dialog went on with the whole image; Cancel keeps the block as it was.
    const auto descriptions = plat::DriverRecordsOf(RecordKind::Description);
    ASSERT_EQ(descriptions.size(), 1u);
    EXPECT_NE(descriptions[0].text.find("330 COMBOBOX \"Whole image\" selection=0"),
              std::string::npos);
    EXPECT_EQ(BlockBytes(host), chosen);
    // A damaged picture chosen in the open dialog leaves the source as it was.
    ASSERT_TRUE(RunWith(host, image,
                        {plat::EventAnswer(plat::IDNO), plat::EventFile(path),
                         plat::EventSelect(kIdSource, 1), plat::EventOk()})
                    .Succeeded());
    EXPECT_FALSE(Opened(kFilePartTemplate));
    EXPECT_EQ(BlockOf(host).source, kPatternSourceImage);
    EXPECT_GE(MessageBoxes().size(), 2u);
}

// ---- Messages of the dialog --------------------------------------------------------------

// The source view (or a stand-in where the dialog has none) kept from showing a blend
// percentage above 40, as the real one lowers it when the blend zone would leave the
// picture; it answers the lowered percentage, or -1 when nothing was lowered.
constexpr int32_t kLowestBlend = 40;
plat::WNDPROC g_viewProcedure = nullptr;

plat::LRESULT LoweringView(plat::HWND view, plat::UINT message, plat::WPARAM wParam,
                           plat::LPARAM lParam) {
    const plat::LRESULT own =
        g_viewProcedure != nullptr
            ? plat::CallWindowProc(g_viewProcedure, view, message, wParam, lParam)
            : plat::DefWindowProc(view, message, wParam, lParam);
    if (message != 1126) return own;
    DialogContext* context = GetDialogContext(plat::GetParent(view));
    auto* block = reinterpret_cast<PatternParams*>(context->params);
    if (block->blendPercent <= kLowestBlend) return g_viewProcedure != nullptr ? own : -1;
    block->blendPercent = kLowestBlend;
    return kLowestBlend;
}

plat::INT_PTR WithLoweringView(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                               plat::LPARAM lParam) {
    const plat::INT_PTR result = PatternFillDialogProc(dialog, message, wParam, lParam);
    if (message == plat::WM_INITDIALOG) {
        plat::HWND view = plat::GetDlgItem(dialog, 345);
        g_viewProcedure = nullptr;
        if (view == nullptr) {
            plat::CreateWindowEx(0, "PatternLoweringView", "", plat::WS_CHILD, 0, 0, 8, 8, dialog,
                                 reinterpret_cast<plat::HMENU>(345), nullptr, nullptr);
        } else {
            g_viewProcedure =
                reinterpret_cast<plat::WNDPROC>(plat::GetWindowLongPtr(view, plat::GWLP_WNDPROC));
            plat::SetWindowLongPtr(view, plat::GWLP_WNDPROC,
                                   reinterpret_cast<plat::LONG_PTR>(&LoweringView));
        }
    }
    return result;
}

class PatternFillBlendWarning : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterPatternFillDialog();
        plat::WNDCLASS view;
        view.lpfnWndProc = &LoweringView;
        view.lpszClassName = "PatternLoweringView";
        plat::RegisterClass(&view);
        const FilterDialogEntry* entry = FindFilterDialog(262);
        ASSERT_NE(entry, nullptr);
        RegisterDialog(262, entry->templateId, &WithLoweringView, entry->dialogTemplate);
    }
    void TearDown() override {
        const FilterDialogEntry* entry = FindFilterDialog(262);
        if (entry != nullptr) {
            RegisterDialog(262, entry->templateId, &PatternFillDialogProc, entry->dialogTemplate);
        }
        plat::UnregisterClass("PatternLoweringView", nullptr);
    }
};

TEST_F(PatternFillBlendWarning, ALoweredBlendIsShownAndKept) {
    const HostImage image = MakeHostImage(96, 72, 3, 8);
    ScriptedHost host(262);
    ASSERT_TRUE(RunWith(host, image, {plat::EventOk()}).Succeeded());
    PatternParams expected = BlockOf(host);
    DriverEvent describe;
    describe.kind = EventKind::Describe;
    ASSERT_TRUE(
        RunWith(host, image,
                {plat::EventSet(343, "30"), plat::EventSet(343, "80"), describe, plat::EventOk()})
            .Succeeded());
    const auto boxes = MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << "30 stays as it is";
    EXPECT_EQ(boxes[0].caption, "Symmetric pattern fill: warning");
    EXPECT_EQ(boxes[0].text, "The blend width was lowered to fit the patch.");
    const auto descriptions = plat::DriverRecordsOf(RecordKind::Description);
    ASSERT_EQ(descriptions.size(), 1u);
    EXPECT_NE(descriptions[0].text.find("343 TesseraSlider \"40\""), std::string::npos)
        << descriptions[0].text;
    expected.blendPercent = kLowestBlend;
    ExpectBlock(host, expected);
}

TEST(PatternFillBlendWarningWithTheSourceView, APatchAtTheEdgeLowersTheBlend) {
    const HostImage image = MakeHostImage(96, 72, 3, 8);
    ScriptedHost host(262);
    ASSERT_TRUE(RunWith(host, image, {plat::EventOk()}).Succeeded());
    // A patch in the top left corner leaves no room for a wide blend zone.
    PatternParams corner = BlockOf(host);
    const double fractions[5] = {0.02, 0.02, 0.45, 0.45, 0.0};
    std::memcpy(corner.patchFractions, fractions, sizeof fractions);
    host.KeepBlock(&corner, sizeof corner);
    DriverEvent describe;
    describe.kind = EventKind::Describe;
    ASSERT_TRUE(
        RunWith(host, image, {plat::EventSet(343, "100"), describe, plat::EventOk()}).Succeeded());
    const int32_t lowered = BlockOf(host).blendPercent;
    EXPECT_LT(lowered, 100);
    EXPECT_GT(lowered, 0) << "room for some blend is left";
    const auto boxes = MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "The blend width was lowered to fit the patch.");
    const auto descriptions = plat::DriverRecordsOf(RecordKind::Description);
    ASSERT_EQ(descriptions.size(), 1u);
    EXPECT_NE(descriptions[0].text.find("343 TesseraSlider \"" + std::to_string(lowered) + "\""),
              std::string::npos)
        << descriptions[0].text;
}

TEST(PatternFillDamagedPatch, AnUnusablePatchIsReplacedAndCancelKeepsTheBlock) {
    const HostImage image = MakeHostImage(96, 72, 3, 8);
    ScriptedHost host(262);
    ASSERT_TRUE(RunWith(host, image, {plat::EventOk()}).Succeeded());
    const PatternParams good = BlockOf(host);
    const double nan = std::nan("");
    struct PatchCase {
        const char* name;
        double fractions[5];
    };
    const PatchCase cases[] = {
        {"not a number", {nan, 0.3, 0.6, 0.6, 0.0}},
        {"no size", {0.5, 0.5, 0.5, 0.5, 0.0}},
        {"far off the canvas", {40.0, 0.3, 41.0, 0.6, 0.0}},
        {"an endless shear", {0.3, 0.3, 0.6, 0.6, 1e300}},
    };
    for (const PatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        PatternParams damaged = good;
        std::memcpy(damaged.patchFractions, c.fractions, sizeof c.fractions);
        host.KeepBlock(&damaged, sizeof damaged);
        const RunRecord cancelled = RunWith(host, image, {plat::EventCancel()});
        EXPECT_EQ(cancelled.parametersResult, 1);
        const auto boxes = MessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "Symmetric pattern fill: warning");
        EXPECT_EQ(BlockBytes(host), Bytes(damaged));
        // OK keeps the default patch the dialog showed.
        ASSERT_TRUE(RunWith(host, image, {plat::EventOk()}).Succeeded());
        EXPECT_EQ(BlockBytes(host), Bytes(good));
    }
}

// A block made before the host had an image (as the host program makes one to put its
// settings in) records no canvas and no patch: the dialog opens on the middle third without
// a word, the same patch a first run on the image shows. A damaged patch still warns above.
TEST(PatternFillDamagedPatch, ABlockMadeWithoutACanvasOpensOnTheDefaultPatchSilently) {
    const HostImage image = MakeHostImage(96, 72, 3, 8);
    ScriptedHost first(262);
    ASSERT_TRUE(RunWith(first, image, {plat::EventOk()}).Succeeded());
    const PatternParams firstRun = BlockOf(first);
    struct FreshCase {
        const char* name;
        int32_t symmetryKind;
        int32_t blendPercent;
    };
    const FreshCase cases[] = {
        {"the defaults as made", 8, 0},
        {"settings put in", 8, 50},
        {"another kind", 3, 40},
    };
    for (const FreshCase& c : cases) {
        SCOPED_TRACE(c.name);
        HostFilterRecord record{};
        record.channelCount = 3;
        record.hostImageMode = kHostModeRgb;
        ASSERT_EQ(CreateParams(&record, nullptr, 262), 1);
        PatternParams fresh;
        std::memcpy(&fresh, record.paramHandle->data, sizeof fresh);
        DisposeHandle(record.paramHandle);
        ASSERT_EQ(fresh.canvasWidth, 0);
        fresh.symmetryKind = c.symmetryKind;
        fresh.blendPercent = c.blendPercent;
        ScriptedHost host(262);
        host.KeepBlock(&fresh, sizeof fresh);
        ASSERT_TRUE(RunWith(host, image, {plat::EventOk()}).Succeeded());
        EXPECT_TRUE(MessageBoxes().empty());
        const PatternParams shown = BlockOf(host);
        for (int i = 0; i < 5; ++i) {
            EXPECT_DOUBLE_EQ(shown.patchFractions[i], firstRun.patchFractions[i]) << i;
        }
        EXPECT_EQ(shown.canvasWidth, 96);
        EXPECT_EQ(shown.canvasHeight, 72);
        EXPECT_EQ(shown.symmetryKind, c.symmetryKind);
        EXPECT_EQ(shown.blendPercent, c.blendPercent);
    }
}

}  // namespace
}  // namespace tessera::testing
