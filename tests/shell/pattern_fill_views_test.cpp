// The pattern fill dialog's views: drags and key nudges on the source view change the block
// exactly as they should after each step (and nothing else), the blend zone keeps to the
// picture, the result view drags the pattern, and the result view at actual size shows what
// the run then makes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "imaging/bitmap_file.h"
#include "imaging/raster_image.h"
#include "patternfill/engine_state.h"
#include "patternfill/pattern_params.h"
#include "platform/ui/driver.h"
#include "platform/ui/window.h"
#include "shell/dialogs/pattern_fill/pattern_fill_dialog.h"
#include "shell/dialogs/pattern_fill/pattern_views.h"
#include "support/dialog_harness.h"
#include "ui/dialog_context.h"

namespace tessera::testing {
namespace {

using plat::DriverEvent;
using plat::EventKind;

constexpr int kSourceView = 345;
constexpr int kResultView = 346;
constexpr int kBlendWidth = 343;

// What a probe saw inside the running dialog.
struct Snapshot {
    PatternParams block;
    std::vector<uint8_t> result;  // the result view's picture, rows top down, packed
    bool blendEnabled = false;
    int cursor = 0;      // resource id of the cursor shown
    bool steady = true;  // the source view looked the same when painted afresh
    plat::RECT tile{};   // where the tile view shows the tile
};

// Run by a command event with kAction inside the dialog.
std::function<void(plat::HWND)> g_action;
bool g_checkSteady = false;  // the probes compare the source view with a fresh paint
constexpr int kAction = 9996;

// The source view's pixels as they stand, then as a fresh paint leaves them: inverted
// drawings that were not erased in pairs show as a difference.
bool SourceViewSteady(plat::HWND dialog) {
    plat::HWND view = plat::GetDlgItem(dialog, kSourceView);
    plat::RECT r{};
    plat::GetClientRect(view, &r);
    const auto grab = [&] {
        std::vector<plat::COLORREF> pixels;
        plat::HDC dc = plat::GetDC(view);
        for (int y = 0; y < r.bottom; ++y) {
            for (int x = 0; x < r.right; ++x) pixels.push_back(plat::GetPixel(dc, x, y));
        }
        plat::ReleaseDC(view, dc);
        return pixels;
    };
    const std::vector<plat::COLORREF> before = grab();
    plat::InvalidateRect(view, nullptr, plat::TRUE);
    plat::UpdateWindow(view);
    return grab() == before;
}

std::vector<uint8_t> TopDown(const RasterImage* image, int32_t channels) {
    std::vector<uint8_t> out;
    if (image == nullptr) return out;
    for (int32_t y = image->height - 1; y >= 0; --y) {
        const uint8_t* row = PixelAddress(image, 0, y);
        out.insert(out.end(), row, row + image->width * channels);
    }
    return out;
}

Snapshot Snap(plat::HWND dialog) {
    const DialogContext* context = GetDialogContext(dialog);
    Snapshot s;
    std::memcpy(&s.block, context->params, sizeof s.block);
    const RasterImage* result = PatternViews().resultImage;
    s.result = TopDown(result, result != nullptr && result->mode == kModeGray ? 1 : 3);
    s.blendEnabled = plat::IsWindowEnabled(plat::GetDlgItem(dialog, kBlendWidth)) != 0;
    s.cursor = plat::CursorResourceId(plat::GetCursor());
    s.tile = PatternViews().tileRect;
    s.steady = !g_checkSteady || SourceViewSteady(dialog);
    return s;
}

// The dialog's procedure, with a command that runs the test's action inside the dialog.
plat::INT_PTR WithAction(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                         plat::LPARAM lParam) {
    if (message == plat::WM_COMMAND && plat::LOWORD(wParam) == kAction) {
        if (g_action) g_action(dialog);
        return plat::TRUE;
    }
    return PatternFillDialogProc(dialog, message, wParam, lParam);
}

// A 96 x 72 image: shown 1:1 in the views.
DialogOptions ViewOptions(int32_t channels = 3, uint32_t seed = 8) {
    DialogOptions o;
    o.width = 96;
    o.height = 72;
    o.channels = channels;
    o.seed = seed;
    return o;
}

class PatternFillViews : public ::testing::Test {
  protected:
    void TearDown() override {
        g_action = nullptr;
        g_checkSteady = false;
    }

    // Opens the dialog with a probe before and after every event, then OK.
    int16_t Open(DialogHarness& harness, const std::vector<DriverEvent>& steps) {
        snapshots.clear();
        harness.OnProbe([this](plat::HWND dialog) { snapshots.push_back(Snap(dialog)); });
        std::vector<DriverEvent> events{plat::EventCommand(kProbeCommand)};
        for (const DriverEvent& e : steps) {
            events.push_back(e);
            events.push_back(plat::EventCommand(kProbeCommand));
        }
        events.push_back(plat::EventOk());
        return harness.Open(events);
    }

    // The next opening starts from the block a dialog left with OK, with kind set.
    void KeepKind(DialogHarness& harness, int32_t kind) {
        ASSERT_EQ(harness.Open({plat::EventOk()}), 0);
        PatternParams block = harness.BlockCopy<PatternParams>();
        block.symmetryKind = kind;
        harness.KeepBlock(block);
    }

    std::vector<Snapshot> snapshots;
};

DriverEvent Drag(int x1, int y1, int x2, int y2) {
    return plat::EventDrag(kSourceView, x1, y1, x2, y2);
}

void SetOutline(PatternParams& b, std::vector<std::pair<int32_t, int32_t>> points) {
    for (size_t i = 0; i < points.size(); ++i) {
        b.outlinePoints[2 * i] = points[i].first;
        b.outlinePoints[2 * i + 1] = points[i].second;
    }
    b.pointCount = static_cast<int32_t>(points.size());
}

// The square outline of kind 8 with its top-left corner at (x, y) and side s - 1.
void Square(PatternParams& b, int32_t x, int32_t y, int32_t s) {
    const int32_t e = s - 1;
    SetOutline(b, {{x, y}, {x, y + e}, {x + e, y + e}, {x + e, y}, {x, y}});
}

// The stored patch of an outline box at (x, y) of size w x h on the 96 x 72 picture shown
// 1:1 at (102, 51).
void Patch(PatternParams& b, int32_t x, int32_t y, int32_t w, int32_t h) {
    const int32_t x0 = x - 102;
    const int32_t y0 = y - 51;
    b.patchOriginX = x0;
    b.patchOriginY = y0;
    b.patchWidth = b.patchWidthCopy = w;
    b.patchHeight = h;
    b.patchRectInt[0] = x0;
    b.patchRectInt[1] = y0;
    b.patchRectInt[2] = x0 + w;
    b.patchRectInt[3] = y0 + h;
    b.patchFractions[0] = static_cast<double>(y0) / 72;
    b.patchFractions[1] = static_cast<double>(x0) / 96;
    b.patchFractions[2] = static_cast<double>(y0 + h) / 72;
    b.patchFractions[3] = static_cast<double>(x0 + w) / 96;
}

void ExpectSameBytes(const PatternParams& got, const PatternParams& want, const std::string& step) {
    const auto* a = reinterpret_cast<const uint8_t*>(&got);
    const auto* b = reinterpret_cast<const uint8_t*>(&want);
    for (size_t i = 0; i < sizeof got; ++i) {
        if (a[i] != b[i]) {
            ADD_FAILURE() << step << ": the block differs first at byte " << i;
            return;
        }
    }
}

struct Step {
    const char* name;
    DriverEvent event;
    std::function<void(PatternParams&)> change;  // what the step does to the block
};

// The picture is 96 x 72, shown 1:1 in the 300 x 174 source view at (102, 51) to (198, 123);
// the default patch of 24 pixels at (36, 24) is the outline box (138, 75) to (162, 99).
TEST_F(PatternFillViews, DragsAndNudgesOfASquareChangeTheBlockStepByStep) {
    g_checkSteady = true;
    const Step steps[] = {
        {"drag inside by (10, 5)", Drag(150, 87, 160, 92),
         [](PatternParams& b) {
             Square(b, 148, 80, 24);
             Patch(b, 148, 80, 24, 24);
         }},
        {"drag far right: stops at the right edge of the picture", Drag(160, 92, 290, 92),
         [](PatternParams& b) {
             Square(b, 174, 80, 24);
             Patch(b, 174, 80, 24, 24);
         }},
        {"handle dragged up and left: a smaller square", Drag(197, 103, 187, 113),
         [](PatternParams& b) {
             Square(b, 174, 80, 14);
             Patch(b, 174, 80, 14, 14);
         }},
        {"left arrow", plat::EventKey("left"),
         [](PatternParams& b) {
             Square(b, 173, 80, 14);
             Patch(b, 173, 80, 14, 14);
         }},
        {"up arrow", plat::EventKey("up"),
         [](PatternParams& b) {
             Square(b, 173, 79, 14);
             Patch(b, 173, 79, 14, 14);
         }},
        {"+ drags the handle out by a pixel", plat::EventKey("+"),
         [](PatternParams& b) {
             Square(b, 173, 79, 15);
             Patch(b, 173, 79, 15, 15);
         }},
        {"- drags it in again", plat::EventKey("-"),
         [](PatternParams& b) {
             Square(b, 173, 79, 14);
             Patch(b, 173, 79, 14, 14);
         }},
        {"far left against the drag bounds, one pixel inside the picture", Drag(180, 86, 20, 86),
         [](PatternParams& b) {
             Square(b, 103, 79, 14);
             Patch(b, 103, 79, 14, 14);
         }},
        {"a press outside the outline moves nothing", Drag(260, 20, 280, 40),
         [](PatternParams&) {}},
        {"the handle cannot make the square smaller than 10", Drag(116, 92, 60, 40),
         [](PatternParams& b) {
             Square(b, 103, 79, 10);
             Patch(b, 103, 79, 10, 10);
         }},
    };
    std::vector<DriverEvent> events;
    for (const Step& s : steps) events.push_back(s.event);
    DialogHarness host(262, WithAction, ViewOptions());
    ASSERT_EQ(Open(host, events), 0);
    ASSERT_EQ(snapshots.size(), std::size(steps) + 1);

    // As the dialog opens: the default patch as the outline, the views' rectangles.
    PatternParams want = snapshots[0].block;
    EXPECT_EQ(want.pointCount, 5);
    EXPECT_EQ(want.handleList[0], 2);
    EXPECT_EQ(want.handleList[1], -1);
    const int32_t view[4] = {102, 51, 198, 123};
    EXPECT_EQ(std::memcmp(want.viewImageRect, view, sizeof view), 0);
    EXPECT_EQ(std::memcmp(want.resultViewRect, view, sizeof view), 0);
    EXPECT_EQ(want.dragBounds[0], 103);
    EXPECT_EQ(want.dragBounds[1], 52);
    EXPECT_EQ(want.dragBounds[2], 198);
    EXPECT_EQ(want.dragBounds[3], 123);
    EXPECT_EQ(want.outlineMade, 1);
    {
        PatternParams opened = want;
        Square(opened, 138, 75, 24);
        Patch(opened, 138, 75, 24, 24);
        ExpectSameBytes(snapshots[0].block, opened, "as opened");
    }
    for (size_t i = 0; i < std::size(steps); ++i) {
        steps[i].change(want);
        ExpectSameBytes(snapshots[i + 1].block, want, steps[i].name);
        EXPECT_TRUE(snapshots[i + 1].steady) << steps[i].name << ": the outline left traces";
    }
    // The run takes the patch where the dialog left it.
    const auto* kept = host.Block<PatternParams>();
    EXPECT_EQ(kept->patchOriginX, 1);
    EXPECT_EQ(kept->patchOriginY, 28);
    EXPECT_EQ(kept->patchWidth, 10);
}

// Kind 1, the parallelogram: its top-right corner widens it, its bottom-left corner shears it.
TEST_F(PatternFillViews, TheParallelogramsTwoCornersShearAndWidenIt) {
    DialogHarness host(262, WithAction, ViewOptions());
    KeepKind(host, 1);
    // Opened: no shear, the box of the default patch.
    // (138, 75) (138, 98) (161, 98) (161, 75): handles at points 1 and 3.
    const Step steps[] = {
        {"bottom-left corner right by 6: a shear", Drag(138, 98, 144, 98),
         [](PatternParams& b) {
             SetOutline(b, {{138, 75}, {144, 98}, {167, 98}, {161, 75}, {138, 75}});
             Patch(b, 138, 75, 30, 24);
             b.shear = 6;
             b.patchFractions[4] = 6.0 / 24;
         }},
        {"top-right corner right by 5: wider", Drag(161, 75, 166, 75),
         [](PatternParams& b) {
             SetOutline(b, {{138, 75}, {144, 98}, {172, 98}, {166, 75}, {138, 75}});
             Patch(b, 138, 75, 35, 24);
         }},
        {"bottom-left corner down by 4: taller", Drag(144, 98, 144, 102),
         [](PatternParams& b) {
             SetOutline(b, {{138, 75}, {144, 102}, {172, 102}, {166, 75}, {138, 75}});
             Patch(b, 138, 75, 35, 28);
             b.patchFractions[4] = 6.0 / 28;
         }},
    };
    std::vector<DriverEvent> events;
    for (const Step& s : steps) events.push_back(s.event);
    ASSERT_EQ(Open(host, events), 0);
    ASSERT_EQ(snapshots.size(), std::size(steps) + 1);
    PatternParams want = snapshots[0].block;
    EXPECT_EQ(want.handleList[0], 1);
    EXPECT_EQ(want.handleList[1], 3);
    EXPECT_EQ(want.handleList[2], -1);
    for (size_t i = 0; i < std::size(steps); ++i) {
        steps[i].change(want);
        ExpectSameBytes(snapshots[i + 1].block, want, steps[i].name);
    }
}

TEST_F(PatternFillViews, TheBlendZoneKeepsToThePictureAndNoBlendKindsDisableIt) {
    {
        DialogHarness host(262, WithAction, ViewOptions());
        ASSERT_EQ(Open(host, {plat::EventSet(kBlendWidth, "50"), Drag(150, 87, 290, 87),
                              plat::EventSet(kBlendWidth, "0"), Drag(180, 87, 290, 87),
                              plat::EventSet(kBlendWidth, "80")}),
                  0);
        ASSERT_EQ(snapshots.size(), 6u);
        // 50 % of kind 8's limit for a 24-pixel box (12 - 1): 5 pixels; the drag bounds shrink.
        const PatternParams& half = snapshots[1].block;
        EXPECT_EQ(half.blendPixels, 5);
        EXPECT_EQ(half.dragBounds[0], 108);
        EXPECT_EQ(half.dragBounds[2], 193);
        EXPECT_EQ(half.dragBounds[3], 118);
        // Dragged right: the outline stops where its zone meets the picture's edge.
        EXPECT_EQ(snapshots[2].block.outlinePoints[6], 192);
        // Without blending the outline reaches the edge; a blend width asked for there is lowered
        // to what fits (none), with the warning, and the slider shows it.
        EXPECT_EQ(snapshots[4].block.outlinePoints[6], 197);
        EXPECT_EQ(snapshots[5].block.blendPercent, 0);
        EXPECT_EQ(snapshots[5].block.blendPixels, 0);
        const auto boxes = plat::DriverRecordsOf(plat::RecordKind::MessageBox);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].text.find("lowered"), std::string::npos) << boxes[0].text;
        EXPECT_TRUE(snapshots[5].blendEnabled);
    }
    // Kind 7 never blends: the blend slider is disabled and no zone is kept.
    DialogHarness plain(262, WithAction, ViewOptions());
    KeepKind(plain, 7);
    ASSERT_EQ(Open(plain, {}), 0);
    EXPECT_FALSE(snapshots[0].blendEnabled);
    EXPECT_EQ(snapshots[0].block.blendPixels, 0);
    EXPECT_EQ(snapshots[0].block.dragBounds[2], 198);
}

// The result view at actual size shows what the run makes of the patch the outline marks,
// for kinds of every family, after the outline was moved and reshaped.
TEST_F(PatternFillViews, TheResultViewAtActualSizeIsTheRun) {
    for (const int32_t channels : {3, 1}) {
        for (int32_t kind = 1; kind <= 17; ++kind) {
            SCOPED_TRACE("kind " + std::to_string(kind) + ", channels " + std::to_string(channels));
            DialogHarness host(262, WithAction, ViewOptions(channels, 21));
            KeepKind(host, kind);
            ASSERT_EQ(Open(host, {plat::EventSet(kBlendWidth, "40"), Drag(150, 87, 141, 83),
                                  Drag(153, 94, 157, 97)}),
                      0);
            const RunRecord run = host.RunWithoutDialog();
            ASSERT_TRUE(run.Succeeded());
            ASSERT_FALSE(snapshots.empty());
            EXPECT_TRUE(snapshots.back().result == run.output.PackedPixels())
                << "the result view differs from the run";
            EXPECT_FALSE(snapshots.back().result == host.image().PackedPixels());
        }
    }
}

TEST_F(PatternFillViews, DraggingTheResultViewMovesThePatternByWholeTiles) {
    DialogHarness host(262, WithAction, ViewOptions());
    // Kind 3 on the default patch: a tile of 48 x 24.
    KeepKind(host, 3);
    ASSERT_EQ(Open(host, {plat::EventDrag(kResultView, 120, 60, 127, 63),
                          plat::EventDrag(kResultView, 127, 63, 175, 63),
                          plat::EventDrag(kResultView, 20, 20, 40, 40)}),
              0);
    ASSERT_EQ(snapshots.size(), 4u);
    const PatternParams& moved = snapshots[1].block;
    EXPECT_EQ(moved.patternOffsetX, 7);
    EXPECT_EQ(moved.patternOffsetY, 3);
    EXPECT_DOUBLE_EQ(moved.offsetFractionX, 7.0 / 96);
    EXPECT_DOUBLE_EQ(moved.offsetFractionY, 3.0 / 72);
    EXPECT_FALSE(snapshots[1].result == snapshots[0].result);
    // One tile width further: the same picture, the offset wrapped.
    EXPECT_EQ(snapshots[2].block.patternOffsetX, 7);
    EXPECT_TRUE(snapshots[2].result == snapshots[1].result);
    // A drag that starts outside the picture does nothing.
    ExpectSameBytes(snapshots[3].block, snapshots[2].block, "outside the picture");
    // The run uses the offset the drag left.
    const RunRecord again = host.RunWithoutDialog();
    EXPECT_TRUE(again.output.PackedPixels() == snapshots[3].result);
}

// The cursors while a drag lasts: the dialog's move cursor inside the outline, the
// horizontal one on the parallelogram's right corner, the diagonal one on another handle;
// the cursor of before when the button is let go.
TEST_F(PatternFillViews, EachDragShowsItsCursorAndPutsTheOldOneBack) {
    const auto press = [](int x, int y) {
        return plat::EventMouse(EventKind::Down, kSourceView, x, y);
    };
    const auto release = [](int x, int y) {
        return plat::EventMouse(EventKind::Up, kSourceView, x, y);
    };
    DialogHarness host(262, WithAction, ViewOptions());
    KeepKind(host, 1);
    ASSERT_EQ(Open(host, {press(150, 87), release(150, 87), press(161, 75), release(161, 75),
                          press(138, 98), release(138, 98)}),
              0);
    ASSERT_EQ(snapshots.size(), 7u);
    const int before = snapshots[0].cursor;
    EXPECT_EQ(snapshots[1].cursor, kMoveCursorId);
    EXPECT_EQ(snapshots[2].cursor, before);
    EXPECT_EQ(snapshots[3].cursor, plat::IDC_SIZEWE);
    EXPECT_EQ(snapshots[4].cursor, before);
    EXPECT_EQ(snapshots[5].cursor, plat::IDC_SIZENWSE);
    EXPECT_EQ(snapshots[6].cursor, before);
}

// With Ctrl held the parallelogram's corner drags its box as the other kinds do: the shear is
// dropped.
TEST_F(PatternFillViews, TheParallelogramsCornerWithCtrlDropsTheShear) {
    DialogHarness host(262, WithAction, ViewOptions());
    KeepKind(host, 1);
    g_action = [](plat::HWND dialog) {
        plat::HWND view = plat::GetDlgItem(dialog, kSourceView);
        const plat::WPARAM keys = plat::MK_LBUTTON | plat::MK_CONTROL;
        plat::SendMessage(view, plat::WM_LBUTTONDOWN, keys, plat::MAKELPARAM(144, 98));
        plat::SendMessage(view, plat::WM_MOUSEMOVE, keys, plat::MAKELPARAM(140, 102));
        plat::SendMessage(view, plat::WM_LBUTTONUP, plat::MK_CONTROL, plat::MAKELPARAM(140, 102));
    };
    ASSERT_EQ(Open(host, {Drag(138, 98, 144, 98), plat::EventCommand(kAction)}), 0);
    ASSERT_EQ(snapshots.size(), 3u);
    EXPECT_EQ(snapshots[1].block.outlinePoints[2], 144);  // sheared by the plain drag
    // The box (138, 75) to (168, 99) with its left edge 4 pixels further left and its bottom 4
    // lower: x from 134, 34 wide less one pixel, 28 high less one, no shear.
    PatternParams want = snapshots[1].block;
    SetOutline(want, {{134, 75}, {134, 102}, {167, 102}, {167, 75}, {134, 75}});
    EXPECT_EQ(std::memcmp(snapshots[2].block.outlinePoints, want.outlinePoints,
                          sizeof want.outlinePoints),
              0);
    EXPECT_EQ(snapshots[2].block.shear, 0);
    EXPECT_EQ(snapshots[2].block.patchFractions[4], 0.0);
}

// A tile smaller than the tile view is shown at its own size in the middle of the view; a
// larger one is fitted inside it with its shape kept.
TEST_F(PatternFillViews, TheTileViewShowsTheTileCentredAndFitsALargeOne) {
    DialogHarness host(262, WithAction, ViewOptions());
    KeepKind(host, 3);  // a tile of 48 x 24 at 1:1
    ASSERT_EQ(Open(host, {Drag(161, 98, 197, 122)}), 0);
    ASSERT_EQ(snapshots.size(), 2u);
    // The tile view is 276 x 105 pixels.
    const plat::RECT small = snapshots[0].tile;
    EXPECT_EQ(small.right - small.left, 48);
    EXPECT_EQ(small.bottom - small.top, 24);
    EXPECT_EQ(small.left, (276 - 48) / 2);
    EXPECT_EQ(small.top, (105 - 24) / 2);
    // The outline grown to 60 x 48: a tile of 120 x 48 still fits; kind 8 of 48: 96 x 96 does.
    const plat::RECT grown = snapshots[1].tile;
    EXPECT_EQ(grown.right - grown.left, 2 * (snapshots[1].block.outlinePoints[4] - 137));
}

// While a drag lasts the outline, its handles and the blend zone are drawn by inverting the
// picture: each step erases the old drawing before it draws the new one, so the view always
// looks as a fresh paint would.
TEST_F(PatternFillViews, TheOutlineLeavesNoTracesWhileItIsDragged) {
    g_checkSteady = true;
    const auto mouse = [](EventKind kind, int x, int y) {
        return plat::EventMouse(kind, kSourceView, x, y);
    };
    DialogHarness host(262, WithAction, ViewOptions());
    ASSERT_EQ(Open(host, {plat::EventSet(kBlendWidth, "60"), mouse(EventKind::Down, 150, 87),
                          mouse(EventKind::Move, 157, 91), mouse(EventKind::Move, 166, 70),
                          mouse(EventKind::Up, 166, 70), mouse(EventKind::Down, 177, 81),
                          mouse(EventKind::Move, 185, 88), mouse(EventKind::Move, 181, 85),
                          mouse(EventKind::Up, 181, 85), plat::EventKey("down"),
                          plat::EventClick(342), plat::EventClick(342)}),
              0);
    ASSERT_EQ(snapshots.size(), 13u);
    for (size_t i = 0; i < snapshots.size(); ++i) {
        EXPECT_TRUE(snapshots[i].steady) << "after event " << i;
    }
    EXPECT_GT(snapshots[1].block.blendPixels, 0);
    // Moved to (154, 58) with its handle at (177, 81); then the handle dragged out by 4.
    EXPECT_EQ(snapshots[5].block.outlinePoints[4], 177);
    EXPECT_EQ(snapshots[5].block.outlinePoints[5], 81);
    EXPECT_EQ(snapshots[9].block.outlinePoints[4], 181);
}

// A new kind keeps the outline's box and gives it the kind's shape and handles; a kind that
// never blends disables the blend controls.
TEST_F(PatternFillViews, ANewKindKeepsTheBoxAndChangesTheShape) {
    const auto kind = [](int32_t k) {
        g_action = [k](plat::HWND dialog) {
            reinterpret_cast<PatternParams*>(GetDialogContext(dialog)->params)->symmetryKind = k;
            plat::SendDlgItemMessage(dialog, kSourceView, kViewKindChanged, 0, 0);
        };
    };
    {
        DialogHarness host(262, WithAction, ViewOptions());
        kind(3);
        ASSERT_EQ(Open(host, {plat::EventSet(kBlendWidth, "40"), Drag(161, 98, 171, 103),
                              plat::EventCommand(kAction)}),
                  0);
        ASSERT_EQ(snapshots.size(), 4u);
        // Kind 8's square followed the handle's x only: 34 x 34 at (138, 75).
        const PatternParams& square = snapshots[2].block;
        EXPECT_EQ(square.outlinePoints[4], 171);
        EXPECT_EQ(square.outlinePoints[5], 108);
        // Kind 3 keeps that box as a rectangle with the same corners and handle.
        const PatternParams& rect = snapshots[3].block;
        EXPECT_EQ(std::memcmp(rect.outlinePoints, square.outlinePoints, sizeof rect.outlinePoints),
                  0);
        EXPECT_EQ(rect.handleList[0], 2);
        EXPECT_TRUE(snapshots[3].blendEnabled);
    }
    for (const int32_t k : {13, 14, 15, 17, 1}) {
        SCOPED_TRACE("kind " + std::to_string(k));
        DialogHarness other(262, WithAction, ViewOptions());
        kind(k);
        ASSERT_EQ(Open(other, {plat::EventCommand(kAction)}), 0);
        ASSERT_EQ(snapshots.size(), 2u);
        const PatternParams& b = snapshots[1].block;
        // The same top-left corner; the kind's own point count and handles.
        EXPECT_EQ(b.outlinePoints[0], 138);
        EXPECT_EQ(b.outlinePoints[1], 75);
        EXPECT_EQ(b.pointCount, k == 14 || k == 17 ? 4 : 5);
        EXPECT_EQ(b.handleList[0], k == 1 ? 1 : k == 13 || k == 15 ? 3 : 2);
        EXPECT_EQ(snapshots[1].blendEnabled, k != 14 && k != 17);
    }
}

// A picture file of the image's size as the patch source: the source view shows the picture
// 1:1, the outline's box is the stored pixel patch, and the result view is the run.
TEST_F(PatternFillViews, APictureFileSourceIsShownAndTheResultViewIsTheRun) {
    RasterImage* picture = CreateRasterImage(kModeRgb, 96, 72, 2835, 2835);
    ASSERT_NE(picture, nullptr);
    for (int32_t y = 0; y < 72; ++y) {
        for (int32_t x = 0; x < 96 * 3; ++x)
            PixelAddress(picture, 0, y)[x] = static_cast<uint8_t>(x * 5 + y * 11);
    }
    const char* folder = std::getenv("TESSERA_STATE_DIR");
    ASSERT_NE(folder, nullptr);
    std::filesystem::create_directories(folder);
    const std::string path = (std::filesystem::path(folder) / "views-picture.bmp").string();
    ASSERT_EQ(SaveBitmapFile(nullptr, picture, path.c_str()), kBitmapOk);
    DestroyRasterImage(picture);
    DialogHarness host(262, WithAction, ViewOptions());
    KeepKind(host, 9);
    ASSERT_EQ(
        Open(host, {plat::EventFile(path), plat::EventSelect(330, 1), Drag(142, 95, 122, 78)}), 0);
    ASSERT_EQ(snapshots.size(), 4u);
    const PatternParams& chosen = snapshots[2].block;
    EXPECT_EQ(chosen.source, kPatternSourceFile);
    EXPECT_EQ(chosen.outlinePoints[0], 138);  // the default patch of the picture, 24 at (36, 24)
    EXPECT_EQ(chosen.outlinePoints[1], 75);
    const PatternParams& moved = snapshots[3].block;
    EXPECT_EQ(moved.patchOriginX, 16);
    EXPECT_EQ(moved.patchOriginY, 7);
    const RunRecord run = host.RunWithoutDialog();
    ASSERT_TRUE(run.Succeeded());
    EXPECT_TRUE(snapshots.back().result == run.output.PackedPixels());
    EXPECT_FALSE(snapshots.back().result == snapshots[1].result);
}

}  // namespace
}  // namespace tessera::testing
