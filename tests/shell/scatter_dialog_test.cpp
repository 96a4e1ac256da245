// The scatter dialog of filter 261 through the parameters selector: preset choice, save as,
// a fresh run, delete, refused names, the seed edit, the variation pages, the centre point,
// shape files, the after-preview, Reset, Cancel, and what the dialog leaves behind.
#include "shell/dialogs/scatter/scatter_dialog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "editors/scatter/scatter_presets.h"
#include "platform/gfx/gdi.h"
#include "platform/memory.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"
#include "support/dialog_harness.h"
#include "support/scatter_folders.h"
#include "ui/dialog_ids.h"
#include "ui/string_table.h"

namespace tessera::testing {
namespace {

using plat::DriverEvent;
using plat::EventAnswer;
using plat::EventCancel;
using plat::EventClick;
using plat::EventCommand;
using plat::EventFile;
using plat::EventOk;
using plat::EventSelect;
using plat::EventSet;

// Put this in an event script at the point where the callback given to OnProbe should look at the
// live dialog. A script can hold several, and the callback runs once for each, as the seed test
// counts on.
DriverEvent Probe() {
    return EventCommand(kProbeCommand);
}

// A missing control and an empty one both give an empty string, and text beyond 299 characters is
// cut off to leave room for the terminator.
std::string TextOf(plat::HWND dialog, int id) {
    plat::HWND control = plat::FindDialogControl(dialog, id);
    char text[300] = {};
    if (control != nullptr) plat::GetWindowText(control, text, static_cast<int>(sizeof text));
    return text;
}

// A missing control counts as disabled, so a true result also shows that the control exists.
bool Enabled(plat::HWND dialog, int id) {
    plat::HWND control = plat::FindDialogControl(dialog, id);
    return control != nullptr && plat::IsWindowEnabled(control) != plat::FALSE;
}

// Reads the control's own WS_VISIBLE bit. IsWindowVisible would also need every parent to be
// visible, whereas this gives the control's own state whatever its parents do.
bool Shown(plat::HWND dialog, int id) {
    plat::HWND control = plat::FindDialogControl(dialog, id);
    return control != nullptr && (plat::GetWindowLongPtr(control, plat::GWL_STYLE) &
                                  static_cast<plat::LONG_PTR>(plat::WS_VISIBLE)) != 0;
}

// The tests rely on the records covering the latest Open alone: they expect exactly one text after
// each of several openings in a row, and none after a quiet one.
std::vector<std::string> MessageTexts() {
    std::vector<std::string> texts;
    for (const plat::DriverRecord& r : plat::DriverRecordsOf(plat::RecordKind::MessageBox))
        texts.push_back(r.text);
    return texts;
}

// The template id in the record's value singles out the scatter dialog, so closings of the dialogs
// it opens itself do not count. The result is searched for as text, for example "closed -1" after
// a Reset without a profile.
bool Closed(int64_t result) {
    for (const plat::DriverRecord& r : plat::DriverRecordsOf(plat::RecordKind::DialogClosed)) {
        if (r.value == kScatterTemplateId &&
            r.line.find("closed " + std::to_string(result)) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// The folders first: every profile read of the harness already sees them.
struct ScatterDialogTest : ::testing::Test {
    explicit ScatterDialogTest(bool withData = true, bool withPreview = true)
        : folders(withData), harness(kScatterFilterId, ScatterDialog, Options(withPreview)) {
        harness.Open({EventCancel()});  // makes the block with its defaults
    }
    // Static because it runs in the initialiser list before the harness exists, and because the
    // plain TEST below calls it without a fixture. The 40 x 30 size is what the expected positions
    // of the centre point test are worked out from.
    static DialogOptions Options(bool withPreview) {
        DialogOptions options;
        options.withPreview = withPreview;
        options.width = 40;
        options.height = 30;
        return options;
    }
    // Returns a copy, so a test can hold the block from before an opening and compare it with the
    // one after.
    ScatterParams Block() const { return harness.BlockCopy<ScatterParams>(); }
    // Members are built in the order they are declared, whatever the initialiser list says, so
    // this must stay above the harness. It also means that the harness is destroyed first, while
    // the folders still exist.
    ScatterFolders folders;
    DialogHarness harness;
};

// The bytes the dialog gives for a shipped preset: the defaults, the preset loaded over them
// and the shape button of its shape.
ScatterParams ExpectedPreset(const char* name, int32_t shapeButton) {
    // Starts from zeros because the tests compare the whole struct with memcmp, including the
    // bytes behind the end of each text.
    ScatterParams p{};
    p.filterId = kScatterFilterId;
    p.commandKind = kScatterCommandKind;
    FillScatterDefaults(&p);
    std::snprintf(p.presetName, sizeof p.presetName, "%s", name);
    // The loader finds the preset by the name already in the block, so the name has to be written
    // before this call.
    LoadScatterPreset(&p);
    p.shapeButton = shapeButton;
    return p;
}

TEST_F(ScatterDialogTest, ChoosingAPresetGivesExactlyItsValues) {
    // The block as the shell made it (the first opening was cancelled): no shape button yet.
    const ScatterParams first = Block();
    const ScatterParams expectedDefault = ExpectedPreset("Default", 0);
    EXPECT_EQ(std::memcmp(&first, &expectedDefault, sizeof first), 0);
    // Default comes last for two reasons: choosing it is then a real change away from Tiles, and
    // the second half of the test starts with a shipped preset selected. Its button is now 357
    // rather than 0, because this time the dialog ended with OK.
    for (const auto& [name, button] : {std::pair<const char*, int32_t>{"Confetti", 359},
                                       {"Starfield", 361},
                                       {"Tiles", 360},
                                       {"Default", 357}}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(harness.Open({EventSet(kIdPresetList, name), EventOk()}), 0);
        const ScatterParams got = Block();
        const ScatterParams expected = ExpectedPreset(name, button);
        EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0);
        EXPECT_EQ(ReadLastUsedPreset(), name);
    }
    // The shipped presets cannot be saved over or deleted.
    bool saveEnabled = true;
    // Both flags start as true, so the expectations below fail if the probe never runs.
    bool deleteEnabled = true;
    harness.OnProbe([&](plat::HWND dialog) {
        saveEnabled = Enabled(dialog, kIdPresetSave);
        deleteEnabled = Enabled(dialog, kIdPresetDelete);
    });
    // The density is edited first because Save is also disabled when there is nothing to save.
    // With a change pending, only the shipped preset can be what keeps it disabled.
    harness.Open({EventSet(kIdDensity, "90"), Probe(), EventCancel()});
    EXPECT_FALSE(saveEnabled);
    EXPECT_FALSE(deleteEnabled);
}

// One harness at a time: the second stands for a fresh run of the host.
TEST(ScatterDialogRuns, ASavedPresetComesBackInAFreshRunAndDeletingRemovesIt) {
    ScatterFolders folders;
    // The optional lets the first harness be destroyed in the middle of the test while the
    // folders, and the user's profile in them, live on for the second one.
    std::optional<DialogHarness> first;
    first.emplace(kScatterFilterId, ScatterDialog, ScatterDialogTest::Options(true));
    DialogHarness& harness = *first;
    harness.Open({EventCancel()});
    // The first OK closes the name dialog and the second closes the scatter dialog. Fill and
    // colour are set on tab 1 and the density before it, so the saved preset has to gather values
    // from more than one page.
    harness.Open({EventSet(kIdDensity, "77"), EventSelect(kIdScatterTabs, 1),
                  EventSet(kIdFillBackground, "1"), EventSet(kIdBackgroundSwatch, "10 20 30"),
                  EventClick(kIdPresetSaveAs), EventSet(kIdPresetName, "Mine"), EventOk(),
                  EventOk()});
    const ScatterParams saved = harness.BlockCopy<ScatterParams>();
    EXPECT_STREQ(saved.presetName, "Mine");
    EXPECT_EQ(saved.userPreset, 1);
    // Saving under a new name clears the modified mark that the edits before it had set.
    EXPECT_EQ(saved.modified, 0);
    EXPECT_EQ(saved.density, 77);
    EXPECT_EQ(saved.fillBackground, 1);
    // The swatch takes red, green, blue, but the block stores blue first, so the red value 10 ends
    // up at index 2.
    EXPECT_EQ(saved.backgroundColor.components[2], 10);
    EXPECT_EQ(ReadPresetNames().back(), "Mine");
    EXPECT_NE(ScatterFolders::Read(folders.userProfile()).find("[Mine]"), std::string::npos);

    first.reset();
    {
        // A fresh run: a new host without a block, a new window system.
        DialogHarness fresh(kScatterFilterId, ScatterDialog, ScatterDialogTest::Options(true));
        std::string selected;
        bool deleteEnabled = false;
        fresh.OnProbe([&](plat::HWND dialog) {
            selected = TextOf(dialog, kIdPresetList);
            deleteEnabled = Enabled(dialog, kIdPresetDelete);
        });
        // No preset is chosen here. The dialog has to find "Mine" by itself from the stored last
        // used name and fill the new block from the profile.
        fresh.Open({Probe(), EventOk()});
        const ScatterParams again = fresh.BlockCopy<ScatterParams>();
        EXPECT_EQ(std::memcmp(&again, &saved, sizeof saved), 0);

        EXPECT_EQ(selected, "Mine");
        EXPECT_TRUE(deleteEnabled);

        // Delete asks first; Cancel keeps it.
        fresh.Open({EventAnswer(plat::IDCANCEL), EventClick(kIdPresetDelete), EventOk()});
        EXPECT_EQ(ReadPresetNames().back(), "Mine");
        // The answer is queued ahead of the click because the message box opens while the click is
        // still being handled. The probe after it sees the list once the preset is gone.
        fresh.Open({EventAnswer(plat::IDOK), EventClick(kIdPresetDelete), Probe(), EventOk()});
        const std::vector<std::string> texts = MessageTexts();
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts[0], "Delete the preset \"Mine\"?");
        // Deleting the selected preset moves the selection to Default and loads its values, which
        // is why the density below is 30 and no longer 77.
        EXPECT_EQ(selected, "Default");
        const ScatterParams after = fresh.BlockCopy<ScatterParams>();
        EXPECT_STREQ(after.presetName, "Default");
        EXPECT_EQ(after.density, 30);
    }
    EXPECT_EQ(ReadPresetNames(),
              (std::vector<std::string>{"Default", "Confetti", "Starfield", "Tiles"}));
    EXPECT_EQ(ScatterFolders::Read(folders.userProfile()).find("[Mine]"), std::string::npos);
    EXPECT_EQ(ReadLastUsedPreset(), "Default");
}

TEST_F(ScatterDialogTest, SaveAsRefusesTakenAndBadNamesAndKeepsTheBlocksName) {
    // The whole file is kept as text, so a refused save that wrote anything at all would show up
    // in the comparison.
    const std::string profileBefore = ScatterFolders::Read(folders.userProfile());
    // A name in the list: said so, nothing saved, the block keeps its name.
    harness.Open({EventSet(kIdDensity, "64"), EventClick(kIdPresetSaveAs),
                  EventSet(kIdPresetName, "confetti"), EventOk(), EventOk()});
    std::vector<std::string> texts = MessageTexts();
    // The list holds "Confetti" and the name typed is "confetti": names that differ only in case
    // count as taken.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("already"), std::string::npos);
    EXPECT_STREQ(Block().presetName, "Default");
    EXPECT_EQ(ScatterFolders::Read(folders.userProfile()), profileBefore);
    // Names that would break the profile: the name dialog says so and stays open.
    for (const char* bad : {"Presets", "SHAPES", "a=b", "[x]", " lead"}) {
        SCOPED_TRACE(bad);
        // The first OK is refused and leaves the name dialog open, so Cancel is needed to close it
        // before the last OK can reach the scatter dialog.
        harness.Open({EventClick(kIdPresetSaveAs), EventSet(kIdPresetName, bad), EventOk(),
                      EventCancel(), EventOk()});
        texts = MessageTexts();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_NE(texts[0].find("39 characters"), std::string::npos);
        EXPECT_STREQ(Block().presetName, "Default");
    }
    EXPECT_EQ(ReadPresetNames().size(), 4u);
    // OK on an empty name does nothing; Cancel changes nothing.
    harness.Open({EventClick(kIdPresetSaveAs), EventOk(), EventCancel(), EventOk()});
    // An empty name is ignored without a message, unlike the bad names above.
    EXPECT_TRUE(MessageTexts().empty());
    EXPECT_EQ(ReadPresetNames().size(), 4u);
}

TEST_F(ScatterDialogTest, TheSeedEditIsCorrectedAndSaveFollowsUserPresets) {
    // Each probe adds one entry to both lists, so the seven entries expected below line up with
    // the seven probes in the script.
    std::vector<std::string> seeds;
    std::vector<bool> save;
    harness.OnProbe([&](plat::HWND dialog) {
        seeds.push_back(TextOf(dialog, kIdSeed));
        save.push_back(Enabled(dialog, kIdPresetSave));
    });
    harness.Open({EventSet(kIdSeed, "0"), Probe(), EventSet(kIdSeed, "1500"), Probe(),
                  EventSet(kIdSeed, "abc"), Probe(), EventSet(kIdSeed, "421"), Probe(),
                  EventClick(kIdPresetSaveAs), EventSet(kIdPresetName, "Seeded"), EventOk(),
                  Probe(), EventSet(kIdJitterX, "5"), Probe(), EventClick(kIdPresetSave), Probe(),
                  EventOk()});
    // 0 is raised to 1, 1500 is lowered to 999, and text that is no number becomes 1. 421 is in
    // range and must survive Save As, the later edit and Save unchanged.
    EXPECT_EQ(seeds, (std::vector<std::string>{"1", "999", "1", "421", "421", "421", "421"}));
    // The first four are false because Default is a shipped preset. The fifth is false because
    // "Seeded" has just been saved, the sixth is true after the jitter edit, and the last is false
    // again after Save.
    EXPECT_EQ(save, (std::vector<bool>{false, false, false, false, false, true, false}));
    // Reading the preset back through the loader shows what reached the profile, not just what the
    // block holds. The jitter of 5 was set after Save As, so only the later Save can have written
    // it.
    ScatterParams loaded{};
    std::snprintf(loaded.presetName, sizeof loaded.presetName, "%s", "Seeded");
    LoadScatterPreset(&loaded);
    EXPECT_EQ(loaded.randomSeed, 421);
    EXPECT_EQ(loaded.jitterX, 5);
    // The new seed button gives a seed of 1..999.
    harness.Open({EventClick(kIdNewSeed), EventOk()});
    EXPECT_GE(Block().randomSeed, 1);
    EXPECT_LE(Block().randomSeed, 999);
}

TEST_F(ScatterDialogTest, VariationPagesFollowTheirSourceAndSwitchingTabsChangesNothing) {
    // The block still comes from a cancelled opening and has no shape button. An OK fills it in
    // first; otherwise the comparison below would find that difference and blame the tabs.
    harness.Open({EventOk()});
    const ScatterParams before = Block();
    struct Seen {
        bool centre[3];
        bool toShown;
        std::string labelA, labelC;
    } seen{};
    harness.OnProbe([&](plat::HWND dialog) {
        seen.centre[0] = Enabled(dialog, kIdCentreButton);
        // The variation pages repeat the same controls with ids 10 apart: tab 2 uses the base id,
        // tab 3 adds 10 and tab 4 adds 20.
        seen.centre[1] = Enabled(dialog, kIdCentreButton + 10);
        seen.centre[2] = Enabled(dialog, kIdCentreButton + 20);
        seen.toShown = Shown(dialog, kIdToSlider + 10);
        seen.labelA = TextOf(dialog, kIdLabelA + 10);
        seen.labelC = TextOf(dialog, kIdLabelC + 10);
    });
    std::vector<DriverEvent> tabs;
    // Visits the other four pages and ends on the first one, so the probe reads the controls of
    // pages that have been shown and left again.
    for (int i : {1, 2, 3, 4, 0}) tabs.push_back(EventSelect(kIdScatterTabs, i));
    tabs.push_back(Probe());
    tabs.push_back(EventOk());
    harness.Open(tabs);
    const ScatterParams after = Block();
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0) << "tabs change no value";
    EXPECT_FALSE(seen.centre[0] || seen.centre[1] || seen.centre[2]);
    EXPECT_FALSE(seen.toShown);
    EXPECT_EQ(seen.labelA, "Turn");
    EXPECT_EQ(seen.labelC, "Random turn");

    harness.Open({EventSelect(kIdScatterTabs, 3),
                  EventSet(kIdSourceList + 10, "Distance from the centre"),
                  EventSet(kIdFromSlider + 10, "-90"), Probe(), EventOk()});
    // Only the page whose source is the distance gets its centre button enabled; the other two
    // pages keep theirs disabled.
    EXPECT_FALSE(seen.centre[0]);
    EXPECT_TRUE(seen.centre[1]);
    EXPECT_FALSE(seen.centre[2]);
    EXPECT_TRUE(seen.toShown);
    EXPECT_EQ(seen.labelA, "At the centre");
    // 1144 is what the block stores for "Distance from the centre". The size source takes the same
    // value in the next test.
    EXPECT_EQ(Block().angleSource, 1144);
    EXPECT_EQ(Block().angleFrom, -90);
    EXPECT_EQ(Block().modified, 1);
}

TEST_F(ScatterDialogTest, TheCentrePointPickedNearTheTopActsNearTheTop) {
    // The 40 x 30 picture fitted into the 240 x 180 control: 228 x 171 at (6, 5).
    harness.Open({EventSelect(kIdScatterTabs, 2),
                  EventSet(kIdSourceList, "Distance from the centre"), EventClick(kIdCentreButton),
                  plat::EventMouse(plat::EventKind::Down, kIdCentrePicture, 6 + 114, 5 + 17),
                  plat::EventMouse(plat::EventKind::Up, kIdCentrePicture, 6 + 114, 5 + 17),
                  EventOk(), EventOk()});
    ScatterParams block = Block();
    // The offset into the picture divided by its size: 114 / 228 = 0.5 across and 17 / 171, about
    // 0.1, down. The border of 6 and 5 has to be taken off first.
    EXPECT_NEAR(block.centerX, 0.5, 0.01);
    EXPECT_NEAR(block.centerY, 17.0 / 171.0, 0.01);
    EXPECT_EQ(block.sizeSource, 1144);

    // Copies grow with their distance from that point: the top rows hold the small ones.
    block.sizeFrom = 0;
    // With the size running from 0 to 20 and every random part off, the distance from the point
    // alone decides how big a copy is.
    block.sizeTo = 20;
    block.sizeRandom = 0;
    block.density = 100;
    block.jitterX = block.jitterY = 0;
    block.angleRandom = 0;
    block.useFixedColor = 1;
    // White copies on black make the first channel of a pixel a direct measure of how much of it
    // is covered.
    block.itemColor = MakeBgrColor(255, 255, 255);
    block.fillBackground = 1;
    block.backgroundColor = MakeBgrColor(0, 0, 0);
    // Hands the edited block back to the harness; the run would otherwise use the one the dialog
    // left.
    harness.KeepBlock(block);
    const RunRecord run = harness.RunWithoutDialog();
    ASSERT_TRUE(run.Succeeded());
    int64_t top = 0;
    int64_t bottom = 0;
    for (int32_t y = 0; y < 8; ++y) {
        for (int32_t x = 0; x < 40; ++x) {
            top += run.output.Pixel(x, y)[0];
            // Mirrors the row, so y from 0 to 7 adds up rows 29 to 22 and both bands hold 8 x 40
            // pixels.
            bottom += run.output.Pixel(x, 29 - y)[0];
        }
    }
    EXPECT_LT(top * 2, bottom);

    // A click outside the picture shows where it was but leaves the point.
    harness.Open({EventSelect(kIdScatterTabs, 2), EventClick(kIdCentreButton),
                  plat::EventMouse(plat::EventKind::Down, kIdCentrePicture, 1, 1), EventOk(),
                  EventOk()});
    // The click at (1, 1) falls in the border, left of and above the picture that starts at (6,
    // 5), so the point picked earlier must survive even though both dialogs end with OK.
    EXPECT_NEAR(Block().centerY, 17.0 / 171.0, 0.01);
}

struct ScatterDialogWithoutPreview : ScatterDialogTest {
    ScatterDialogWithoutPreview() : ScatterDialogTest(true, false) {}
};

TEST_F(ScatterDialogWithoutPreview, TheCentrePointDialogStillOpensAndMapsTheWholeControl) {
    harness.Open(
        {EventSelect(kIdScatterTabs, 4), EventSet(kIdSourceList + 20, "Distance from the centre"),
         EventClick(kIdCentreButton + 20),
         plat::EventMouse(plat::EventKind::Down, kIdCentrePicture, 60, 45), EventOk(), EventOk()});
    EXPECT_TRUE(MessageTexts().empty()) << "no message without a preview image";
    const ScatterParams block = Block();
    // Without an image there is no picture size to divide by, so the result is first checked to be
    // a real number.
    EXPECT_TRUE(std::isfinite(block.centerX) && std::isfinite(block.centerY));
    // The mapping leaves a one pixel frame around the 240 x 180 control: (60 - 1) / 238 across and
    // (45 - 1) / 178 down, both close to 0.25.
    EXPECT_NEAR(block.centerX, 59.0 / 238.0, 0.01);
    EXPECT_NEAR(block.centerY, 44.0 / 178.0, 0.01);
}

TEST_F(ScatterDialogTest, AShapeFileIsShownDrawnAndKeptAcrossButtons) {
    // Works on a copy because the test deletes the file further down, and the shipped star has to
    // stay.
    const std::string custom = folders.file("my-shape.bmp");
    std::filesystem::copy_file(folders.shape("star.bmp"), custom);
    // The run with the built-in disc, taken before any shape is chosen, is the baseline that the
    // custom shape has to differ from.
    const std::vector<uint8_t> discRun = harness.RunWithoutDialog().output.PackedPixels();
    bool customChecked = false;
    std::string customName;
    harness.OnProbe([&](plat::HWND dialog) {
        // 363 is the button of the custom shape. It carries the file name without its folder as
        // its caption.
        customChecked = plat::SendMessage(plat::FindDialogControl(dialog, 363), plat::BM_GETCHECK,
                                          0, 0) == plat::BST_CHECKED;
        customName = TextOf(dialog, 363);
    });
    harness.Open({EventClick(kIdChooseShape), EventFile(custom), Probe(), EventOk()});
    EXPECT_EQ(std::string(Block().shapePath), custom);
    EXPECT_EQ(Block().shapeButton, 363);
    EXPECT_TRUE(customChecked);
    EXPECT_EQ(customName, "my-shape.bmp");
    EXPECT_NE(harness.RunWithoutDialog().output.PackedPixels(), discRun);

    // Back to a built-in shape and to the custom one again: no file dialog, the same file.
    harness.Open({EventClick(357), EventClick(363), EventOk()});
    EXPECT_TRUE(plat::DriverRecordsOf(plat::RecordKind::OpenFile).empty());
    EXPECT_EQ(std::string(Block().shapePath), custom);

    // A file that is no shape is refused with a message; the shape stays.
    const std::string bad = folders.file("not-a-shape.bmp");
    // The text begins with the BMP signature "BM", so looking at the first two bytes alone would
    // not be enough to refuse it.
    ScatterFolders::Write(bad, "BM this is not a bitmap");
    harness.Open({EventClick(kIdChooseShape), EventFile(bad), EventOk()});
    ASSERT_EQ(MessageTexts().size(), 1u);
    EXPECT_NE(MessageTexts()[0].find("cannot be a shape"), std::string::npos);
    EXPECT_EQ(std::string(Block().shapePath), custom);

    // A custom shape that has gone falls back to built-in shape 1 when the page shows.
    std::filesystem::remove(custom);
    // A plain OK is enough: showing the page replaces the path of the missing file, and the OK
    // then stores the disc and its button.
    harness.Open({EventOk()});
    EXPECT_EQ(std::string(Block().shapePath), folders.shape("disc.bmp"));
    EXPECT_EQ(Block().shapeButton, 357);
}

TEST_F(ScatterDialogTest, AnEmptyFilterTextOpensTheFileDialogWithoutAFilter) {
    static const TextEntry empty[] = {{kTextShapeFilter, ""}};
    AddTexts(empty, 1);
    const ScatterParams before = Block();
    harness.Open({EventClick(kIdChooseShape), EventFile(""), EventOk()});
    // Puts the normal texts back, since the string table outlives this test. It comes before the
    // checks because a failing ASSERT leaves the function at once.
    AddScatterDialogTexts();
    ASSERT_EQ(plat::DriverRecordsOf(plat::RecordKind::OpenFile).size(), 1u);
    EXPECT_STREQ(Block().shapePath, before.shapePath);
}

TEST_F(ScatterDialogTest, TheAfterPreviewIsTheRunAndFollowsEveryPage) {
    // Each entry is one opening, and the block carries over between them, so the later previews
    // also contain the earlier changes. Together they touch all five tabs.
    const std::vector<std::vector<DriverEvent>> changes = {
        {EventSet(kIdDensity, "60")},
        {EventSet(kScatterModeCoverage, "1")},
        {EventSelect(kIdScatterTabs, 1), EventSet(kIdFixedColour, "1"),
         EventSet(kIdItemSwatch, "200 10 10")},
        {EventSelect(kIdScatterTabs, 2), EventSet(kIdSourceList, "Random"),
         EventSet(kIdToSlider, "90")},
        {EventSelect(kIdScatterTabs, 3), EventSet(kIdRandomSlider + 10, "0")},
        {EventSelect(kIdScatterTabs, 4), EventSet(kIdFromSlider + 20, "50")},
    };
    for (size_t i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE(i);
        std::vector<DriverEvent> events = {EventClick(kIdAutoPreview)};
        events.insert(events.end(), changes[i].begin(), changes[i].end());
        events.push_back(plat::EventClock(1000));  // the refresh delay
        events.push_back(EventOk());
        harness.Open(events);
        // Makes sure that this opening showed a preview before its pixels are fetched.
        ASSERT_GE(harness.ResultPreviewsShown(), 1);
        const std::vector<uint8_t> preview = harness.LastResultPreview();
        // The run uses the block that OK stored, so equal bytes mean that the preview was drawn
        // from the same values after the last change.
        EXPECT_EQ(preview, harness.RunWithoutDialog().output.PackedPixels());
    }
}

TEST_F(ScatterDialogTest, ResetReloadsTheLastUsedPresetAndCancelPutsTheBlockBack) {
    int32_t density = 0;
    harness.OnProbe([&](plat::HWND dialog) {
        // Reads the block while the dialog is still open, which works because the dialog writes
        // its edits straight into it. That is also why Cancel has something to put back.
        density = Block().density;
        (void)dialog;
    });
    harness.Open({EventSet(kIdDensity, "90"), EventCommand(kIdReset), Probe(),
                  EventSet(kIdJitterY, "3"), EventCancel()});
    EXPECT_EQ(density, 30);
    // 50 is the value from before the opening. The 3 was typed after the Reset, so Cancel has to
    // undo more than what Reset already did.
    EXPECT_EQ(Block().jitterY, 50) << "Cancel puts back what the dialog found";
    EXPECT_TRUE(Closed(0));
}

struct ScatterDialogWithoutProfile : ScatterDialogTest {
    ScatterDialogWithoutProfile() : ScatterDialogTest(false, true) {}
};

TEST_F(ScatterDialogWithoutProfile, ResetWithoutALastUsedPresetClosesAfterStoringTheList) {
    // A list the user's file does not hold yet: the dialog's list is written as it closes.
    harness.Open({EventSet(kIdDensity, "90"), EventCommand(kIdReset)});
    // The script has no OK or Cancel: with no last used preset to reload, Reset closes the dialog
    // itself, with -1 as the result.
    EXPECT_TRUE(Closed(-1));
    EXPECT_TRUE(ReadPresetNames().empty());
    EXPECT_EQ(Block().density, 30) << "the built-in defaults";
}

TEST_F(ScatterDialogTest, NothingIsLeftBehindOnOkOrCancel) {
    const std::string custom = folders.file("leak-shape.bmp");
    std::filesystem::copy_file(folders.shape("ring.bmp"), custom);
    for (const bool ok : {true, false}) {
        // What the shell keeps between openings depends on how the last one ended.
        harness.Open({ok ? EventOk() : EventCancel()});
        // The counts are taken after an opening that ended the same way as the measured one, so
        // whatever is kept on purpose is already in the baseline.
        const int64_t blocks = memtest::LiveBlocks();
        const int objects = plat::LiveGdiObjects();
        // Choosing the same file twice makes the dialog replace a shape that is already loaded,
        // and the Tiles preset replaces it once more. Anything not released on the way would raise
        // one of the counts.
        harness.Open({EventClick(kIdChooseShape), EventFile(custom), EventClick(kIdChooseShape),
                      EventFile(custom), EventSelect(kIdScatterTabs, 1),
                      EventSelect(kIdScatterTabs, 4), EventSet(kIdPresetList, "Tiles"),
                      ok ? EventOk() : EventCancel()});
        EXPECT_EQ(memtest::LiveBlocks(), blocks) << ok;
        EXPECT_EQ(plat::LiveGdiObjects(), objects) << ok;
    }
}

}  // namespace
}  // namespace tessera::testing
