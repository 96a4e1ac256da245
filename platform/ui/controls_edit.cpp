// Single-line edit fields. Every change of the text, typed or set with WM_SETTEXT, sends
// EN_UPDATE and then EN_CHANGE to the parent; focus changes send EN_SETFOCUS and
// EN_KILLFOCUS. ES_NUMBER takes digits only; the length limit applies to typing.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "platform/ui/common_dialogs.h"
#include "platform/ui/controls_internal.h"

namespace tessera::plat {
namespace {

// The selection runs between selStart and selEnd, which are equal when there is only a caret. They
// are byte offsets into the window's text and may stand in either order, because EM_SETSEL does
// not sort them; Replace sorts and clamps them before use.
struct EditState {
    size_t selStart = 0;
    size_t selEnd = 0;
    size_t limit = 30000;
};

ControlStates<EditState>& States() {
    static ControlStates<EditState> states;
    return states;
}

DWORD StyleOf(HWND edit) {
    return static_cast<DWORD>(GetWindowLongPtr(edit, GWL_STYLE));
}

// Gives the window's own string, not a copy, so writing to it sends no message; the caller must
// invalidate and notify through Changed. The handle must name a live window, as the lookup is not
// checked.
std::string& TextOf(HWND edit) {
    return LookupWindow(edit)->text;
}

// Call it once text and selection are final: the parent may read the field on either notification
// or set its text, which comes back here through WM_SETTEXT.
void Changed(HWND edit) {
    InvalidateRect(edit, nullptr, TRUE);
    NotifyParent(edit, EN_UPDATE);
    NotifyParent(edit, EN_CHANGE);
}

void Replace(HWND edit, const std::string& insert, bool typed) {
    EditState& s = States().Of(edit);
    std::string& text = TextOf(edit);
    const size_t a = std::min({s.selStart, s.selEnd, text.size()});
    const size_t b = std::min(std::max(s.selStart, s.selEnd), text.size());
    std::string added = insert;
    if (typed) {
        // Room is the limit less the text that stays once the selection is cut: with limit 5, five
        // characters and two of them selected, three stay and two fit. WM_SETTEXT may have
        // exceeded the limit; the comparison then gives 0 instead of a wrapped unsigned value.
        const size_t room = s.limit > text.size() - (b - a) ? s.limit - (text.size() - (b - a)) : 0;
        if (added.size() > room) {
            added.resize(room);
            NotifyParent(edit, EN_MAXTEXT);
        }
    }
    if (added.empty() && a == b) return;  // nothing typed fits and nothing is replaced
    text.replace(a, b - a, added);
    // The caret ends behind the insertion: in "abcd" with 1 to 3 selected, "XY" gives "aXYd" and
    // caret 3.
    s.selStart = s.selEnd = a + added.size();
    Changed(edit);
}

// Draws neither selection nor caret, which is why moving them does not invalidate the window.
void PaintEdit(HWND edit, HDC dc) {
    RECT r;
    GetClientRect(edit, &r);
    const bool enabled = IsWindowEnabled(edit) != 0;
    const bool readOnly = (StyleOf(edit) & ES_READONLY) != 0;
    HBRUSH brush =
        ControlColors(edit, dc, enabled && !readOnly ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC);
    FillRect(dc, &r, brush != nullptr ? brush : GetSysColorBrush(COLOR_WINDOW));
    SetBkMode(dc, TRANSPARENT);
    // Only a disabled field overrides the text colour; otherwise a colour the parent set while
    // answering ControlColors stands.
    if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    RECT t{r.left + 2, r.top, r.right - 2, r.bottom};
    const DWORD align = StyleOf(edit) & 3;
    const UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX |
                        (align == ES_CENTER  ? DT_CENTER
                         : align == ES_RIGHT ? DT_RIGHT
                                             : DT_LEFT);
    const std::string& text = TextOf(edit);
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &t, format);
}

LRESULT EditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            States().Of(edit) = EditState{};
            return 0;
        case WM_NCDESTROY:
            States().Drop(edit);
            return 0;
        case WM_SETTEXT: {
            TextOf(edit) = lParam != 0 ? reinterpret_cast<const char*>(lParam) : "";
            EditState& s = States().Of(edit);
            s.selStart = s.selEnd = 0;
            Changed(edit);
            return TRUE;
        }
        case WM_CHAR: {
            if ((StyleOf(edit) & ES_READONLY) != 0) return 0;
            const auto c = static_cast<char>(wParam);
            // Tested before the check for control characters, since VK_BACK lies below 32. With no
            // selection it selects the character before the caret and removes that: "abc" with
            // caret 3 becomes "ab" with caret 2.
            if (wParam == VK_BACK) {
                EditState& s = States().Of(edit);
                if (s.selStart == s.selEnd && s.selStart > 0) --s.selStart;
                if (s.selStart != s.selEnd) Replace(edit, "", false);
                return 0;
            }
            if (wParam < 32 || wParam > 255) return 0;
            if ((StyleOf(edit) & ES_NUMBER) != 0 && !std::isdigit(static_cast<unsigned char>(c))) {
                MessageBeep(0);
                return 0;
            }
            Replace(edit, std::string(1, c), true);
            return 0;
        }
        case WM_KEYDOWN: {
            EditState& s = States().Of(edit);
            const size_t length = TextOf(edit).size();
            switch (wParam) {
                case VK_LEFT:
                    // Arrows start from selEnd and drop the selection: with 1 to 4 selected, left
                    // goes to 3.
                    s.selStart = s.selEnd = s.selEnd > 0 ? s.selEnd - 1 : 0;
                    break;
                case VK_RIGHT:
                    s.selStart = s.selEnd = std::min(s.selEnd + 1, length);
                    break;
                case VK_HOME:
                    s.selStart = s.selEnd = 0;
                    break;
                case VK_END:
                    s.selStart = s.selEnd = length;
                    break;
                case VK_DELETE:
                    if ((StyleOf(edit) & ES_READONLY) != 0) break;
                    if (s.selStart == s.selEnd && s.selEnd < length) ++s.selEnd;
                    if (s.selStart != s.selEnd) Replace(edit, "", false);
                    break;
                default:
                    break;
            }
            return 0;
        }
        case EM_GETSEL: {
            const EditState& s = States().Of(edit);
            if (wParam != 0) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(s.selStart);
            if (lParam != 0) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(s.selEnd);
            // The packed result has 16 bits for each offset; the pointers receive the values as
            // DWORDs.
            return MAKELPARAM(static_cast<int>(s.selStart), static_cast<int>(s.selEnd));
        }
        case EM_SETSEL: {
            EditState& s = States().Of(edit);
            const size_t length = TextOf(edit).size();
            const auto start = static_cast<intptr_t>(wParam);
            const auto end = static_cast<intptr_t>(lParam);
            // A negative value stands for the end of the text, so 0 and -1 select all of it.
            s.selStart = start < 0 ? length : std::min(static_cast<size_t>(start), length);
            s.selEnd = end < 0 ? length : std::min(static_cast<size_t>(end), length);
            return 0;
        }
        case EM_REPLACESEL:
            // Passed as not typed, so the length limit does not cut it.
            Replace(edit, lParam != 0 ? reinterpret_cast<const char*>(lParam) : "", false);
            return 0;
        case EM_LIMITTEXT:
            States().Of(edit).limit = wParam == 0 ? 0x7FFFFFFE : wParam;
            return 0;
        case EM_GETLIMITTEXT:
            return static_cast<LRESULT>(States().Of(edit).limit);
        case EM_SETREADONLY: {
            const DWORD style = StyleOf(edit);
            SetWindowLongPtr(
                edit, GWL_STYLE,
                static_cast<LONG_PTR>(wParam != 0 ? style | ES_READONLY : style & ~ES_READONLY));
            InvalidateRect(edit, nullptr, TRUE);
            return TRUE;
        }
        case WM_LBUTTONDOWN: {
            // Must come first: WM_SETFOCUS selects the whole text, and the lines below then turn
            // that into a caret at the end, wherever the click fell.
            SetFocus(edit);
            EditState& s = States().Of(edit);
            s.selStart = s.selEnd = TextOf(edit).size();
            return 0;
        }
        case WM_SETFOCUS: {
            // Taking the focus selects the whole text, so typing replaces it.
            EditState& s = States().Of(edit);
            s.selStart = 0;
            s.selEnd = TextOf(edit).size();
            NotifyParent(edit, EN_SETFOCUS);
            return 0;
        }
        case WM_KILLFOCUS:
            NotifyParent(edit, EN_KILLFOCUS);
            return 0;
        case WM_GETDLGCODE:
            // Asks the dialog to leave characters and arrow keys to the field instead of using
            // them for navigation.
            return DLGC_WANTCHARS | DLGC_WANTARROWS | 0x0008;
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(edit, &ps);
            if (dc != nullptr) PaintEdit(edit, dc);
            EndPaint(edit, &ps);
            return 0;
        }
        default:
            return DefWindowProc(edit, message, wParam, lParam);
    }
}

}  // namespace

void RegisterEditClass() {
    RegisterSystemClass("EDIT", EditProc, 0, nullptr, IDC_IBEAM);
}

}  // namespace tessera::plat
