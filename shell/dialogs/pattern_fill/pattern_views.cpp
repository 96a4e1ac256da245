/*
 * Sets up and serves the three picture controls of the pattern fill dialog. WithPatternViews lays
 * them out around the panel of controls, AttachPatternViews swaps in their window procedures once
 * the controls exist, and DetachPatternViews undoes that. In between, the view procedures reach
 * the dialog's parameter block through ViewBlock and share one PatternViewState. The remaining
 * functions are message and painting helpers that draw with the device context they are given.
 */
#include "shell/dialogs/pattern_fill/pattern_views.h"

#include <algorithm>

#include "filters/blocks.h"
#include "imaging/raster_image.h"
#include "patternfill/pattern_params.h"
#include "platform/gfx/gdi.h"
#include "platform/ui/controls.h"
#include "platform/ui/window.h"
#include "shell/dialogs/pattern_fill/result_view.h"
#include "shell/dialogs/pattern_fill/source_view.h"
#include "shell/dialogs/pattern_fill/tile_view.h"
#include "ui/dialog_context.h"
#include "ui/image_paint.h"
#include "ui/startup.h"

namespace tessera {

using namespace plat;

namespace {

// Both arrays and PatternViewState::oldProcs use the same order, source, result, tile, so one
// index selects a view's id, its new procedure and its former one.
constexpr int kViewIds[3] = {kIdPatternSourceView, kIdPatternResultView, kIdPatternTileView};
constexpr WNDPROC kViewProcs[3] = {&SourceViewProc, &ResultViewProc, &TileViewProc};

}  // namespace

// The one instance is created on first use and outlives each dialog; attaching and detaching reset
// its contents.
PatternViewState& PatternViews() {
    static PatternViewState state;
    return state;
}

DialogContext* ViewContext(HWND view) {
    return GetDialogContext(GetParent(view));
}

// The block is reached through the view's parent, so this works only for direct children of the
// dialog. Callers must expect null.
PatternParams* ViewBlock(HWND view) {
    DialogContext* context = ViewContext(view);
    if (context == nullptr || context->params == nullptr || context->hostRecord == nullptr) {
        return nullptr;
    }
    // The filter id and command kind tell which layout the parameters have; the cast below is
    // valid only after both match.
    if (context->params->filterId != 262 || context->params->commandKind != 5) return nullptr;
    return reinterpret_cast<PatternParams*>(context->params);
}

void AttachPatternViews(HWND dialog) {
    PatternViewState& views = PatternViews();
    // The reset overwrites pointers and handles without freeing them, so an earlier dialog has to
    // be detached before this runs.
    views = PatternViewState{};
    views.moveCursor = LoadCursor(LibraryModule(), kMoveCursorId);
    views.grabCursor = LoadCursor(LibraryModule(), kGrabCursorId);
    for (int i = 0; i < 3; ++i) {
        HWND view = GetDlgItem(dialog, kViewIds[i]);
        if (view == nullptr) continue;
        views.oldProcs[i] = reinterpret_cast<WNDPROC>(
            SetWindowLongPtr(view, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(kViewProcs[i])));
    }
    // A second loop, so that all the procedures are replaced before the first view initialises.
    // The tile and result views come before the source view, which therefore starts with the other
    // two already set up.
    for (const int id : {kIdPatternTileView, kIdPatternResultView, kIdPatternSourceView}) {
        if (HWND view = GetDlgItem(dialog, id)) SendMessage(view, WM_INITDIALOG, 0, 0);
    }
}

// A view whose former procedure was not recorded is skipped, so calling this twice does not send
// WM_DESTROY again.
void DetachPatternViews(HWND dialog) {
    PatternViewState& views = PatternViews();
    for (int i = 0; i < 3; ++i) {
        HWND view = GetDlgItem(dialog, kViewIds[i]);
        if (view == nullptr || views.oldProcs[i] == nullptr) continue;
        // Sent while the replacement procedure is still installed and oldProcs[i] is still set, so
        // the view can release its state and still forward the message through CallOldViewProc.
        SendMessage(view, WM_DESTROY, 0, 0);
        SetWindowLongPtr(view, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(views.oldProcs[i]));
        views.oldProcs[i] = nullptr;
    }
    if (views.moveCursor != nullptr) DestroyCursor(views.moveCursor);
    if (views.grabCursor != nullptr) DestroyCursor(views.grabCursor);
    views = PatternViewState{};
}

LRESULT CallOldViewProc(int index, HWND view, UINT message, WPARAM wParam, LPARAM lParam) {
    // An index outside 0 to 2, or a view that is not attached, falls back to DefWindowProc.
    const WNDPROC old = index >= 0 && index < 3 ? PatternViews().oldProcs[index] : nullptr;
    return old != nullptr ? CallWindowProc(old, view, message, wParam, lParam)
                          : DefWindowProc(view, message, wParam, lParam);
}

std::vector<DialogItemTemplate> WithPatternViews(const DialogItemTemplate* panel, int32_t count,
                                                 int32_t panelWidth, int32_t panelHeight,
                                                 int32_t* width, int32_t* height) {
    // All sizes are dialog units. A panel 150 high gives a tile view of 236 - 150 - 4 = 82 and a
    // total of 236. A panel 200 high would leave 32, so the tile view gets 60 and the total grows
    // to 264.
    constexpr int kViewWidth = 200;
    constexpr int kViewHeight = 116;
    constexpr int kGap = 6;
    const int panelX = kViewWidth + kGap;
    // The tile view takes the height the panel leaves beside the two views, at least 60.
    const int tileHeight = std::max(60, 2 * kViewHeight + 4 - panelHeight - 4);
    const int total = std::max(2 * kViewHeight + 4, panelHeight + 4 + tileHeight);
    std::vector<DialogItemTemplate> items;
    items.push_back(DialogItemTemplate{"STATIC", kIdPatternSourceView, "", 0, 0, kViewWidth,
                                       kViewHeight, SS_LEFT});
    // Aligned to the bottom edge: with a total of 236 it starts at 120, 4 below the source view,
    // and a taller panel widens that gap.
    items.push_back(DialogItemTemplate{"STATIC", kIdPatternResultView, "", 0, total - kViewHeight,
                                       kViewWidth, kViewHeight, SS_LEFT});
    for (int32_t i = 0; i < count && panel != nullptr; ++i) {
        // Works on a copy because the panel's template is const; only x moves, so the panel stays
        // at the top.
        DialogItemTemplate item = panel[i];
        item.x += panelX;
        items.push_back(item);
    }
    items.push_back(DialogItemTemplate{"STATIC", kIdPatternTileView, "", panelX, total - tileHeight,
                                       panelWidth, tileHeight, SS_LEFT});
    *width = panelX + panelWidth;
    *height = total;
    return items;
}

// When this returns false, *result is left untouched and the caller must answer the message
// itself.
bool CommonViewMessage(HWND view, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    switch (message) {
        case WM_ERASEBKGND:
            *result = 1;
            return true;
        case WM_MOUSEACTIVATE:
            *result = 3;  // no activation
            return true;
        // A static control's own procedure normally reports itself as transparent to the mouse,
        // which would send clicks to the dialog. DefWindowProc reports the client area instead, so
        // the view gets its mouse messages.
        case WM_NCHITTEST:
            *result = DefWindowProc(view, message, wParam, lParam);
            return true;
        default:
            return false;
    }
}

// The halves are sign-extended because a captured mouse can be left of or above the client area: a
// low word of 0xFFFB means -5, not 65531.
POINT MousePoint(LPARAM lParam) {
    return POINT{static_cast<int16_t>(LOWORD(static_cast<DWORD>(lParam))),
                 static_cast<int16_t>(HIWORD(static_cast<DWORD>(lParam)))};
}

RECT ClientRectOf(HWND window) {
    RECT r{};
    GetClientRect(window, &r);
    return r;
}

void DrawSunkenFrame(HDC dc, const RECT& rect) {
    struct Side {
        int colour;
        int inset;
        bool topLeft;
    };
    // Outer ring: shadow above and left, highlight below and right; inner ring: dark text
    // colour above and left, button face below and right.
    const Side sides[] = {{COLOR_BTNSHADOW, 0, true},
                          {COLOR_BTNHIGHLIGHT, 0, false},
                          {COLOR_BTNTEXT, 1, true},
                          {COLOR_BTNFACE, 1, false}};
    for (const Side& s : sides) {
        HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(s.colour));
        HGDIOBJ old = SelectObject(dc, pen);
        const int l = rect.left + s.inset, t = rect.top + s.inset;
        const int r = rect.right - 1 - s.inset, b = rect.bottom - 1 - s.inset;
        if (s.topLeft) {
            MoveToEx(dc, l, b, nullptr);
            LineTo(dc, l, t);
            // LineTo leaves out its end point, so r + 1 is needed to colour the corner pixel at r.
            LineTo(dc, r + 1, t);
        } else {
            // Starts one pixel in and stops short of t, so the bottom left and top right corners
            // keep the colour of the top left side.
            MoveToEx(dc, l + 1, b, nullptr);
            LineTo(dc, r, b);
            LineTo(dc, r, t);
        }
        // A pen must not be deleted while it is selected into a device context.
        SelectObject(dc, old);
        DeleteObject(pen);
    }
}

void PaintFramedPicture(HDC dc, const RECT& client, const OutlineBounds& image,
                        const RasterImage* picture) {
    // Two pixels on each side are left to DrawSunkenFrame.
    const RECT inside{client.left + 2, client.top + 2, client.right - 2, client.bottom - 2};
    HBRUSH shade = GetSysColorBrush(COLOR_BTNFACE);
    const bool hasImage = image.right > image.left && image.bottom > image.top;
    if (!hasImage) {
        FillRect(dc, &inside, shade);
        return;
    }
    // The four bands around the picture and its frame.
    const RECT framed{image.left - 1, image.top - 1, image.right + 1, image.bottom + 1};
    // The top and bottom bands span the full width and the side bands only the height between
    // them. No pixel is shaded twice and the picture's area is not shaded first, which avoids
    // flicker.
    const RECT bands[] = {{inside.left, inside.top, inside.right, framed.top},
                          {inside.left, framed.bottom, inside.right, inside.bottom},
                          {inside.left, framed.top, framed.left, framed.bottom},
                          {framed.right, framed.top, inside.right, framed.bottom}};
    for (const RECT& band : bands) {
        // A band is empty or inverted when the picture reaches the inside edge on that side.
        if (band.right > band.left && band.bottom > band.top) FillRect(dc, &band, shade);
    }
    FrameRect(dc, &framed, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    if (picture != nullptr) {
        PaintImage(dc, picture, image.left, image.top, image.right - image.left,
                   image.bottom - image.top, 0, 0, picture->width, picture->height);
    } else {
        const RECT empty{image.left, image.top, image.right, image.bottom};
        FillRect(dc, &empty, shade);
    }
}

}  // namespace tessera
