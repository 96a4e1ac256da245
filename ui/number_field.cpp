// The library's number field ("TesseraNumber"): a value with a range and a step, shown with
// the decimals its format asks for. The arrow keys step the value; typed digits are edited
// in place and taken on Enter or when the field loses the focus. The window text always
// holds the value shown, so a description of the dialog reads it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/gfx/gdi.h"
#include "platform/ui/window.h"
#include "ui/dialog_ids.h"
#include "ui/dialog_services.h"

namespace tessera {
namespace {

constexpr uint32_t kNumberMagic = 0x4E554D42;  // "NUMB"

// One per control, created in WM_CREATE and deleted in WM_NCDESTROY. Code that sets the value
// passes it through Bounded, which keeps it within minimum..maximum.
struct NumberState {
    uint32_t magic = kNumberMagic;
    double minimum = -1e9;
    double maximum = 1e9;
    double value = 0.0;
    double step = 1.0;
    int32_t decimals = 0;
    bool editing = false;  // typed characters not yet taken
    // Holds at most 39 characters and the terminator.
    char typed[40] = {};
};

// Null for a missing control, for one without state, and for window data without the magic number.
// Callers then do nothing or return a default.
NumberState* StateOf(plat::HWND control) {
    if (control == nullptr) return nullptr;
    auto* s = reinterpret_cast<NumberState*>(plat::GetWindowLongPtr(control, plat::GWLP_USERDATA));
    return s != nullptr && s->magic == kNumberMagic ? s : nullptr;
}

// Format 16 means no decimals and 18 means two; below 16 counts as 0 and above 22 as 6.
int32_t DecimalsOf(int32_t format) {
    return std::clamp(format - 16, 0, 6);
}

// A NaN would pass through std::clamp unchanged, so values that are not finite become the minimum
// first; this includes positive infinity. std::clamp also needs minimum <= maximum, which
// SetNumberFieldRange sees to.
double Bounded(const NumberState& s, double v) {
    if (!std::isfinite(v)) v = s.minimum;
    return std::clamp(v, s.minimum, s.maximum);
}

// Rounds the text alone. With two decimals 1.239 shows as 1.24, while GetNumberFieldValue still
// returns 1.239.
void FormatValue(const NumberState& s, char* text, size_t size) {
    std::snprintf(text, size, "%.*f", s.decimals, s.value);
}

// Shows the value (and drops any typing not taken).
void ShowValue(plat::HWND control, NumberState& s) {
    s.editing = false;
    s.typed[0] = '\0';
    char text[64];
    FormatValue(s, text, sizeof text);
    plat::SetWindowText(control, text);
    plat::InvalidateRect(control, nullptr, plat::FALSE);
}

// The path for changes by the user or a driver: bounds the value, shows it, then tells the parent
// if it differs from before. Pressing Up at the maximum therefore sends nothing.
void UserSet(plat::HWND control, NumberState& s, double value) {
    const double v = Bounded(s, value);
    const bool changed = v != s.value;
    s.value = v;
    // Needed even for an unchanged value: typing 500 into a field already at its maximum of 100
    // must put 100 back on show. It also comes before the notification, so a parent reading the
    // window text finds the new value.
    ShowValue(control, s);
    if (!changed) return;
    plat::SendMessage(plat::GetParent(control), plat::WM_COMMAND,
                      plat::MAKEWPARAM(plat::GetDlgCtrlID(control), kNumberFieldChanged),
                      reinterpret_cast<plat::LPARAM>(control));
}

void Paint(plat::HWND control, const NumberState& s) {
    plat::PAINTSTRUCT ps;
    plat::HDC dc = plat::BeginPaint(control, &ps);
    plat::RECT r;
    plat::GetClientRect(control, &r);
    plat::FillRect(dc, &r, static_cast<plat::HBRUSH>(plat::GetStockObject(plat::WHITE_BRUSH)));
    plat::FrameRect(dc, &r, static_cast<plat::HBRUSH>(plat::GetStockObject(plat::GRAY_BRUSH)));
    char text[64];
    // Typing shows here alone; the window text keeps the old value until the typing is taken.
    if (s.editing) {
        std::snprintf(text, sizeof text, "%s", s.typed);
    } else {
        FormatValue(s, text, sizeof text);
    }
    plat::RECT inner{r.left + 2, r.top, r.right - 3, r.bottom};
    plat::SetBkMode(dc, plat::TRANSPARENT);
    plat::DrawText(dc, text, -1, &inner, plat::DT_RIGHT | plat::DT_VCENTER | plat::DT_SINGLELINE);
    plat::EndPaint(control, &ps);
}

// The typed text as the new value; text that is no number puts the old value back.
void TakeTyping(plat::HWND control, NumberState& s) {
    char* end = nullptr;
    // strtod reads as much of the text as forms a number, so "12-3" is taken as 12, while "-" or
    // empty text leaves end at the start.
    const double v = std::strtod(s.typed, &end);
    if (end == s.typed) {
        ShowValue(control, s);
        return;
    }
    UserSet(control, s, v);
}

void Type(plat::HWND control, NumberState& s, char c) {
    // The first key starts from an empty buffer, so typing replaces the value shown instead of
    // adding to it.
    if (!s.editing) {
        s.editing = true;
        s.typed[0] = '\0';
    }
    size_t length = std::strlen(s.typed);
    if (c == '\b') {
        if (length > 0) s.typed[length - 1] = '\0';
    } else if (((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.') &&
               length + 1 < sizeof s.typed) {
        s.typed[length] = c;
        s.typed[length + 1] = '\0';
    } else {
        return;
    }
    plat::InvalidateRect(control, nullptr, plat::FALSE);
}

plat::LRESULT NumberProc(plat::HWND control, plat::UINT message, plat::WPARAM wParam,
                         plat::LPARAM lParam) {
    NumberState* s = StateOf(control);
    switch (message) {
        case plat::WM_CREATE:
            plat::SetWindowLongPtr(control, plat::GWLP_USERDATA,
                                   reinterpret_cast<plat::LONG_PTR>(new NumberState()));
            return 0;
        case plat::WM_NCDESTROY:
            if (s != nullptr) {
                // Clearing the magic and the window data makes StateOf return null for any message
                // that still arrives.
                s->magic = 0;
                delete s;
                plat::SetWindowLongPtr(control, plat::GWLP_USERDATA, 0);
            }
            return 0;
        case plat::WM_PAINT:
            if (s != nullptr) {
                Paint(control, *s);
                return 0;
            }
            break;
        case plat::WM_GETDLGCODE:
            // While typing is open the field claims Enter and Escape, which the dialog would
            // otherwise use for its default and cancel buttons. At other times they go to the
            // dialog.
            if (s != nullptr && s->editing &&
                (wParam == plat::VK_RETURN || wParam == plat::VK_ESCAPE)) {
                return plat::DLGC_WANTARROWS | plat::DLGC_WANTCHARS | plat::DLGC_WANTALLKEYS;
            }
            return plat::DLGC_WANTARROWS | plat::DLGC_WANTCHARS;
        case plat::WM_KEYDOWN:
            if (s != nullptr) {
                // Arrows step from the stored value and drop open typing: with value 5, step 1 and
                // "9" typed, Up gives 6.
                if (wParam == plat::VK_UP) UserSet(control, *s, s->value + s->step);
                if (wParam == plat::VK_DOWN) UserSet(control, *s, s->value - s->step);
                if (wParam == plat::VK_RETURN && s->editing) TakeTyping(control, *s);
                if (wParam == plat::VK_ESCAPE && s->editing) ShowValue(control, *s);
            }
            return 0;
        case plat::WM_CHAR:
            if (s != nullptr) Type(control, *s, static_cast<char>(wParam));
            return 0;
        case plat::WM_KILLFOCUS:
            if (s != nullptr && s->editing) TakeTyping(control, *s);
            break;
        case plat::WM_LBUTTONDOWN:
            plat::SetFocus(control);
            return 0;
        // wParam is the size of the buffer that lParam points to; a longer description is cut to
        // fit.
        case plat::WM_DRIVER_DESCRIBE: {
            if (s == nullptr || lParam == 0 || wParam == 0) return 0;
            std::snprintf(reinterpret_cast<char*>(lParam), wParam, "value %.*f of %.*f..%.*f",
                          s->decimals, s->value, s->decimals, s->minimum, s->decimals, s->maximum);
            return 1;
        }
        // Acts like a user edit, notification included. The result 1 means a number was read, not
        // that it was kept as given: "300" in a 0..255 field sets 255.
        case plat::WM_DRIVER_SETVALUE: {
            const char* text = reinterpret_cast<const char*>(lParam);
            if (s == nullptr || text == nullptr) return 0;
            char* end = nullptr;
            const double v = std::strtod(text, &end);
            if (end == text) return 0;
            UserSet(control, *s, v);
            return 1;
        }
        default:
            break;
    }
    return plat::DefWindowProc(control, message, wParam, lParam);
}

}  // namespace

plat::WNDPROC NumberFieldWindowProc() {
    return &NumberProc;
}

// Sets the decimals alone; range, step and value stay as they are, and the unnamed arguments are
// ignored.
void InitNumberField(plat::HWND dialog, int id, int32_t format, int32_t, int32_t, int32_t,
                     int32_t) {
    plat::HWND control = plat::GetDlgItem(dialog, id);
    NumberState* s = StateOf(control);
    if (s == nullptr) return;
    s->decimals = DecimalsOf(format);
    ShowValue(control, *s);
}

// Swapped ends are put in order, so 10 and 0 give 0..10. A step that is not finite and positive
// becomes 1. The range must be stored before the value, because Bounded reads it. The parent is
// not notified.
void SetNumberFieldRange(plat::HWND dialog, int id, double minimum, double maximum, double value,
                         int32_t, int32_t format, int32_t, int32_t, double step, int32_t) {
    plat::HWND control = plat::GetDlgItem(dialog, id);
    NumberState* s = StateOf(control);
    if (s == nullptr) return;
    if (!std::isfinite(minimum)) minimum = -1e9;
    if (!std::isfinite(maximum)) maximum = 1e9;
    s->minimum = std::min(minimum, maximum);
    s->maximum = std::max(minimum, maximum);
    s->step = std::isfinite(step) && step > 0 ? step : 1.0;
    s->decimals = DecimalsOf(format);
    s->value = Bounded(*s, value);
    ShowValue(control, *s);
}

// Unlike UserSet it sends nothing, so a parent can call it while handling kNumberFieldChanged
// without setting off another round. Open typing is dropped.
void SetNumberFieldValue(plat::HWND dialog, int id, double value, int32_t) {
    plat::HWND control = plat::GetDlgItem(dialog, id);
    NumberState* s = StateOf(control);
    if (s == nullptr) return;
    s->value = Bounded(*s, value);
    ShowValue(control, *s);
}

// Gives the last value taken, without any open typing, and 0.0 when there is no such field.
double GetNumberFieldValue(plat::HWND dialog, int id, int32_t) {
    const NumberState* s = StateOf(plat::GetDlgItem(dialog, id));
    return s != nullptr ? s->value : 0.0;
}

}  // namespace tessera
