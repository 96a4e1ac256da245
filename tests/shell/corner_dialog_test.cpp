// The corner distortion dialog (274): corners dragged in pairs on the editor (exact block
// bytes), the refused steps, the mode buttons, Cancel and reset, a dialog without a picture,
// the description, and the after preview at 1:1 equal to the run.
#include "shell/dialogs/corners/corner_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "filters/editor_blocks.h"
#include "platform/gfx/gdi.h"
#include "platform/memory.h"
#include "platform/ui/driver.h"
#include "platform/ui/window.h"
#include "support/dialog_harness.h"
#include "ui/dialog_ids.h"

namespace tessera::testing {
namespace {

using plat::DriverEvent;
using plat::EventKind;

// The harness's 24 x 18 picture in an editor of 201 x 201 pixels: the image's longer side
// is (201 - 1) / 2 = 100 pixels, so its rectangle is 100 x 75 at (0, 12), and both margins
// are 48 pixels. Corner i is drawn at (x + 48, y + 60) for its editor pixels (x, y - 12).
constexpr int32_t kEditorSize = 100;
// The width of the undistorted picture in editor pixels. The height follows from the 24 x 18
// shape: 100 * 18 / 24 = 75. The 25 rows left over are halved to 12 above the picture, dropping
// the fraction.
constexpr float kSx = 100.0f;
constexpr float kSy = 75.0f;
constexpr float kOy = 12.0f;
constexpr int kMargin = 48;

// Editor pixels back to percent, as OK stores them.
float PercentX(float x) {
    return x / kSx * 100.0f;
}
// Takes off the 12 rows above the picture first, so 12 gives 0, 87 gives 100 and 27 gives 15 / 75
// * 100 = 20. The order of the float steps matters, because ExpectBlock compares bytes and another
// order may round differently.
float PercentY(float y) {
    return (y - kOy) / kSy * 100.0f;
}

// Builds the block that OK stores when no corner was moved, and tests change only the fields they
// expect to differ. Corners run clockwise from the top left: 0 top left, 1 top right, 2 bottom
// right, 3 bottom left. Mode 16 drags mirrored and 8 drags parallel.
CornerDistortParams Opened(int32_t dragMode = 16, int32_t fit = 1) {
    // Zeroing the whole block matters: fields not set here take part in the byte comparison too.
    CornerDistortParams b{};
    b.filterId = 274;
    b.commandKind = 14;
    b.multiChannel = 1;
    b.fitToFrame = fit;
    b.editorOpened = 1;
    const float x[4] = {0, 100, 100, 0};
    const float y[4] = {0, 0, 100, 100};
    std::memcpy(b.cornerPosX, x, sizeof x);
    std::memcpy(b.cornerPosY, y, sizeof y);
    b.dragMode = dragMode;
    b.editorSize = kEditorSize;
    return b;
}

// Prints a block for failure messages. Floats appear with six decimals, and filterId and
// commandKind are left out, so two blocks can print alike and still differ in their bytes.
std::string Show(const CornerDistortParams* b) {
    std::string s;
    for (int i = 0; i < 4; ++i) {
        s += std::to_string(b->cornerPosX[i]) + "," + std::to_string(b->cornerPosY[i]) + " ";
    }
    return s + "mode " + std::to_string(b->dragMode) + " fit " + std::to_string(b->fitToFrame) +
           " size " + std::to_string(b->editorSize) + " opened " + std::to_string(b->editorOpened) +
           " multi " + std::to_string(b->multiChannel);
}

// Compares whole blocks byte by byte, which is stricter than comparing floats: 0.0 and -0.0 count
// as different. The ASSERT on null leaves only this helper, so the calling test goes on to its
// next statement.
void ExpectBlock(const CornerDistortParams* block, const CornerDistortParams& expected,
                 const std::string& name) {
    ASSERT_NE(block, nullptr) << name;
    EXPECT_EQ(std::memcmp(block, &expected, sizeof expected), 0)
        << name << "\n got      " << Show(block) << "\n expected " << Show(&expected);
}

// Mouse positions are pixels of the editor control with its margins included, so the undistorted
// top-left handle is pressed at (48, 60), not at (0, 12).
DriverEvent Down(int x, int y) {
    return plat::EventMouse(EventKind::Down, kIdCornerEditor, x, y);
}
DriverEvent Move(int x, int y) {
    return plat::EventMouse(EventKind::Move, kIdCornerEditor, x, y);
}
DriverEvent Up(int x, int y) {
    return plat::EventMouse(EventKind::Up, kIdCornerEditor, x, y);
}

// The handles' drawn centres of the undistorted picture.
constexpr int kLeft = kMargin;
constexpr int kRight = kMargin + 100;
constexpr int kTop = kMargin + 12;
// The picture's lower edge is at 12 + 75 = 87, which puts the bottom handles at 135. The four
// centres are then (48, 60), (148, 60), (148, 135) and (48, 135), as the dialog's description also
// gives them.
constexpr int kBottom = kMargin + 87;

// Each case opens a new dialog, plays its events, ends with OK and compares the stored block. The
// direction of a drag is set by its larger part, and the partner is the corner that shares the
// side being moved: the one below or above for a vertical drag, the one across for a sideways
// drag.
TEST(CornerDialog, DragsMoveACornerAndItsPartnerExactlyAsTheModeSays) {
    struct Case {
        const char* name;
        std::vector<DriverEvent> events;
        CornerDistortParams expected;
    };
    std::vector<Case> cases;
    {  // mostly downward: the bottom-left corner follows; sideways later changes nothing
        CornerDistortParams e = Opened(8);
        // The first move goes 10 down and 1 across, which settles on downward. Corner 0 ends at 15
        // / 75 = 20 % and corner 3, moved the same way, at 90 / 75 = 120 %.
        e.cornerPosY[0] = PercentY(12 + 15);
        e.cornerPosY[3] = PercentY(87 + 15);
        cases.push_back(
            {"parallel down",
             {plat::EventClick(kIdCornerParallel), Down(kLeft, kTop), Move(kLeft + 1, kTop + 10),
              Move(kLeft + 6, kTop + 15), Move(kLeft + 30, kTop + 15), Up(kLeft + 30, kTop + 15)},
             e});
    }
    {  // right by 10 pulls the top-right corner left by 10; meeting is refused, and the next
       // step measures from the last one taken
        CornerDistortParams e = Opened(16);
        // The first move gives 10 and 90. A move to 50 would put both corners at 50 and is
        // refused, so the corners wait at 10 and 90. The move to 49 then adds 39 to one and takes
        // 39 from the other: 49 and 51.
        e.cornerPosX[0] = PercentX(49);
        e.cornerPosX[1] = PercentX(51);
        cases.push_back({"mirrored sideways",
                         {Down(kLeft, kTop), Move(kLeft + 10, kTop + 1), Move(kLeft + 50, kTop + 1),
                          Move(kLeft + 49, kTop + 1), Up(kLeft + 49, kTop + 1)},
                         e});
    }
    {  // the partner may not leave the editor: 48 + 87 + 67 > 201 is refused, 66 is taken
        CornerDistortParams e = Opened(8);
        // Corner 1 ends at 66 / 75 = 88 % and corner 2 at 141 / 75 = 188 %. Both are below 200 %,
        // so it is the editor's edge that stops this drag and not the range of the block.
        e.cornerPosY[1] = PercentY(12 + 66);
        e.cornerPosY[2] = PercentY(87 + 66);
        cases.push_back({"parallel limit",
                         {plat::EventClick(kIdCornerParallel), Down(kRight, kTop),
                          Move(kRight, kTop + 67), Move(kRight, kTop + 66), Up(kRight, kTop + 66)},
                         e});
    }
    {  // the bottom-right handle upward and the top-left one leftward in two drags
        CornerDistortParams e = Opened(16);
        // Corner 1 is never pressed but moves twice as a partner: down by 20 when corner 2 goes
        // up, then right by 30 when corner 0 goes left. The second drag must therefore keep what
        // the first one did.
        e.cornerPosY[2] = PercentY(87 - 20);
        e.cornerPosY[1] = PercentY(12 + 20);
        e.cornerPosX[0] = PercentX(-30);
        e.cornerPosX[1] = PercentX(130);
        cases.push_back(
            {"mirrored twice",
             {Down(kRight, kBottom), Move(kRight - 2, kBottom - 20), Up(kRight, kBottom - 20),
              Down(kLeft, kTop), Move(kLeft - 30, kTop), Up(kLeft - 30, kTop)},
             e});
    }
    {  // a corner stops at the end of the range a kept block is held in: 210 % is refused
        CornerDistortParams e = Opened(16);
        // The kept block starts corner 1 at 190 %. Going 20 left would push it to 210 and is
        // refused as a whole, so corner 0 is still at kLeft for the second press. Going 10 left
        // lands exactly on 200, which is allowed.
        e.cornerPosX[0] = PercentX(-10);
        e.cornerPosX[1] = PercentX(200);
        cases.push_back({"range end",
                         {Down(kLeft, kTop), Move(kLeft - 20, kTop), Up(kLeft - 20, kTop),
                          Down(kLeft, kTop), Move(kLeft - 10, kTop), Up(kLeft - 10, kTop)},
                         e});
    }
    {  // a press beside every handle drags nothing
        // Four pixels beside a handle's centre is already a miss. The moves that follow have no
        // corner to carry, and OK stores the untouched block.
        cases.push_back({"missed handle",
                         {Down(kLeft + 4, kTop), Move(kLeft + 30, kTop), Up(kLeft + 30, kTop)},
                         Opened(16)});
    }
    {  // a mode the buttons show as mirrored drags mirrored, and stays as it was kept
        // The expected block keeps 12 in dragMode: dragging as mirrored must not rewrite the
        // stored mode to 16.
        CornerDistortParams e = Opened(12);
        e.cornerPosX[0] = PercentX(10);
        e.cornerPosX[1] = PercentX(90);
        cases.push_back(
            {"kept mode 12", {Down(kLeft, kTop), Move(kLeft + 10, kTop), Up(kLeft + 10, kTop)}, e});
    }
    for (const Case& c : cases) {
        DialogHarness dialog(kCornerFilterId, CornerDistortDialog, PictureDialogOptions());
        // Two cases need a block kept from an earlier use, and it has to be in place before Open.
        // Here editorOpened and editorSize start at 0, so the 1 and 100 that are expected can only
        // come from the dialog.
        if (std::string(c.name) == "kept mode 12") {
            CornerDistortParams kept = Opened(12);
            kept.editorOpened = 0;
            kept.editorSize = 0;
            dialog.KeepBlock(kept);
        }
        if (std::string(c.name) == "range end") {
            CornerDistortParams kept = Opened(16);
            kept.cornerPosX[1] = 190;
            dialog.KeepBlock(kept);
        }
        std::vector<DriverEvent> events = c.events;
        // OK is added here so that the cases list only their own steps. Open returns 0 after OK
        // and another value after Cancel.
        events.push_back(plat::EventOk());
        ASSERT_EQ(dialog.Open(events), 0) << c.name;
        ExpectBlock(dialog.Block<CornerDistortParams>(), c.expected, c.name);
    }
}

TEST(CornerDialog, TheHeldPointerStaysInTheEditorUntilTheButtonIsUp) {
    DialogHarness dialog(kCornerFilterId, CornerDistortDialog, PictureDialogOptions());
    plat::RECT held{}, editor{}, after{};
    int probes = 0;
    dialog.OnProbe([&](plat::HWND window) {
        // The first probe falls between press and release and fills held; a later one fills after.
        // The clip rectangle and the window rectangle are both in screen coordinates, so their
        // edges can be compared directly.
        plat::GetClipCursor(++probes == 1 ? &held : &after);
        plat::GetWindowRect(plat::GetDlgItem(window, kIdCornerEditor), &editor);
    });
    // A probe is an event like the others, so its place in the list decides the moment at which
    // the callback looks at the dialog.
    const DriverEvent probe = plat::EventCommand(kProbeCommand);
    // Far past the left edge: the held pointer stops at the editor's edge.
    ASSERT_EQ(dialog.Open({Down(kLeft, kTop), probe, Move(-400, kTop), Up(-400, kTop), probe,
                           plat::EventOk()}),
              0);
    EXPECT_EQ(held.left, editor.left);
    EXPECT_EQ(held.right, editor.right - 6);
    EXPECT_EQ(held.bottom, editor.bottom - 6);
    EXPECT_EQ(after.left, 0) << "released: the whole screen";
    EXPECT_GT(after.right, editor.right);
    CornerDistortParams e = Opened(16);
    // The move to -400 is stopped at the editor's column 0, which is 48 left of the picture:
    // corner 0 goes to -48 % and its mirrored partner to 100 + 48 = 148 %.
    e.cornerPosX[0] = PercentX(-kLeft);
    e.cornerPosX[1] = PercentX(100 + kLeft);
    ExpectBlock(dialog.Block<CornerDistortParams>(), e, "held");
}

TEST(CornerDialog, AModeButtonStartsAgainFromThePictureAndCancelKeepsWhatWasOpened) {
    CornerDistortParams kept = Opened(8, 1);
    // None of these percentages falls on a whole editor pixel, so a block that went through pixels
    // and back would no longer match. Corner 0 is drawn at 3.3 across and 12 + 1.275 down, in
    // whole pixels (3, 13), which is why the drags below press at kLeft + 3 and kTop + 1.
    const float x[4] = {3.3f, 97.1f, 88.8f, -12.5f};
    const float y[4] = {1.7f, 14.2f, 101.9f, 93.3f};
    std::memcpy(kept.cornerPosX, x, sizeof x);
    std::memcpy(kept.cornerPosY, y, sizeof y);
    {  // a drag, then the mirrored button: the picture's own rectangle, exactly
        DialogHarness dialog(kCornerFilterId, CornerDistortDialog, PictureDialogOptions());
        dialog.KeepBlock(kept);
        ASSERT_EQ(dialog.Open({Down(kLeft + 3, kTop + 1), Move(kLeft + 3, kTop + 11),
                               Up(kLeft + 3, kTop + 11), plat::EventClick(kIdCornerMirrored),
                               plat::EventOk()}),
                  0);
        // Nothing of the kept corners or of the drag may remain: the four corners are exactly 0
        // and 100 again, and the mode is that of the button.
        ExpectBlock(dialog.Block<CornerDistortParams>(), Opened(16, 1), "mode button");
    }
    // Three ways to change the dialog before Cancel: the corners, the mode with the fit box, and a
    // reset followed by a drag. Each must leave the kept block as it was.
    const struct {
        const char* name;
        std::vector<DriverEvent> events;
    } cancels[] = {
        {"drag", {Down(kLeft + 3, kTop + 1), Move(kLeft + 3, kTop + 11), Up(kLeft + 3, kTop + 11)}},
        {"mode and fit", {plat::EventClick(kIdCornerMirrored), plat::EventSet(kIdCornerFit, "0")}},
        {"reset",
         {plat::EventClick(kIdReset), Down(kLeft, kTop), Move(kLeft, kTop - 9),
          Up(kLeft, kTop - 9)}},
    };
    for (const auto& c : cancels) {
        DialogHarness dialog(kCornerFilterId, CornerDistortDialog, PictureDialogOptions());
        dialog.KeepBlock(kept);
        std::vector<DriverEvent> events = c.events;
        events.push_back(plat::EventCancel());
        ASSERT_NE(dialog.Open(events), 0) << c.name << ": Cancel";
        // Cancel has to give back the kept block byte for byte, not a version rebuilt from the
        // handles or the rounded number fields.
        ExpectBlock(dialog.Block<CornerDistortParams>(), kept, c.name);
    }
}

TEST(CornerDialog, ResetGivesThePicturesRectangleAndTheDefaults) {
    // Mode, fit and one corner all differ from the defaults, so a reset that forgets one of them
    // shows up in the comparison.
    CornerDistortParams kept = Opened(8, 0);
    kept.cornerPosX[2] = 140;
    DialogHarness dialog(kCornerFilterId, CornerDistortDialog, PictureDialogOptions());
    dialog.KeepBlock(kept);
    std::string described;
    // The text is taken while the dialog is open, between Reset and OK, and kept in a string that
    // is read after Open has returned.
    dialog.OnProbe([&](plat::HWND window) { described = plat::DescribeDialog(window); });
    ASSERT_EQ(dialog.Open(
                  {plat::EventClick(kIdReset), plat::EventCommand(kProbeCommand), plat::EventOk()}),
              0);
    ExpectBlock(dialog.Block<CornerDistortParams>(), Opened(16, 1), "reset");
    // Fields 130 to 137 hold x and y in turn for corners 0 to 3, so 134 is the x of the
    // bottom-right corner. The line break after the parallel button's text is part of the match:
    // it proves that no "checked" follows.
    for (const char* part :
         {"110 STATIC", "111 BUTTON \"the opposite way (mirrored)\" checked",
          "112 BUTTON \"the same way (parallel)\"\n", "113 BUTTON \"Fit to frame\" checked",
          "130 TesseraNumber \"0.00\"", "131 TesseraNumber \"0.00\"",
          "132 TesseraNumber \"100.00\"", "133 TesseraNumber \"0.00\"",
          "134 TesseraNumber \"100.00\"", "135 TesseraNumber \"100.00\"",
          "136 TesseraNumber \"0.00\"", "137 TesseraNumber \"100.00\"", "196 BUTTON \"Reset\"",
          "110 STATIC \"Corner editor: handles at 48,60 148,60 148,135 48,135\""}) {
        EXPECT_NE(described.find(part), std::string::npos) << part << "\n" << described;
    }
}

TEST(CornerDialog, TheDescriptionFollowsADragAndTheMode) {
    DialogHarness dialog(kCornerFilterId, CornerDistortDialog, PictureDialogOptions());
    std::string described;
    dialog.OnProbe([&](plat::HWND window) { described = plat::DescribeDialog(window); });
    ASSERT_EQ(
        dialog.Open({plat::EventClick(kIdCornerParallel), plat::EventSet(kIdCornerFit, "0"),
                     Down(kRight, kBottom), Move(kRight + 25, kBottom), Up(kRight + 25, kBottom),
                     plat::EventCommand(kProbeCommand), plat::EventOk()}),
        0);
    // The bottom-right corner goes 25 to the right and, in parallel mode, takes the bottom-left
    // one along: 125 % and 25 %. Their handles move from 148 and 48 to 173 and 73, while the top
    // ones stay.
    for (const char* part : {"111 BUTTON \"the opposite way (mirrored)\"\n",
                             "112 BUTTON \"the same way (parallel)\" checked",
                             "134 TesseraNumber \"125.00\"", "136 TesseraNumber \"25.00\"",
                             // where a script finds the moved handles to drag them again
                             "handles at 48,60 148,60 173,135 73,135\""}) {
        EXPECT_NE(described.find(part), std::string::npos) << part << "\n" << described;
    }
    // The cleared box is tested by absence, since the description writes "checked" only for a
    // control that is on.
    EXPECT_EQ(described.find("\"Fit to frame\" checked"), std::string::npos) << described;
}

TEST(CornerDialog, WithoutAPictureTheCornersAreMeasuredOnTheFiltersRectangle) {
    DialogOptions options = PictureDialogOptions();
    // With no preview picture the editor must still lay out the same 100 x 75 rectangle, as the
    // drag below uses the usual handle positions. Up by 15 gives 80 % for corner 3 and, mirrored,
    // 20 % for corner 0.
    options.withPreview = false;
    DialogHarness dialog(kCornerFilterId, CornerDistortDialog, options);
    ASSERT_EQ(dialog.Open({plat::EventAnswer(1), Down(kLeft, kBottom), Move(kLeft, kBottom - 15),
                           Up(kLeft, kBottom - 15), plat::EventOk()}),
              0);
    CornerDistortParams e = Opened(16);
    e.cornerPosY[3] = PercentY(87 - 15);
    e.cornerPosY[0] = PercentY(12 + 15);
    ExpectBlock(dialog.Block<CornerDistortParams>(), e, "no picture");
    EXPECT_TRUE(dialog.RunWithoutDialog().Succeeded());
}

TEST(CornerDialog, ThePreviewOfEveryDragIsTheRun) {
    // The cases cover both modes, both fit settings and corners beyond the picture. In the last
    // one the two mirrored drags put corner 0 at x -40 % and corner 1 at x 140 %, then corner 2 at
    // y 140 % and corner 1 at y -40 %.
    const struct {
        const char* name;
        std::vector<DriverEvent> events;
    } cases[] = {
        {"mirrored, fitted", {Down(kLeft, kTop), Move(kLeft + 20, kTop + 3), Up(kLeft + 20, kTop)}},
        {"parallel, unfitted",
         {plat::EventClick(kIdCornerParallel), plat::EventSet(kIdCornerFit, "0"),
          Down(kRight, kBottom), Move(kRight - 4, kBottom - 30), Up(kRight, kBottom - 30)}},
        {"outside the picture",
         {plat::EventSet(kIdCornerFit, "0"), Down(kLeft, kTop), Move(kLeft - 40, kTop),
          Up(kLeft - 40, kTop), Down(kRight, kBottom), Move(kRight, kBottom + 30),
          Up(kRight, kBottom + 30)}},
    };
    for (const auto& c : cases) {
        for (const int32_t channels : {3, 1, 4}) {
            DialogOptions options = PictureDialogOptions();
            options.channels = channels;
            DialogHarness dialog(kCornerFilterId, CornerDistortDialog, options);
            std::vector<DriverEvent> events = c.events;
            // This click comes after the last drag and before OK, so that the preview compared
            // below belongs to the corners that OK stores.
            events.push_back(plat::EventClick(195));
            events.push_back(plat::EventOk());
            ASSERT_EQ(dialog.Open(events), 0) << c.name;
            const RunRecord run = dialog.RunWithoutDialog();
            ASSERT_TRUE(run.Succeeded()) << c.name;
            EXPECT_EQ(dialog.LastResultPreview(), run.output.PackedPixels()) << c.name;
            // Without this check the comparison above would also pass if preview and run both
            // returned the image untouched.
            EXPECT_NE(run.output.PackedPixels(), dialog.image().PackedPixels()) << c.name;
        }
    }
}

// Plays the same session again and again with an allocation failing at a different point each
// time. What counts is that nothing crashes and no memory stays behind.
TEST(CornerDialog, EveryFailedAllocationIsSurvived) {
    DialogHarness dialog(kCornerFilterId, CornerDistortDialog, PictureDialogOptions());
    const std::vector<DriverEvent> events = {
        Down(kLeft, kTop),
        Move(kLeft + 9, kTop),
        Up(kLeft + 9, kTop),
        plat::EventClick(195),
        plat::EventScreenshot(dialog.folder().Path("shot.bmp")),
        plat::EventOk()};
    const int64_t before = memtest::AllocationCount();
    // The first, undisturbed pass measures the session: how many allocations it makes, and how
    // many blocks stay alive once the dialog has closed. The second number is the baseline for the
    // leak check.
    ASSERT_EQ(dialog.Open(events), 0);
    const int64_t used = memtest::AllocationCount() - before;
    const int64_t clean = memtest::LiveBlocks();
    // Spreads about 40 failure points over the session: 1000 allocations give a step of 25 and the
    // points 1, 26 and so on up to 976. The lower bound of 1 keeps the loop moving when there are
    // fewer than 40.
    const int64_t stride = std::max<int64_t>(1, used / 40);
    for (int64_t n = 1; n <= used; n += stride) {
        memtest::FailAllocationAfter(n);
        // The result is not checked, because a failed allocation may end the dialog with an error
        // or be absorbed.
        dialog.Open(events);
        // Takes back a failure that was not reached, so it cannot strike in the next pass or in
        // the undisturbed one after the loop.
        memtest::FailAllocationAfter(0);
    }
    // One more undisturbed pass brings the harness back to the state in which the baseline was
    // taken. Blocks lost in the failing passes would add up and exceed it.
    dialog.Open(events);
    EXPECT_LE(memtest::LiveBlocks(), clean);
}

TEST(CornerDialog, WithAutomaticPreviewADragShowsASecondAfterTheButtonIsUp) {
    // The pass without automatic preview is the control: the same drag and the same clock steps
    // must add nothing there.
    for (const bool automatic : {false, true}) {
        DialogHarness dialog(kCornerFilterId, CornerDistortDialog, PictureDialogOptions());
        std::vector<DriverEvent> events;
        // The box is switched on before the drag, so the whole drag happens under automatic
        // preview.
        if (automatic) events.push_back(plat::EventClick(kIdAutoPreview));
        for (const DriverEvent& e :
             {Down(kLeft, kTop), Move(kLeft + 9, kTop), plat::EventClock(2000),
              Move(kLeft + 14, kTop), Up(kLeft + 14, kTop), plat::EventClock(1100),
              plat::EventOk()}) {
            events.push_back(e);
        }
        ASSERT_EQ(dialog.Open(events), 0);
        // The opening shows one result; the drag adds one only with automatic preview, once
        // the button is up.
        EXPECT_EQ(dialog.ResultPreviewsShown(), automatic ? 2 : 1) << automatic;
        if (automatic) {
            EXPECT_EQ(dialog.LastResultPreview(), dialog.RunWithoutDialog().output.PackedPixels());
        }
    }
}

TEST(CornerDialog, TheEditorDrawsThePictureTheQuadrilateralAndHandlesWhereTheyAreHit) {
    DialogHarness dialog(kCornerFilterId, CornerDistortDialog, PictureDialogOptions());
    std::vector<plat::COLORREF> seen;
    bool redOnTheLeftSide = false;
    dialog.OnProbe([&](plat::HWND window) {
        plat::HWND editor = plat::GetDlgItem(window, kIdCornerEditor);
        // Any pending paint is carried out now; otherwise GetPixel could read the editor as it was
        // before the drag.
        plat::UpdateWindow(editor);
        plat::HDC dc = plat::GetDC(editor);
        for (const plat::POINT p : {plat::POINT{kLeft + 10, kTop}, plat::POINT{kRight - 10, kTop},
                                    plat::POINT{kRight, kBottom}, plat::POINT{0, 0},
                                    plat::POINT{10, 10}, plat::POINT{kLeft + 50, kTop + 37}}) {
            // Colours are stored in the order of the points, and the checks after Open refer to
            // them by that index.
            seen.push_back(plat::GetPixel(dc, p.x, p.y));
        }
        // The left side now runs from (58, 60) to (48, 135): red somewhere half way down.
        for (int x = kLeft + 1; x < kLeft + 10; ++x) {
            redOnTheLeftSide =
                redOnTheLeftSide || plat::GetPixel(dc, x, 97) == plat::RGB(255, 0, 0);
        }
        plat::ReleaseDC(editor, dc);
    });
    ASSERT_EQ(dialog.Open({Down(kLeft, kTop), Move(kLeft + 10, kTop), Up(kLeft + 10, kTop),
                           plat::EventCommand(kProbeCommand), plat::EventOk()}),
              0);
    // Six colours mean the probe ran exactly once. This has to stop the test, since the lines
    // below index into the vector.
    ASSERT_EQ(seen.size(), 6u);
    const plat::COLORREF white = plat::RGB(255, 255, 255);
    EXPECT_EQ(seen[0], white) << "the moved top-left handle";
    EXPECT_EQ(seen[1], white) << "its partner's handle";
    EXPECT_EQ(seen[2], white) << "the bottom-right handle, unmoved";
    EXPECT_EQ(seen[3], plat::RGB(0, 0, 0)) << "the editor's frame";
    EXPECT_EQ(seen[4], plat::GetSysColor(plat::COLOR_BTNFACE));
    EXPECT_NE(seen[5], plat::GetSysColor(plat::COLOR_BTNFACE)) << "the picture in its rectangle";
    EXPECT_TRUE(redOnTheLeftSide);
}

TEST(CornerDialog, ACornerTypedInIsKeptExactlyAndMovesItsHandle) {
    {  // one harness at a time: they share the host's preview picture
        DialogHarness dialog(kCornerFilterId, CornerDistortDialog, PictureDialogOptions());
        // 33.3 % of the width: the handle of the top-right corner moves to 33 + 48; a value beyond
        // the range stops at its end.
        ASSERT_EQ(dialog.Open({plat::EventSet(kIdCornerFirstField + 2, "33.3"),
                               plat::EventSet(kIdCornerFirstField + 7, "250"),
                               Down(kMargin + 33, kTop), Move(kMargin + 40, kTop + 1),
                               Up(kMargin + 40, kTop + 1), plat::EventClick(195), plat::EventOk()}),
                  0);
        CornerDistortParams e = Opened(16);
        // Field 7 is the y of corner 3: the typed 250 is cut to the end of the range and stored as
        // 200.
        e.cornerPosY[3] = 200;
        // The drag starts from 33.3 % (33.3 editor pixels, 33 whole): mirrored, the top-left corner
        // goes from 0 to -7 and the top-right one to 33 + 7.
        e.cornerPosX[1] = PercentX(40);
        e.cornerPosX[0] = PercentX(-7);
        ExpectBlock(dialog.Block<CornerDistortParams>(), e, "typed");
    }

    // This dialog gets typed values and no drag, so nothing measures the corners in whole pixels.
    DialogHarness exact(kCornerFilterId, CornerDistortDialog, PictureDialogOptions());
    ASSERT_EQ(exact.Open({plat::EventSet(kIdCornerFirstField + 1, "12.34"),
                          plat::EventSet(kIdCornerFirstField + 4, "-55.5"), plat::EventClick(195),
                          plat::EventOk()}),
              0);
    const auto* b = exact.Block<CornerDistortParams>();
    // Exact float equality is meant here. 12.34 % of 75 rows is 9.255 editor pixels, so a value
    // read back from its handle would not be 12.34 any more.
    EXPECT_EQ(b->cornerPosY[0], 12.34f);
    EXPECT_EQ(b->cornerPosX[2], -55.5f);
    const RunRecord run = exact.RunWithoutDialog();
    ASSERT_TRUE(run.Succeeded());
    EXPECT_EQ(exact.LastResultPreview(), run.output.PackedPixels());
}

}  // namespace
}  // namespace tessera::testing
