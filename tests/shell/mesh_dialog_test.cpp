// The mesh warp dialog (273): inner grid points dragged with the mouse on the source preview
// (exact block bytes), the grid size slider and Reset making the grid even, Cancel, a kept
// grid reopened unchanged, the grid drawn inside the picture only, and the after-preview at
// 1:1 equal to the run.
#include "shell/dialogs/mesh/mesh_dialog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "editors/mesh/mesh_params.h"
#include "platform/gfx/gdi.h"
#include "platform/ui/driver.h"
#include "platform/ui/window.h"
#include "shell/dialogs/mesh/mesh_drawing.h"
#include "support/dialog_harness.h"

namespace tessera::testing {
namespace {

constexpr int32_t kW = 24;  // the harness's picture
constexpr int32_t kH = 18;

plat::DriverEvent Probe() {
    return plat::EventCommand(kProbeCommand);
}

int32_t At(int32_t r, int32_t c) {
    return r * 11 + c;
}

float Fraction(double pixels, int32_t size) {
    return static_cast<float>(pixels * (1.0 / size));
}

// The block a dialog on the 24 x 18 picture leaves with an unmoved n x n grid: node (r, c) at
// floor(24 / (n - 1) * c), floor(18 / (n - 1) * r) pixels, kept as fractions; the preview
// shows the picture at 1:1.
MeshWarpParams EvenBlock(int32_t n) {
    MeshWarpParams b{};
    b.filterId = 273;
    b.commandKind = 9;
    b.multiChannel = 1;
    b.gridColumns = b.gridRows = n;
    for (int32_t r = 0; r < n; ++r) {
        for (int32_t c = 0; c < n; ++c) {
            b.gridX[At(r, c)] = Fraction(std::floor(24.0 / (n - 1) * c), kW);
            b.gridY[At(r, c)] = Fraction(std::floor(18.0 / (n - 1) * r), kH);
        }
    }
    b.toPreviewX = b.toPreviewY = b.toImageX = b.toImageY = 1.0;
    return b;
}

void ExpectBlock(const MeshWarpParams* block, const MeshWarpParams& expected) {
    ASSERT_NE(block, nullptr);
    for (int32_t i = 0; i < 121; ++i) {
        EXPECT_EQ(block->gridX[i], expected.gridX[i]) << "x of node " << i / 11 << "," << i % 11;
        EXPECT_EQ(block->gridY[i], expected.gridY[i]) << "y of node " << i / 11 << "," << i % 11;
    }
    EXPECT_EQ(std::memcmp(block, &expected, sizeof expected), 0)
        << "size " << block->gridColumns << " x " << block->gridRows << " factors "
        << block->toPreviewX << " " << block->toPreviewY << " " << block->toImageX << " "
        << block->toImageY;
}

// Where the 24 x 18 picture's top-left pixel sits in the source preview at 1:1: centred in
// the area inside the one-pixel border.
plat::POINT PictureOrigin() {
    DialogHarness dialog(kMeshWarpFilterId, MeshWarpDialog, PictureDialogOptions());
    plat::RECT client{};
    dialog.OnProbe(
        [&](plat::HWND window) { plat::GetClientRect(plat::GetDlgItem(window, 193), &client); });
    EXPECT_EQ(dialog.Open({Probe(), plat::EventOk()}), 0);
    return plat::POINT{1 + (client.right - 2 - kW) / 2, 1 + (client.bottom - 2 - kH) / 2};
}

plat::DriverEvent Mouse(plat::EventKind kind, plat::POINT origin, int32_t x, int32_t y) {
    return plat::EventMouse(kind, 193, origin.x + x, origin.y + y);
}

TEST(MeshWarpDialog, DraggedPointsLandInTheBlockAsFractions) {
    const plat::POINT o = PictureOrigin();
    struct Case {
        const char* name;
        std::vector<plat::DriverEvent> events;
        int32_t row, column;  // the node moved
        float x, y;           // where it lands, in pixels
    };
    const Case cases[] = {
        // The middle node (12, 9) and node (1, 1) at (6, 4), pressed off-centre inside their
        // boxes (from 4 pixels left and above to 3 right and below).
        {"middle", {plat::EventDrag(193, o.x + 12, o.y + 9, o.x + 15, o.y + 6)}, 2, 2, 15.0f, 6.0f},
        {"press inside the box",
         {Mouse(plat::EventKind::Down, o, 6 - 4, 4 + 3), Mouse(plat::EventKind::Move, o, 7, 7),
          Mouse(plat::EventKind::Up, o, 8, 5)},
         1,
         1,
         8.0f,
         5.0f},
        // Node (3, 3) at (18, 13) dragged beyond the picture stays on its edge.
        {"beyond the picture",
         {plat::EventDrag(193, o.x + 18, o.y + 13, o.x + 60, o.y + 50)},
         3,
         3,
         24.0f,
         18.0f},
        {"above and left of it",
         {plat::EventDrag(193, o.x + 6, o.y + 13, o.x - 30, o.y - 30)},
         3,
         1,
         0.0f,
         0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogHarness dialog(kMeshWarpFilterId, MeshWarpDialog, PictureDialogOptions());
        std::vector<plat::DriverEvent> events = c.events;
        events.push_back(plat::EventOk());
        ASSERT_EQ(dialog.Open(events), 0);
        MeshWarpParams expected = EvenBlock(5);
        expected.gridX[At(c.row, c.column)] = Fraction(c.x, kW);
        expected.gridY[At(c.row, c.column)] = Fraction(c.y, kH);
        ExpectBlock(dialog.Block<MeshWarpParams>(), expected);
    }
}

TEST(MeshWarpDialog, PressesBesideTheInnerPointsMoveNothing) {
    const plat::POINT o = PictureOrigin();
    // The 8-pixel boxes of the inner points (at 6, 12, 18 across and 4, 9, 13 down) cover
    // columns 2 to 21 and rows 0 to 16: the corner and edge nodes stay put, and so does
    // everything a pixel beyond the boxes.
    const std::vector<std::vector<plat::DriverEvent>> presses = {
        {plat::EventDrag(193, o.x, o.y + 9, o.x + 5, o.y + 5)},
        {plat::EventDrag(193, o.x + 12, o.y + 18, o.x + 12, o.y + 10)},
        {plat::EventDrag(193, o.x + 1, o.y + 9, o.x + 8, o.y + 9)},
        {plat::EventDrag(193, o.x + 22, o.y + 9, o.x + 16, o.y + 2)},
        {plat::EventDrag(193, o.x + 12, o.y + 17, o.x + 20, o.y + 2)},
    };
    for (size_t i = 0; i < presses.size(); ++i) {
        SCOPED_TRACE(i);
        DialogHarness dialog(kMeshWarpFilterId, MeshWarpDialog, PictureDialogOptions());
        std::vector<plat::DriverEvent> events = presses[i];
        events.push_back(plat::EventOk());
        ASSERT_EQ(dialog.Open(events), 0);
        ExpectBlock(dialog.Block<MeshWarpParams>(), EvenBlock(5));
    }
}

TEST(MeshWarpDialog, TheSizeSliderAndResetMakeAnEvenGrid) {
    const plat::POINT o = PictureOrigin();
    const plat::DriverEvent drag = plat::EventDrag(193, o.x + 12, o.y + 9, o.x + 14, o.y + 7);
    struct Case {
        std::vector<plat::DriverEvent> events;
        int32_t points;
    };
    const Case cases[] = {
        {{drag, plat::EventSet(110, "10")}, 11},
        {{plat::EventSet(110, "7"), drag, plat::EventSet(110, "6")}, 7},
        {{plat::EventSet(110, "4")}, 5},
        {{plat::EventSet(110, "9"), drag, plat::EventCommand(196)}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        DialogHarness dialog(kMeshWarpFilterId, MeshWarpDialog, PictureDialogOptions());
        std::vector<plat::DriverEvent> events = c.events;
        events.push_back(plat::EventOk());
        ASSERT_EQ(dialog.Open(events), 0);
        ExpectBlock(dialog.Block<MeshWarpParams>(), EvenBlock(c.points));
    }
}

TEST(MeshWarpDialog, CancelKeepsTheBlockAndAKeptGridOpensAsItWas) {
    const plat::POINT o = PictureOrigin();
    DialogHarness dialog(kMeshWarpFilterId, MeshWarpDialog, PictureDialogOptions());
    ASSERT_EQ(
        dialog.Open({plat::EventSet(110, "5"),
                     plat::EventDrag(193, o.x + 5, o.y + 3, o.x + 9, o.y + 1), plat::EventOk()}),
        0);
    const MeshWarpParams kept = *dialog.Block<MeshWarpParams>();
    EXPECT_EQ(kept.gridColumns, 6);
    EXPECT_EQ(kept.gridX[At(1, 1)], Fraction(9.0, kW)) << "node (1, 1) at (4, 3) moved";
    std::string described;
    dialog.OnProbe([&](plat::HWND window) { described = plat::DescribeDialog(window); });
    ASSERT_NE(dialog.Open({plat::EventSet(110, "8"),
                           plat::EventDrag(193, o.x + 12, o.y + 9, o.x + 2, o.y + 2),
                           plat::EventCancel()}),
              0);
    ExpectBlock(dialog.Block<MeshWarpParams>(), kept);
    // Opened again, the kept grid is the one edited (its moved node can be dragged further),
    // and closing without a change leaves every byte as it was.
    ASSERT_EQ(dialog.Open({Probe(), plat::EventOk()}), 0);
    ExpectBlock(dialog.Block<MeshWarpParams>(), kept);
    EXPECT_NE(described.find("110 TesseraSlider \"5\""), std::string::npos) << described;
    EXPECT_NE(described.find("Grid: 6 x 6 points"), std::string::npos) << described;
    ASSERT_EQ(
        dialog.Open({plat::EventDrag(193, o.x + 9, o.y + 1, o.x + 10, o.y + 2), plat::EventOk()}),
        0);
    EXPECT_EQ(dialog.Block<MeshWarpParams>()->gridX[At(1, 1)], Fraction(10.0, kW));
}

TEST(MeshWarpDialog, DescribeNamesTheSizeAndTheMovedPoint) {
    const plat::POINT o = PictureOrigin();
    DialogHarness dialog(kMeshWarpFilterId, MeshWarpDialog, PictureDialogOptions());
    std::vector<std::string> described;
    dialog.OnProbe([&](plat::HWND window) { described.push_back(plat::DescribeDialog(window)); });
    ASSERT_EQ(dialog.Open({Probe(), plat::EventDrag(193, o.x + 12, o.y + 9, o.x + 15, o.y + 6),
                           Probe(), plat::EventOk()}),
              0);
    ASSERT_EQ(described.size(), 2u);
    for (const char* part : {"110 TesseraSlider \"4\" range 4..10", "Grid: 5 x 5 points",
                             "Point: none moved yet", "196 BUTTON \"Reset\"", "Cells per side:"}) {
        EXPECT_NE(described[0].find(part), std::string::npos) << part << "\n" << described[0];
    }
    EXPECT_NE(described[1].find("Point row 3, column 3: 15.0, 6.0 px"), std::string::npos)
        << described[1];
}

// A kept grid of other columns than rows (set on the command line, say) is edited as it is:
// the slider shows its cells across and its label says so; a new size makes it square.
TEST(MeshWarpDialog, AGridThatIsNotSquareIsShownAsItIs) {
    struct Case {
        int32_t columns;
        int32_t rows;
        const char* slider;
        const char* label;
        const char* grid;
    };
    const Case cases[] = {
        {7, 9, "110 TesseraSlider \"6\"", "113 STATIC \"Cells across:\"", "Grid: 7 x 9 points"},
        {11, 5, "110 TesseraSlider \"10\"", "113 STATIC \"Cells across:\"", "Grid: 11 x 5 points"},
        {8, 8, "110 TesseraSlider \"7\"", "113 STATIC \"Cells per side:\"", "Grid: 8 x 8 points"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grid);
        DialogHarness dialog(kMeshWarpFilterId, MeshWarpDialog, PictureDialogOptions());
        MeshWarpParams kept = EvenBlock(5);
        kept.gridColumns = c.columns;
        kept.gridRows = c.rows;
        dialog.KeepBlock(kept);
        std::vector<std::string> described;
        dialog.OnProbe(
            [&](plat::HWND window) { described.push_back(plat::DescribeDialog(window)); });
        ASSERT_EQ(dialog.Open({Probe(), plat::EventOk()}), 0);
        ASSERT_EQ(described.size(), 1u);
        for (const char* part : {c.slider, c.label, c.grid}) {
            EXPECT_NE(described[0].find(part), std::string::npos) << part << "\n" << described[0];
        }
        EXPECT_EQ(dialog.Block<MeshWarpParams>()->gridColumns, c.columns);
        EXPECT_EQ(dialog.Block<MeshWarpParams>()->gridRows, c.rows);
        // The slider moved makes a square grid, and the label names its side again.
        described.clear();
        ASSERT_EQ(dialog.Open({plat::EventSet(110, "5"), Probe(), plat::EventOk()}), 0);
        ASSERT_EQ(described.size(), 1u);
        for (const char* part : {"113 STATIC \"Cells per side:\"", "Grid: 6 x 6 points"}) {
            EXPECT_NE(described[0].find(part), std::string::npos) << part << "\n" << described[0];
        }
        ExpectBlock(dialog.Block<MeshWarpParams>(), EvenBlock(6));
    }
}

// The source preview's pixels, row by row.
std::vector<plat::COLORREF> PreviewPixels(plat::HWND window, plat::RECT* client) {
    plat::UpdateWindow(window);
    plat::HWND control = plat::GetDlgItem(window, 193);
    plat::GetClientRect(control, client);
    plat::HDC dc = plat::GetDC(control);
    std::vector<plat::COLORREF> pixels;
    for (int32_t y = 0; y < client->bottom; ++y) {
        for (int32_t x = 0; x < client->right; ++x) pixels.push_back(plat::GetPixel(dc, x, y));
    }
    plat::ReleaseDC(control, dc);
    return pixels;
}

TEST(MeshWarpDialog, TheGridIsDrawnOnThePictureAndNowhereElse) {
    const plat::POINT o = PictureOrigin();
    // A picture much smaller than the preview leaves a wide grey margin around it.
    struct Case {
        const char* name;
        std::vector<plat::DriverEvent> moves;
    };
    const Case cases[] = {
        {"even", {}},
        // Points pulled to the picture's edges bend their curves beyond it.
        {"pulled out",
         {plat::EventDrag(193, o.x + 12, o.y + 9, o.x + 23, o.y + 1),
          plat::EventDrag(193, o.x + 6, o.y + 13, o.x, o.y + 17),
          plat::EventDrag(193, o.x + 18, o.y + 4, o.x + 40, o.y - 20)}},
        {"fine grid", {plat::EventSet(110, "10")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogHarness dialog(kMeshWarpFilterId, MeshWarpDialog, PictureDialogOptions());
        int32_t inverted = 0;
        int32_t stray = 0;
        dialog.OnProbe([&](plat::HWND window) {
            plat::RECT client{};
            const std::vector<plat::COLORREF> shown = PreviewPixels(window, &client);
            // Drawing the block's grid once more inverts it away again.
            const auto* block = dialog.Block<MeshWarpParams>();
            float x[121], y[121];
            for (int32_t i = 0; i < 121; ++i) {
                x[i] = static_cast<float>(static_cast<double>(block->gridX[i]) * kW);
                y[i] = static_cast<float>(static_cast<double>(block->gridY[i]) * kH);
            }
            plat::HWND control = plat::GetDlgItem(window, 193);
            MeshView view;
            ASSERT_TRUE(MeshViewOfPreview(control, kW, kH, &view));
            plat::HDC dc = plat::GetDC(control);
            DrawMeshGrid(dc, x, y, block->gridColumns, block->gridRows, view);
            plat::ReleaseDC(control, dc);
            const std::vector<plat::COLORREF> plain = PreviewPixels(window, &client);
            for (int32_t py = 0; py < client.bottom; ++py) {
                for (int32_t px = 0; px < client.right; ++px) {
                    const size_t i = static_cast<size_t>(py * client.right + px);
                    const bool onPicture = px >= o.x && px < o.x + kW && py >= o.y && py < o.y + kH;
                    if (shown[i] == plain[i]) continue;
                    if (onPicture && shown[i] == (~plain[i] & 0xFFFFFF)) {
                        ++inverted;
                    } else {
                        ++stray;
                    }
                }
            }
        });
        std::vector<plat::DriverEvent> events = c.moves;
        events.push_back(Probe());
        events.push_back(plat::EventOk());
        ASSERT_EQ(dialog.Open(events), 0);
        EXPECT_GT(inverted, 2 * (kW + kH)) << "the grid's lines and circles";
        EXPECT_EQ(stray, 0) << "pixels changed outside the picture or not by inverting";
    }
}

TEST(MeshWarpDialog, OnAPartOrAFittedPictureTheDragIsMappedToTheImage) {
    // A 300 x 200 picture larger than the square preview; fitted, it fills its width.
    DialogOptions options = PictureDialogOptions();
    options.width = 300;
    options.height = 200;
    DialogHarness dialog(kMeshWarpFilterId, MeshWarpDialog, options);
    plat::RECT client{};
    dialog.OnProbe(
        [&](plat::HWND window) { plat::GetClientRect(plat::GetDlgItem(window, 193), &client); });
    ASSERT_EQ(dialog.Open({Probe(), plat::EventOk()}), 0);
    const int32_t pw = client.right - 2;
    const int32_t viewH = 200 * pw / 300;
    const int32_t ox = 1;
    const int32_t oy = 1 + (client.bottom - 2 - viewH) / 2;
    // The middle node (150, 100) is shown at (ox + pw / 2, oy + viewH / 2).
    const int32_t fromX = ox + pw / 2, fromY = oy + viewH / 2;
    // At 1:1 the middle part shows, from column (300 - pw) / 2 and row (200 - ph) / 2: the
    // middle node is at client (1 + 150 - left, 1 + 100 - top), and pixels map one to one.
    const int32_t ph = client.bottom - 2;
    const int32_t atX = 1 + 150 - (300 - pw) / 2, atY = 1 + 100 - (200 - ph) / 2;
    ASSERT_EQ(dialog.Open({plat::EventDrag(193, atX, atY, atX + 5, atY - 3), plat::EventOk()}), 0);
    EXPECT_EQ(dialog.Block<MeshWarpParams>()->gridX[At(2, 2)], Fraction(155.0, 300));
    EXPECT_EQ(dialog.Block<MeshWarpParams>()->gridY[At(2, 2)], Fraction(97.0, 200));
    EXPECT_EQ(dialog.Block<MeshWarpParams>()->toImageX, 1.0);

    // Fitted, the middle node's pixel is scaled.
    ASSERT_EQ(
        dialog.Open({plat::EventClick(196), plat::EventClick(192),
                     plat::EventDrag(193, fromX, fromY, fromX + 10, fromY - 7), plat::EventOk()}),
        0);
    const auto* block = dialog.Block<MeshWarpParams>();
    EXPECT_EQ(block->toPreviewX, pw / 300.0);
    EXPECT_EQ(block->toImageX, 300.0 / pw);
    EXPECT_EQ(block->toImageY, 200.0 / viewH);
    const double x = (fromX + 10 - ox) * (300.0 / pw);
    const double y = (fromY - 7 - oy) * (200.0 / viewH);
    EXPECT_EQ(block->gridX[At(2, 2)], Fraction(static_cast<float>(x), 300));
    EXPECT_EQ(block->gridY[At(2, 2)], Fraction(static_cast<float>(y), 200));
    EXPECT_EQ(block->gridX[At(2, 1)], 0.25f) << "the other nodes stay even";
}

TEST(MeshWarpDialog, WithoutAPictureTheSizeAndResetStillWork) {
    DialogOptions options = PictureDialogOptions();
    options.withPreview = false;
    DialogHarness dialog(kMeshWarpFilterId, MeshWarpDialog, options);
    ASSERT_EQ(dialog.Open({plat::EventDrag(193, 70, 70, 90, 90), plat::EventSet(110, "6"),
                           plat::EventOk()}),
              0);
    // Without a picture on the screen the scale factors stay the defaults.
    ExpectBlock(dialog.Block<MeshWarpParams>(), EvenBlock(7));
}

TEST(MeshWarpDialog, TheAfterPreviewIsTheRun) {
    const plat::POINT o = PictureOrigin();
    for (int32_t channels : {1, 3, 4}) {
        SCOPED_TRACE(channels);
        DialogOptions options = PictureDialogOptions();
        options.channels = channels;
        DialogHarness dialog(kMeshWarpFilterId, MeshWarpDialog, options);
        ASSERT_EQ(dialog.Open({plat::EventSet(110, "5"),
                               plat::EventDrag(193, o.x + 8, o.y + 7, o.x + 11, o.y + 9),
                               plat::EventDrag(193, o.x + 16, o.y + 10, o.x + 15, o.y + 9),
                               plat::EventCommand(195), plat::EventOk()}),
                  0);
        const RunRecord run = dialog.RunWithoutDialog();
        ASSERT_TRUE(run.Succeeded());
        EXPECT_EQ(dialog.LastResultPreview(), run.output.PackedPixels());
        EXPECT_NE(run.output.PackedPixels(), dialog.image().PackedPixels()) << "the grid moved";
    }
}

TEST(MeshWarpDialog, ASizeSetAfterTheDialogRunsTheEvenGridOfThatSize) {
    const plat::POINT o = PictureOrigin();
    DialogHarness dialog(kMeshWarpFilterId, MeshWarpDialog, PictureDialogOptions());
    ASSERT_EQ(
        dialog.Open({plat::EventDrag(193, o.x + 12, o.y + 9, o.x + 15, o.y + 6), plat::EventOk()}),
        0);
    const RunRecord moved = dialog.RunWithoutDialog();
    ASSERT_TRUE(moved.Succeeded());
    EXPECT_NE(moved.output.PackedPixels(), dialog.image().PackedPixels());
    // The grid size written afterwards: the 5 x 5 grid is no grid of 7 x 5 points.
    dialog.Block<MeshWarpParams>()->gridColumns = 7;
    const RunRecord resized = dialog.RunWithoutDialog();
    ASSERT_TRUE(resized.Succeeded());
    EXPECT_EQ(resized.output.PackedPixels(), dialog.image().PackedPixels());
    MeshWarpParams expected = EvenBlock(5);
    expected.gridColumns = 7;
    for (int32_t r = 0; r < 5; ++r) {
        for (int32_t c = 0; c < 7; ++c) {
            expected.gridX[At(r, c)] = Fraction(std::floor(24.0 / 6 * c), kW);
            expected.gridY[At(r, c)] = Fraction(std::floor(18.0 / 4 * r), kH);
        }
    }
    ExpectBlock(dialog.Block<MeshWarpParams>(), expected);
}

}  // namespace
}  // namespace tessera::testing
