// The 3-D rotation dialog (275): the sliders and the check box write the block (exact bytes),
// the wire frame follows a slider's thumb before its value arrives, the picture tilts the way
// the wire frame shows, reset, Cancel, and the after preview at 1:1 equal to the run.
#include "shell/dialogs/rotate/rotate_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

#include "editors/editors_api.h"
#include "filters/editor_blocks.h"
#include "filters/filter_instance_record.h"
#include "platform/ui/driver.h"
#include "platform/ui/window.h"
#include "shell/dialogs/rotate/rotation_view_paint.h"
#include "support/dialog_harness.h"
#include "ui/dialog_ids.h"
#include "ui/dialog_services.h"

namespace tessera::testing {
namespace {

// Plays scripted events into the 3-D rotation dialog and compares what comes out in three places:
// the parameter block, the wire frame and the rendered picture. An angle reaches the wire frame as
// soon as a thumb or a drag on the view moves, and the block later, when the slider reports, the
// drag is released or OK is pressed. Most tests open the dialog through the harness, check the
// block byte for byte, then run the filter from that block without the dialog and compare its
// pixels with the last after-preview. A probe event placed among the others lets a test look at
// the dialog half way.
RotateParams Expected(int32_t angleX, int32_t angleY, int32_t fit) {
    return RotateParams{275, 13, angleX, angleY, 1, fit};
}

void ExpectBlock(const RotateParams* block, const RotateParams& expected) {
    // A failed assert in a helper leaves only the helper, so the calling test goes on after it.
    ASSERT_NE(block, nullptr);
    // The whole record is compared, including the filter id and kind, though the message prints
    // only the fields that vary between tests.
    EXPECT_EQ(std::memcmp(block, &expected, sizeof expected), 0)
        << "angles " << block->angleX << " " << block->angleY << " multi " << block->multiChannel
        << " fit " << block->fitToFrame;
}

DialogOptions Picture() {
    DialogOptions o = PictureDialogOptions();
    // At 40 x 30 the after-preview stands 1:1 with the picture, which the byte comparisons with
    // the run's pixels depend on.
    o.width = 40;
    o.height = 30;
    return o;
}

// Makes the harness call the OnProbe handler with the dialog's window. Its place in the event list
// decides the state the handler sees: after the events before it, ahead of those that follow.
plat::DriverEvent Probe() {
    return plat::EventCommand(kProbeCommand);
}

float Radians(int32_t degrees) {
    // The rotation view holds its angles in radians while sliders and block hold whole degrees; 40
    // degrees becomes about 0.698. The division is done in double and narrowed last, and the
    // comparisons allow for float rounding.
    return static_cast<float>(degrees / (180.0 / std::numbers::pi));
}

// Opens the dialog, plays the given events, takes its description as text and then closes it with
// the end event. The result of Open is dropped, so callers check the block instead.
std::string Describe(DialogHarness& dialog, const std::vector<plat::DriverEvent>& before,
                     const plat::DriverEvent& end) {
    std::string described;
    // The handler writes to a local of this function, so a caller that probes the same dialog
    // again must set a handler of its own first.
    dialog.OnProbe([&](plat::HWND window) { described = plat::DescribeDialog(window); });
    std::vector<plat::DriverEvent> events = before;
    events.push_back(Probe());
    events.push_back(end);
    dialog.Open(events);
    return described;
}

void ExpectParts(const std::string& described, std::initializer_list<const char*> parts) {
    // Each part is looked for on its own and order is not checked. A failure prints the missing
    // part with the full description.
    for (const char* part : parts) {
        EXPECT_NE(described.find(part), std::string::npos) << part << "\n" << described;
    }
}

// Where a plane shows in a picture: the widths of its top and bottom rows and the heights of
// its left and right columns.
struct Extent {
    int32_t topWidth = 0;
    int32_t bottomWidth = 0;
    int32_t leftHeight = 0;
    int32_t rightHeight = 0;
};

// Finds the bounding box of the points that satisfy the test, then counts the points on its four
// outer lines. An upright 6 x 4 rectangle gives widths 6 and 6 and heights 4 and 4; when a plane
// leans away, the edge that recedes gets the smaller count.
template <typename Inside>
Extent ExtentOf(int32_t width, int32_t height, Inside inside) {
    // The start values lie outside the picture, so the first hit replaces all four. If nothing is
    // hit they stay there.
    int32_t top = height, bottom = -1, left = width, right = -1;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            if (!inside(x, y)) continue;
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    Extent e;
    for (int32_t x = 0; x < width; ++x) {
        // For an empty shape the bounds are still outside the picture; the guard keeps the test
        // from being called there and leaves the counts at 0.
        e.topWidth += top < height && inside(x, top) ? 1 : 0;
        e.bottomWidth += bottom >= 0 && inside(x, bottom) ? 1 : 0;
    }
    for (int32_t y = 0; y < height; ++y) {
        e.leftHeight += left < width && inside(left, y) ? 1 : 0;
        e.rightHeight += right >= 0 && inside(right, y) ? 1 : 0;
    }
    return e;
}

TEST(RotateDialog, TheControlsWriteTheBlockAndThePreviewIsTheRun) {
    struct Case {
        const char* name;
        std::vector<plat::DriverEvent> events;
        RotateParams expected;
    };
    // One press of the right key adds one degree, so three give 3. The drags go past both ends of
    // the slider, to x 400 and x -50, and must stop at the range's ends, 70 and -70.
    const Case cases[] = {
        {"set", {plat::EventSet(111, "30"), plat::EventSet(112, "-20")}, Expected(30, -20, 0)},
        {"fit", {plat::EventSet(111, "-45"), plat::EventClick(113)}, Expected(-45, 0, 1)},
        {"keys",
         {plat::EventFocus(112), plat::EventKey("right"), plat::EventKey("right"),
          plat::EventKey("right")},
         Expected(0, 3, 0)},
        {"drag to the ends",
         {plat::EventDrag(111, 60, 6, 400, 6), plat::EventDrag(112, 60, 6, -50, 6)},
         Expected(70, -70, 0)},
    };
    for (const int32_t channels : {3, 1, 4}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", channels " + std::to_string(channels));
            DialogOptions options = Picture();
            options.channels = channels;
            DialogHarness dialog(kRotateFilterId, RotateDialog, options);
            std::vector<plat::DriverEvent> events = c.events;
            // Button 195 is Refresh. Automatic preview is off here, so the click is what brings
            // the after-preview up to the last values before OK.
            events.push_back(plat::EventClick(195));
            events.push_back(plat::EventOk());
            ASSERT_EQ(dialog.Open(events), 0);
            RotateParams expected = c.expected;
            // The flag follows the picture and not a control: 0 for one channel, 1 for three or
            // four.
            expected.multiChannel = channels == 1 ? 0 : 1;
            ExpectBlock(dialog.Block<RotateParams>(), expected);
            const RunRecord run = dialog.RunWithoutDialog();
            ASSERT_TRUE(run.Succeeded());
            EXPECT_EQ(dialog.LastResultPreview(), run.output.PackedPixels());
            // Rules out the case where preview and run agree because neither changed the picture.
            EXPECT_NE(run.output.PackedPixels(), dialog.image().PackedPixels());
        }
    }
}

TEST(RotateDialog, TheWireFrameFollowsTheThumbAtOnceAndTheBlockWhenTheSliderReports) {
    DialogHarness dialog(kRotateFilterId, RotateDialog, Picture());
    int probes = 0;
    dialog.OnProbe([&](plat::HWND window) {
        ++probes;
        const auto* block = dialog.Block<RotateParams>();
        const RotationView* view = DialogRotationView(window);
        ASSERT_NE(view, nullptr);
        // A thumb being dragged: the slider shows 40 but has not reported it yet.
        SetSliderValue(window, kIdTiltSlider, 40);
        // Forces the slider to paint now. No notification has been sent at this point, so the new
        // angle in the view cannot have come by way of the block, which is still 0.
        plat::UpdateWindow(plat::GetDlgItem(window, kIdTiltSlider));
        EXPECT_FLOAT_EQ(view->angleX, Radians(40));
        EXPECT_EQ(block->angleX, 0);
        SetSliderValue(window, kIdTurnSlider, -25);
        plat::UpdateWindow(plat::GetDlgItem(window, kIdTurnSlider));
        EXPECT_FLOAT_EQ(view->angleY, Radians(-25));
        // Turning about one axis must leave the other angle as it was.
        EXPECT_FLOAT_EQ(view->angleX, Radians(40));
        EXPECT_EQ(block->angleY, 0);
        char text[64] = {};
        plat::GetWindowText(plat::GetDlgItem(window, kIdRotationView), text, sizeof text);
        EXPECT_STREQ(text, "cube tilted 40, turned -25 degrees");
        // The slider's report writes the block.
        plat::SendMessage(window, plat::WM_COMMAND, kIdTiltSlider,
                          reinterpret_cast<plat::LPARAM>(plat::GetDlgItem(window, kIdTiltSlider)));
        // Only the tilt slider has reported, so the turn in the block is still 0 although its
        // thumb already stands at -25.
        ExpectBlock(block, Expected(40, 0, 0));
    });
    ASSERT_EQ(dialog.Open({Probe(), plat::EventOk()}), 0);
    // The checks above sit in a handler; if the probe never fired they would all be skipped and
    // the test would pass without them.
    EXPECT_EQ(probes, 1);
    // OK takes both sliders as they stand, and the run warps with them.
    ExpectBlock(dialog.Block<RotateParams>(), Expected(40, -25, 0));

    // A refresh of the after-preview leaves the wire frame turned as the sliders show.
    float tilt = 0;
    // Replaces the first handler, whose checks expect a block with no angles yet. The dialog now
    // opens on the block kept from the first round.
    dialog.OnProbe([&](plat::HWND window) {
        plat::UpdateWindow(window);
        tilt = DialogRotationView(window)->angleX;
    });
    ASSERT_EQ(
        dialog.Open({plat::EventSet(111, "30"), plat::EventClick(195), Probe(), plat::EventOk()}),
        0);
    EXPECT_FLOAT_EQ(tilt, Radians(30));
    // The run that follows in this instance warps with the tilt as the slider shows it, the
    // picture turning the way the cube did.
    const auto* instance = reinterpret_cast<const FilterInstance*>(dialog.host().instanceWord());
    ASSERT_NE(instance, nullptr);
    EXPECT_FLOAT_EQ(instance->rotationView.angleX, Radians(30));
    // The second round moved only the tilt slider, so -25 must have come back from the kept block.
    EXPECT_FLOAT_EQ(instance->rotationView.angleY, Radians(-25));
}

TEST(RotateDialog, ADragOnTheViewTurnsTheCubeAtOnceAndTheBlockWhenReleased) {
    struct Case {
        const char* name;
        std::vector<plat::DriverEvent> drag;
        RotateParams expected;
    };
    // One pixel of drag is one degree, with rightward positive for the turn and upward positive
    // for the tilt. From (80, 70) to (75, 82) is 5 left and 12 down, giving turn -5 and tilt -12.
    // From (150, 140) to (0, 0) would be -150 and 140, and is held to -70 and 70.
    const Case cases[] = {
        // Right and up: turned about y by the 20 pixels across, tilted about x by the 30 up.
        {"right and up",
         {plat::EventMouse(plat::EventKind::Down, 110, 80, 70),
          plat::EventMouse(plat::EventKind::Move, 110, 90, 50),
          plat::EventMouse(plat::EventKind::Up, 110, 100, 40)},
         Expected(30, 20, 1)},
        {"left and down", {plat::EventDrag(110, 80, 70, 75, 82)}, Expected(-12, -5, 1)},
        {"beyond the ends", {plat::EventDrag(110, 150, 140, 0, 0, 8)}, Expected(70, -70, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogHarness dialog(kRotateFilterId, RotateDialog, Picture());
        // The fit flag starts at 1, so the block comparisons also show that a drag leaves it
        // alone.
        const RotateParams kept = Expected(0, 0, 1);
        dialog.KeepBlock(kept);
        std::string during;
        dialog.OnProbe([&](plat::HWND window) {
            // Half way through the first drag: the cube and the thumbs have turned, the block
            // has not.
            during = plat::DescribeDialog(window);
            ExpectBlock(dialog.Block<RotateParams>(), kept);
        });
        std::vector<plat::DriverEvent> events = c.drag;
        // Only the first case has separate mouse events. The probe goes in after Move and before
        // Up, while the button is still down; the other cases are a single drag event and leave
        // the text empty.
        if (events.size() == 3) events.insert(events.begin() + 2, Probe());
        events.push_back(plat::EventClick(195));
        events.push_back(plat::EventOk());
        ASSERT_EQ(dialog.Open(events), 0);
        ExpectBlock(dialog.Block<RotateParams>(), c.expected);
        if (!during.empty()) {
            // At the Move the pointer is at (90, 50), 10 right and 20 up from the start, hence
            // turn 10 and tilt 20.
            ExpectParts(during, {"110 STATIC \"cube tilted 20, turned 10 degrees\"",
                                 "111 TesseraSlider \"20\"", "112 TesseraSlider \"10\""});
        }
        const RunRecord run = dialog.RunWithoutDialog();
        ASSERT_TRUE(run.Succeeded());
        EXPECT_EQ(dialog.LastResultPreview(), run.output.PackedPixels());
    }
}

TEST(RotateDialog, ThePictureTiltsAndTurnsTheWayTheWireFrameShows) {
    const struct {
        int32_t angleX;
        int32_t angleY;
    } cases[] = {{40, 0}, {-40, 0}, {0, 40}, {0, -40}, {30, -30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.angleX) + " " + std::to_string(c.angleY));
        // The wire frame as the dialog draws it: the filled front face.
        Extent drawn;
        {
            // The dialog is closed and gone before the run below, which has a host of its own and
            // shares only the two angles and the fit.
            DialogHarness dialog(kRotateFilterId, RotateDialog, Picture());
            dialog.OnProbe([&](plat::HWND window) {
                plat::UpdateWindow(window);
                plat::HWND view = plat::GetDlgItem(window, kIdRotationView);
                plat::RECT r{};
                plat::GetClientRect(view, &r);
                plat::HDC dc = plat::GetDC(view);
                drawn = ExtentOf(r.right, r.bottom, [&](int32_t x, int32_t y) {
                    // The front face is recognised by its exact fill colour, so a change of that
                    // colour in the painting code has to be made here too.
                    return plat::GetPixel(dc, x, y) == plat::RGB(192, 192, 220);
                });
                plat::ReleaseDC(view, dc);
            });
            ASSERT_EQ(dialog.Open({plat::EventSet(kIdTiltSlider, std::to_string(c.angleX)),
                                   plat::EventSet(kIdTurnSlider, std::to_string(c.angleY)),
                                   plat::EventClick(kIdFitToFrame), Probe(), plat::EventOk()}),
                      0);
        }
        // The run of that block, prepared without the dialog, on a flat picture over a dark
        // background.
        ScriptedHost host(kRotateFilterId);
        host.record().channelCount = 1;
        host.record().hostImageMode = kHostModeGrey;
        // Called for the block it creates. The Finish after it ends the instance, so the run must
        // take its angles from the block and not from a view set up by the dialog.
        ASSERT_EQ(host.Call(kSelectorParameters), 0);
        host.Call(kSelectorFinish);
        auto* block = host.Block<RotateParams>();
        block->angleX = c.angleX;
        block->angleY = c.angleY;
        block->fitToFrame = 1;
        // With the plane at 200 and the background at 0, the threshold of 100 further down lies
        // half way, so a blended edge pixel counts when more than half of it is plane.
        const HostImage flat = MakeFlatImage(80, 60, 1, 200);
        RunOptions options;
        options.hostMode = kHostModeGrey;
        options.runParameters = false;
        options.background[0] = 0;
        const RunRecord run = host.Run(flat, options);
        ASSERT_TRUE(run.Succeeded());
        const Extent warped =
            ExtentOf(80, 60, [&](int32_t x, int32_t y) { return run.output.Pixel(x, y)[0] > 100; });
        // If the fill colour was not found, all drawn counts are 0 and the comparisons below would
        // say nothing.
        ASSERT_GT(drawn.topWidth, 0);
        // The view and the picture differ in size, so only the direction is compared: which of two
        // opposite edges is the longer one.
        EXPECT_EQ(drawn.bottomWidth > drawn.topWidth, warped.bottomWidth > warped.topWidth)
            << "drawn " << drawn.topWidth << " " << drawn.bottomWidth << ", warped "
            << warped.topWidth << " " << warped.bottomWidth;
        EXPECT_EQ(drawn.rightHeight > drawn.leftHeight, warped.rightHeight > warped.leftHeight)
            << "drawn " << drawn.leftHeight << " " << drawn.rightHeight << ", warped "
            << warped.leftHeight << " " << warped.rightHeight;
        // Equal edges make both sides of the comparison above false, which would pass. A tilt
        // alone must therefore really change the drawn widths, and a turn alone the heights.
        if (c.angleY == 0) {
            EXPECT_NE(drawn.bottomWidth, drawn.topWidth);
        }
        if (c.angleX == 0) {
            EXPECT_NE(drawn.rightHeight, drawn.leftHeight);
        }
    }
}

TEST(RotateDialog, ResetUntiltsAndKeepsTheFitAndCancelKeepsWhatTheSlidersWrote) {
    {
        DialogHarness dialog(kRotateFilterId, RotateDialog, Picture());
        const std::string described =
            Describe(dialog,
                     {plat::EventSet(111, "30"), plat::EventSet(112, "20"), plat::EventClick(113),
                      plat::EventClick(195), plat::EventCommand(kIdReset)},
                     plat::EventOk());
        ExpectBlock(dialog.Block<RotateParams>(), Expected(0, 0, 1));
        ExpectParts(described,
                    {"110 STATIC \"cube tilted 0, turned 0 degrees\"", "111 TesseraSlider \"0\"",
                     "112 TesseraSlider \"0\"", "113 BUTTON \"Fit to frame\" checked"});
        // The after-preview shows the picture as it is.
        EXPECT_EQ(dialog.LastResultPreview(), dialog.image().PackedPixels());
    }
    DialogHarness dialog(kRotateFilterId, RotateDialog, Picture());
    // Cancel makes Open return nonzero but does not put the block back: the values written while
    // the dialog was open remain.
    ASSERT_NE(dialog.Open({plat::EventSet(111, "25"), plat::EventSet(112, "-5"),
                           plat::EventClick(113), plat::EventCancel()}),
              0);
    ExpectBlock(dialog.Block<RotateParams>(), Expected(25, -5, 1));
}

TEST(RotateDialog, DescribeListsEveryControlWithTheKeptValues) {
    DialogHarness dialog(kRotateFilterId, RotateDialog, Picture());
    const RotateParams kept = Expected(-35, 60, 1);
    dialog.KeepBlock(kept);
    // With no events before the probe, the description shows the dialog just as it opens on the
    // kept block.
    const std::string described = Describe(dialog, {}, plat::EventOk());
    ExpectParts(described,
                {"110 STATIC \"cube tilted -35, turned 60 degrees\"", "STATIC \"Tilt (x axis):\"",
                 "111 TesseraSlider \"-35\" range -70..70", "STATIC \"Turn (y axis):\"",
                 "112 TesseraSlider \"60\" range -70..70", "113 BUTTON \"Fit to frame\" checked",
                 "193 TesseraPreview", "194 TesseraPreview", "195 BUTTON \"Refresh\""});
    // Opening and pressing OK without touching a control must write back the same bytes.
    ExpectBlock(dialog.Block<RotateParams>(), kept);
    const RunRecord run = dialog.RunWithoutDialog();
    ASSERT_TRUE(run.Succeeded());
    // Refresh was never clicked, so the dialog must have rendered the after-preview by itself from
    // the kept values.
    EXPECT_EQ(dialog.LastResultPreview(), run.output.PackedPixels());
}

TEST(RotateDialog, WithoutAPreviewPictureTheDialogSaysSoAndTheWireFrameStillTurns) {
    DialogOptions options = Picture();
    // Without a picture this dialog shows a message box and stays open, unlike those that end as
    // cancelled, so the sliders still write the block and OK keeps it.
    options.withPreview = false;
    DialogHarness dialog(kRotateFilterId, RotateDialog, options);
    const std::string described =
        Describe(dialog, {plat::EventSet(111, "10"), plat::EventSet(112, "-15")}, plat::EventOk());
    EXPECT_FALSE(plat::DriverRecordsOf(plat::RecordKind::MessageBox).empty());
    ExpectParts(described, {"110 STATIC \"cube tilted 10, turned -15 degrees\""});
    ExpectBlock(dialog.Block<RotateParams>(), Expected(10, -15, 0));
}

TEST(RotateDialog, TheWireFrameStaysInsideItsPictureAtEveryTurn) {
    for (const int32_t width : {30, 40, 165, 400}) {
        // The points are laid out in a square 20 pixels smaller than the given width; the
        // narrowest case, 30, leaves a side of 10.
        const int32_t side = width - 20;
        for (const int32_t ax : {-70, 0, 70}) {
            for (const int32_t ay : {-70, -45, 0, 45, 70}) {
                RotationView view{};
                // Comes first, so that the scale and the angles set after it are not overwritten.
                // The two setters are given degrees.
                InitRotationView(&view);
                view.viewScale = WireFrameScale(width);
                SetRotationY(&view, static_cast<float>(ay));
                SetRotationX(&view, static_cast<float>(ax));
                plat::POINT p[8];
                WireFramePoints(&view, side, p);
                for (const plat::POINT& q : p) {
                    EXPECT_GE(q.x, 0) << width << " " << ax << " " << ay;
                    // The bounds are half open: a point at x == side would already lie outside the
                    // picture.
                    EXPECT_LT(q.x, side) << width << " " << ax << " " << ay;
                    EXPECT_GE(q.y, 0) << width << " " << ax << " " << ay;
                    EXPECT_LT(q.y, side) << width << " " << ax << " " << ay;
                }
                // The guard leaves out widths whose scale is not positive, as there is then no
                // square with a size to measure.
                if (ax == 0 && ay == 0 && view.viewScale > 0) {
                    // Head on: the front face is a square centred in the picture, the back
                    // face a smaller one inside it.
                    const int32_t c = side / 2;
                    // Half the front face's side, taken from its top left corner p[0]. For width
                    // 165 the side is 145 and the centre 72, so p[0] must be at 72 - a and the
                    // opposite corner p[2] at 72 + a on both axes.
                    const int32_t a = c - p[0].x;
                    EXPECT_GT(a, 0);
                    EXPECT_EQ(p[0].y, c - a);
                    EXPECT_EQ(p[2].x, c + a);
                    EXPECT_EQ(p[2].y, c + a);
                    // p[4] and p[6] are the matching corners of the back face and must lie
                    // strictly inside the front one.
                    EXPECT_GT(p[4].x, p[0].x);
                    EXPECT_LT(p[6].x, p[2].x);
                }
            }
        }
    }
}

// What --set writes after the dialog and what the dialog's own control sets make the same run
// and keep the same block.
TEST(RotateDialog, AValueSetAfterTheDialogRunsAsTheDialogsControlMakesIt) {
    // The turn of -70 is made by dragging the view from x 100 to x 20. That is 80 to the left,
    // held at the range's end, and the unchanged y leaves the tilt at 0.
    const struct {
        const char* name;
        std::vector<plat::DriverEvent> events;
        RotateParams set;
    } cases[] = {
        {"tilt 30", {plat::EventSet(111, "30")}, Expected(30, 0, 0)},
        {"tilt -55", {plat::EventSet(111, "-55")}, Expected(-55, 0, 0)},
        {"turn 20", {plat::EventSet(112, "20")}, Expected(0, 20, 0)},
        {"turn -70", {plat::EventDrag(110, 100, 50, 20, 50)}, Expected(0, -70, 0)},
        {"fit",
         {plat::EventSet(111, "25"), plat::EventSet(112, "-35"), plat::EventClick(113)},
         Expected(25, -35, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DialogHarness dialog(kRotateFilterId, RotateDialog, Picture());
        std::vector<plat::DriverEvent> events = c.events;
        events.push_back(plat::EventOk());
        ASSERT_EQ(dialog.Open(events), 0);
        ExpectBlock(dialog.Block<RotateParams>(), c.set);
        const RunRecord byDialog = dialog.RunWithoutDialog();

        // A new host, so nothing the dialog left in its instance can help this run along.
        ScriptedHost host(kRotateFilterId);
        RunOptions options;
        // Called once Parameters has made the block and before the pixels are worked on. Only the
        // three fields the controls own are set; the others stay as Parameters wrote them and are
        // covered by the block comparison below.
        options.afterParameters = [&](TesseraHandleBlock* block) {
            auto* p = static_cast<RotateParams*>(block->data);
            p->angleX = c.set.angleX;
            p->angleY = c.set.angleY;
            p->fitToFrame = c.set.fitToFrame;
        };
        // Uses the dialog's own picture, since the two outputs can only be equal if both runs
        // start from the same pixels.
        const RunRecord bySet = host.Run(dialog.image(), options);
        ASSERT_TRUE(bySet.Succeeded());
        ASSERT_TRUE(byDialog.Succeeded());
        ExpectBlock(host.Block<RotateParams>(), c.set);
        EXPECT_EQ(bySet.output.PackedPixels(), byDialog.output.PackedPixels());
        // Equal outputs prove little if both are just the input, so the picture must also have
        // changed.
        EXPECT_NE(bySet.output.PackedPixels(), dialog.image().PackedPixels());
    }
}

TEST(RotateDialog, WithAutomaticPreviewAChangeRendersASecondLaterAndHelpIsTopic87) {
    DialogHarness dialog(kRotateFilterId, RotateDialog, Picture());
    std::vector<int32_t> shown;
    dialog.OnProbe([&](plat::HWND) { shown.push_back(dialog.ResultPreviewsShown()); });
    // The clock moves only by the events given, in milliseconds. The five probes count the
    // previews after automatic mode is switched on, 999 ms after the tilt, 1 ms later when the
    // full second is up, a second after the fit, and a second after the drag.
    ASSERT_EQ(dialog.Open({plat::EventClick(kIdAutoPreview), Probe(), plat::EventSet(111, "15"),
                           plat::EventClock(999), Probe(), plat::EventClock(1), Probe(),
                           plat::EventClick(113), plat::EventClock(1000), Probe(),
                           plat::EventDrag(110, 50, 50, 60, 50), plat::EventClock(1000), Probe(),
                           plat::EventClick(kIdHelp), plat::EventHelp(112), plat::EventOk()}),
              0);
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown[1], shown[0]) << "nothing before the second is up";
    EXPECT_EQ(shown[2], shown[0] + 1) << "the tilt renders once";
    EXPECT_EQ(shown[3], shown[2] + 1) << "the fit renders once";
    EXPECT_EQ(shown[4], shown[3] + 1) << "the drag renders once";
    // The drag goes from x 50 to x 60 at the same height, so it adds a turn of 10 and leaves the
    // tilt at 15.
    ExpectBlock(dialog.Block<RotateParams>(), Expected(15, 10, 1));
    const auto help = plat::DriverRecordsOf(plat::RecordKind::Help);
    // One record comes from the Help button and one from asking for help on control 112; both must
    // lead to the dialog's own topic.
    ASSERT_EQ(help.size(), 2u);
    EXPECT_EQ(help[0].answer, kRotateTemplateId);
    EXPECT_EQ(help[1].answer, kRotateTemplateId);
}

}  // namespace
}  // namespace tessera::testing
