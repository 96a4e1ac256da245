/*
 * Draws the rotation dialog's cube without flicker: the view's vertices are projected and scaled,
 * turned into pixels about the picture's centre, painted into a memory bitmap and copied to the
 * control in one step. WireFramePoints supplies the corners that PaintRotationView joins. Nothing
 * is kept between calls, so each paint follows the view it is given.
 */
#include "shell/dialogs/rotate/rotation_view_paint.h"

#include <algorithm>
#include <cmath>

#include "editors/rotate/rotation_math.h"
#include "platform/gfx/gdi.h"
#include "platform/ui/window.h"

namespace tessera {

using namespace plat;

namespace {

// At the largest turns a vertex lies 0.9 units from the centre; with this factor the cube
// stays inside the picture whatever the control's width.
constexpr double kViewScaleFactor = 0.55;
constexpr int32_t kPictureInset = 20;
constexpr int32_t kPictureX = 9;
constexpr int32_t kPictureY = 1;
constexpr COLORREF kFaceColour = RGB(192, 192, 220);

int32_t PictureSide(HWND control) {
    RECT client{};
    GetClientRect(control, &client);
    return client.right - client.left - kPictureInset;
}

}  // namespace

// A 200 pixel control gives 165 * 0.55 = 90.75, so 90; one of 30 pixels gives -2 after truncation
// and is raised to 0.
int32_t WireFrameScale(int32_t clientWidth) {
    // A control too narrow for any cube draws it as a point rather than turned inside out.
    return std::max(0, static_cast<int32_t>(std::trunc((clientWidth - 35) * kViewScaleFactor)));
}

// The x values stand in projected[0..7] and the y values in [8..15]. Truncation goes towards zero,
// so both sides of the centre round alike: with side 180, -45.7 becomes 90 - 45 = 45.
void WireFramePoints(const RotationView* view, int32_t side, POINT points[8]) {
    float projected[24] = {};
    ProjectCube(view, projected);
    ScaleProjectedPoints(view, projected);
    const int32_t c = side / 2;
    for (int32_t i = 0; i < 8; ++i) {
        points[i] = POINT{c + static_cast<int32_t>(std::trunc(projected[i])),
                          c + static_cast<int32_t>(std::trunc(projected[8 + i]))};
    }
}

void PaintRotationView(HWND control, const RotationView* view) {
    const int32_t side = PictureSide(control);
    if (view == nullptr || side <= 0) return;
    POINT p[8];
    WireFramePoints(view, side, p);
    HDC screen = GetDC(control);
    if (screen == nullptr) return;
    HDC memory = CreateCompatibleDC(screen);
    // The bitmap is made from the screen's context because a new memory context holds a monochrome
    // one.
    HBITMAP bitmap = memory != nullptr ? CreateCompatibleBitmap(screen, side, side) : nullptr;
    if (bitmap != nullptr) {
        HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
        HBRUSH background = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
        const RECT all{0, 0, side, side};
        FillRect(memory, &all, background);
        DeleteObject(background);

        HBRUSH face = CreateSolidBrush(kFaceColour);
        SetPolyFillMode(memory, WINDING);
        HGDIOBJ oldBrush = SelectObject(memory, face);
        HGDIOBJ oldPen = SelectObject(memory, GetStockObject(NULL_PEN));
        // The face is filled before any edge is drawn, so the edges behind it show through.
        const POINT front[4] = {p[1], p[2], p[3], p[0]};
        Polygon(memory, front, 4);

        HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
        SelectObject(memory, pen);
        // Polyline does not close a figure, so the first corner is repeated at the end.
        const POINT frontOutline[5] = {p[0], p[1], p[2], p[3], p[0]};
        const POINT backOutline[5] = {p[4], p[5], p[6], p[7], p[4]};
        Polyline(memory, frontOutline, 5);
        Polyline(memory, backOutline, 5);
        for (int32_t i = 0; i < 4; ++i) {
            MoveToEx(memory, p[i].x, p[i].y, nullptr);
            LineTo(memory, p[i + 4].x, p[i + 4].y);
        }
        BitBlt(screen, kPictureX, kPictureY, side, side, memory, 0, 0, SRCCOPY);

        // The old objects go back first, since GDI objects must not be deleted while selected.
        SelectObject(memory, oldPen);
        SelectObject(memory, oldBrush);
        SelectObject(memory, oldBitmap);
        DeleteObject(pen);
        DeleteObject(face);
        DeleteObject(bitmap);
    }
    if (memory != nullptr) DeleteDC(memory);
    ReleaseDC(control, screen);
}

}  // namespace tessera
