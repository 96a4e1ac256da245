// Buttons: push buttons, check boxes, radio buttons, group boxes and owner-drawn buttons.
// A click is a button-down and button-up inside the button; automatic check boxes toggle,
// automatic radio buttons check themselves and clear the others of their group (the
// siblings between WS_GROUP marks); then the parent gets BN_CLICKED.
#include <algorithm>
#include <cstring>

#include "platform/ui/controls_internal.h"

namespace tessera::plat {
namespace {

// State kept beside the window and looked up by its handle; ButtonProc resets it on WM_CREATE and
// drops it on WM_NCDESTROY. The kind of button is read from the window style instead, so
// BM_SETSTYLE can change it while check and pressed survive.
struct ButtonState {
    WPARAM check = 0;
    bool pressed = false;
};

ControlStates<ButtonState>& States() {
    static ControlStates<ButtonState> states;
    return states;
}

// Keeps the low four bits, which hold one value and not a set of flags: a style of 0x4003 gives 3,
// BS_AUTOCHECKBOX, with BS_NOTIFY masked off. Compare the result with ==, not by testing bits.
DWORD Kind(HWND button) {
    return static_cast<DWORD>(GetWindowLongPtr(button, GWL_STYLE)) & BS_TYPEMASK;
}

bool IsRadio(DWORD kind) {
    return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
}

// An owner-drawn button is drawn at once by the parent through WM_DRAWITEM, and action tells it
// what changed; a hidden one sends nothing. The other kinds ignore action and are only
// invalidated, so they change on screen at the next WM_PAINT.
void Redraw(HWND button, UINT action) {
    if (Kind(button) == BS_OWNERDRAW) {
        if (IsWindowVisible(button)) {
            SendDrawItem(button, ODT_BUTTON, action,
                         States().Of(button).pressed ? ODS_SELECTED : 0);
        }
        return;
    }
    InvalidateRect(button, nullptr, TRUE);
}

// The siblings of a radio button's group: from the previous WS_GROUP mark (inclusive)
// to the next one (exclusive).
std::vector<HWND> GroupOf(HWND button) {
    std::vector<HWND> group;
    HWND parent = GetParent(button);
    const Window* p = LookupWindow(parent);
    if (p == nullptr) return group;
    const auto& siblings = p->children;
    auto it = std::find(siblings.begin(), siblings.end(), button);
    if (it == siblings.end()) return group;
    auto first = it;
    // Walks back to the nearest sibling with WS_GROUP, the button itself included, or to the first
    // child when none has it. With marks on children 0 and 3 of five, button 2 gives children 0 to
    // 2 and button 4 gives 3 and 4.
    while (first != siblings.begin() &&
           (static_cast<DWORD>(GetWindowLongPtr(*first, GWL_STYLE)) & WS_GROUP) == 0) {
        --first;
    }
    for (auto x = first; x != siblings.end(); ++x) {
        if (x != first && (static_cast<DWORD>(GetWindowLongPtr(*x, GWL_STYLE)) & WS_GROUP) != 0)
            break;
        group.push_back(*x);
    }
    return group;
}

// Shared by the mouse, the space bar and BM_CLICK. Only the automatic kinds change their check
// here; BS_CHECKBOX, BS_RADIOBUTTON and BS_3STATE just notify, and their mark changes through
// BM_SETCHECK. The notification goes last, so a parent that asks for BM_GETCHECK on BN_CLICKED
// reads the new value.
void Click(HWND button) {
    const DWORD kind = Kind(button);
    if (kind == BS_GROUPBOX) return;
    ButtonState& s = States().Of(button);
    if (kind == BS_AUTOCHECKBOX) {
        s.check = s.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
        Redraw(button, ODA_DRAWENTIRE);
    } else if (kind == BS_AUTO3STATE) {
        // Cycles from unchecked 0 to checked 1, indeterminate 2 and back to 0.
        s.check = (s.check + 1) % 3;
        Redraw(button, ODA_DRAWENTIRE);
    } else if (kind == BS_AUTORADIOBUTTON) {
        // The group holds siblings of whatever kind, hence the filter on BS_AUTORADIOBUTTON. The
        // others are cleared before this one is checked, so two are not marked at once.
        // BM_SETCHECK sends no BN_CLICKED, so the parent hears only of the clicked button.
        for (HWND other : GroupOf(button)) {
            if (other != button && Kind(other) == BS_AUTORADIOBUTTON &&
                SendMessage(other, BM_GETCHECK, 0, 0) != 0) {
                SendMessage(other, BM_SETCHECK, BST_UNCHECKED, 0);
            }
        }
        SendMessage(button, BM_SETCHECK, BST_CHECKED, 0);
    }
    NotifyParent(button, BN_CLICKED);
}

void PaintButton(HWND button, HDC dc) {
    const ButtonState& s = States().Of(button);
    const DWORD style = static_cast<DWORD>(GetWindowLongPtr(button, GWL_STYLE));
    const DWORD kind = style & BS_TYPEMASK;
    RECT r;
    GetClientRect(button, &r);
    char text[256];
    GetWindowText(button, text, sizeof text);
    const bool enabled = IsWindowEnabled(button) != 0;
    const bool focused = GetFocus() == button;
    // During WM_PAINT the parent draws into the paint DC; SendDrawItem, used between paints,
    // fetches a DC of its own. The item lives on this stack frame, which is enough because
    // SendMessage returns only after the parent has handled it.
    if (kind == BS_OWNERDRAW) {
        DRAWITEMSTRUCT item;
        item.CtlType = ODT_BUTTON;
        item.CtlID = static_cast<UINT>(GetDlgCtrlID(button));
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = (s.pressed ? ODS_SELECTED : 0) | (focused ? ODS_FOCUS : 0) |
                         (enabled ? 0 : ODS_DISABLED);
        item.hwndItem = button;
        item.hDC = dc;
        item.rcItem = r;
        SendMessage(GetParent(button), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
        return;
    }
    const bool push = kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON;
    // Asked before the text colour is set below, so the parent's handler can choose the brush
    // while the text colour stays the system one.
    HBRUSH brush = ControlColors(button, dc, push ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, enabled ? GetSysColor(COLOR_BTNTEXT) : GetSysColor(COLOR_GRAYTEXT));
    if (push) {
        FillRect(dc, &r, brush != nullptr ? brush : GetSysColorBrush(COLOR_BTNFACE));
        RECT face = r;
        if (kind == BS_DEFPUSHBUTTON) {
            FrameRect(dc, &face, GetSysColorBrush(COLOR_WINDOWFRAME));
            InflateRect(&face, -1, -1);
        }
        DrawRaisedEdge(dc, face, s.pressed);
        RECT t = face;
        if (s.pressed) OffsetRect(&t, 1, 1);
        DrawText(dc, text, -1, &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        if (focused) {
            InflateRect(&face, -3, -3);
            DrawFocusRect(dc, &face);
        }
        return;
    }
    if (kind == BS_GROUPBOX) {
        // Only the frame and the title; the inside shows what lies beneath.
        RECT frame{r.left, r.top + kFontCellHeight / 2, r.right, r.bottom};
        // The frame starts half a character cell down, so its top line meets the title at mid
        // height. A dark frame and a light one shifted by a pixel give the etched line.
        HBRUSH shadow = GetSysColorBrush(COLOR_BTNSHADOW);
        FrameRect(dc, &frame, shadow);
        OffsetRect(&frame, 1, 1);
        FrameRect(dc, &frame, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
        SIZE size;
        const int length = static_cast<int>(std::strlen(text));
        GetTextExtentPoint32(dc, text, length, &size);
        // The title's background is two pixels wider than the text on both sides, to break the
        // frame line: a text 40 pixels wide fills 6 to 50 and is drawn from 8 to 48.
        if (length > 0) {
            RECT title{r.left + 6, r.top, r.left + 10 + size.cx, r.top + kFontCellHeight};
            FillRect(dc, &title, brush != nullptr ? brush : GetSysColorBrush(COLOR_BTNFACE));
            TextOut(dc, r.left + 8, r.top, text, length);
        }
        return;
    }
    FillRect(dc, &r, brush != nullptr ? brush : GetSysColorBrush(COLOR_BTNFACE));
    const int box = 12;
    const int top = r.top + (r.bottom - r.top - box) / 2;
    RECT mark{r.left, top, r.left + box, top + box};
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(enabled ? WHITE_BRUSH : LTGRAY_BRUSH));
    if (IsRadio(kind)) {
        Ellipse(dc, mark.left, mark.top, mark.right, mark.bottom);
        if (s.check != 0) {
            SelectObject(dc, GetStockObject(BLACK_BRUSH));
            Ellipse(dc, mark.left + 3, mark.top + 3, mark.right - 3, mark.bottom - 3);
        }
    } else {
        Rectangle(dc, mark.left, mark.top, mark.right, mark.bottom);
        if (s.check != 0) {
            if (s.check == BST_INDETERMINATE) SelectObject(dc, GetStockObject(GRAY_BRUSH));
            // Six columns, each two pixels high: y runs 6, 7, 8, 7, 6, 5 below the top of the box.
            for (int i = 0; i < 6; ++i) {
                // A tick: down for three pixels, then up.
                const int x = mark.left + 3 + i;
                const int y = i < 2 ? mark.top + 6 + i : mark.top + 8 - (i - 2);
                RECT dot{x, y - 1, x + 1, y + 1};
                FillRect(dc, &dot,
                         GetStockObject(s.check == BST_INDETERMINATE ? GRAY_BRUSH : BLACK_BRUSH));
            }
        }
    }
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    RECT t{r.left + box + 4, r.top, r.right, r.bottom};
    DrawText(dc, text, -1, &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (focused) {
        RECT f{t.left - 1, t.top + (t.bottom - t.top - kFontCellHeight) / 2 - 1,
               std::min(t.right, t.left + 1 + static_cast<int>(std::strlen(text)) * kFontCellWidth),
               0};
        f.bottom = f.top + kFontCellHeight + 2;
        DrawFocusRect(dc, &f);
    }
}

LRESULT ButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            States().Of(button) = ButtonState{};
            return 0;
        case WM_NCDESTROY:
            States().Drop(button);
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            if (Kind(button) == BS_GROUPBOX) return 0;
            SetFocus(button);
            // With the capture the button also gets a button-up that happens outside it, where the
            // press ends without a click.
            SetCapture(button);
            States().Of(button).pressed = true;
            Redraw(button, ODA_SELECT);
            return 0;
        }
        case WM_LBUTTONUP: {
            ButtonState& s = States().Of(button);
            if (!s.pressed) return 0;
            // Cleared before the capture goes, so that the WM_CAPTURECHANGED handler finds nothing
            // left to undo.
            s.pressed = false;
            if (GetCapture() == button) ReleaseCapture();
            Redraw(button, ODA_SELECT);
            RECT r;
            GetClientRect(button, &r);
            if (PtInRect(&r, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)})) Click(button);
            return 0;
        }
        case WM_KEYDOWN:
            if (wParam == VK_SPACE) Click(button);
            return 0;
        case BM_CLICK:
            if (IsWindowEnabled(button)) Click(button);
            return 0;
        case BM_GETCHECK:
            return static_cast<LRESULT>(States().Of(button).check);
        case BM_SETCHECK: {
            ButtonState& s = States().Of(button);
            const WPARAM value = wParam > 2 ? BST_CHECKED : wParam;
            if (s.check != value) {
                s.check = value;
                Redraw(button, ODA_DRAWENTIRE);
            }
            return 0;
        }
        case BM_GETSTATE: {
            const ButtonState& s = States().Of(button);
            // The check value fits in the low two bits, so the flags can be combined with it:
            // checked, pressed and focused give 1 | 4 | 8 = 13.
            return static_cast<LRESULT>(s.check) | (s.pressed ? BST_PUSHED : 0) |
                   (GetFocus() == button ? BST_FOCUS : 0);
        }
        case BM_SETSTATE:
            States().Of(button).pressed = wParam != 0;
            Redraw(button, ODA_SELECT);
            return 0;
        case BM_SETSTYLE: {
            const auto style = static_cast<DWORD>(GetWindowLongPtr(button, GWL_STYLE));
            // Replaces only the low 16 bits, where the BS_ values lie, and keeps the window styles
            // above them. BS_NOTIFY is in the low half, so it is lost unless wParam carries it.
            SetWindowLongPtr(button, GWL_STYLE,
                             static_cast<LONG_PTR>((style & ~0xFFFFu) | (wParam & 0xFFFF)));
            if (lParam != 0) InvalidateRect(button, nullptr, TRUE);
            return 0;
        }
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            Redraw(button, ODA_FOCUS);
            if ((static_cast<DWORD>(GetWindowLongPtr(button, GWL_STYLE)) & BS_NOTIFY) != 0) {
                NotifyParent(button, message == WM_SETFOCUS ? BN_SETFOCUS : BN_KILLFOCUS);
            }
            return 0;
        case WM_CAPTURECHANGED: {
            ButtonState& s = States().Of(button);
            // Another window took the capture, so the button-up may not arrive here; the button
            // pops up without a click.
            if (s.pressed && reinterpret_cast<HWND>(lParam) != button) {
                s.pressed = false;
                Redraw(button, ODA_SELECT);
            }
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(button, &ps);
            if (dc != nullptr) PaintButton(button, dc);
            EndPaint(button, &ps);
            return 0;
        }
        case WM_GETDLGCODE: {
            const DWORD kind = Kind(button);
            if (kind == BS_DEFPUSHBUTTON) return 0x2010;
            if (kind == BS_PUSHBUTTON || kind == BS_OWNERDRAW) return 0x2020;
            if (IsRadio(kind)) return 0x2040;
            return 0x2000;
        }
        case WM_NCHITTEST:
            // A group box surrounds other controls, so it lets the mouse through to what lies
            // beneath.
            return Kind(button) == BS_GROUPBOX ? HTTRANSPARENT : HTCLIENT;
        default:
            return DefWindowProc(button, message, wParam, lParam);
    }
}

}  // namespace

void RegisterButtonClass() {
    RegisterSystemClass("BUTTON", ButtonProc, 0, nullptr, IDC_ARROW);
}

}  // namespace tessera::plat
