// The curve displacement dialog (256): its orientation transposes the graph, presets carry
// the orientation, reset and open follow it, and the after preview at 1:1 is the run.
#include "shell/dialogs/curves/displacement_dialog.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "editors/curves/curve_graph.h"
#include "editors/curves/map_file.h"
#include "filters/blocks.h"
#include "platform/ui/dialog.h"
#include "platform/ui/driver.h"
#include "platform/ui/window.h"
#include "support/dialog_harness.h"
#include "tests/shell/picture_fixtures.h"

namespace tessera::testing {
namespace {

// Drives the displacement dialog through queued events and compares what it shows and stores with
// the parameter block, the saved map file and a run without the dialog. Queued events act in
// order, and a probe among them calls the test's lambda while the window is still open, which is
// where graph points are dragged or the controls are described. Harnesses within one test share a
// state folder, so a preset saved by one is found by the next.
constexpr int kGraph = 431;

struct StateFolder {
    DataFolder folder;
};

// Client area of the graph control after the deflation that the curve and pixel conversions are
// based on. Using the bare client rectangle would shift each dragged point.
plat::RECT GraphRect(plat::HWND dialog) {
    plat::RECT r;
    plat::GetClientRect(plat::GetDlgItem(dialog, kGraph), &r);
    return DeflateGraphRect(r);
}

plat::DriverEvent Probe() {
    return plat::EventCommand(kProbeCommand);
}

bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

class DisplacementDialog : public ::testing::Test {
  protected:
    DialogOptions Options() const {
        DialogOptions options = PictureDialogOptions();
        options.stateFolder = state_.folder.path;
        return options;
    }
    // Belongs to the fixture, so it outlives each harness in a test but is new for each test.
    StateFolder state_;
};

TEST_F(DisplacementDialog, TheOrientationDecidesWhichWayAPointIsDragged) {
    for (int orientation : {0, 1}) {
        DialogHarness dialog(kDisplacementFilterId, MapEditorDialogB, Options());
        int32_t level = -1;
        dialog.OnProbe([&](plat::HWND window) {
            const plat::RECT graph = GraphRect(window);
            // Orientation 0 swaps the axes, so the same input and level land on different pixels
            // in the two passes.
            const bool transposed = orientation == 0;
            const plat::POINT at = CurvePointToGraph(graph, 127, 127, transposed);
            // Towards level 200: up when the level runs along y, right when along x.
            const plat::POINT to = CurvePointToGraph(graph, 127, 200, transposed);
            // Pixels are coarser or finer than levels depending on the graph's size, so the
            // expected level is read back from the drop pixel instead of being taken as exactly
            // 200.
            level = GraphToCurvePoint(graph, to.x, to.y, transposed).y;
            plat::DriverApply(plat::EventDrag(kGraph, at.x, at.y, to.x, to.y), window);
        });
        // The orientation is clicked before the probe, because the drag inside it already uses
        // that orientation's pixel layout.
        ASSERT_EQ(dialog.Open({plat::EventClick(450 + orientation), Probe(), plat::EventClick(195),
                               plat::EventOk()}),
                  0);
        const CurveMapParams* block = dialog.Block<CurveMapParams>();
        EXPECT_EQ(block->option, orientation);
        // Accepts rounding around 200 but still proves that the drag moved well away from 127, and
        // that the probe ran, since the level starts at -1.
        ASSERT_GT(level, 190);
        // Only the dragged input changes to the new level; input 64 stays on the identity line in
        // all three maps.
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(block->maps[k][127], level) << orientation << " " << k;
            EXPECT_EQ(block->maps[k][64], 64);
        }
        // The fourth map is not touched by the drag and stays the identity.
        for (int i = 0; i < 256; ++i) EXPECT_EQ(block->maps[3][i], i);
        const RunRecord run = dialog.RunWithoutDialog();
        ASSERT_TRUE(run.Succeeded());
        EXPECT_EQ(dialog.LastResultPreview(), run.output.PackedPixels()) << orientation;
    }
}

TEST_F(DisplacementDialog, APresetKeepsItsOrientationAndAResetWithoutPresetsGoesBackToRows) {
    {
        DialogHarness dialog(kDisplacementFilterId, MapEditorDialogB, Options());
        // Orientation 451 is chosen before 413 so that the saved preset carries it. The first OK
        // follows the typed name, the second ends the dialog itself.
        ASSERT_EQ(
            dialog.Open({plat::EventClick(451), plat::EventSelect(432, 2), plat::EventClick(413),
                         plat::EventSet(1100, "columns"), plat::EventOk(), plat::EventOk()}),
            0);
        EXPECT_EQ(dialog.Block<CurveMapParams>()->option, 1);
    }
    MapFile record;
    const std::string file = state_.folder.path + "/displacement/columns.map";
    ASSERT_EQ(ReadMapFile(MapEditor::kDisplacement, &record, file.c_str()), 1);
    // The orientation travels in the first control value of the map file; 1 matches the option
    // just read from the block.
    EXPECT_EQ(record.controlValues[0], 1);
    EXPECT_EQ(record.magic, kMapMagicDisplacement);

    // A fresh run selects the last listed preset and takes its orientation.
    std::string described;
    {
        // A new harness knows the earlier choice only through the shared folder.
        DialogHarness fresh(kDisplacementFilterId, MapEditorDialogB, Options());
        fresh.OnProbe([&](plat::HWND window) { described = plat::DescribeDialog(window); });
        ASSERT_EQ(fresh.Open({Probe(), plat::EventOk()}), 0);
        EXPECT_TRUE(Contains(described, "433 COMBOBOX \"columns.map\" selection=0")) << described;
        EXPECT_TRUE(Contains(described, "451 BUTTON \"each column\" checked")) << described;
        EXPECT_EQ(fresh.Block<CurveMapParams>()->option, 1);
    }

    // With its only preset deleted, the folder offers nothing for the reset to select, so the
    // reset must fall back to rows and an amount of 50.
    std::remove(file.c_str());
    DialogHarness reset(kDisplacementFilterId, MapEditorDialogB, Options());
    reset.OnProbe([&](plat::HWND window) { described = plat::DescribeDialog(window); });
    ASSERT_EQ(
        reset.Open({plat::EventClick(451), plat::EventCommand(196), Probe(), plat::EventOk()}), 0);
    EXPECT_TRUE(Contains(described, "450 BUTTON \"each row\" checked")) << described;
    EXPECT_TRUE(Contains(described, "442 TesseraSlider \"50\"")) << described;
    const CurveMapParams* block = reset.Block<CurveMapParams>();
    EXPECT_EQ(block->option, 0);
    EXPECT_EQ(block->amount, 50);
}

TEST_F(DisplacementDialog, OpeningAFileWithOrientationZeroChecksRows) {
    // Bytes not written below stay zero, which gives the file orientation 0.
    std::vector<uint8_t> bytes(kMapFileSize, 0);
    bytes[0] = 0x48;
    bytes[1] = 0x53;
    bytes[3] = 0x02;
    std::memcpy(bytes.data() + 10, "Rows", 4);
    // Nine tables of 256 bytes follow one another from byte 302. Entry i holds i / 2, so entry 200
    // is 100, a value the identity curve could not give.
    for (int t = 0; t < 9; ++t) {
        for (int i = 0; i < 256; ++i)
            bytes[302 + 256 * static_cast<size_t>(t) + static_cast<size_t>(i)] =
                static_cast<uint8_t>(i / 2);
    }
    const std::string path = state_.folder.path + "/rows.map";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    DialogHarness dialog(kDisplacementFilterId, MapEditorDialogB, Options());
    std::string described;
    dialog.OnProbe([&](plat::HWND window) { described = plat::DescribeDialog(window); });
    // Columns are checked first, so finding rows checked afterwards shows that opening the file
    // changed the orientation. The path is queued ahead of the click on 414.
    ASSERT_EQ(dialog.Open({plat::EventClick(451), plat::EventFile(path), plat::EventClick(414),
                           Probe(), plat::EventOk()}),
              0);
    EXPECT_TRUE(Contains(described, "450 BUTTON \"each row\" checked")) << described;
    EXPECT_TRUE(Contains(described, "433 COMBOBOX \"Rows\"")) << described;
    const CurveMapParams* block = dialog.Block<CurveMapParams>();
    EXPECT_EQ(block->option, 0);
    // Each table in the file has 100 at entry 200, so the 200 in the fourth map shows that it
    // keeps the identity and does not take the file's table.
    EXPECT_EQ(block->maps[0][200], 100);
    EXPECT_EQ(block->maps[3][200], 200);
}

}  // namespace
}  // namespace tessera::testing
