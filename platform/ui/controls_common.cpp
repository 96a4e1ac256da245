// Control colours, edges and owner drawing shared by the standard controls.
#include "platform/ui/controls_internal.h"

namespace tessera::plat {

void RegisterStandardControls() {
    RegisterButtonClass();
    RegisterStaticClass();
    RegisterEditClass();
    RegisterListClasses();
    RegisterTabClass();
}

// The parent chooses the colours: it gets the control's DC in wParam, may set colours on it and
// returns a brush. Without a parent, or when it answers 0, DefWindowProc supplies the default. The
// callers still test for null and fall back to a system brush, and they do not delete what they
// get.
HBRUSH ControlColors(HWND control, HDC dc, UINT message) {
    HWND parent = GetParent(control);
    LRESULT brush = 0;
    if (parent != nullptr) {
        brush = SendMessage(parent, message, reinterpret_cast<WPARAM>(dc),
                            reinterpret_cast<LPARAM>(control));
    }
    if (brush == 0) brush = DefWindowProc(control, message, reinterpret_cast<WPARAM>(dc), 0);
    return reinterpret_cast<HBRUSH>(brush);
}

void DrawRaisedEdge(HDC dc, RECT r, bool pressed) {
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w < 2 || h < 2) return;
    HBRUSH light = GetSysColorBrush(pressed ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT);
    HBRUSH dark = GetSysColorBrush(pressed ? COLOR_BTNHIGHLIGHT : COLOR_3DDKSHADOW);
    HBRUSH shade = GetSysColorBrush(COLOR_BTNSHADOW);
    RECT e{r.left, r.top, r.right - 1, r.top + 1};
    FillRect(dc, &e, light);
    e = RECT{r.left, r.top, r.left + 1, r.bottom - 1};
    FillRect(dc, &e, light);
    // Drawn after the light lines and over the full length, so the dark edge owns the lower left
    // and upper right corners: in a 10 by 10 rectangle the light lines cover 0 to 8 and the dark
    // ones 0 to 9.
    e = RECT{r.left, r.bottom - 1, r.right, r.bottom};
    FillRect(dc, &e, dark);
    e = RECT{r.right - 1, r.top, r.right, r.bottom};
    FillRect(dc, &e, dark);
    if (!pressed && w > 3 && h > 3) {
        e = RECT{r.left + 1, r.bottom - 2, r.right - 1, r.bottom - 1};
        FillRect(dc, &e, shade);
        e = RECT{r.right - 2, r.top + 1, r.right - 1, r.bottom - 1};
        FillRect(dc, &e, shade);
    }
}

void DrawSunkenEdge(HDC dc, RECT r) {
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w < 2 || h < 2) return;
    RECT e{r.left, r.top, r.right, r.top + 1};
    FillRect(dc, &e, GetSysColorBrush(COLOR_BTNSHADOW));
    e = RECT{r.left, r.top, r.left + 1, r.bottom};
    FillRect(dc, &e, GetSysColorBrush(COLOR_BTNSHADOW));
    e = RECT{r.left, r.bottom - 1, r.right, r.bottom};
    FillRect(dc, &e, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
    e = RECT{r.right - 1, r.top, r.right, r.bottom};
    FillRect(dc, &e, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
}

// The caller passes only its own state bits; disabled and focus are added here.
void SendDrawItem(HWND control, UINT type, UINT action, UINT state) {
    HWND parent = GetParent(control);
    if (parent == nullptr) return;
    DRAWITEMSTRUCT item;
    item.CtlType = type;
    item.CtlID = static_cast<UINT>(GetDlgCtrlID(control));
    item.itemAction = action;
    item.itemState = state;
    if (!IsWindowEnabled(control)) item.itemState |= ODS_DISABLED;
    if (GetFocus() == control) item.itemState |= ODS_FOCUS;
    item.hwndItem = control;
    item.hDC = GetDC(control);
    GetClientRect(control, &item.rcItem);
    SendMessage(parent, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
    // SendMessage has returned, so the parent is done with the DC and it can be released.
    ReleaseDC(control, item.hDC);
}

bool IsMouseMessage(UINT message) {
    // Relies on the message numbers being consecutive; the range ends before the right double
    // click and the middle button messages.
    return message >= WM_MOUSEMOVE && message <= WM_RBUTTONUP;
}

}  // namespace tessera::plat
