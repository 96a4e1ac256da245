/*
 * Runs a modal dialog in which a frame of fixed size is dragged over a fitted picture, and writes
 * the chosen part to the block on OK. ChooseFilePartDialog keeps the state on its stack and
 * publishes it through g_part, where the dialog procedure and the view's replacement procedure
 * find it. The dialog copies the block's part into working, then has the view lay itself out from
 * it. A drag moves the frame in client pixels; on release the view converts it to picture pixels
 * and sends it to the dialog, which stores it in working until OK.
 */
#include "shell/dialogs/pattern_fill/file_part_dialog.h"

#include <algorithm>
#include <cstdio>

#include "imaging/raster_image.h"
#include "patternfill/pattern_params.h"
#include "platform/gfx/gdi.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"
#include "shell/dialogs/pattern_fill/source_view_layout.h"
#include "ui/dialog_frame.h"
#include "ui/dialog_ids.h"
#include "ui/dialog_services.h"
#include "ui/startup.h"

namespace tessera {

using namespace plat;

namespace {

// The one file part dialog running.
struct FilePartState {
    // Borrowed from the caller while the dialog runs, and written only on OK.
    PatternParams* block = nullptr;
    const RasterImage* picture = nullptr;
    RECT working{};  // the part in picture pixels (left, top, right, bottom; rows downward)
    // The view's own procedure, put back on WM_DESTROY; null when the control was not found.
    WNDPROC viewProcedure = nullptr;
    SourceViewLayout layout;
    RECT frame{};  // the part in the view's client pixels
    bool dragging = false;
    // Mouse position at the last press or move; a move shifts the frame by the difference from it.
    POINT last{};
    HCURSOR keptCursor = nullptr;
};
// Set only while ChooseFilePartDialog runs, which also uses it to refuse a second dialog.
FilePartState* g_part = nullptr;

// The cast cuts toward zero, so this rounds to nearest from -0.5 upward: 2.5 gives 3.
int32_t RoundHalfUp(double v) {
    return static_cast<int32_t>(v + 0.5);
}

// Scales are client pixels per picture pixel. Example: with scaleX 0.25 and image.left 10, a part
// from 100 to 300 gives left 35 and width 50. A tiny part still gets a frame one pixel wide and
// high.
RECT FrameFromPart(const FilePartState& s) {
    const OutlineBounds& image = s.layout.image;
    const int left = image.left + RoundHalfUp(s.working.left * s.layout.scaleX);
    const int top = image.top + RoundHalfUp(s.working.top * s.layout.scaleY);
    const int width = RoundHalfUp((s.working.right - s.working.left) * s.layout.scaleX);
    const int height = RoundHalfUp((s.working.bottom - s.working.top) * s.layout.scaleY);
    return RECT{left, top, left + std::max(width, 1), top + std::max(height, 1)};
}

// The frame back in picture pixels. The part keeps its size (it stands for the filter
// rectangle), so only its corner is converted, and it stays inside the picture.
RECT PartFromFrame(const FilePartState& s) {
    const int width = s.working.right - s.working.left;
    const int height = s.working.bottom - s.working.top;
    // The inverse of FrameFromPart: (35 - 10) / 0.25 = 100. At this scale one client pixel of
    // dragging moves the part by 4 picture pixels.
    int left = RoundHalfUp((s.frame.left - s.layout.image.left) / s.layout.scaleX);
    int top = RoundHalfUp((s.frame.top - s.layout.image.top) / s.layout.scaleY);
    // A part 200 wide in a picture 400 wide may start at 0 to 200. For a part wider than the
    // picture the inner max makes the bound 0, as std::clamp needs an upper bound not below the
    // lower.
    left = std::clamp(left, 0, std::max(s.picture->width - width, 0));
    top = std::clamp(top, 0, std::max(s.picture->height - height, 0));
    return RECT{left, top, left + width, top + height};
}

// Keeps the frame inside the picture: right edge first, else left; bottom first, else top.
void KeepInside(RECT* r, const OutlineBounds& image) {
    // The rectangle is shifted, never resized: 270 to 310 against a right edge of 300 becomes 260
    // to 300. One shift per axis is enough for a frame no larger than the picture.
    if (r->right > image.right) {
        OffsetRect(r, image.right - r->right, 0);
    } else if (r->left < image.left) {
        OffsetRect(r, image.left - r->left, 0);
    }
    if (r->bottom > image.bottom) {
        OffsetRect(r, 0, image.bottom - r->bottom);
    } else if (r->top < image.top) {
        OffsetRect(r, 0, image.top - r->top);
    }
}

// Draws the outline by XOR with white, so a second call with the same rectangle takes it off
// again. Calls therefore go in pairs around a change of the frame.
void XorPartRect(HWND view, const RECT& r) {
    HDC dc = GetDC(view);
    const int oldMode = SetROP2(dc, R2_XORPEN);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(WHITE_PEN));
    // The null brush keeps Rectangle from filling the picture inside the outline.
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
    // The stock objects are swapped out again before the DC goes back.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    SetROP2(dc, oldMode);
    ReleaseDC(view, dc);
}

void PaintView(HWND view, const FilePartState& s) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(view, &ps);
    RECT client;
    GetClientRect(view, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    const OutlineBounds& image = s.layout.image;
    const RECT picture{image.left, image.top, image.right, image.bottom};
    // One pixel larger on all sides, so the border lies around the picture and not on it.
    const RECT border{picture.left - 1, picture.top - 1, picture.right + 1, picture.bottom + 1};
    FrameRect(dc, &border, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    DrawImageWithSettings(nullptr, dc, s.picture, &picture);
    EndPaint(view, &ps);
    // The frame goes on over the finished picture. It has to be on the screen when a drag starts,
    // since the first move XORs it off.
    XorPartRect(view, s.frame);
}

// Stands in for the view's own procedure, which it calls for messages it does not handle. Without
// a state that procedure is not known, so DefWindowProc answers.
LRESULT FilePartViewProc(HWND view, UINT message, WPARAM wParam, LPARAM lParam) {
    FilePartState* s = g_part;
    if (s == nullptr) return DefWindowProc(view, message, wParam, lParam);
    // Only meaningful for the mouse messages; other messages carry something else in lParam.
    const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
        // Sent by the dialog itself once working is filled in. The layout comes first because
        // FrameFromPart reads its scales and image bounds.
        case WM_INITDIALOG: {
            RECT client;
            GetClientRect(view, &client);
            s->layout = LayOutSourceView(client.right, client.bottom, s->picture->width,
                                         s->picture->height);
            s->frame = FrameFromPart(*s);
            return 0;
        }
        case WM_PAINT:
            PaintView(view, *s);
            return 0;
        case WM_LBUTTONDOWN:
            if (PtInRect(&s->frame, p) == FALSE) return 0;
            // With the capture, moves and the release still arrive when the mouse leaves the view.
            SetCapture(view);
            s->keptCursor = SetCursor(LoadCursor(nullptr, IDC_SIZEALL));
            s->dragging = true;
            s->last = p;
            return 0;
        case WM_MOUSEMOVE:
            if (!s->dragging) return 0;
            // Take the old outline off, move, hold inside, draw the new one. Changing the frame
            // before the first XOR would leave the old outline on the screen.
            XorPartRect(view, s->frame);
            OffsetRect(&s->frame, p.x - s->last.x, p.y - s->last.y);
            KeepInside(&s->frame, s->layout.image);
            XorPartRect(view, s->frame);
            // Taken even when KeepInside held the frame back, so the frame follows at once when
            // the mouse turns round.
            s->last = p;
            return 0;
        case WM_LBUTTONUP: {
            if (!s->dragging) return 0;
            s->dragging = false;
            ReleaseCapture();
            SetCursor(s->keptCursor);
            // part is a local, which is enough because SendMessage returns only after the dialog
            // has copied it.
            RECT part = PartFromFrame(*s);
            SendMessage(GetParent(view), kMsgFilePartMoved, 0, reinterpret_cast<LPARAM>(&part));
            return 0;
        }
        case WM_MOUSEACTIVATE:
            return 3;
        case WM_NCHITTEST:
            // Goes round the control's own procedure, since a static control can report itself
            // transparent to the mouse and let clicks through.
            return DefWindowProc(view, message, wParam, lParam);
        // Writes the part and picture size as text into the buffer at lParam, wParam bytes long;
        // snprintf cuts what does not fit. working changes on release, so a drag in progress does
        // not show here.
        case WM_DRIVER_DESCRIBE: {
            if (lParam == 0 || wParam == 0) return 0;
            std::snprintf(reinterpret_cast<char*>(lParam), wParam, "part %d %d %d %d of %d x %d",
                          static_cast<int>(s->working.left), static_cast<int>(s->working.top),
                          static_cast<int>(s->working.right), static_cast<int>(s->working.bottom),
                          s->picture->width, s->picture->height);
            return 1;
        }
        default:
            return CallWindowProc(s->viewProcedure, view, message, wParam, lParam);
    }
}

const DialogItemTemplate kFilePartItems[] = {
    {"STATIC", -1, "Drag the frame to the part of the picture to use.", 7, 7, 226, 9, SS_LEFT},
    {"STATIC", kIdFilePartView, "", 7, 19, 226, 164, SS_NOTIFY},
    {"BUTTON", kIdOk, "OK", 129, 189, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {"BUTTON", kIdCancel, "Cancel", 183, 189, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
};

}  // namespace

INT_PTR FilePartDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    FilePartState* s = g_part;
    if (s == nullptr) return FALSE;
    switch (message) {
        case WM_INITDIALOG: {
            PrepareDialogControls(dialog, LibraryModule(), 0);
            // Edits go to this copy, so Cancel leaves the block as it was.
            s->working = RECT{s->block->filePartRect[0], s->block->filePartRect[1],
                              s->block->filePartRect[2], s->block->filePartRect[3]};
            HWND view = GetDlgItem(dialog, kIdFilePartView);
            if (view != nullptr) {
                s->viewProcedure = reinterpret_cast<WNDPROC>(GetWindowLongPtr(view, GWLP_WNDPROC));
                SetWindowLongPtr(view, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FilePartViewProc));
                // Comes after working is set and the procedure replaced, as the new procedure
                // handles this message and builds the frame from working.
                SendMessage(view, WM_INITDIALOG, 0, 0);
            }
            PositionDialog(dialog, GetParent(dialog));
            // FALSE tells the system not to set the focus to the default control.
            return FALSE;
        }
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case kIdOk:
                    s->block->filePartRect[0] = s->working.left;
                    s->block->filePartRect[1] = s->working.top;
                    s->block->filePartRect[2] = s->working.right;
                    s->block->filePartRect[3] = s->working.bottom;
                    EndDialog(dialog, 1);
                    return TRUE;
                case kIdCancel:
                    EndDialog(dialog, 0);
                    return TRUE;
                default:
                    return FALSE;
            }
        case kMsgFilePartMoved:
            // Copied at once: the pointer is to a local of the view's procedure.
            if (lParam != 0) s->working = *reinterpret_cast<const RECT*>(lParam);
            return TRUE;
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORDLG:
            return reinterpret_cast<INT_PTR>(DialogCtlColor(message, reinterpret_cast<HDC>(wParam),
                                                            reinterpret_cast<HWND>(lParam)));
        case WM_DESTROY: {
            HWND view = GetDlgItem(dialog, kIdFilePartView);
            if (view != nullptr && s->viewProcedure != nullptr) {
                // Child windows outlive their parent's WM_DESTROY for a moment, so the view goes
                // back to its own procedure while the state still exists.
                SetWindowLongPtr(view, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(s->viewProcedure));
            }
            return TRUE;
        }
        default:
            return FALSE;
    }
}

// Without a picture of some size there would be nothing to fit or to divide by, so such calls end
// as if cancelled.
int32_t ChooseFilePartDialog(HWND owner, PatternParams* block, const RasterImage* picture) {
    if (block == nullptr || picture == nullptr || picture->width <= 0 || picture->height <= 0 ||
        g_part != nullptr) {
        return 1;
    }
    RegisterFilePartTemplate();
    FilePartState state;
    state.block = block;
    state.picture = picture;
    // DialogBoxParam returns only when the dialog has ended, so a pointer to this local stays
    // valid for both procedures.
    g_part = &state;
    const INT_PTR result =
        DialogBoxParam(LibraryModule(), kFilePartTemplateId, owner, &FilePartDialogProc, 0);
    g_part = nullptr;
    // Only OK ends with 1. Cancel gives 0 and a dialog that could not be created gives -1; both
    // are reported as 1.
    return result == 1 ? 0 : 1;
}

void RegisterFilePartTemplate() {
    static const DialogTemplate part{kFilePartTemplateId,
                                     "Part of the picture",
                                     0,
                                     0,
                                     240,
                                     210,
                                     WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                     kFilePartItems,
                                     static_cast<int>(std::size(kFilePartItems))};
    RegisterDialogTemplate(&part);
}

}  // namespace tessera
