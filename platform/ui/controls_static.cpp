// Static controls: text, filled or framed rectangles, etched and sunken frames and
// owner-drawn statics. Without SS_NOTIFY a static lets the mouse through to its parent.
#include "platform/ui/controls_internal.h"

namespace tessera::plat {
namespace {

// Draws static controls and decides whether they take part in mouse input. No state is kept beside
// the window: StaticProc and PaintStatic read the style and text afresh each time, so a changed
// style takes effect at the next paint. Painting either hands the whole job to the parent, draws a
// plain rectangle or frame, or goes on to background, edge and text.
DWORD Kind(HWND s) {
    return static_cast<DWORD>(GetWindowLongPtr(s, GWL_STYLE)) & SS_TYPEMASK;
}

// The kind is one value out of the type bits, while SS_SUNKEN and SS_CENTERIMAGE are separate
// flags that are looked at only for kinds that get past the switch.
void PaintStatic(HWND control, HDC dc) {
    const DWORD style = static_cast<DWORD>(GetWindowLongPtr(control, GWL_STYLE));
    const DWORD kind = style & SS_TYPEMASK;
    RECT r;
    GetClientRect(control, &r);
    if (kind == SS_OWNERDRAW) {
        DRAWITEMSTRUCT item;
        item.CtlType = ODT_STATIC;
        item.CtlID = static_cast<UINT>(GetDlgCtrlID(control));
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = IsWindowEnabled(control) ? 0 : ODS_DISABLED;
        item.hwndItem = control;
        item.hDC = dc;
        item.rcItem = r;
        // The structure lives on this stack frame, so the parent may use the pointer only until
        // its handler returns.
        SendMessage(GetParent(control), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
        return;
    }
    switch (kind) {
        case SS_BLACKRECT:
            FillRect(dc, &r, GetStockObject(BLACK_BRUSH));
            return;
        case SS_GRAYRECT:
            FillRect(dc, &r, GetStockObject(GRAY_BRUSH));
            return;
        case SS_WHITERECT:
            FillRect(dc, &r, GetStockObject(WHITE_BRUSH));
            return;
        case SS_BLACKFRAME:
            FrameRect(dc, &r, GetStockObject(BLACK_BRUSH));
            return;
        case SS_GRAYFRAME:
            FrameRect(dc, &r, GetStockObject(GRAY_BRUSH));
            return;
        case SS_WHITEFRAME:
            FrameRect(dc, &r, GetStockObject(WHITE_BRUSH));
            return;
        case SS_ETCHEDFRAME: {
            FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
            RECT inner{r.left + 1, r.top + 1, r.right, r.bottom};
            // The light frame starts one pixel further in but shares the right and bottom edges,
            // so it covers the dark lines there. Left and top keep dark outside and light inside.
            FrameRect(dc, &inner, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
            return;
        }
        default:
            break;
    }
    // Comes before the text colour is chosen: the parent may set colours on the context, and the
    // grey of a disabled control must override them.
    HBRUSH brush = ControlColors(control, dc, WM_CTLCOLORSTATIC);
    if (brush != nullptr) FillRect(dc, &r, brush);
    if ((style & SS_SUNKEN) != 0) {
        DrawSunkenEdge(dc, r);
        // Keeps the text off the edge: a width of 100 leaves 96 for text.
        InflateRect(&r, -2, -1);
    }
    if (kind == SS_ICON || kind == SS_BITMAP) return;
    // Longer texts are cut to 1023 characters and the terminator.
    char text[1024];
    GetWindowText(control, text, sizeof text);
    SetBkMode(dc, TRANSPARENT);
    if (!IsWindowEnabled(control)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    UINT format = kind == SS_CENTER ? DT_CENTER : kind == SS_RIGHT ? DT_RIGHT : DT_LEFT;
    if (kind == SS_LEFTNOWORDWRAP || kind == SS_SIMPLE) {
        format |= DT_SINGLELINE;
    } else {
        format |= DT_WORDBREAK;
    }
    // Vertical centring works only for a single line, so this flag overrides word wrapping.
    if ((style & SS_CENTERIMAGE) != 0) format |= DT_SINGLELINE | DT_VCENTER;
    DrawText(dc, text, -1, &r, format);
}

LRESULT StaticProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_NCHITTEST:
            return (static_cast<DWORD>(GetWindowLongPtr(control, GWL_STYLE)) & SS_NOTIFY) != 0
                       ? HTCLIENT
                       : HTTRANSPARENT;
        case WM_LBUTTONDOWN:
            if ((static_cast<DWORD>(GetWindowLongPtr(control, GWL_STYLE)) & SS_NOTIFY) != 0) {
                NotifyParent(control, STN_CLICKED);
            }
            return 0;
        case WM_LBUTTONDBLCLK:
            if ((static_cast<DWORD>(GetWindowLongPtr(control, GWL_STYLE)) & SS_NOTIFY) != 0) {
                NotifyParent(control, STN_DBLCLK);
            }
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(control, &ps);
            if (dc != nullptr) PaintStatic(control, dc);
            EndPaint(control, &ps);
            return 0;
        }
        case WM_SETTEXT: {
            const LRESULT result = DefWindowProc(control, message, wParam, lParam);
            // The parent's drawing may depend on the text, so it is asked to draw again once the
            // message has been processed.
            if (Kind(control) == SS_OWNERDRAW) InvalidateRect(control, nullptr, TRUE);
            return result;
        }
        default:
            return DefWindowProc(control, message, wParam, lParam);
    }
}

}  // namespace

void RegisterStaticClass() {
    RegisterSystemClass("STATIC", StaticProc, 0, nullptr, IDC_ARROW);
}

}  // namespace tessera::plat
