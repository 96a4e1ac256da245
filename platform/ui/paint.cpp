// Invalidation and painting: each window keeps the bounding box of its invalid client
// area; painting sends WM_NCPAINT for a changed frame and WM_PAINT for an invalid client
// area, parents before children, and draws into the top-level window's surface.
#include <algorithm>

#include "platform/gfx/gdi_internal.h"
#include "platform/ui/window_internal.h"

namespace tessera::plat {
namespace {

// Tracks which parts of the windows need drawing and drives their repainting. Invalidation clips a
// rectangle to the client area, merges it into the window's single update box and passes the
// overlap down to visible children in their own coordinates. PaintTree later walks the same tree,
// sending the frame and client messages, and a window procedure answers WM_PAINT through
// BeginPaint and EndPaint. Drawing goes to the top-level window's surface, so client rectangles
// are shifted to surface coordinates before they serve as clips. Window procedures run in the
// middle of painting, so window pointers are looked up again after messages.
void AddInvalid(Window* w, RECT r, bool erase) {
    RECT client;
    GetClientRect(w->handle, &client);
    RECT part;
    // A part wholly outside the client area leaves the window and its children untouched and ends
    // the recursion.
    if (!IntersectRect(&part, &r, &client)) return;
    if (w->invalid) {
        UnionRect(&w->update, &w->update, &part);
    } else {
        w->update = part;
        w->invalid = true;
    }
    // The erase request is sticky: a later call without erase does not cancel one still waiting
    // for BeginPaint.
    w->erase = w->erase || erase;
    // Children under the invalid part are painted over by the parent, so they are
    // invalidated as well.
    for (HWND child : w->children) {
        Window* c = LookupWindow(child);
        if (c == nullptr || (c->style & WS_VISIBLE) == 0) continue;
        RECT overlap;
        // A child's rect is in this window's client coordinates, the same as part, so the two can
        // be intersected directly.
        if (!IntersectRect(&overlap, &part, &c->rect)) continue;
        c->frameInvalid = true;
        // Moves the overlap into the child's client coordinates. With rect.left 10, insets.left 2
        // and overlap.left 15, the child sees 3. An overlap that touches just the frame comes out
        // beyond the client area and is dropped by the recursive call, leaving frameInvalid set.
        OffsetRect(&overlap, -c->rect.left - c->insets.left, -c->rect.top - c->insets.top);
        AddInvalid(c, overlap, true);
    }
}

// Repaints one window and then its visible descendants, so that children land on top of what the
// parent drew. A hidden window ends the walk for its whole subtree.
void PaintTree(HWND handle) {
    Window* w = LookupWindow(handle);
    if (w == nullptr || (w->style & WS_VISIBLE) == 0) return;
    if (w->frameInvalid) {
        // Cleared before the message is sent, so a frame invalidated again while WM_NCPAINT is
        // handled stays marked for a later pass.
        w->frameInvalid = false;
        SendMessage(handle, WM_NCPAINT, 1, 0);
    }
    // The procedure may have destroyed the window during WM_NCPAINT, so the old pointer must not
    // be used.
    w = LookupWindow(handle);
    if (w != nullptr && w->invalid) {
        ++w->paintCount;
        SendMessage(handle, WM_PAINT, 0, 0);
        // A procedure that ignores WM_PAINT must not be asked again and again.
        if ((w = LookupWindow(handle)) != nullptr) {
            w->invalid = false;
            w->erase = false;
        }
    }
    w = LookupWindow(handle);
    if (w == nullptr) return;
    // Works on a copy of the list, because a child's procedure may add or remove children while
    // the loop runs. PaintTree skips handles that no longer resolve.
    const std::vector<HWND> children = w->children;
    for (HWND child : children) PaintTree(child);
}

// Expects clip in surface coordinates. A hidden window still gets a DC, but with an empty clip, so
// its caller can draw as usual without marking the surface.
HDC WindowSurfaceDc(Window* w, RECT clip) {
    Window* top = TopLevelOf(w);
    if (top == nullptr) return nullptr;
    if (!IsWindowVisible(w->handle)) clip = RECT{};
    return CreateSurfaceDc(&top->surface, ClientOriginOnSurface(w), clip, w);
}

}  // namespace

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
    if (window == nullptr) {
        // A null window means each top-level window in full; rect is ignored here, since it could
        // not refer to one client area.
        for (HWND top : TopLevelWindows()) InvalidateRect(top, nullptr, erase);
        return TRUE;
    }
    Window* w = LookupWindow(window);
    if (w == nullptr) return FALSE;
    RECT r;
    if (rect != nullptr) {
        r = *rect;
    } else {
        GetClientRect(window, &r);
    }
    AddInvalid(w, r, erase != 0);
    return TRUE;
}

// Affects this window alone; children keep their own update boxes. For an update box of
// {0,0,50,50}, validating {0,0,50,40} changes nothing, because the intersection is smaller than
// the box.
BOOL ValidateRect(HWND window, const RECT* rect) {
    Window* w = LookupWindow(window);
    if (w == nullptr) return FALSE;
    if (rect == nullptr) {
        w->invalid = false;
        w->erase = false;
        return TRUE;
    }
    // The update area is a box: it is dropped only when the rectangle covers it.
    RECT inter;
    if (w->invalid && IntersectRect(&inter, &w->update, rect) && EqualRect(&inter, &w->update)) {
        w->invalid = false;
        w->erase = false;
    }
    return TRUE;
}

// Gives an empty rectangle when nothing is invalid, not the stale box left in update. The last
// argument is ignored, so no erase message is sent from here.
BOOL GetUpdateRect(HWND window, RECT* out, BOOL) {
    const Window* w = LookupWindow(window);
    if (w == nullptr) return FALSE;
    if (out != nullptr) *out = w->invalid ? w->update : RECT{};
    return w->invalid ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND window) {
    if (LookupWindow(window) == nullptr) return FALSE;
    PaintTree(window);
    return TRUE;
}

BOOL RedrawWindow(HWND window, const RECT* rect, HRGN, UINT flags) {
    if (LookupWindow(window) == nullptr) return FALSE;
    // Invalidation comes before the update so that RDW_UPDATENOW paints the area just added. The
    // region argument is ignored.
    if ((flags & RDW_INVALIDATE) != 0) InvalidateRect(window, rect, (flags & RDW_ERASE) != 0);
    if ((flags & RDW_UPDATENOW) != 0) UpdateWindow(window);
    return TRUE;
}

void PaintInvalidWindows(HWND topLevel) {
    if (topLevel != nullptr) {
        PaintTree(topLevel);
        return;
    }
    // Copied because painting can create or destroy top-level windows during the loop.
    const std::vector<HWND> tops = TopLevelWindows();
    for (HWND top : tops) PaintTree(top);
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
    Window* w = LookupWindow(window);
    if (w == nullptr || paint == nullptr) return nullptr;
    *paint = PAINTSTRUCT{};
    RECT update = w->update;
    // The box in update outlives the invalid flag, so it must be replaced by an empty one when
    // nothing is invalid.
    if (!w->invalid) update = RECT{};
    const POINT origin = ClientOriginOnSurface(w);
    RECT clip = update;
    // Client to surface coordinates: the box {10,10,30,30} with origin (100,50) becomes
    // {110,60,130,80}. rcPaint keeps the client version.
    OffsetRect(&clip, origin.x, origin.y);
    const RECT client = ClientClipOnSurface(w);
    IntersectRect(&clip, &clip, &client);
    // Read before the flags are reset below, or the erase request would be lost.
    const bool erase = w->erase;
    w->invalid = false;
    w->erase = false;
    w->inPaint = true;
    paint->hdc = WindowSurfaceDc(w, clip);
    paint->rcPaint = update;
    paint->fErase = TRUE;
    if (erase && paint->hdc != nullptr) {
        // The procedure erases through the clipped paint DC. A nonzero answer means it did so, and
        // fErase then tells the painter that nothing is left to erase.
        paint->fErase =
            SendMessage(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(paint->hdc), 0) != 0 ? FALSE
                                                                                             : TRUE;
    }
    return paint->hdc;
}

// Must follow each successful BeginPaint, since it frees the DC made there. The window may already
// be gone; the DC is still destroyed.
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint) {
    if (Window* w = LookupWindow(window)) w->inPaint = false;
    if (paint != nullptr && paint->hdc != nullptr) DestroyDc(paint->hdc);
    return TRUE;
}

// Clips to the client area instead of the update box and leaves the invalid state alone. The
// caller gives the DC back with ReleaseDC.
HDC GetDC(HWND window) {
    Window* w = LookupWindow(window);
    if (w == nullptr) return nullptr;
    return WindowSurfaceDc(w, ClientClipOnSurface(w));
}

int ReleaseDC(HWND, HDC dc) {
    if (LookupDc(dc) == nullptr) return 0;
    DestroyDc(dc);
    return 1;
}

void DrawWindowFrame(Window* w) {
    Window* top = TopLevelOf(w);
    if (top == nullptr || !IsWindowVisible(w->handle)) return;
    POINT origin = ClientOriginOnSurface(w);
    // Steps back from the client corner to the outer corner of the window, so (0,0) in the DC
    // below is the frame's top left.
    origin.x -= w->insets.left;
    origin.y -= w->insets.top;
    const int width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
    RECT clip{origin.x, origin.y, origin.x + width, origin.y + height};
    if (w->parent != nullptr) {
        // A child's frame stays inside its parent's client area.
        Window* p = LookupWindow(w->parent);
        const RECT pc = ClientClipOnSurface(p);
        IntersectRect(&clip, &clip, &pc);
    }
    HDC dc = CreateSurfaceDc(&top->surface, origin, clip, w);
    const RECT all{0, 0, width, height};
    const RECT& in = w->insets;
    if (w->parent == nullptr && (in.left > 0 || in.top > 0)) {
        // Dialog frame: a raised border in the button colours and the caption bar.
        FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
        FrameRect(dc, &all, GetSysColorBrush(COLOR_3DDKSHADOW));
        RECT inner{1, 1, width - 1, height - 1};
        FrameRect(dc, &inner, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
        // A top inset larger than the side inset means there is a caption. With left and right 3,
        // top 22 and width 200, the caption bar is {3,3,197,21}, leaving one row above the client
        // area.
        if (in.top > in.left) {
            RECT caption{in.left, in.left, width - in.right, in.top - 1};
            FillRect(dc, &caption, GetSysColorBrush(COLOR_ACTIVECAPTION));
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, GetSysColor(COLOR_CAPTIONTEXT));
            RECT text = caption;
            text.left += 4;
            DrawText(dc, w->text.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        }
    } else if (in.left == 1) {
        FrameRect(dc, &all, GetSysColorBrush(COLOR_WINDOWFRAME));
    } else if (in.left >= 2) {
        // Sunken edge: shadow at the top and left, highlight at the bottom and right.
        HBRUSH shadow = GetSysColorBrush(COLOR_BTNSHADOW);
        HBRUSH light = GetSysColorBrush(COLOR_BTNHIGHLIGHT);
        RECT r{0, 0, width, 1};
        FillRect(dc, &r, shadow);
        r = RECT{0, 0, 1, height};
        FillRect(dc, &r, shadow);
        // The highlight is filled after the shadow and therefore wins the bottom-left and
        // top-right corner pixels.
        r = RECT{0, height - 1, width, height};
        FillRect(dc, &r, light);
        r = RECT{width - 1, 0, width, height};
        FillRect(dc, &r, light);
        RECT inner{1, 1, width - 1, height - 1};
        FrameRect(dc, &inner, GetSysColorBrush(COLOR_3DDKSHADOW));
    }
    DestroyDc(dc);
}

// Counts the WM_PAINT messages sent by PaintTree, not the calls to BeginPaint; 0 for an unknown
// window.
int WindowPaintCount(HWND window) {
    const Window* w = LookupWindow(window);
    return w == nullptr ? 0 : w->paintCount;
}

bool SaveWindowBitmap(HWND window, const std::string& path) {
    Window* w = LookupWindow(window);
    if (w == nullptr) return false;
    Window* top = TopLevelOf(w);
    // Brings the whole top-level window up to date first, since the picture is read from its
    // surface. Procedures run here, hence the second lookup.
    PaintInvalidWindows(top->handle);
    w = LookupWindow(window);
    if (w == nullptr) return false;
    POINT origin = ClientOriginOnSurface(w);
    // Includes the frame in the picture by starting at the window's outer corner.
    origin.x -= w->insets.left;
    origin.y -= w->insets.top;
    const int width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
    Surface shot;
    if (!InitSurface(&shot, width, height, 32)) return false;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            shot.pixels[static_cast<size_t>(y) * static_cast<size_t>(width) +
                        static_cast<size_t>(x)] =
                SurfacePixel(top->surface, origin.x + x, origin.y + y);
        }
    }
    return SaveSurfaceBitmap(shot, path);
}

}  // namespace tessera::plat
