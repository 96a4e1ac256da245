// The preview control's model: the shown part and view in each mode, dragging, results.
#include "ui/preview_control.h"

#include <gtest/gtest.h>

#include <vector>

#include "imaging/raster_image.h"
#include "support/ui_layer_test.h"
#include "ui/dialog_ids.h"

namespace tessera::testing {
namespace {

// Checks which part of a 300 x 200 image the preview control shows, and where, in each mode and
// after scrolling or dragging. The tests change the view through the control's functions or
// scripted events and read it back as two rectangles: one in image coordinates and one in the
// window. NoteProc collects the control's notifications in this list, which SetUp clears for each
// test. The result control is tested by copying the source's view into it and then giving it an
// image.
std::vector<std::pair<int, int>> g_notes;

plat::INT_PTR NoteProc(plat::HWND, plat::UINT message, plat::WPARAM wParam, plat::LPARAM) {
    if (message == plat::WM_COMMAND)
        g_notes.emplace_back(plat::LOWORD(wParam), plat::HIWORD(wParam));
    return plat::FALSE;
}

class PreviewControl : public UiLayerTest {
  protected:
    void SetUp() override {
        UiLayerTest::SetUp();
        g_notes.clear();
        plat::RegisterDialogTemplate(FrameOnlyTemplate(9400));
        dialog_ = plat::CreateDialogParam(LibraryModule(), 9400, nullptr, &NoteProc, 0);
        plat::ShowWindow(dialog_, plat::SW_SHOW);
        source_ = plat::GetDlgItem(dialog_, kIdSourcePreview);
        // A picture area of 100 x 80 pixels.
        plat::SetWindowPos(source_, nullptr, 0, 0, 102, 82, plat::SWP_NOMOVE | plat::SWP_NOZORDER);
        // The pixels are never filled, since these tests look at rectangles and not at colours.
        image_ = CreateRasterImage(kModeRgb, 300, 200, 72, 72);
        PreviewSetSource(dialog_, kIdSourcePreview, image_, nullptr);
    }
    void TearDown() override {
        // The control works with this very image and not a copy, so the window has to go before
        // the image is destroyed.
        plat::DestroyWindow(dialog_);
        DestroyRasterImage(image_);
        UiLayerTest::TearDown();
    }
    // Both edges belong to the rectangle, so a width is right - left + 1. Rows count upward here,
    // with top above bottom, while View counts them downward as windows do.
    PixelRect Shown() {
        PixelRect r{};
        PreviewGetSourceRect(dialog_, kIdSourcePreview, &r);
        return r;
    }
    plat::RECT View() {
        plat::RECT r{};
        PreviewGetViewRect(dialog_, kIdSourcePreview, &r);
        return r;
    }
    plat::HWND dialog_ = nullptr;
    plat::HWND source_ = nullptr;
    RasterImage* image_ = nullptr;
};

TEST_F(PreviewControl, ModesShowTheCentreAtActualSizeTheWholeFittedOrHalfSize) {
    // (300 - 100) / 2 = 100 is the left edge and (200 - 80) / 2 = 60 the bottom one.
    PixelRect s = Shown();  // mode 1: 100 x 80 from the middle, y upward
    EXPECT_EQ(s.left, 100);
    EXPECT_EQ(s.right, 199);
    EXPECT_EQ(s.top - s.bottom + 1, 80);
    EXPECT_EQ(s.bottom, 60);
    EXPECT_EQ(View().right, 99);
    EXPECT_EQ(PreviewIsUnscaled(dialog_, kIdSourcePreview), 1);

    PreviewSetMode(source_, 2);
    s = Shown();
    EXPECT_EQ(s.left, 0);
    EXPECT_EQ(s.right, 299);
    EXPECT_EQ(s.bottom, 0);
    EXPECT_EQ(s.top, 199);
    EXPECT_EQ(View().right, 99);   // 300 x 200 fitted to 100 wide
    EXPECT_EQ(View().bottom, 65);  // 200 * 100 / 300 = 66 rows
    EXPECT_EQ(PreviewIsUnscaled(dialog_, kIdSourcePreview), 0);

    // At half size the 100 x 80 area holds 200 x 160 image pixels.
    PreviewSetMode(source_, 3);
    s = Shown();
    EXPECT_EQ(s.right - s.left + 1, 200);
    EXPECT_EQ(s.top - s.bottom + 1, 160);
    EXPECT_EQ(View().right, 99);
    EXPECT_EQ(PreviewIsUnscaled(dialog_, kIdSourcePreview), 0);
}

TEST_F(PreviewControl, DraggingMovesTheShownPartInsideThePictureAndNotifies) {
    // The picture follows the mouse: dragging 30 pixels to the right brings columns further left
    // into view, from 100 down to 70.
    plat::DriverApply(plat::EventDrag(kIdSourcePreview, 50, 40, 80, 40), dialog_);
    EXPECT_EQ(Shown().left, 70);
    ASSERT_FALSE(g_notes.empty());
    EXPECT_EQ(g_notes.back(), std::make_pair(kIdSourcePreview, kPreviewAreaChanged));
    // Far more than the image allows, so both directions stop at the edge. A positive second value
    // moves toward the lower rows.
    PreviewScroll(source_, -1000, 1000);
    EXPECT_EQ(Shown().left, 0);
    EXPECT_EQ(Shown().bottom, 0);
    // The text gives the left column and the distance from the top row. 200 and 120 are the
    // largest that fit, as 300 - 100 and 200 - 80.
    plat::DriverApply(plat::EventSet(kIdSourcePreview, "200 120"), dialog_);
    EXPECT_EQ(Shown().left, 200);
    EXPECT_EQ(Shown().top, 199 - 120);
}

TEST_F(PreviewControl, ResultTakesOverTheViewAndKeepsACopy) {
    plat::HWND result = plat::GetDlgItem(dialog_, kIdResultPreview);
    plat::SetWindowPos(result, nullptr, 0, 0, 102, 82, plat::SWP_NOMOVE | plat::SWP_NOZORDER);
    // Moves the source away from the centre; otherwise two controls of equal size would agree
    // without anything being copied.
    PreviewScroll(source_, -30, 10);
    PreviewCopyView(result, source_);
    PixelRect a{}, b{};
    PreviewGetSourceRect(dialog_, kIdSourcePreview, &a);
    PreviewGetSourceRect(dialog_, kIdResultPreview, &b);
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(a.top, b.top);
    EXPECT_EQ(PreviewGetImage(dialog_, kIdResultPreview), image_);
    RasterImage* shown = CreateRasterImage(kModeRgb, 100, 80, 72, 72);
    PreviewShowResult(dialog_, kIdResultPreview, shown, 1);
    DestroyRasterImage(shown);  // the control keeps its own copy
    ASSERT_NE(PreviewGetResult(result), nullptr);
    EXPECT_EQ(PreviewGetResult(result)->width, 100);
    EXPECT_EQ(PreviewResultCount(result), 1);
    // Paints after the caller's image is gone, so the drawing has to come from the control's copy.
    plat::UpdateWindow(dialog_);
}

TEST_F(PreviewControl, WithoutAPictureNothingIsShown) {
    PreviewSetSource(dialog_, kIdSourcePreview, nullptr, nullptr);
    const PixelRect s = Shown();
    EXPECT_LT(s.right, s.left);
    // The right edge is inclusive, so an empty view ends at -1.
    EXPECT_EQ(View().right, -1);
    EXPECT_EQ(PreviewIsUnscaled(dialog_, kIdSourcePreview), 0);
    PreviewScroll(source_, 5, 5);
    plat::UpdateWindow(dialog_);
}

}  // namespace
}  // namespace tessera::testing
