// Dialogs: the template registry, the dialog class and its default procedure, modal and
// modeless creation, the modal loop and the dialog item helpers.
#include "platform/ui/dialog.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "platform/ui/common_dialogs.h"
#include "platform/ui/driver.h"
#include "platform/ui/window_internal.h"

namespace tessera::plat {
namespace {

// Builds dialogs from registered templates, routes their messages and runs modal ones until they
// end. CreateFromTemplate makes the window and controls, records a DialogInfo and sends
// WM_INITDIALOG. From then on DefDlgProc offers each message to the dialog's own procedure before
// applying defaults. DialogBoxParam alternates between pumping messages and applying driver events
// until EndDialog sets a flag on the window, then collects the result and destroys the dialog. The
// item helpers work on any window whose children have ids.
struct DialogInfo {
    int templateId = 0;
    int defaultId = IDOK;
    bool modal = false;
};

// Holds the caller's pointers, not copies, so a template and its items must stay alive while
// registered.
std::map<int, const DialogTemplate*>& Templates() {
    static std::map<int, const DialogTemplate*> templates;
    return templates;
}

// An entry exists from just before WM_INITDIALOG until WM_NCDESTROY, and its presence is what
// makes a window count as a dialog here.
std::map<HWND, DialogInfo>& Dialogs() {
    static std::map<HWND, DialogInfo> dialogs;
    return dialogs;
}

POINT& BaseUnits() {
    static POINT units{6, 12};
    return units;
}

// A horizontal unit is a quarter of the base width and a vertical one an eighth of the base
// height. The far edge is mapped from the sum, so neighbours meet despite rounding: with base 6, x
// 3 and cx 3 give 4 to 9, and an item at x 6 starts at 9.
RECT MapUnits(int x, int y, int cx, int cy) {
    const POINT u = BaseUnits();
    // Works in 64 bits and limits the result to 2^24 either way, so that neither the product nor a
    // later width such as right minus left overflows.
    const auto map = [](int64_t units, int64_t base, int64_t divisor) {
        return static_cast<int>(
            std::clamp<int64_t>(units * base / divisor, -(int64_t{1} << 24), int64_t{1} << 24));
    };
    return RECT{map(x, u.x, 4), map(y, u.y, 8), map(int64_t{x} + cx, u.x, 4),
                map(int64_t{y} + cy, u.y, 8)};
}

bool IsDialogWindow(HWND window) {
    return Dialogs().count(window) != 0;
}

// For these messages the procedure's return value is itself the answer, for example a brush. For
// others it only says whether the message was handled, and the answer lies in DWLP_MSGRESULT.
bool ReturnsValueDirectly(UINT message) {
    return (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) ||
           message == WM_INITDIALOG || message == WM_CTLCOLOR;
}

LRESULT DialogClassProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefDlgProc(dialog, message, wParam, lParam);
}

// Returns null if a window cannot be made, and also if the dialog was destroyed during
// WM_INITDIALOG, so a caller must not assume that the procedure was never called.
HWND CreateFromTemplate(const DialogTemplate* t, HWND parent, DLGPROC procedure, LPARAM param,
                        HINSTANCE instance, bool modal) {
    const bool child = (t->style & WS_CHILD) != 0;
    RECT client = MapUnits(t->x, t->y, t->cx, t->cy);
    POINT origin{client.left, client.top};
    // A child dialog keeps coordinates relative to its parent; others are placed on the screen,
    // measured from the parent's client area.
    if (!child && parent != nullptr) ClientToScreen(parent, &origin);
    // The window rectangle adds the frame around the client area.
    const DWORD style = (t->style & ~WS_VISIBLE) | (child ? WS_CHILD : 0);
    HWND dialog = CreateWindowEx(0, "#32770", t->caption, style, origin.x, origin.y,
                                 client.right - client.left, client.bottom - client.top, parent,
                                 nullptr, instance, nullptr);
    if (dialog == nullptr) return nullptr;
    Window* w = LookupWindow(dialog);
    // The frame's insets can be read only once the window exists, hence the second sizing. A
    // client width of 200 with insets of 3 on both sides makes the window 206 wide.
    SetWindowPos(
        dialog, nullptr, 0, 0, client.right - client.left + w->insets.left + w->insets.right,
        client.bottom - client.top + w->insets.top + w->insets.bottom, SWP_NOMOVE | SWP_NOZORDER);
    // Centring has to follow the sizing, since it uses the final window rectangle.
    if ((t->style & DS_CENTER) != 0 && !child) {
        RECT r;
        GetWindowRect(dialog, &r);
        SetWindowPos(dialog, nullptr, (GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)) / 2,
                     (GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top)) / 2, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER);
    }
    DialogInfo info;
    info.templateId = t->id;
    info.modal = modal;
    // Set after the window is created, so the procedure does not see creation messages, but before
    // the controls are made, so it does get what they send.
    SetWindowLongPtr(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(procedure));
    for (int i = 0; i < t->itemCount; ++i) {
        const DialogItemTemplate& item = t->items[i];
        const RECT r = MapUnits(item.x, item.y, item.cx, item.cy);
        const DWORD itemStyle = item.style | WS_CHILD | (item.hidden ? 0 : WS_VISIBLE);
        // For a child window the menu argument carries the control id, which is how GetDlgItem
        // finds it later.
        HWND control = CreateWindowEx(item.exStyle, item.className, item.text, itemStyle, r.left,
                                      r.top, r.right - r.left, r.bottom - r.top, dialog,
                                      reinterpret_cast<HMENU>(static_cast<intptr_t>(item.id)),
                                      instance, nullptr);
        if (control == nullptr) {
            DriverNote(RecordKind::Error, "dialog " + std::to_string(t->id) + ": control " +
                                              std::to_string(item.id) + " of class \"" +
                                              (item.className != nullptr ? item.className : "") +
                                              "\" cannot be made");
            // One control that cannot be made gives up the whole dialog; destroying it takes the
            // controls made so far along.
            DestroyWindow(dialog);
            return nullptr;
        }
        // If several buttons have the default style, the last one counts; with none, IDOK from
        // DialogInfo stays.
        if (ToUpperAscii(item.className != nullptr ? item.className : "") == "BUTTON" &&
            (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
            info.defaultId = item.id;
        }
    }
    // Must precede WM_INITDIALOG, because EndDialog and DM_SETDEFID work only on a dialog that is
    // recorded, and a procedure may use both while initialising.
    Dialogs()[dialog] = info;
    HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    const LRESULT focus =
        SendMessage(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
    if (LookupWindow(dialog) == nullptr) return nullptr;
    if ((t->style & WS_VISIBLE) != 0 || modal) ShowWindow(dialog, SW_SHOW);
    // A nonzero answer to WM_INITDIALOG asks for the default focus; zero means that the procedure
    // has placed it. The control is looked up again because initialising may have destroyed it,
    // and a modeless dialog does not take the focus here.
    if (focus != 0 && first != nullptr && LookupWindow(first) != nullptr && modal) SetFocus(first);
    return dialog;
}

}  // namespace

void RegisterDialogClass() {
    RegisterSystemClass("#32770", DialogClassProc, DLGWINDOWEXTRA, nullptr, IDC_ARROW);
}

bool RegisterDialogTemplate(const DialogTemplate* t) {
    // A null item array is accepted when the count is zero. Registering an id again replaces the
    // earlier template.
    if (t == nullptr || t->itemCount < 0 || (t->itemCount > 0 && t->items == nullptr) ||
        t->cx < 0 || t->cy < 0) {
        return false;
    }
    Templates()[t->id] = t;
    return true;
}

void UnregisterDialogTemplate(int id) {
    Templates().erase(id);
}

const DialogTemplate* FindDialogTemplate(int id) {
    auto it = Templates().find(id);
    return it == Templates().end() ? nullptr : it->second;
}

// Serves both as the handler behind the dialog class and as the defaults: a procedure that returns
// 0 lets the switch below act.
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto procedure = reinterpret_cast<DLGPROC>(GetWindowLongPtr(dialog, DWLP_DLGPROC));
    if (procedure != nullptr) {
        // Cleared for each message, so an answer left from an earlier one is not returned for a
        // handler that sets none.
        SetWindowLongPtr(dialog, DWLP_MSGRESULT, 0);
        const INT_PTR handled = procedure(dialog, message, wParam, lParam);
        // The procedure may have destroyed the dialog, and then its window data can no longer be
        // read.
        if (LookupWindow(dialog) == nullptr) return handled;
        if (handled != 0) {
            return ReturnsValueDirectly(message) ? handled
                                                 : GetWindowLongPtr(dialog, DWLP_MSGRESULT);
        }
    }
    switch (message) {
        case WM_ERASEBKGND: {
            RECT r;
            GetClientRect(dialog, &r);
            // The dialog sends this message to itself, which gives its procedure the chance to
            // supply the brush.
            HBRUSH brush = reinterpret_cast<HBRUSH>(
                SendMessage(dialog, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(dialog)));
            FillRect(reinterpret_cast<HDC>(wParam), &r,
                     brush != nullptr ? brush : GetSysColorBrush(COLOR_BTNFACE));
            return 1;
        }
        case WM_CLOSE:
            // Closing is turned into a press of Cancel; the dialog stays open unless its procedure
            // ends it.
            SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                        reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
            return 0;
        case DM_GETDEFID:
            return MAKELPARAM(DefaultButtonId(dialog), DC_HASDEFID);
        case DM_SETDEFID: {
            auto it = Dialogs().find(dialog);
            if (it == Dialogs().end()) return FALSE;
            const int old = it->second.defaultId;
            it->second.defaultId = static_cast<int>(wParam);
            if (HWND b = GetDlgItem(dialog, old)) {
                // Only the two plain push button styles are swapped, so a check box or owner-drawn
                // button keeps its type even when its id becomes the default.
                if ((GetWindowLongPtr(b, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
                    SendMessage(b, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
                }
            }
            if (HWND b = GetDlgItem(dialog, static_cast<int>(wParam))) {
                if ((GetWindowLongPtr(b, GWL_STYLE) & BS_TYPEMASK) == BS_PUSHBUTTON) {
                    SendMessage(b, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
                }
            }
            return TRUE;
        }
        case WM_NCDESTROY:
            Dialogs().erase(dialog);
            return 0;
        default:
            return DefWindowProc(dialog, message, wParam, lParam);
    }
}

INT_PTR DialogBoxParam(HINSTANCE instance, int templateId, HWND owner, DLGPROC procedure,
                       LPARAM param) {
    const DialogTemplate* t = FindDialogTemplate(templateId);
    if (t == nullptr) {
        DriverNote(RecordKind::Error,
                   "dialog template " + std::to_string(templateId) + " does not exist");
        return -1;
    }
    // An owner that no longer exists is treated as no owner, rather than making the call fail.
    if (owner != nullptr && LookupWindow(owner) == nullptr) owner = nullptr;
    // Works on a copy so that removing WS_CHILD does not alter the registered template; the copy
    // still points at the same items.
    DialogTemplate modalTemplate = *t;
    modalTemplate.style &= ~WS_CHILD;
    const bool ownerWasEnabled = owner != nullptr && IsWindowEnabled(owner);
    HWND dialog = CreateFromTemplate(&modalTemplate, owner, procedure, param, instance, true);
    if (dialog == nullptr) return -1;
    DriverNote(RecordKind::DialogOpened,
               "dialog " + std::to_string(templateId) + " \"" +
                   (t->caption != nullptr ? t->caption : "") + "\" opened",
               {}, t->caption != nullptr ? t->caption : "", templateId, 0, owner);
    // Done after creation has succeeded, so a failed dialog does not leave its owner disabled.
    if (ownerWasEnabled) EnableWindow(owner, FALSE);
    DriverEnterDialog(dialog);
    int fallback = 0;
    for (;;) {
        // Checked before anything is pumped, because WM_INITDIALOG may already have called
        // EndDialog.
        Window* w = LookupWindow(dialog);
        if (w == nullptr || w->dialogEnded) break;
        PumpMessages();
        // Looked up again, since a handler run by the pump may have destroyed the window and the
        // earlier pointer would be stale.
        w = LookupWindow(dialog);
        if (w == nullptr || w->dialogEnded) break;
        // One event per round: going back to the top lets the messages it caused be processed
        // before the next event is taken.
        if (std::optional<DriverEvent> event = DriverNextEvent()) {
            DriverApply(*event, dialog);
            continue;
        }
        // A script that does not fit the dialog ends it as Cancel would, and then closes it.
        if (DriverScriptFailed()) {
            // The first round after a failed script sends Cancel; if the dialog is still open on
            // the next, it is ended with 0.
            if (fallback == 0) {
                SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                            reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
            } else {
                EndDialog(dialog, 0);
            }
            ++fallback;
            continue;
        }
        // Out of events: the default button, then Cancel, then the dialog is ended.
        if (fallback == 0) {
            // A disabled default button cannot be pressed; then Cancel follows at once.
            const int id = DefaultButtonId(dialog);
            HWND button = GetDlgItem(dialog, id);
            // A default id without a button still sends its command, with a null control handle,
            // since the procedure may handle it all the same.
            if (button == nullptr || IsWindowEnabled(button)) {
                SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                            reinterpret_cast<LPARAM>(button));
            }
        } else if (fallback == 1) {
            DriverNote(RecordKind::Error,
                       "dialog " + std::to_string(templateId) +
                           " did not end with its default button; Cancel is pressed");
            SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                        reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
        } else {
            DriverNote(RecordKind::Error, "dialog " + std::to_string(templateId) +
                                              " did not end; it is closed with -1");
            EndDialog(dialog, -1);
        }
        // The count only goes up, so each step is tried once: a dialog that ignores its default
        // button gets Cancel in the next round and is ended with -1 in the one after.
        ++fallback;
    }
    // This value remains if the window was destroyed without going through EndDialog.
    INT_PTR result = -1;
    if (Window* w = LookupWindow(dialog)) {
        result = w->dialogResult;
        const std::string& shot = DriverCloseScreenshot();
        if (!shot.empty() && DriverIsOutermostDialog(dialog)) {
            // The outermost dialog: the picture shows it as the user last saw it.
            w->style |= WS_VISIBLE;
            const bool saved = SaveWindowBitmap(dialog, shot);
            w->style &= ~WS_VISIBLE;
            DriverNote(saved ? RecordKind::Screenshot : RecordKind::Error,
                       std::string(saved ? "screenshot \"" : "screenshot failed \"") + shot + "\"",
                       shot);
        }
        DriverLeaveDialog(dialog);
        DestroyWindow(dialog);
    } else {
        DriverLeaveDialog(dialog);
    }
    // Undoes only what was done above: an owner that was disabled beforehand, such as by an outer
    // dialog, stays so, and one destroyed meanwhile is left alone.
    if (ownerWasEnabled && LookupWindow(owner) != nullptr) EnableWindow(owner, TRUE);
    DriverNote(RecordKind::DialogClosed,
               "dialog " + std::to_string(templateId) + " closed " + std::to_string(result), {}, {},
               templateId, result, owner);
    return result;
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
    Window* w = LookupWindow(dialog);
    if (w == nullptr || !IsDialogWindow(dialog)) return FALSE;
    // Only marks and hides the window. DialogBoxParam notices the flag on its next check, reads
    // the result and destroys it, so the handler that called this can still use the dialog.
    w->dialogEnded = true;
    w->dialogResult = result;
    ShowWindow(dialog, SW_HIDE);
    return TRUE;
}

HWND CreateDialogParam(HINSTANCE instance, int templateId, HWND parent, DLGPROC procedure,
                       LPARAM param) {
    const DialogTemplate* t = FindDialogTemplate(templateId);
    if (t == nullptr) return nullptr;
    // Unlike the modal path this keeps WS_CHILD, leaves the parent enabled and returns at once.
    return CreateFromTemplate(t, parent, procedure, param, instance, false);
}

BOOL MapDialogRect(HWND dialog, RECT* rect) {
    // A null dialog is accepted because the base units are the same for all dialogs.
    if (rect == nullptr || (dialog != nullptr && LookupWindow(dialog) == nullptr)) return FALSE;
    const RECT a = MapUnits(rect->left, rect->top, 0, 0);
    const RECT b = MapUnits(rect->right, rect->bottom, 0, 0);
    *rect = RECT{a.left, a.top, b.left, b.top};
    return TRUE;
}

LONG GetDialogBaseUnits() {
    // The width is in the low word and the height in the high word: 6 and 12 give 12 * 65536 + 6 =
    // 786438.
    return static_cast<LONG>(MAKELPARAM(BaseUnits().x, BaseUnits().y));
}

void SetDialogBaseUnits(int x, int y) {
    // Values that are not positive are ignored. Dialogs already built keep their size, as units
    // are applied only when mapping.
    if (x > 0 && y > 0) BaseUnits() = POINT{x, y};
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    return SendMessage(GetDlgItem(dialog, id), message, wParam, lParam);
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    // Enough for the longest result, "-2147483648", which is 11 characters and a terminator.
    char text[16];
    if (isSigned != 0) {
        std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    } else {
        std::snprintf(text, sizeof text, "%u", value);
    }
    return SetDlgItemText(dialog, id, text);
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* ok, BOOL isSigned) {
    // Starts as failure so that each early return reports one; a caller needs the flag to tell a
    // real 0 from a bad text.
    if (ok != nullptr) *ok = FALSE;
    char text[64];
    if (GetDlgItem(dialog, id) == nullptr) return 0;
    GetDlgItemText(dialog, id, text, sizeof text);
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    bool negative = false;
    // A sign is accepted only for signed reading; otherwise "-5" fails at the digit test below.
    if (isSigned != 0 && (*p == '-' || *p == '+')) negative = *p++ == '-';
    if (*p < '0' || *p > '9') return 0;
    int64_t value = 0;
    while (*p >= '0' && *p <= '9') {
        value = value * 10 + (*p++ - '0');
        // Stops as soon as the number exceeds 32 bits, long before a string of digits could
        // overflow the 64-bit value.
        if (value > 0xFFFFFFFFLL) return 0;
    }
    while (*p == ' ' || *p == '\t') ++p;
    // Only blanks may follow the digits, so "12 " is read as 12 and "12a" fails.
    if (*p != '\0') return 0;
    if (negative) value = -value;
    if (isSigned != 0 ? (value < INT32_MIN || value > INT32_MAX) : value > 0xFFFFFFFFLL) return 0;
    if (ok != nullptr) *ok = TRUE;
    // A negative number comes back as its 32-bit pattern: "-5" gives 4294967291, which is -5 again
    // once cast to int.
    return static_cast<UINT>(static_cast<uint32_t>(static_cast<int64_t>(value) & 0xFFFFFFFF));
}

BOOL SetDlgItemText(HWND dialog, int id, const char* text) {
    HWND item = GetDlgItem(dialog, id);
    return item == nullptr ? FALSE : SetWindowText(item, text);
}

UINT GetDlgItemText(HWND dialog, int id, char* buffer, int size) {
    HWND item = GetDlgItem(dialog, id);
    // Emptied before the control is checked, so the caller has a terminated string even if the
    // control does not exist.
    if (buffer != nullptr && size > 0) buffer[0] = '\0';
    if (item == nullptr) return 0;
    return static_cast<UINT>(GetWindowText(item, buffer, size));
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND item = GetDlgItem(dialog, id);
    if (item == nullptr) return FALSE;
    SendMessage(item, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    return static_cast<UINT>(SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0));
}

BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
    if (LookupWindow(dialog) == nullptr) return FALSE;
    // Both ends are included and ids without a control are skipped. A checkId outside the range
    // unchecks the whole group.
    for (int id = firstId; id <= lastId; ++id) {
        if (HWND item = GetDlgItem(dialog, id)) {
            SendMessage(item, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
        }
    }
    return TRUE;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    const Window* d = LookupWindow(dialog);
    if (d == nullptr) return nullptr;
    std::vector<HWND> stops;
    // Only direct children count, in the order of the child list, and only if they can be reached
    // now. The child's own visible bit is tested, so this works while the dialog is still hidden.
    for (HWND child : d->children) {
        const auto style = static_cast<DWORD>(GetWindowLongPtr(child, GWL_STYLE));
        if ((style & WS_TABSTOP) != 0 && (style & WS_VISIBLE) != 0 && (style & WS_DISABLED) == 0) {
            stops.push_back(child);
        }
    }
    if (stops.empty()) return nullptr;
    auto it = std::find(stops.begin(), stops.end(), control);
    // A null control, or one that is not a tab stop, starts at the first stop, or at the last when
    // going backwards.
    if (it == stops.end()) return previous != 0 ? stops.back() : stops.front();
    const auto n = static_cast<ptrdiff_t>(stops.size());
    ptrdiff_t i = it - stops.begin();
    // Adding n keeps the index from going negative: with three stops, back from 0 is (0 + 3 - 1) %
    // 3 = 2, and forward from 2 is 0.
    i = previous != 0 ? (i + n - 1) % n : (i + 1) % n;
    return stops[static_cast<size_t>(i)];
}

// Searches nested windows too, where an id may occur more than once. The first visible match wins,
// then the first hidden one, and null if there is neither.
HWND FindDialogControl(HWND dialog, int id) {
    HWND hidden = nullptr;
    HWND found = nullptr;
    ForEachWindow(dialog, [&](Window* w) {
        if (found != nullptr || w->handle == dialog || w->id != id) return;
        if (IsWindowVisible(w->handle)) {
            found = w->handle;
        } else if (hidden == nullptr) {
            hidden = w->handle;
        }
    });
    return found != nullptr ? found : hidden;
}

int DefaultButtonId(HWND dialog) {
    auto it = Dialogs().find(dialog);
    return it == Dialogs().end() ? IDOK : it->second.defaultId;
}

// True means that the key is used up and must not be passed on to the focused control.
bool DialogKey(HWND dialog, WPARAM key) {
    HWND focus = GetFocus();
    // A control that wants all keys, and lies inside this dialog, gets Return, Escape and Tab
    // itself.
    if (focus != nullptr && IsChild(dialog, focus) &&
        (SendMessage(focus, WM_GETDLGCODE, key, 0) & DLGC_WANTALLKEYS) != 0) {
        return false;
    }
    switch (key) {
        case VK_RETURN: {
            // A focused push button is pressed; otherwise the default button.
            if (focus != nullptr && IsChild(dialog, focus)) {
                const auto kind =
                    static_cast<DWORD>(GetWindowLongPtr(focus, GWL_STYLE)) & BS_TYPEMASK;
                // A longer class name may be cut to fit, which does no harm because it could not
                // equal "BUTTON" anyway.
                char name[16];
                GetClassName(focus, name, sizeof name);
                if (ToUpperAscii(name) == "BUTTON" &&
                    (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON || kind == BS_OWNERDRAW)) {
                    SendMessage(focus, BM_CLICK, 0, 0);
                    return true;
                }
            }
            const int id = DefaultButtonId(dialog);
            HWND button = GetDlgItem(dialog, id);
            // With a disabled default button Return only beeps. A missing button does not stop the
            // command, which is then sent with a null handle.
            if (button != nullptr && !IsWindowEnabled(button)) {
                MessageBeep(0);
                return true;
            }
            SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                        reinterpret_cast<LPARAM>(button));
            return true;
        }
        case VK_ESCAPE:
            SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                        reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
            return true;
        case VK_TAB: {
            // The focus may be in a control nested inside a child, so this climbs to the direct
            // child that GetNextDlgTabItem knows. A focus outside the dialog ends as null, which
            // leads to the first stop.
            HWND from = focus;
            while (from != nullptr && GetParent(from) != dialog) from = GetParent(from);
            if (HWND next = GetNextDlgTabItem(dialog, from, FALSE)) SetFocus(next);
            return true;
        }
        default:
            return false;
    }
}

}  // namespace tessera::plat
