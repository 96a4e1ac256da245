// The library's slider ("TesseraSlider"): a track with a thumb and the value beside it.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/gfx/gdi.h"
#include "platform/ui/driver.h"
#include "platform/ui/window.h"
#include "ui/dialog_services.h"

namespace tessera {
namespace {

// StateOf looks for this mark before it hands out a state, and WM_NCDESTROY clears it just before
// the state is freed.
constexpr uint32_t kSliderMagic = 0x534C4944;  // "SLID"
constexpr int32_t kValueWidth = 36;            // pixels for the number right of the track
// The thumb's left edge travels from 0 to the track width, so half of this, 3 pixels, is the
// offset between that edge and the point on the track it stands for.
constexpr int32_t kThumbWidth = 6;

// One per control: made in WM_CREATE, owned by the window through its user data and freed in
// WM_NCDESTROY. The rule minimum <= value <= maximum holds throughout, because SetSliderControl,
// SetSliderValue and UserSet all clamp before they store.
struct SliderState {
    uint32_t magic = kSliderMagic;
    int32_t minimum = 0;
    int32_t maximum = 100;
    int32_t step = 1;
    int32_t value = 0;
    bool tracking = false;
};

// Null for a null handle, for a window whose WM_CREATE has not run yet and after WM_NCDESTROY, so
// callers test the result before using it.
SliderState* StateOf(plat::HWND control) {
    if (control == nullptr) return nullptr;
    auto* s = reinterpret_cast<SliderState*>(plat::GetWindowLongPtr(control, plat::GWLP_USERDATA));
    return s != nullptr && s->magic == kSliderMagic ? s : nullptr;
}

// The distance the thumb can travel, which Paint and ValueAt must share so that drawing and
// clicking agree. A client area 200 pixels wide gives 200 - 36 - 6 = 158. It is held at 1 or more
// because ValueAt divides by it.
int32_t TrackWidth(plat::HWND control) {
    plat::RECT r;
    plat::GetClientRect(control, &r);
    return std::max(1, r.right - r.left - kValueWidth - kThumbWidth);
}

// Sends notification code 0 with the control as lParam. SendMessage returns only after the parent
// has handled it.
void Notify(plat::HWND control) {
    plat::SendMessage(plat::GetParent(control), plat::WM_COMMAND,
                      plat::MAKEWPARAM(plat::GetDlgCtrlID(control), 0),
                      reinterpret_cast<plat::LPARAM>(control));
}

// The window text holds the value, so a description of the dialog reads it.
void ShowValueText(plat::HWND control, const SliderState& s) {
    // The longest 32-bit value, -2147483648, takes 11 characters and the terminator, so 16 bytes
    // hold any value.
    char text[16];
    std::snprintf(text, sizeof text, "%d", s.value);
    plat::SetWindowText(control, text);
}

// Sets the value as the user does: clamped, repainted, the parent told when it changed.
void UserSet(plat::HWND control, SliderState& s, int64_t value) {
    // The value arrives as 64 bits so that a key step past the 32-bit limits, or a huge number
    // from a script, is clamped before it is narrowed.
    const auto v = static_cast<int32_t>(std::clamp<int64_t>(value, s.minimum, s.maximum));
    // Mouse moves that map to the same value stop here, so the parent hears of a value once and
    // not for each pixel.
    if (v == s.value) return;
    // The new value and its text are in place before Notify, since the parent may call
    // GetSliderValue while it handles the message.
    s.value = v;
    ShowValueText(control, s);
    plat::InvalidateRect(control, nullptr, plat::FALSE);
    Notify(control);
}

// Turns a client x into a value, rounded to the nearest one. With range 0 to 100 and a track of
// 158, x = 82 gives pos 79 and (7900 + 79) / 158 = 50. While the mouse is captured x can lie
// outside the control; pos is then held at an end, which yields exactly minimum or maximum. The
// step plays no part here.
int64_t ValueAt(plat::HWND control, const SliderState& s, int32_t x) {
    const int32_t w = TrackWidth(control);
    const int64_t span = static_cast<int64_t>(s.maximum) - s.minimum;
    const int64_t pos = std::clamp<int64_t>(x - kThumbWidth / 2, 0, w);
    return s.minimum + (pos * span + w / 2) / w;
}

void Paint(plat::HWND control, const SliderState& s) {
    plat::PAINTSTRUCT ps;
    plat::HDC dc = plat::BeginPaint(control, &ps);
    plat::RECT r;
    plat::GetClientRect(control, &r);
    plat::FillRect(dc, &r, static_cast<plat::HBRUSH>(plat::GetStockObject(plat::LTGRAY_BRUSH)));
    const int32_t w = TrackWidth(control);
    const int32_t mid = (r.bottom - r.top) / 2;
    plat::RECT track{kThumbWidth / 2, mid - 1, kThumbWidth / 2 + w, mid + 2};
    plat::FillRect(dc, &track, static_cast<plat::HBRUSH>(plat::GetStockObject(plat::GRAY_BRUSH)));
    const int64_t span = static_cast<int64_t>(s.maximum) - s.minimum;
    // The reverse of ValueAt: value 50 of 0 to 100 on a track of 158 puts the thumb's left edge at
    // 79. A range of a single value has span 0 and must not be divided by, so the thumb rests at
    // the left.
    const int32_t x =
        span > 0 ? static_cast<int32_t>((static_cast<int64_t>(s.value) - s.minimum) * w / span) : 0;
    // A disabled slider shows a hollow grey thumb and a grey value, as disabled controls do.
    const bool enabled = plat::IsWindowEnabled(control) != plat::FALSE;
    plat::RECT thumb{x, 1, x + kThumbWidth, r.bottom - 1};
    plat::FillRect(dc, &thumb,
                   static_cast<plat::HBRUSH>(
                       plat::GetStockObject(enabled ? plat::WHITE_BRUSH : plat::LTGRAY_BRUSH)));
    plat::FrameRect(dc, &thumb,
                    static_cast<plat::HBRUSH>(
                        plat::GetStockObject(enabled ? plat::BLACK_BRUSH : plat::GRAY_BRUSH)));
    char text[16];
    std::snprintf(text, sizeof text, "%d", s.value);
    plat::RECT number{r.right - kValueWidth + 2, 0, r.right, r.bottom};
    plat::SetBkMode(dc, plat::TRANSPARENT);
    plat::SetTextColor(dc, enabled ? plat::RGB(0, 0, 0) : plat::RGB(128, 128, 128));
    plat::DrawText(dc, text, -1, &number, plat::DT_RIGHT | plat::DT_VCENTER | plat::DT_SINGLELINE);
    plat::EndPaint(control, &ps);
}

plat::LRESULT SliderProc(plat::HWND control, plat::UINT message, plat::WPARAM wParam,
                         plat::LPARAM lParam) {
    SliderState* s = StateOf(control);
    switch (message) {
        case plat::WM_CREATE:
            plat::SetWindowLongPtr(control, plat::GWLP_USERDATA,
                                   reinterpret_cast<plat::LONG_PTR>(new SliderState()));
            return 0;
        case plat::WM_NCDESTROY:
            if (s != nullptr) {
                // The mark goes first, then the memory, then the window's pointer, so that a
                // message arriving later finds no state.
                s->magic = 0;
                delete s;
                plat::SetWindowLongPtr(control, plat::GWLP_USERDATA, 0);
            }
            return 0;
        case plat::WM_ENABLE:
            // Paint draws the thumb and number according to the enabled state, so a change of that
            // state needs a repaint.
            plat::InvalidateRect(control, nullptr, plat::FALSE);
            return 0;
        case plat::WM_PAINT:
            if (s != nullptr) {
                Paint(control, *s);
                return 0;
            }
            break;
        case plat::WM_GETDLGCODE:
            // Without this answer the dialog would use the arrow keys to move the focus, and
            // WM_KEYDOWN below would not see them.
            return plat::DLGC_WANTARROWS;
        case plat::WM_LBUTTONDOWN:
            if (s != nullptr) {
                plat::SetFocus(control);
                // Capture keeps the moves and the release coming here when the mouse leaves the
                // control during a drag.
                plat::SetCapture(control);
                s->tracking = true;
                UserSet(control, *s, ValueAt(control, *s, plat::GET_X_LPARAM(lParam)));
            }
            return 0;
        case plat::WM_MOUSEMOVE:
        case plat::WM_LBUTTONUP:
            // Only a drag that began with a press on this control counts. The release point is
            // applied as a last move before tracking ends.
            if (s != nullptr && s->tracking) {
                UserSet(control, *s, ValueAt(control, *s, plat::GET_X_LPARAM(lParam)));
                if (message == plat::WM_LBUTTONUP) {
                    s->tracking = false;
                    plat::ReleaseCapture();
                }
            }
            return 0;
        case plat::WM_KEYDOWN:
            if (s != nullptr) {
                // A step of 0 or less still moves by 1. The 64-bit type keeps the sum from
                // overflowing, and UserSet clamps it: value 98 with step 5 and maximum 100 becomes
                // 103, then 100.
                const int64_t step = std::max(1, s->step);
                if (wParam == plat::VK_LEFT || wParam == plat::VK_DOWN)
                    UserSet(control, *s, s->value - step);
                if (wParam == plat::VK_RIGHT || wParam == plat::VK_UP)
                    UserSet(control, *s, s->value + step);
                if (wParam == plat::VK_HOME) UserSet(control, *s, s->minimum);
                if (wParam == plat::VK_END) UserSet(control, *s, s->maximum);
            }
            return 0;
        case plat::WM_DRIVER_DESCRIBE: {
            // lParam is the buffer to fill and wParam its size; the 1 returned below tells the
            // caller that text was written.
            if (s == nullptr || lParam == 0 || wParam == 0) return 0;
            // The value is the control's text; the range is told here.
            std::snprintf(reinterpret_cast<char*>(lParam), wParam, "range %d..%d",
                          static_cast<int>(s->minimum), static_cast<int>(s->maximum));
            return 1;
        }
        case plat::WM_DRIVER_SETVALUE: {
            const char* text = reinterpret_cast<const char*>(lParam);
            if (s == nullptr || text == nullptr) return 0;
            char* end = nullptr;
            const long long v = std::strtoll(text, &end, 10);
            // Text that does not start with a number leaves the value alone and returns 0.
            if (end == text) return 0;
            // A value beyond the ends is held at the nearer one, as dragging the thumb
            // would; the script's reader is told.
            if (v < s->minimum || v > s->maximum) {
                const int32_t held = v < s->minimum ? s->minimum : s->maximum;
                plat::DriverNote(plat::RecordKind::Note,
                                 plat::DriverEventWhere() + std::string(text) +
                                     " is beyond the range " + std::to_string(s->minimum) + " to " +
                                     std::to_string(s->maximum) + " of slider " +
                                     std::to_string(plat::GetDlgCtrlID(control)) +
                                     "; it is set to " + std::to_string(held));
            }
            // Goes the same way as a drag, so the parent is notified if the value changes. The
            // result is 1 even when the value was already set.
            UserSet(control, *s, v);
            return 1;
        }
        default:
            break;
    }
    return plat::DefWindowProc(control, message, wParam, lParam);
}

}  // namespace

plat::WNDPROC SliderWindowProc() {
    return &SliderProc;
}

// Limits given in reverse are put in order: 10 and 0 with value 12 become the range 0 to 10 and
// value 10. Unlike UserSet this sends no WM_COMMAND, so a dialog can fill its controls without
// being called back.
void SetSliderControl(plat::HWND dialog, int id, int32_t minimum, int32_t maximum, int32_t step,
                      int32_t value) {
    plat::HWND control = plat::GetDlgItem(dialog, id);
    SliderState* s = StateOf(control);
    if (s == nullptr) return;
    s->minimum = std::min(minimum, maximum);
    s->maximum = std::max(minimum, maximum);
    s->step = step;
    s->value = std::clamp(value, s->minimum, s->maximum);
    ShowValueText(control, *s);
    plat::InvalidateRect(control, nullptr, plat::FALSE);
}

// Keeps the range that SetSliderControl set and, like it, does not notify the parent.
void SetSliderValue(plat::HWND dialog, int id, int32_t value) {
    plat::HWND control = plat::GetDlgItem(dialog, id);
    SliderState* s = StateOf(control);
    if (s == nullptr) return;
    s->value = std::clamp(value, s->minimum, s->maximum);
    ShowValueText(control, *s);
    plat::InvalidateRect(control, nullptr, plat::FALSE);
}

// A missing slider also gives 0, which a caller cannot tell from a real value of 0.
int32_t GetSliderValue(plat::HWND dialog, int id) {
    const SliderState* s = StateOf(plat::GetDlgItem(dialog, id));
    return s != nullptr ? s->value : 0;
}

}  // namespace tessera
