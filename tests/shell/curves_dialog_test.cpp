// The curves dialog (237) driven as a user would: scripted drags with each tool give exact
// maps, presets saved in one run load in a fresh one, damaged names and failed saves lose
// nothing, and the after preview at 1:1 is the run.
#include "shell/dialogs/curves/curves_dialog.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editors/curves/curve_graph.h"
#include "editors/curves/map_file.h"
#include "filters/blocks.h"
#include "platform/files/files.h"
#include "platform/ui/dialog.h"
#include "platform/ui/driver.h"
#include "platform/ui/window.h"
#include "support/dialog_harness.h"
#include "tests/shell/picture_fixtures.h"

namespace tessera::testing {
namespace {

using plat::DriverEvent;
using plat::EventKind;

// Scripted driver events operate the curves dialog, and the tests check the parameter block it
// leaves, the preset files it writes and the texts it shows. A test builds a harness, queues
// events in the order a user would act and opens the dialog; the call returns 0 after OK and 1
// after Cancel. Positions that depend on the graph's size are worked out in a probe callback,
// which runs inside the open dialog when its command comes up in the script. Results are then read
// from the block's 256-entry maps, and some tests also compare the last result preview with a run
// made without the dialog.
constexpr int kGraph = 331;
constexpr int kTool = 332;
constexpr int kChannel = 335;
constexpr int kGamma = 330;
constexpr int kOnlyChannel = 321;
constexpr int kPreset = 333;

// The state folder of a test, shared by its harnesses: presets and remembered choices go
// there.
struct StateFolder {
    DataFolder folder;
};

// The size comes from the control as laid out in the live dialog, so this only makes sense from a
// probe callback, while the window exists.
plat::RECT GraphClient(plat::HWND dialog) {
    plat::RECT r;
    plat::GetClientRect(plat::GetDlgItem(dialog, kGraph), &r);
    return r;
}

// The first pixel along an axis of rect whose table value (GraphToTable) is the wanted one,
// or the nearest above it.
int PixelForX(const plat::RECT& rect, int wanted) {
    // The scan relies on table values growing from left to right. Where the graph has fewer pixels
    // than levels some values are skipped, so callers that need the exact value convert the
    // returned pixel back with GraphToTable.
    for (int gx = rect.left; gx <= rect.right; ++gx) {
        if (GraphToTable(rect, gx, rect.bottom).x >= wanted) return gx;
    }
    // No pixel reached the wanted value, so the edge is returned; the result alone does not tell
    // this case from a real hit.
    return rect.right;
}
int PixelForY(const plat::RECT& rect, int wanted) {
    // Screen y grows downwards while table levels grow upwards, so the scan starts at the bottom
    // edge, where the level is lowest, and moves up.
    for (int gy = rect.bottom; gy >= rect.top; --gy) {
        if (GraphToTable(rect, rect.left, gy).y >= wanted) return gy;
    }
    return rect.top;
}

// Its place in the event list decides what the callback sees: the events before it have been
// applied, the ones after it have not.
DriverEvent Probe() {
    return plat::EventCommand(kProbeCommand);
}

// The copy stays valid after the harness that owns the block is gone. The block must not be null,
// and k must be 0 to 3: the four maps together take 1024 bytes.
std::vector<uint8_t> Map(const CurveMapParams* block, int k) {
    return {block->maps[k], block->maps[k] + 256};
}

// The map of a channel that no tool has changed: each entry equals its own index.
std::vector<uint8_t> Identity() {
    std::vector<uint8_t> t(256);
    for (int i = 0; i < 256; ++i) t[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
    return t;
}

// GoogleTest builds a new fixture object for each test, so harnesses within one test share presets
// and remembered choices, while the next test starts with a new StateFolder.
class CurvesDialog : public ::testing::Test {
  protected:
    DialogOptions Options() const {
        DialogOptions options = PictureDialogOptions();
        options.stateFolder = state_.folder.path;
        return options;
    }
    StateFolder state_;
};

TEST_F(CurvesDialog, DraggingTheMiddlePointBendsEveryChannelThroughIt) {
    DialogHarness dialog(kCurvesFilterId, MapEditorDialogA, Options());
    std::vector<uint8_t> preview;
    dialog.OnProbe([&](plat::HWND window) {
        // Pixels and table values must be converted through the rectangle that suits the tool
        // under test: the deflated client area here, one pixel less at the right and bottom for
        // the freehand stroke, and an inner rectangle inset by 2 for the line tool's end point.
        const plat::RECT graph = DeflateGraphRect(GraphClient(window));
        const plat::POINT at = TableToGraph(graph, 127, 127);
        // Level 201 is one the graph's pixels reach (200 is not at this size).
        const int target = PixelForY(graph, 201);
        // A failed ASSERT leaves only this callback, not the test. The drag is then skipped and
        // the checks after Open run on an unbent curve.
        ASSERT_EQ(GraphToTable(graph, at.x, target).y, 201);
        plat::DriverApply(plat::EventDrag(kGraph, at.x, at.y, at.x, target), window);
    });
    // The probe bends the curve first, then control 195 renders the after preview from it, and OK
    // closes the dialog. Swapping the first two would leave a preview of the identity to compare
    // with the run.
    ASSERT_EQ(dialog.Open({Probe(), plat::EventClick(195), plat::EventOk()}), 0);
    const CurveMapParams* block = dialog.Block<CurveMapParams>();
    ASSERT_NE(block, nullptr);
    const std::vector<uint8_t> red = Map(block, 0);
    EXPECT_EQ(red[0], 0);
    EXPECT_EQ(red[64], 64);
    // The quadratic through (0, 0), (64, 64) and (127, 201) at 100:
    // 100 x -27 / (64 x -63) x 64 + 100 x 36 / (127 x 63) x 201 = 133.3.
    EXPECT_EQ(red[100], 133);
    EXPECT_EQ(red[127], 201);
    EXPECT_EQ(red[191], 191);
    EXPECT_EQ(red[255], 255);
    // The channel choice is left at its default, all of RGB, so one drag must write the same curve
    // to the first three maps.
    EXPECT_EQ(Map(block, 1), red);
    EXPECT_EQ(Map(block, 2), red);
    // The run uses the block that OK left. Its pixels must equal the dialog's last result preview,
    // and the check against the source image shows that the equality is not just two unchanged
    // pictures.
    const RunRecord run = dialog.RunWithoutDialog();
    ASSERT_TRUE(run.Succeeded());
    EXPECT_EQ(dialog.LastResultPreview(), run.output.PackedPixels());
    EXPECT_NE(run.output.PackedPixels(), dialog.image().PackedPixels());
}

TEST_F(CurvesDialog, AFreehandStrokeWritesTheLineBetweenItsMoves) {
    DialogHarness dialog(kCurvesFilterId, MapEditorDialogA, Options());
    // The start values of -1 fail the range checks below if the probe never ran.
    int32_t low = -1;
    int32_t high = -1;
    int32_t first = -1;
    int32_t last = -1;
    dialog.OnProbe([&](plat::HWND window) {
        plat::RECT r = DeflateGraphRect(GraphClient(window));
        r.right -= 1;
        r.bottom -= 1;
        const int x1 = PixelForX(r, 10);
        const int x2 = PixelForX(r, 20);
        const int y1 = PixelForY(r, 50);
        const int y2 = PixelForY(r, 150);
        // The end points are read back from the pixels, since the pixel found for 10 may stand for
        // 11 or 12. The expected line is then built from the values the tool really sees.
        first = GraphToTable(r, x1, y1).x;
        last = GraphToTable(r, x2, y2).x;
        low = GraphToTable(r, x1, y1).y;
        high = GraphToTable(r, x2, y2).y;
        for (const DriverEvent& e : {plat::EventMouse(EventKind::Down, kGraph, x1, y1),
                                     plat::EventMouse(EventKind::Move, kGraph, x1, y1),
                                     plat::EventMouse(EventKind::Move, kGraph, x2, y2),
                                     plat::EventMouse(EventKind::Up, kGraph, x2, y2)}) {
            plat::DriverApply(e, window);
        }
    });
    // The tool is chosen before the probe, because the mouse events must reach the freehand tool
    // and not drag a point.
    ASSERT_EQ(dialog.Open({plat::EventSelect(kTool, 1), Probe(), plat::EventOk()}), 0);
    // These ranges also protect the division further down: with first at most 12 and last at least
    // 20, last - first cannot be zero.
    ASSERT_GE(first, 10);
    ASSERT_LE(first, 12);
    ASSERT_GE(last, 20);
    ASSERT_LE(last, 22);
    ASSERT_GE(low, 50);
    ASSERT_LE(low, 52);
    ASSERT_GE(high, 150);
    ASSERT_LE(high, 152);
    const CurveMapParams* block = dialog.Block<CurveMapParams>();
    std::vector<uint8_t> expected = Identity();
    // Integer interpolation with both ends included; entries outside the stroke stay on the
    // identity. With first 10, last 20, low 50 and high 150, entry 15 becomes (5 x 150 + 5 x 50) /
    // 10 = 100.
    for (int i = first; i <= last; ++i) {
        expected[static_cast<size_t>(i)] =
            static_cast<uint8_t>(((i - first) * high + (last - i) * low) / (last - first));
    }
    for (int k = 0; k < 3; ++k) EXPECT_EQ(Map(block, k), expected) << k;
}

TEST_F(CurvesDialog, TheLineToolsEndPointSlidesAlongTheTopEdge) {
    DialogHarness dialog(kCurvesFilterId, MapEditorDialogA, Options());
    int32_t index = -1;
    dialog.OnProbe([&](plat::HWND window) {
        const plat::RECT graph = DeflateGraphRect(GraphClient(window));
        const plat::RECT inner = InsetRect(graph, 2);
        const plat::POINT end = TableToGraph(graph, 255, 255);
        const int x = PixelForX(inner, 200);
        // The index is taken from the pixel itself, so the checks follow the column the mouse
        // really goes to even when no pixel stands for exactly 200.
        index = GraphToTable(inner, x, inner.top).x;
        // The drag takes hold 2 pixels inside the corner and lets go 20 pixels below the top edge.
        // The end point must still finish at level 255, because only its horizontal position
        // follows the mouse.
        plat::DriverApply(plat::EventDrag(kGraph, end.x - 2, end.y + 2, x, inner.top + 20), window);
    });
    ASSERT_EQ(dialog.Open({plat::EventSelect(kTool, 2), Probe(), plat::EventOk()}), 0);
    // Besides showing that the point moved, the range keeps index usable as a divisor and above
    // the entry 100 checked below.
    ASSERT_GT(index, 190);
    ASSERT_LT(index, 210);
    const CurveMapParams* block = dialog.Block<CurveMapParams>();
    for (int k = 0; k < 3; ++k) {
        const std::vector<uint8_t> map = Map(block, k);
        EXPECT_EQ(map[0], 0);
        // The line runs from (0, 0) to (index, 255), rounded down: with index 200, entry 100 is
        // 100 x 255 / 200 = 127. From index on, the map stays at 255.
        EXPECT_EQ(map[100], 100 * 255 / index);
        EXPECT_EQ(map[static_cast<size_t>(index)], 255);
        EXPECT_EQ(map[255], 255);
    }
}

TEST_F(CurvesDialog, TheGammaToolBendsTheChosenChannelsOnly) {
    {
        DialogHarness dialog(kCurvesFilterId, MapEditorDialogA, Options());
        ASSERT_EQ(dialog.Open({plat::EventSelect(kTool, 3), plat::EventSet(kGamma, "200"),
                               plat::EventOk()}),
                  0);
        const CurveMapParams* block = dialog.Block<CurveMapParams>();
        for (int k = 0; k < 3; ++k) {
            const std::vector<uint8_t> map = Map(block, k);
            EXPECT_EQ(map[64], 127) << k;  // 255 x (64 / 255) ^ 0.5 = 127.7
            EXPECT_EQ(map[0], 0);
            EXPECT_EQ(map[255], 255);
        }
    }
    {
        // Green alone with "only this channel": only map 1 differs from the identity.
        DialogHarness dialog(kCurvesFilterId, MapEditorDialogA, Options());
        // The channel and the restriction to it come before the gamma value, so that the new value
        // is applied to green alone.
        ASSERT_EQ(dialog.Open({plat::EventSelect(kChannel, 1), plat::EventClick(kOnlyChannel),
                               plat::EventSelect(kTool, 3), plat::EventSet(kGamma, "50"),
                               plat::EventOk()}),
                  0);
        const CurveMapParams* block = dialog.Block<CurveMapParams>();
        EXPECT_EQ(block->option, 1);
        EXPECT_EQ(Map(block, 0), Identity());
        EXPECT_EQ(Map(block, 2), Identity());
        EXPECT_EQ(Map(block, 3), Identity());
        // A slider value of 50 gives the exponent 100 / 50 = 2, the opposite bend to 200: 255 x
        // (128 / 255) ^ 2 = 64.25, stored as 64.
        EXPECT_EQ(block->maps[1][128], static_cast<uint8_t>(std::pow(128 / 255.0, 2.0) * 255));
    }
}

TEST_F(CurvesDialog, FourChannelGammaChoicesTouchTheirOwnTables) {
    DialogOptions four = Options();
    four.channels = 4;
    {
        DialogHarness dialog(kCurvesFilterId, MapEditorDialogA, four);
        // Black (choice 7) alone: only the fourth map changes.
        ASSERT_EQ(dialog.Open({plat::EventSelect(kChannel, 3), plat::EventClick(kOnlyChannel),
                               plat::EventSelect(kTool, 3), plat::EventSet(kGamma, "200"),
                               plat::EventOk()}),
                  0);
        const CurveMapParams* block = dialog.Block<CurveMapParams>();
        for (int k = 0; k < 3; ++k) EXPECT_EQ(Map(block, k), Identity()) << k;
        EXPECT_NE(Map(block, 3), Identity());
    }
    {
        // All four (choice 8): the first three change, the fourth stays the identity.
        DialogHarness dialog(kCurvesFilterId, MapEditorDialogA, four);
        ASSERT_EQ(dialog.Open({plat::EventSelect(kTool, 3), plat::EventSet(kGamma, "200"),
                               plat::EventOk()}),
                  0);
        const CurveMapParams* block = dialog.Block<CurveMapParams>();
        for (int k = 0; k < 3; ++k) EXPECT_NE(Map(block, k), Identity()) << k;
        EXPECT_EQ(Map(block, 3), Identity());
        // Inverted channels: the power curve reflected about the identity.
        EXPECT_EQ(block->maps[0][64], 2 * 64 - static_cast<int>(std::pow(64 / 255.0, 2.0) * 255));
    }
}

TEST_F(CurvesDialog, APresetSavedInOneRunLoadsInAFreshOne) {
    std::vector<uint8_t> saved;
    {
        DialogHarness dialog(kCurvesFilterId, MapEditorDialogA, Options());
        // Control 313 opens the save dialog on top of the editor, so the first OK closes that one
        // and the second closes the editor. Field 1100 takes the file name without its extension,
        // field 1102 the name shown in the list.
        ASSERT_EQ(
            dialog.Open({plat::EventSelect(kTool, 3), plat::EventSet(kGamma, "250"),
                         plat::EventClick(313), plat::EventSet(1100, "warm"),
                         plat::EventSet(1102, "Warm light"), plat::EventOk(), plat::EventOk()}),
            0);
        // All four maps are copied in one go, 4 x 256 = 1024 bytes. This must happen inside the
        // scope, since the block belongs to the harness.
        saved.assign(dialog.Block<CurveMapParams>()->maps[0],
                     dialog.Block<CurveMapParams>()->maps[0] + 1024);
        ASSERT_NE(Map(dialog.Block<CurveMapParams>(), 0), Identity());
    }
    const std::string file = state_.folder.path + "/curves/warm.map";
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>()};
    // The size is checked before parsing, because the memcmp below reads as many bytes from the
    // record as the file holds.
    ASSERT_EQ(bytes.size(), kMapFileSize);
    MapFile record;
    ASSERT_EQ(ParseMapFile(MapEditor::kCurves, bytes.data(), bytes.size(), &record),
              MapFileStatus::kOk);
    EXPECT_STREQ(record.name, "Warm light");
    EXPECT_STREQ(record.fileName, "warm.map");
    EXPECT_EQ(record.controlValues[0], 250);
    EXPECT_EQ(std::memcmp(&record, bytes.data(), bytes.size()), 0);  // read back byte for byte

    // A fresh run starts from the identity but selects the remembered preset and loads it.
    DialogHarness fresh(kCurvesFilterId, MapEditorDialogA, Options());
    std::string described;
    fresh.OnProbe([&](plat::HWND window) { described = plat::DescribeDialog(window); });
    // No preset is chosen in this script, so a match with the saved maps can only come from what
    // the state folder remembers.
    ASSERT_EQ(fresh.Open({Probe(), plat::EventOk()}), 0);
    EXPECT_NE(described.find("333 COMBOBOX \"Warm light\" selection=0"), std::string::npos)
        << described;
    const CurveMapParams* block = fresh.Block<CurveMapParams>();
    EXPECT_EQ(std::memcmp(block->maps[0], saved.data(), 1024), 0);
}

TEST_F(CurvesDialog, RefusedNamesAndADeclinedReplacementLeaveEveryFileAsItWas) {
    {
        // One harness at a time: each holds the host's preview image.
        DialogHarness dialog(kCurvesFilterId, MapEditorDialogA, Options());
        // Cancel closes the editor with 1, but the preset was already written when the save
        // dialog's OK was handled, so the file must exist.
        ASSERT_EQ(dialog.Open({plat::EventClick(313), plat::EventSet(1100, "keep"), plat::EventOk(),
                               plat::EventCancel()}),
                  1);
    }
    const std::string kept = state_.folder.path + "/curves/keep.map";
    std::ifstream first(kept, std::ios::binary);
    const std::vector<uint8_t> before{std::istreambuf_iterator<char>(first),
                                      std::istreambuf_iterator<char>()};
    // Without this check a file that was never written would read as empty both times, and the
    // comparison at the end would pass for nothing.
    ASSERT_EQ(before.size(), kMapFileSize);

    // Gamma 400 makes the curves differ from those in keep.map, so an unwanted overwrite would
    // show in the bytes. The save dialog stays open after the refused name and after the No, which
    // is why one script can try both and then needs two Cancels, one for each dialog.
    DialogHarness again(kCurvesFilterId, MapEditorDialogA, Options());
    ASSERT_EQ(
        again.Open({plat::EventSelect(kTool, 3), plat::EventSet(kGamma, "400"),
                    plat::EventClick(313), plat::EventSet(1100, "../outside"), plat::EventOk(),
                    plat::EventAnswer(plat::IDOK), plat::EventSet(1100, "keep"), plat::EventOk(),
                    plat::EventAnswer(plat::IDNO), plat::EventCancel(), plat::EventCancel()}),
        1);
    const auto boxes = plat::DriverRecordsOf(plat::RecordKind::MessageBox);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].text.find("plain file name"), std::string::npos);
    EXPECT_NE(boxes[1].text.find("Replace"), std::string::npos);
    // Presets go to the curves subfolder, so "../outside" would have landed one level up, directly
    // in the state folder.
    EXPECT_FALSE(plat::FileExists((state_.folder.path + "/outside.map").c_str()));
    std::ifstream second(kept, std::ios::binary);
    const std::vector<uint8_t> after{std::istreambuf_iterator<char>(second),
                                     std::istreambuf_iterator<char>()};
    EXPECT_EQ(after, before);
}

TEST_F(CurvesDialog, AnOlderMapFileOpensAsAPreset) {
    // An older body whose O2..O4 are inverted ramps: the three-channel curves take them.
    std::vector<uint8_t> old(kOldMapFileSize, 0);
    old[0] = 0x43;
    old[1] = 0x4D;
    old[2] = 0x00;
    old[3] = 0x01;
    old[10] = 150;  // k0, the gamma value
    // Only the 8 letters are copied; the zeros the vector was filled with end the string.
    std::memcpy(old.data() + 290, "Inverted", 8);
    // The five tables lie one after another from offset 546 and end at 546 + 5 x 256 = 1826. All
    // hold the same falling ramp, so entry 10 is 245 whichever table a map is filled from.
    for (int t = 0; t < 5; ++t) {
        for (int i = 0; i < 256; ++i)
            old[546 + 256 * static_cast<size_t>(t) + static_cast<size_t>(i)] =
                static_cast<uint8_t>(255 - i);
    }
    const std::string path = state_.folder.path + "/old.map";
    // The stream is a temporary: it is flushed and closed at the end of this statement, before the
    // dialog opens the file.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(old.data()), static_cast<std::streamsize>(old.size()));
    DialogHarness dialog(kCurvesFilterId, MapEditorDialogA, Options());
    std::string described;
    dialog.OnProbe([&](plat::HWND window) { described = plat::DescribeDialog(window); });
    // The path is queued ahead of the click on control 314 because the file chooser takes it as
    // its answer as soon as the button opens it.
    ASSERT_EQ(dialog.Open({plat::EventFile(path), plat::EventClick(314), Probe(), plat::EventOk()}),
              0);
    EXPECT_NE(described.find("\"Inverted\""), std::string::npos) << described;
    EXPECT_NE(described.find("330 TesseraSlider \"150\""), std::string::npos) << described;
    const CurveMapParams* block = dialog.Block<CurveMapParams>();
    for (int k = 0; k < 3; ++k) EXPECT_EQ(block->maps[k][10], 245) << k;
}

TEST_F(CurvesDialog, DescribeListsEveryControlWithItsValue) {
    DialogHarness dialog(kCurvesFilterId, MapEditorDialogA, Options());
    std::string described;
    dialog.OnProbe([&](plat::HWND window) { described = plat::DescribeDialog(window); });
    // Nothing is touched before the probe, so these are the starting values: the points tool, all
    // channels, no preset selected and the gamma slider disabled, as it belongs to another tool.
    ASSERT_EQ(dialog.Open({Probe(), plat::EventOk()}), 0);
    for (const char* expected :
         {"331 STATIC \"curve 0:0 64:64 127:127 191:191 255:255\"",
          "332 COMBOBOX \"Points\" selection=0", "335 COMBOBOX \"All (RGB)\" selection=3",
          "330 TesseraSlider \"100\" range 10..1000 disabled", "321 BUTTON \"Only this channel\"",
          "333 COMBOBOX \"\" selection=-1", "313 BUTTON \"Save...\"", "314 BUTTON \"Open...\""}) {
        EXPECT_NE(described.find(expected), std::string::npos) << expected << "\n" << described;
    }
}

TEST_F(CurvesDialog, AFullListRefusesAnotherFileAndAFailedWriteKeepsTheDialogOpen) {
    DialogHarness dialog(kCurvesFilterId, MapEditorDialogA, Options());
    // One hundred shipped presets fill the list.
    std::vector<uint8_t> bytes(kMapFileSize, 0);
    bytes[0] = 0x43;
    bytes[1] = 0x4D;
    bytes[3] = 0x02;
    const std::string shipped = dialog.folder().path + "/curves/";
    std::filesystem::create_directories(shipped);
    ASSERT_TRUE(std::filesystem::is_directory(shipped));
    // The loop includes 100, which gives 101 files. The list holds one hundred, and p100.map is
    // the one opened by hand to meet the refusal.
    for (int i = 0; i <= 100; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "p%03d.map", i);
        std::ofstream(shipped + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    // The user's preset folder cannot be made: a file stands where it should be.
    std::ofstream(state_.folder.path + "/curves").put('x');
    std::string described;
    dialog.OnProbe([&](plat::HWND window) { described = plat::DescribeDialog(window); });
    // The failed save leaves the save dialog open, so Cancel closes only that one. The probe and
    // the final OK then show that the editor is still working.
    ASSERT_EQ(
        dialog.Open({plat::EventFile(shipped + "p100.map"), plat::EventClick(314),
                     plat::EventClick(313), plat::EventSet(1100, "mine"), plat::EventOk(),
                     plat::EventAnswer(plat::IDOK), plat::EventCancel(), Probe(), plat::EventOk()}),
        0);
    const auto boxes = plat::DriverRecordsOf(plat::RecordKind::MessageBox);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].text.find("full"), std::string::npos) << boxes[0].text;
    EXPECT_NE(boxes[1].text.find("could not be written"), std::string::npos) << boxes[1].text;
    EXPECT_NE(described.find("333 COMBOBOX \"\" selection=0"), std::string::npos) << described;
}

TEST_F(CurvesDialog, AGreyImageHasOneCurveAndNoChannelChoice) {
    DialogOptions grey = Options();
    grey.channels = 1;
    DialogHarness dialog(kCurvesFilterId, MapEditorDialogA, grey);
    std::string described;
    dialog.OnProbe([&](plat::HWND window) { described = plat::DescribeDialog(window); });
    // The probe comes first to record the disabled channel box. The gamma value is then set, and
    // control 195 renders the preview that is compared with the run below.
    ASSERT_EQ(dialog.Open({Probe(), plat::EventSelect(kTool, 3), plat::EventSet(kGamma, "200"),
                           plat::EventClick(195), plat::EventOk()}),
              0);
    EXPECT_NE(described.find("335 COMBOBOX \"Grey\" selection=0 disabled"), std::string::npos)
        << described;
    const CurveMapParams* block = dialog.Block<CurveMapParams>();
    EXPECT_EQ(block->maps[0][64], 127);
    EXPECT_EQ(Map(block, 1), Identity());
    const RunRecord run = dialog.RunWithoutDialog();
    ASSERT_TRUE(run.Succeeded());
    EXPECT_EQ(dialog.LastResultPreview(), run.output.PackedPixels());
}

// Installed as the host's abort check; a result other than zero asks for the render to stop.
int32_t AlwaysAbort() {
    return 1;
}

TEST_F(CurvesDialog, AStoppedPreviewLeavesTheEditorOpenWithItsCurves) {
    DialogHarness dialog(kCurvesFilterId, MapEditorDialogA, Options());
    int probes = 0;
    dialog.OnProbe([&](plat::HWND) {
        ++probes;
        // The first probe installs the abort check just before the preview is asked for. The
        // second removes it again, so that it is no longer set when OK is handled.
        dialog.host().record().abortCheck = probes == 1 ? &AlwaysAbort : nullptr;
    });
    ASSERT_EQ(dialog.Open({plat::EventSelect(kTool, 3), plat::EventSet(kGamma, "300"), Probe(),
                           plat::EventClick(195), Probe(), plat::EventOk()}),
              0);
    EXPECT_EQ(probes, 2);
    // An aborted preview is not an error: no result is shown and no message box appears, and the
    // curves set before it must still be in the block after OK.
    EXPECT_EQ(dialog.ResultPreviewsShown(), 0);  // the preview was stopped
    EXPECT_TRUE(plat::DriverRecordsOf(plat::RecordKind::MessageBox).empty());
    EXPECT_NE(Map(dialog.Block<CurveMapParams>(), 0), Identity());
}

TEST_F(CurvesDialog, ChoosingTheLineToolStraightensTheCurveAtOnce) {
    DialogHarness dialog(kCurvesFilterId, MapEditorDialogA, Options());
    dialog.OnProbe([&](plat::HWND window) {
        const plat::RECT graph = DeflateGraphRect(GraphClient(window));
        const plat::POINT at = TableToGraph(graph, 127, 127);
        plat::DriverApply(plat::EventDrag(kGraph, at.x, at.y, at.x, PixelForY(graph, 230)), window);
    });
    // The tool changes after the drag, and no mouse event follows, so a straight map can only come
    // from the choice itself.
    ASSERT_EQ(dialog.Open({Probe(), plat::EventSelect(kTool, 2), plat::EventOk()}), 0);
    // The bent curve dips to 0 just after its start: the line runs from the end of that run
    // of zeros to (255, 255).
    const std::vector<uint8_t> map = Map(dialog.Block<CurveMapParams>(), 0);
    // This ends as the index of the last entry in the opening run of zeros, not as their number.
    // The bound zeros + 1 < 256 keeps an all-zero map from being read past its end.
    int zeros = 0;
    while (zeros + 1 < 256 && map[static_cast<size_t>(zeros + 1)] == 0) ++zeros;
    ASSERT_GT(zeros, 0);
    ASSERT_LT(zeros, 20);
    // The line is 0 at zeros and 255 at the last entry, rounded down. With zeros 5, entry 55 is 50
    // x 255 / 250 = 51.
    for (int i = zeros; i < 256; ++i) {
        EXPECT_EQ(map[static_cast<size_t>(i)], (i - zeros) * 255 / (255 - zeros)) << i;
    }
    for (int k = 1; k < 3; ++k) EXPECT_EQ(Map(dialog.Block<CurveMapParams>(), k), map) << k;
}

}  // namespace
}  // namespace tessera::testing
