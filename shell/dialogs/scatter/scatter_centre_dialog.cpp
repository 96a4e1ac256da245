// The centre point dialog of the scatter filter: the source preview picture fitted into
// control 326 with a cross at the centre point; a click on the picture moves the cross, and
// OK keeps it as fractions of the picture's width and height (from its left and top edge).
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "imaging/raster_image.h"
#include "platform/gfx/gdi.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"
#include "shell/dialogs/scatter/scatter_dialog.h"
#include "ui/dialog_frame.h"
#include "ui/dialog_ids.h"
#include "ui/dialog_services.h"
#include "ui/startup.h"

namespace tessera {

using namespace plat;

namespace {

// The picture takes at most 95 percent of the control in either direction, which leaves a margin
// for the frame.
constexpr double kFillFraction = 0.95;
constexpr int kCrossArm = 10;

// Lives on the stack of RunCentrePointDialog for one run of the dialog. It borrows params and
// image; only OK writes to params.
struct CentreState {
    ScatterParams* params;
    const RasterImage* image;
    WNDPROC pictureProcedure;
    RECT picture;  // the fitted picture in the control's client coordinates
    POINT point;   // the cross, in the same coordinates
};

CentreState* g_centre = nullptr;  // the one centre point dialog running

// The picture fitted into the control, keeping its shape and centred; without a picture the
// whole control stands for it.
RECT FitPicture(HWND control, const RasterImage* image) {
    RECT client{};
    GetClientRect(control, &client);
    const int w = client.right;
    const int h = client.bottom;
    if (image == nullptr || image->width <= 0 || image->height <= 0 || w <= 2 || h <= 2) {
        // Even a tiny control yields a rectangle at least one pixel wide and high, which the
        // divisions in FractionX and FractionY depend on.
        return RECT{1, 1, std::max(w - 1, 2), std::max(h - 1, 2)};
    }
    const double scale =
        std::min(w * kFillFraction / image->width, h * kFillFraction / image->height);
    const int fw = std::max(1, static_cast<int>(image->width * scale));
    const int fh = std::max(1, static_cast<int>(image->height * scale));
    const int left = (w - fw + 1) / 2;
    const int top = (h - fh + 1) / 2;
    return RECT{left, top, left + fw, top + fh};
}

// With the picture from 6 to 196, x = 101 gives 95 / 190 = 0.5. The right edge is exclusive, so
// the last pixel stays just below 1.
double FractionX(const CentreState& s, int x) {
    return static_cast<double>(x - s.picture.left) / (s.picture.right - s.picture.left);
}
double FractionY(const CentreState& s, int y) {
    return static_cast<double>(y - s.picture.top) / (s.picture.bottom - s.picture.top);
}

void ShowPosition(HWND dialog, const CentreState& s, int x, int y) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %%", FractionX(s, x) * 100.0);
    SetDlgItemText(dialog, kIdCentreXText, text);
    std::snprintf(text, sizeof text, "%.1f %%", FractionY(s, y) * 100.0);
    SetDlgItemText(dialog, kIdCentreYText, text);
}

// Each pixel under the cross is inverted, so the pen's colour does not matter. LineTo leaves out
// its end point, hence the + 1 for arms of 10 pixels on both sides.
void InvertCross(HDC dc, POINT p) {
    const int old = SetROP2(dc, R2_NOT);
    MoveToEx(dc, p.x - kCrossArm, p.y, nullptr);
    LineTo(dc, p.x + kCrossArm + 1, p.y);
    // The upright is drawn in two parts that skip the centre, which the horizontal line has
    // already inverted; a second inversion would make it vanish.
    MoveToEx(dc, p.x, p.y - kCrossArm, nullptr);
    LineTo(dc, p.x, p.y);
    MoveToEx(dc, p.x, p.y + 1, nullptr);
    LineTo(dc, p.x, p.y + kCrossArm + 1);
    SetROP2(dc, old);
}

void PaintPicture(HWND control, const CentreState& s) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(control, &ps);
    RECT client{};
    GetClientRect(control, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    // The frame lies one pixel outside the picture, so the border does not cover the image. The
    // white fill is what shows when there is no image.
    RECT frame{s.picture.left - 1, s.picture.top - 1, s.picture.right + 1, s.picture.bottom + 1};
    FillRect(dc, &frame, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    FrameRect(dc, &frame, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    if (s.image != nullptr) DrawImageWithSettings(nullptr, dc, s.image, &s.picture);
    // Last, because it inverts what is already painted. Every paint starts from a fresh background
    // and picture, so an old cross needs no erasing.
    InvertCross(dc, s.point);
    EndPaint(control, &ps);
}

// Replaces the picture control's own procedure while the dialog runs and finds its state through
// g_centre. Messages it does not handle go on to the saved procedure.
LRESULT PictureProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    CentreState* s = g_centre;
    if (s == nullptr) return DefWindowProc(control, message, wParam, lParam);
    switch (message) {
        case WM_PAINT:
        case kCentreRepaintMessage:
            PaintPicture(control, *s);
            return 0;
        case WM_LBUTTONDOWN: {
            const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            HWND dialog = GetParent(control);
            const bool inside = p.x >= s->picture.left && p.x < s->picture.right &&
                                p.y >= s->picture.top && p.y < s->picture.bottom;
            if (inside) {
                s->point = p;
                // No background erase is asked for, as PaintPicture fills the whole client area
                // itself.
                InvalidateRect(control, nullptr, FALSE);
            }
            ShowPosition(dialog, *s, p.x, p.y);
            return 0;
        }
        default:
            return CallWindowProc(s->pictureProcedure, control, message, wParam, lParam);
    }
}

}  // namespace

INT_PTR CenterPointDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    CentreState* s = g_centre;
    if (s == nullptr) return FALSE;
    switch (message) {
        case WM_INITDIALOG: {
            HWND control = GetDlgItem(dialog, kIdCentrePicture);
            s->picture = FitPicture(control, s->image);
            // A centre that is not finite falls back to the middle: clamp would let NaN through,
            // and converting that to int is undefined.
            const double cx =
                std::isfinite(s->params->centerX) ? std::clamp(s->params->centerX, 0.0, 1.0) : 0.5;
            const double cy =
                std::isfinite(s->params->centerY) ? std::clamp(s->params->centerY, 0.0, 1.0) : 0.5;
            const int fw = s->picture.right - s->picture.left;
            const int fh = s->picture.bottom - s->picture.top;
            // Adding 0.5 rounds to the nearest pixel, so a fraction stored by OK comes back to the
            // same pixel in a picture of the same size. The limit fw - 1 keeps a centre of 1.0 on
            // the last pixel instead of the exclusive edge.
            s->point = POINT{s->picture.left + std::min(static_cast<int>(cx * fw + 0.5), fw - 1),
                             s->picture.top + std::min(static_cast<int>(cy * fh + 0.5), fh - 1)};
            // The old procedure must be saved before the new one is set, since PictureProc
            // forwards to it.
            s->pictureProcedure =
                reinterpret_cast<WNDPROC>(GetWindowLongPtr(control, GWLP_WNDPROC));
            SetWindowLongPtr(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PictureProc));
            ShowPosition(dialog, *s, s->point.x, s->point.y);
            PositionDialog(dialog, GetParent(dialog));
            return TRUE;
        }
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case kIdOk:
                    s->params->centerX = std::clamp(FractionX(*s, s->point.x), 0.0, 1.0);
                    s->params->centerY = std::clamp(FractionY(*s, s->point.y), 0.0, 1.0);
                    EndDialog(dialog, 1);
                    return TRUE;
                case kIdCancel:
                    // Clicks moved only the cross in the state, so the parameters need no
                    // restoring here.
                    EndDialog(dialog, 0);
                    return TRUE;
                case kIdHelp:
                    ShowDialogHelp(LibraryHelpPath(), dialog, kCentreTemplateId);
                    return TRUE;
                default:
                    return FALSE;
            }
        case WM_DESTROY: {
            // Child windows are destroyed after their parent receives this message, so the control
            // still exists and gets its own procedure back for its last messages.
            HWND control = GetDlgItem(dialog, kIdCentrePicture);
            if (control != nullptr && s->pictureProcedure != nullptr) {
                SetWindowLongPtr(control, GWLP_WNDPROC,
                                 reinterpret_cast<LONG_PTR>(s->pictureProcedure));
            }
            return TRUE;
        }
        default:
            return FALSE;
    }
}

int32_t RunCentrePointDialog(HWND owner, ScatterParams* params, const RasterImage* image) {
    if (params == nullptr || g_centre != nullptr) return 0;
    CentreState state{params, image, nullptr, RECT{}, POINT{}};
    // Set before the dialog is made, because WM_INITDIALOG already reads it. The call is modal, so
    // the local state outlives every use and the pointer is cleared on return.
    g_centre = &state;
    const INT_PTR result =
        DialogBoxParam(LibraryModule(), kCentreTemplateId, owner, &CenterPointDialog, 0);
    g_centre = nullptr;
    // Cancel (0) and a dialog that could not be created both count as not accepted.
    return result == 1 ? 1 : 0;
}

}  // namespace tessera
