/*
 * Checks painting from invalidation to pixels, reading results back through device contexts and
 * saved bitmap files. Each test starts with a white 20 by 12 "Painter" window whose procedure,
 * PainterProc, draws a fixed red rectangle and records its calls in Paints(). Most painting waits
 * for PumpMessages, so tests pump first to use up the initial paint and then compare counts or
 * pixels. Child windows draw into the area they cover in the parent, which is why several tests
 * read a child's output through the parent's context.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/gfx/surface.h"
#include "platform/ui/controls.h"
#include "platform/ui/window.h"
#include "ui_fixture.h"

namespace tessera::plat {
namespace {

using testing::UiTest;

// Counts calls and keeps the latest arguments, since a window procedure has no direct way to hand
// them to the test.
struct PaintLog {
    int paints = 0;
    RECT lastPaint;
    int drawItems = 0;
    DRAWITEMSTRUCT lastItem;
};
PaintLog& Paints() {
    static PaintLog log;
    return log;
}

LRESULT PainterProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        ++Paints().paints;
        Paints().lastPaint = ps.rcPaint;
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        // Right and bottom are excluded, so red covers x 2 to 5 and y 3 to 4; the pixel checks
        // below count on these bounds.
        RECT r{2, 3, 6, 5};
        FillRect(dc, &r, red);
        DeleteObject(red);
        EndPaint(window, &ps);
        return 0;
    }
    if (message == WM_DRAWITEM) {
        ++Paints().drawItems;
        // Copied, because the tests look at it after the message has returned.
        Paints().lastItem = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        FillRect(Paints().lastItem.hDC, &Paints().lastItem.rcItem, GetStockObject(BLACK_BRUSH));
        return TRUE;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

class UiPaint : public UiTest {
  protected:
    HWND window = nullptr;
    void SetUp() override {
        // The base reset comes first, since a reset removes windows and would take the one made
        // below with it.
        UiTest::SetUp();
        // The log is static and would otherwise carry counts over from an earlier test.
        Paints() = PaintLog{};
        WNDCLASS wc;
        wc.lpfnWndProc = PainterProc;
        wc.lpszClassName = "Painter";
        wc.hbrBackground = GetStockObject(WHITE_BRUSH);
        RegisterClass(&wc);
        window = CreateWindowEx(0, "Painter", "", WS_POPUP | WS_VISIBLE, 10, 10, 20, 12, nullptr,
                                nullptr, nullptr, nullptr);
    }
};

// A file that cannot be opened yields an empty vector, which the size assertions in the tests
// catch before FilePixel indexes into it.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
}

// Pixel (x, y) from the top of a saved 24-bit bottom-up file, as 0xRRGGBB.
uint32_t FilePixel(const std::vector<uint8_t>& file, int width, int height, int x, int y) {
    // Rows are padded to a multiple of 4 bytes: width 9 gives 27, rounded up to 28. The bottom row
    // comes first, so pixel (2, 3) of a file 7 high starts at 54 + 28 * 3 + 6 = 144.
    const size_t row = ((static_cast<size_t>(width) * 3 + 3) / 4) * 4;
    const size_t at = 54 + row * static_cast<size_t>(height - 1 - y) + static_cast<size_t>(x) * 3;
    // Each pixel is stored as blue, green, red, hence the reversed offsets.
    return (static_cast<uint32_t>(file[at + 2]) << 16) |
           (static_cast<uint32_t>(file[at + 1]) << 8) | file[at];
}

TEST_F(UiPaint, PaintingLandsInTheSurfaceAndTheSavedFile) {
    PumpMessages();
    EXPECT_EQ(Paints().paints, 1);
    PumpMessages();
    EXPECT_EQ(Paints().paints, 1) << "a valid window is not painted again";
    const std::string path = ::testing::TempDir() + "ui_paint.bmp";
    ASSERT_TRUE(SaveWindowBitmap(window, path));
    const std::vector<uint8_t> file = ReadFile(path);
    // 20 pixels of 3 bytes make 60, already a multiple of 4, so the 12 rows need no padding.
    ASSERT_EQ(file.size(), 54u + 60u * 12u);
    EXPECT_EQ(FilePixel(file, 20, 12, 2, 3), 0xFF0000u);
    EXPECT_EQ(FilePixel(file, 20, 12, 5, 4), 0xFF0000u);
    EXPECT_EQ(FilePixel(file, 20, 12, 6, 4), 0xFFFFFFu) << "background brush";
    EXPECT_EQ(FilePixel(file, 20, 12, 1, 3), 0xFFFFFFu);
    std::remove(path.c_str());
}

TEST_F(UiPaint, InvalidationCollectsABoxAndValidationClearsIt) {
    PumpMessages();
    RECT a{1, 1, 3, 3}, b{5, 2, 8, 4};
    InvalidateRect(window, &a, FALSE);
    InvalidateRect(window, &b, FALSE);
    RECT update;
    // The update area is one bounding box: {1, 1, 3, 3} and {5, 2, 8, 4} join to {1, 1, 8, 4},
    // including the gap between them.
    EXPECT_TRUE(GetUpdateRect(window, &update, FALSE));
    EXPECT_EQ(update.left, 1);
    EXPECT_EQ(update.right, 8);
    EXPECT_EQ(update.bottom, 4);
    // Paints without the message loop, raising the count from 1 to 2.
    UpdateWindow(window);
    EXPECT_EQ(Paints().paints, 2);
    EXPECT_EQ(Paints().lastPaint.right, 8);
    InvalidateRect(window, &a, FALSE);
    // A null rectangle validates the whole window, so the next pump finds nothing to paint.
    ValidateRect(window, nullptr);
    PumpMessages();
    EXPECT_EQ(Paints().paints, 2);
}

TEST_F(UiPaint, OwnerDrawnButtonsAskTheirParentToDraw) {
    HWND button = CreateWindowEx(0, "BUTTON", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 4, 2, 8, 6,
                                 window, reinterpret_cast<HMENU>(uintptr_t{190}), nullptr, nullptr);
    ASSERT_NE(button, nullptr);
    PumpMessages();
    ASSERT_GE(Paints().drawItems, 1);
    EXPECT_EQ(Paints().lastItem.CtlID, 190u);
    EXPECT_EQ(Paints().lastItem.CtlType, ODT_BUTTON);
    EXPECT_EQ(Paints().lastItem.itemAction, ODA_DRAWENTIRE);
    // The item rectangle is in the button's own coordinates, so its right edge is the width 8 and
    // not 12 as in the parent.
    EXPECT_EQ(Paints().lastItem.rcItem.right, 8);
    HDC dc = GetDC(window);
    EXPECT_EQ(GetPixel(dc, 4, 2), RGB(0, 0, 0)) << "the child drew at its place in the parent";
    // The button covers x 4 to 11 of the parent, so column 12 is the first to keep the white
    // background.
    EXPECT_EQ(GetPixel(dc, 12, 2), RGB(255, 255, 255));
    ReleaseDC(window, dc);
    // Pressing shows the selected state at once.
    SendMessage(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
    // The redraw has to happen inside SendMessage, as no pump runs in between.
    EXPECT_EQ(Paints().lastItem.itemAction, ODA_SELECT);
    EXPECT_NE(Paints().lastItem.itemState & ODS_SELECTED, 0u);
    SendMessage(button, WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
    EXPECT_EQ(Paints().lastItem.itemState & ODS_SELECTED, 0u);
}

TEST_F(UiPaint, WindowsOnALowDepthDisplayShowReducedColours) {
    // The depth is changed before the window is created, so the test makes its own window and does
    // not use the fixture's. It sets the depth to 32 again at the end.
    SetDisplayDepth(4);
    HWND low = CreateWindowEx(0, "Painter", "", WS_POPUP | WS_VISIBLE, 0, 0, 4, 4, nullptr, nullptr,
                              nullptr, nullptr);
    HDC dc = GetDC(low);
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 4);
    SetPixel(dc, 0, 0, RGB(200, 10, 20));
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0)) << "nearest of the 16 fixed colours";
    ReleaseDC(low, dc);
    SetDisplayDepth(32);
}

TEST_F(UiPaint, AChildWindowCanBeSavedOnItsOwn) {
    HWND child = CreateWindowEx(0, "Painter", "", WS_CHILD | WS_VISIBLE, 3, 1, 9, 7, window,
                                reinterpret_cast<HMENU>(uintptr_t{5}), nullptr, nullptr);
    const std::string path = ::testing::TempDir() + "ui_child.bmp";
    // No pump comes before the save, yet the file must hold the child's finished painting.
    ASSERT_TRUE(SaveWindowBitmap(child, path));
    const std::vector<uint8_t> file = ReadFile(path);
    ASSERT_EQ(file.size(), 54u + 28u * 7u);
    EXPECT_EQ(FilePixel(file, 9, 7, 2, 3), 0xFF0000u) << "the child's own painting at its origin";
    EXPECT_EQ(FilePixel(file, 9, 7, 0, 0), 0xFFFFFFu);
    EXPECT_GE(WindowPaintCount(child), 1);
    std::remove(path.c_str());
}

TEST_F(UiPaint, ChildContextsAreClippedToTheChild) {
    HWND child = CreateWindowEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 2, 2, 4, 4, window, nullptr,
                                nullptr, nullptr);
    PumpMessages();
    HDC dc = GetDC(child);
    // Reaches far past the 4 by 4 child on all sides, but just x and y 2 to 5 of the parent may
    // turn black.
    RECT all{-50, -50, 50, 50};
    FillRect(dc, &all, GetStockObject(BLACK_BRUSH));
    ReleaseDC(child, dc);
    HDC parent = GetDC(window);
    EXPECT_EQ(GetPixel(parent, 2, 2), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(parent, 5, 5), RGB(0, 0, 0));
    EXPECT_NE(GetPixel(parent, 6, 6), RGB(0, 0, 0));
    EXPECT_NE(GetPixel(parent, 1, 1), RGB(0, 0, 0));
    ReleaseDC(window, parent);
    EXPECT_EQ(LiveDeviceContexts(), 0);
}

}  // namespace
}  // namespace tessera::plat

namespace tessera::plat {
namespace {

TEST_F(UiPaint, InvalidatingOneButtonRepaintsOnlyThatButton) {
    HWND a = CreateWindowEx(0, "BUTTON", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 0, 0, 6, 6,
                            window, reinterpret_cast<HMENU>(uintptr_t{190}), nullptr, nullptr);
    HWND b = CreateWindowEx(0, "BUTTON", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 8, 0, 6, 6,
                            window, reinterpret_cast<HMENU>(uintptr_t{191}), nullptr, nullptr);
    PumpMessages();
    // Baselines are taken after the first pump, so that the initial painting does not count.
    const int before = Paints().paints;
    const int aCount = WindowPaintCount(a), bCount = WindowPaintCount(b);
    Paints().drawItems = 0;
    InvalidateRect(a, nullptr, FALSE);
    PumpMessages();
    EXPECT_EQ(WindowPaintCount(a), aCount + 1);
    EXPECT_EQ(WindowPaintCount(b), bCount);
    EXPECT_EQ(Paints().paints, before) << "the parent is not repainted";
    EXPECT_EQ(Paints().drawItems, 1);
    EXPECT_EQ(Paints().lastItem.CtlID, 190u);
    // Invalidating part of the parent repaints the children under it.
    RECT overB{9, 1, 10, 2};
    // The rectangle holds the single pixel (9, 1), inside b (x 8 to 13) and outside a (x 0 to 5),
    // so b gains one paint while a stays at the count from the previous step.
    InvalidateRect(window, &overB, TRUE);
    PumpMessages();
    EXPECT_EQ(WindowPaintCount(b), bCount + 1);
    EXPECT_EQ(WindowPaintCount(a), aCount + 1);
}

}  // namespace
}  // namespace tessera::plat
