/*
 * Runs a strip with three draggable handles whose levels live in the dialog's levels block, not in
 * the window. A press picks a handle and captures the mouse; that press, each captured move and
 * the release turn x into a level, push the other handles along, update the changed number fields,
 * repaint and post a refresh to the dialog. The picked handle and the cached handle bitmap are
 * globals shared by all sliders. The class must be registered before a slider is created, and
 * until its context is set a slider paints only its background.
 */
#include "ui/levels_slider.h"

#include <algorithm>
#include <cstdlib>

#include "filters/blocks.h"
#include "filters/editor_blocks.h"
#include "platform/gfx/gdi.h"
#include "platform/ui/window.h"
#include "ui/dialog_context.h"
#include "ui/dialog_ids.h"
#include "ui/dialog_services.h"

namespace tessera {
namespace {

// The handle: a triangle 11 pixels wide and 10 high with its point (the hot spot) on top.
constexpr int32_t kHandleWidth = 11;
constexpr int32_t kHandleHeight = 10;
constexpr int32_t kHotSpot = 5;
constexpr plat::DWORD kPaintBrushThroughMask = 0x00BA0B09;

// Made by the first draw and kept until FreeLevelsHandleBitmap.
plat::HBITMAP g_handle = nullptr;
// Set on button down and read by Drag while the mouse is captured. One value serves all sliders
// because one window at a time holds the capture.
int32_t g_dragged = 0;

// Row 0 is column 5 alone, row 1 reaches one column to each side, and row 9 reaches 9 / 2 + 1 = 5,
// filling columns 0 to 10.
bool InHandle(int32_t x, int32_t y) {
    // Row y (0 at the top) spans hot spot +/- y / 2.
    return std::abs(x - kHotSpot) <= y / 2 + (y > 0 ? 1 : 0);
}

// The three cells side by side: the coloured handle (x 0), the second mask (x 16) and the
// mask (x 32); masks are black on the handle and white elsewhere, the handle cell black
// outside it.
plat::HBITMAP HandleBitmap(plat::HDC model) {
    // The first device context decides the bitmap's format; later calls get the same bitmap
    // whatever model they pass.
    if (g_handle != nullptr) return g_handle;
    g_handle = plat::CreateCompatibleBitmap(model, 48, kHandleHeight);
    plat::HDC dc = plat::CreateCompatibleDC(model);
    if (g_handle == nullptr || dc == nullptr) {
        if (dc != nullptr) plat::DeleteDC(dc);
        return g_handle;
    }
    plat::HGDIOBJ old = plat::SelectObject(dc, g_handle);
    for (int32_t y = 0; y < kHandleHeight; ++y) {
        for (int32_t x = 0; x < kHandleWidth; ++x) {
            const bool inside = InHandle(x, y);
            // A pixel is on the outline if a horizontal neighbour lies outside the triangle. The
            // last row is added by hand, since its inner pixels have both neighbours inside.
            const bool edge =
                inside && (!InHandle(x - 1, y) || !InHandle(x + 1, y) || y == kHandleHeight - 1);
            plat::SetPixel(dc, x, y, inside ? (edge ? 0x000000 : 0x606060) : 0x000000);
            plat::SetPixel(dc, 16 + x, y, inside ? 0x000000 : 0xFFFFFF);
            plat::SetPixel(dc, 32 + x, y, inside ? 0x000000 : 0xFFFFFF);
        }
        for (int32_t x = kHandleWidth; x < 16; ++x) {
            plat::SetPixel(dc, 16 + x, y, 0xFFFFFF);
            plat::SetPixel(dc, 32 + x, y, 0xFFFFFF);
        }
    }
    // A bitmap can be selected into one device context at a time, so it must leave this one before
    // DrawLevelsHandle selects it into its own.
    plat::SelectObject(dc, old);
    plat::DeleteDC(dc);
    return g_handle;
}

// Null until a context with parameters is set, or when the parameters belong to another command.
// The kind is checked before the cast, because the same pointer can lead to differently laid out
// blocks.
LevelsParams* BlockOf(plat::HWND slider) {
    auto* context =
        reinterpret_cast<DialogContext*>(plat::GetWindowLongPtr(slider, plat::GWLP_USERDATA));
    if (context == nullptr || context->params == nullptr ||
        context->params->commandKind != kKindLevels) {
        return nullptr;
    }
    return reinterpret_cast<LevelsParams*>(context->params);
}

int32_t ClientWidth(plat::HWND slider) {
    plat::RECT r;
    plat::GetClientRect(slider, &r);
    return r.right - r.left;
}

void Paint(plat::HWND slider) {
    plat::PAINTSTRUCT ps;
    plat::HDC dc = plat::BeginPaint(slider, &ps);
    plat::RECT r;
    plat::GetClientRect(slider, &r);
    plat::HBRUSH face = plat::GetSysColorBrush(plat::COLOR_BTNFACE);
    plat::FillRect(dc, &r, face);
    const LevelsParams* block = BlockOf(slider);
    if (block != nullptr) {
        plat::HGDIOBJ oldPen = plat::SelectObject(dc, plat::GetStockObject(plat::NULL_PEN));
        plat::HGDIOBJ oldBrush = plat::SelectObject(dc, face);
        const int32_t w = r.right - r.left;
        // White is drawn last and so lies on top where handles overlap. Clamping affects the
        // drawing alone; the block keeps its values.
        for (int32_t level : {block->black, block->mid, block->white}) {
            DrawLevelsHandle(dc, LevelsHandleX(w, std::clamp(level, 0, 255)), 0);
        }
        plat::SelectObject(dc, oldBrush);
        plat::SelectObject(dc, oldPen);
    }
    plat::EndPaint(slider, &ps);
}

// SetNumberFieldValue sends no change notification, so writing a field during a drag does not come
// back to the dialog as a user edit.
void ShowField(plat::HWND dialog, int id, int32_t value) {
    SetNumberFieldValue(dialog, id, value, 16);
}

// With levels 10, 128, 200 and the black handle dragged to level 150, the block becomes 150, 150,
// 200, and fields 105 and 106 are rewritten while 107 is left alone.
void Drag(plat::HWND slider, int32_t x, bool release) {
    LevelsParams* block = BlockOf(slider);
    plat::HWND dialog = plat::GetParent(slider);
    if (block != nullptr) {
        const int32_t e = LevelsAtX(ClientWidth(slider), x);
        const int32_t old[3] = {block->black, block->mid, block->white};
        MoveLevelsHandle(g_dragged, e, &block->black, &block->mid, &block->white);
        const int32_t now[3] = {block->black, block->mid, block->white};
        for (int32_t k = 0; k < 3; ++k) {
            if (now[k] != old[k]) ShowField(dialog, kIdBlackField + k, now[k]);
        }
    }
    // Done even without a block, so that the mouse does not stay captured.
    if (release) plat::ReleaseCapture();
    plat::InvalidateRect(slider, nullptr, plat::TRUE);
    // Paints at once, so the handle keeps up with the mouse; the refresh is posted and is handled
    // after this message returns.
    plat::UpdateWindow(slider);
    plat::PostMessage(dialog, kScheduleRefreshMessage, 0, 0);
}

plat::LRESULT LevelsSliderProc(plat::HWND slider, plat::UINT message, plat::WPARAM wParam,
                               plat::LPARAM lParam) {
    // The cast to int16_t keeps the sign: with the mouse captured, x can lie left of the client
    // area, and 0xFFFB must read as -5, which LevelsAtX turns into level 0.
    const int32_t x = static_cast<int16_t>(plat::LOWORD(static_cast<plat::DWORD>(lParam)));
    switch (message) {
        case plat::WM_PAINT:
            Paint(slider);
            return 0;
        case plat::WM_LBUTTONDOWN: {
            plat::SetCapture(slider);
            plat::SetFocus(slider);
            if (const LevelsParams* block = BlockOf(slider)) {
                g_dragged = ChooseLevelsHandle(block->black, block->mid, block->white,
                                               LevelsAtX(ClientWidth(slider), x));
            }
            Drag(slider, x, false);
            return 0;
        }
        case plat::WM_MOUSEMOVE:
        case plat::WM_LBUTTONUP:
            // Without the capture no drag is under way, so plain mouse moves change nothing.
            if (plat::GetCapture() == slider) Drag(slider, x, message == plat::WM_LBUTTONUP);
            return 0;
        case plat::WM_DRIVER_SETVALUE:
            return 0;
        default:
            return plat::DefWindowProc(slider, message, wParam, lParam);
    }
}

}  // namespace

// Leaves 7 pixels at each end, enough for the 5 pixels a handle reaches to either side. The
// minimum of 1 keeps LevelsAtX from dividing by zero in a very narrow window.
int32_t LevelsTrackLength(int32_t width) {
    return std::max(1, width - 14);
}

// For width 269 the track is 255 long, so level 128 sits at x = 135.
int32_t LevelsHandleX(int32_t width, int32_t level) {
    return LevelsTrackLength(width) * level / 255 + 7;
}

// Both directions round toward zero, so a round trip can lose a level: at width 114 level 128
// gives x 57, and x 57 gives 50 * 255 / 100 = 127.
int32_t LevelsAtX(int32_t width, int32_t x) {
    const int32_t e = (x - 7) * 255 / LevelsTrackLength(width);
    if (e > 254) return 255;
    if (e < 1) return 0;
    return e;
}

// Outside the black to white span the end handle is taken; inside, the nearer end competes with
// mid, and mid wins ties. With 0, 128, 255 a press at 60 takes black (60 against 68), while one at
// 64 takes mid (64 against 64).
int32_t ChooseLevelsHandle(int32_t black, int32_t mid, int32_t white, int32_t e) {
    if (e <= black) return 0;
    if (e >= white) return 2;
    int32_t chosen = 0;
    const int32_t toBlack = std::abs(e - black);
    const int32_t toWhite = std::abs(white - e);
    if (toWhite < toBlack || (black == white && mid < e)) chosen = 2;
    const int32_t nearest = chosen == 0 ? toBlack : toWhite;
    if (std::abs(e - mid) <= nearest) chosen = 1;
    return chosen;
}

// Leaves black <= mid <= white in each case: the moved handle gets e and the others give way just
// far enough. Moving white to 5 from 10, 128, 200 gives 5, 5, 5.
void MoveLevelsHandle(int32_t handle, int32_t e, int32_t* black, int32_t* mid, int32_t* white) {
    switch (handle) {
        case 0:
            *black = e;
            *mid = std::max(*mid, e);
            *white = std::max(*white, *mid);
            break;
        case 1:
            *mid = e;
            *black = std::min(*black, e);
            *white = std::max(*white, e);
            break;
        default:
            *white = e;
            *mid = std::min(*mid, e);
            *black = std::min(*black, *mid);
            break;
    }
}

void DrawLevelsHandle(plat::HDC dc, int32_t x, int32_t y) {
    plat::HBITMAP bitmap = HandleBitmap(dc);
    if (bitmap == nullptr) return;
    plat::HDC memory = plat::CreateCompatibleDC(dc);
    if (memory == nullptr) return;
    plat::HGDIOBJ old = plat::SelectObject(memory, bitmap);
    const int32_t left = x - kHotSpot;
    // ANDing with the mask blackens the triangle and keeps the pixels around it.
    plat::BitBlt(dc, left, y, kHandleWidth, kHandleHeight, memory, 32, 0, plat::SRCAND);
    plat::BitBlt(dc, left, y, kHandleWidth, kHandleHeight, memory, 32, 0, kPaintBrushThroughMask);
    plat::BitBlt(dc, left, y, kHandleWidth, kHandleHeight, memory, 16, 0, plat::SRCAND);
    // ORs the coloured cell into the blackened triangle; its black surroundings add nothing to the
    // background.
    plat::BitBlt(dc, left, y, kHandleWidth, kHandleHeight, memory, 0, 0, plat::SRCPAINT);
    plat::SelectObject(memory, old);
    plat::DeleteDC(memory);
}

// Clearing the pointer lets a later draw build the bitmap again.
void FreeLevelsHandleBitmap() {
    if (g_handle != nullptr) plat::DeleteObject(g_handle);
    g_handle = nullptr;
}

int32_t RegisterLevelsSlider(plat::HINSTANCE module) {
    plat::WNDCLASS existing;
    if (plat::GetClassInfo(module, kLevelsSliderClass, &existing) != 0) return 1;
    plat::WNDCLASS c;
    c.style = 0x3;  // redraw on horizontal and vertical size changes
    c.lpfnWndProc = &LevelsSliderProc;
    c.cbWndExtra = 34;
    c.hInstance = module;
    c.hbrBackground = plat::GetSysColorBrush(plat::COLOR_BTNFACE);
    c.lpszClassName = kLevelsSliderClass;
    return plat::RegisterClass(&c) != 0 ? 1 : 0;
}

// Windows refuses to unregister a class while windows of it exist, so destroy the sliders first.
void UnregisterLevelsSlider(plat::HINSTANCE module) {
    plat::UnregisterClass(kLevelsSliderClass, module);
}

// The pointer is stored as it is and read again on each paint and drag, so the context must stay
// alive as long as the slider uses it.
void SetLevelsSliderContext(plat::HWND slider, DialogContext* context) {
    plat::SetWindowLongPtr(slider, plat::GWLP_USERDATA, reinterpret_cast<plat::LONG_PTR>(context));
}

}  // namespace tessera
