// List boxes and combo boxes: a list of texts with item data and one selection. Texts
// compare without regard to letter case in searches and sorting. A combo box here never
// drops its list (there is no screen to drop it on): the driver selects an entry, which
// the combo box reports with CBN_SELCHANGE and CBN_SELENDOK as a user's choice would be.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ui/controls_internal.h"

namespace tessera::plat {
namespace {

// Keeps the entries of list boxes and combo boxes and answers their messages. Both window
// procedures look up a ListState by window handle; the combo box first translates its message
// numbers, so ListMessage does the work for both kinds. Clicks, arrow keys and the driver meet in
// UserSelects, which changes the selection before it tells the parent, while LB_SETCURSEL and
// LB_SELECTSTRING change it silently. Painting reads the same state, so a handler that alters it
// also invalidates the window. The state appears at the first message and goes at WM_NCDESTROY.
struct Item {
    std::string text;
    LRESULT data = 0;
};

// The selection is -1 or an index into items, and inserting or deleting entries shifts it so that
// it stays on the same entry. The index in top names the entry drawn in the first row.
struct ListState {
    std::vector<Item> items;
    LRESULT selection = -1;
    LRESULT top = 0;
};

// One map serves list boxes and combo boxes alike. References into an unordered_map survive the
// insertion of other keys, so a procedure may keep its ListState reference while a parent's
// handler creates further controls.
ControlStates<ListState>& States() {
    static ControlStates<ListState> states;
    return states;
}

bool EqualNoCase(const std::string& a, const std::string& b) {
    return ToUpperAscii(a) == ToUpperAscii(b);
}

// The size test comes first, so a text shorter than the prefix fails without a comparison. An
// empty prefix matches every text.
bool StartsNoCase(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && EqualNoCase(text.substr(0, prefix.size()), prefix);
}

// Searches from after `start` (-1: from the beginning), wrapping around.
LRESULT Find(const ListState& s, WPARAM start, const char* text, bool exact) {
    if (text == nullptr || s.items.empty()) return -1;
    const std::string wanted = text;
    const auto n = static_cast<LRESULT>(s.items.size());
    // WPARAM is unsigned, so a start of -1 arrives as a huge number; the cast through intptr_t
    // turns it back into -1.
    const auto from = static_cast<LRESULT>(static_cast<intptr_t>(start));
    for (LRESULT k = 1; k <= n; ++k) {
        // With three entries and a start of 1 the loop visits 2, 0 and 1, so the start entry
        // itself is tried last. With a start of -1 it visits 0, 1 and 2.
        const LRESULT i = ((from < 0 ? -1 : from) + k) % n;
        const std::string& t = s.items[static_cast<size_t>(i)].text;
        if (exact ? EqualNoCase(t, wanted) : StartsNoCase(t, wanted)) return i;
    }
    return -1;
}

// Returns the index where the entry ended up, which LB_ADDSTRING and LB_INSERTSTRING pass back to
// the caller. When sorted is true, the requested position is ignored.
LRESULT Insert(ListState& s, LRESULT at, const char* text, bool sorted) {
    Item item{text != nullptr ? text : "", 0};
    if (sorted) {
        // The binary search needs the entries to be in upper-case order already. Taking the upper
        // bound puts a text behind its equals: adding "PEAR" to "apple", "Pear" gives index 2.
        auto it = std::upper_bound(s.items.begin(), s.items.end(), item,
                                   [](const Item& a, const Item& b) {
                                       return ToUpperAscii(a.text) < ToUpperAscii(b.text);
                                   });
        at = it - s.items.begin();
    } else if (at < 0 || at > static_cast<LRESULT>(s.items.size())) {
        // A position of -1 or one past the size appends; LB_ADDSTRING relies on this for unsorted
        // lists.
        at = static_cast<LRESULT>(s.items.size());
    }
    s.items.insert(s.items.begin() + at, item);
    // An entry placed at or before the selected one pushes it down: with selection 2, an insertion
    // at 1 makes it 3. A selection of -1 stays, because at is 0 or more by now.
    if (s.selection >= at) ++s.selection;
    return at;
}

// The index is unsigned, so a negative number passed by a caller becomes huge and this single
// comparison rejects it along with indexes past the end.
bool Valid(const ListState& s, WPARAM index) {
    return index < s.items.size();
}

// Draws one row per entry from first downwards and leaves the background of unselected rows to the
// caller, which must have filled it before.
void PaintItems(HWND window, HDC dc, const ListState& s, RECT r, LRESULT first, bool highlight) {
    SetBkMode(dc, TRANSPARENT);
    for (LRESULT i = first; i < static_cast<LRESULT>(s.items.size()); ++i) {
        const int y = r.top + static_cast<int>(i - first) * kListItemHeight;
        // A row that starts above the bottom edge is still drawn even if it is cut off; the first
        // one that starts at or below the edge ends the loop.
        if (y >= r.bottom) break;
        RECT row{r.left, y, r.right, y + kListItemHeight};
        const bool selected = highlight && i == s.selection;
        if (selected) FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
        // Disabled wins over selected: the selected row of a disabled list keeps its highlight bar
        // but gets grey text.
        SetTextColor(dc, !IsWindowEnabled(window) ? GetSysColor(COLOR_GRAYTEXT)
                         : selected               ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                                  : GetSysColor(COLOR_WINDOWTEXT));
        RECT t{row.left + 2, row.top, row.right, row.bottom};
        const std::string& text = s.items[static_cast<size_t>(i)].text;
        // DT_NOPREFIX shows an ampersand in an entry as it is instead of underlining the letter
        // after it.
        DrawText(dc, text.c_str(), static_cast<int>(text.size()), &t,
                 DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
}

// The messages both kinds share, translated to list box numbers.
LRESULT ListMessage(HWND window, ListState& s, UINT message, WPARAM wParam, LPARAM lParam,
                    bool sorted, bool* handled) {
    *handled = true;
    // The cast reads nothing yet. lParam is a text only for the messages that add, insert or
    // search; elsewhere it holds a buffer address, item data or nothing of use.
    const char* text = reinterpret_cast<const char*>(lParam);
    switch (message) {
        case LB_ADDSTRING: {
            const LRESULT at = Insert(s, -1, text, sorted);
            InvalidateRect(window, nullptr, TRUE);
            return at;
        }
        case LB_INSERTSTRING: {
            // Passes false for sorted, so the entry goes exactly where the caller asks even in a
            // list with the sort style; -1 appends.
            const LRESULT at = Insert(s, static_cast<intptr_t>(wParam), text, false);
            InvalidateRect(window, nullptr, TRUE);
            return at;
        }
        case LB_DELETESTRING:
            if (!Valid(s, wParam)) return LB_ERR;
            s.items.erase(s.items.begin() + static_cast<ptrdiff_t>(wParam));
            // Deleting the selected entry leaves no selection, and deleting one above it moves the
            // index up: selection 3 becomes 2 when entry 1 goes. Without this the index would
            // point at a neighbour.
            if (s.selection == static_cast<LRESULT>(wParam)) {
                s.selection = -1;
            } else if (s.selection > static_cast<LRESULT>(wParam)) {
                --s.selection;
            }
            InvalidateRect(window, nullptr, TRUE);
            return static_cast<LRESULT>(s.items.size());
        case LB_RESETCONTENT:
            s.items.clear();
            s.selection = -1;
            s.top = 0;
            InvalidateRect(window, nullptr, TRUE);
            return 0;
        case LB_GETCOUNT:
            return static_cast<LRESULT>(s.items.size());
        case LB_GETCURSEL:
            return s.selection;
        case LB_SETCURSEL:
            // An index of -1 clears the selection. The answer is LB_ERR although the request
            // succeeded, as list boxes conventionally do, so callers cannot read it as a failure
            // here.
            if (static_cast<intptr_t>(wParam) == -1) {
                s.selection = -1;
                InvalidateRect(window, nullptr, TRUE);
                return LB_ERR;
            }
            // A bad index leaves the present selection as it was.
            if (!Valid(s, wParam)) return LB_ERR;
            s.selection = static_cast<LRESULT>(wParam);
            InvalidateRect(window, nullptr, TRUE);
            return s.selection;
        case LB_GETTEXT:
            if (!Valid(s, wParam) || lParam == 0) return LB_ERR;
            // The copy has no length limit, so the caller must provide room for the text and its
            // terminator; LB_GETTEXTLEN gives the length without the terminator.
            std::strcpy(reinterpret_cast<char*>(lParam), s.items[wParam].text.c_str());
            return static_cast<LRESULT>(s.items[wParam].text.size());
        case LB_GETTEXTLEN:
            return Valid(s, wParam) ? static_cast<LRESULT>(s.items[wParam].text.size()) : LB_ERR;
        case LB_FINDSTRING:
            return Find(s, wParam, text, false);
        case LB_FINDSTRINGEXACT:
            return Find(s, wParam, text, true);
        case LB_SELECTSTRING: {
            const LRESULT i = Find(s, wParam, text, false);
            // When no entry begins with the text, the old selection stays and the caller gets -1.
            if (i >= 0) {
                s.selection = i;
                InvalidateRect(window, nullptr, TRUE);
            }
            return i;
        }
        case LB_GETITEMDATA:
            // Data of -1 and a bad index give the same answer, so a caller that stores -1 has to
            // check the index by other means.
            return Valid(s, wParam) ? s.items[wParam].data : LB_ERR;
        case LB_SETITEMDATA:
            if (!Valid(s, wParam)) return LB_ERR;
            s.items[wParam].data = lParam;
            return 0;
        case LB_GETITEMHEIGHT:
            return kListItemHeight;
        case LB_GETTOPINDEX:
            return s.top;
        case LB_SETTOPINDEX:
            if (!Valid(s, wParam)) return LB_ERR;
            s.top = static_cast<LRESULT>(wParam);
            InvalidateRect(window, nullptr, TRUE);
            return 0;
        default:
            *handled = false;
            // This value carries no meaning: ListBoxProc looks at the handled flag and goes on
            // with its own switch.
            return 0;
    }
}

// Combo box messages carry the same meaning as list box messages at other numbers.
UINT ComboToList(UINT message) {
    // Only the number changes; wParam and lParam go on unaltered, so both message sets must agree
    // in their parameters. Zero means that the message has no list box counterpart and
    // ComboBoxProc must deal with it.
    switch (message) {
        case CB_ADDSTRING:
            return LB_ADDSTRING;
        case CB_INSERTSTRING:
            return LB_INSERTSTRING;
        case CB_DELETESTRING:
            return LB_DELETESTRING;
        case CB_RESETCONTENT:
            return LB_RESETCONTENT;
        case CB_GETCOUNT:
            return LB_GETCOUNT;
        case CB_GETCURSEL:
            return LB_GETCURSEL;
        case CB_SETCURSEL:
            return LB_SETCURSEL;
        case CB_GETLBTEXT:
            return LB_GETTEXT;
        case CB_GETLBTEXTLEN:
            return LB_GETTEXTLEN;
        case CB_FINDSTRING:
            return LB_FINDSTRING;
        case CB_FINDSTRINGEXACT:
            return LB_FINDSTRINGEXACT;
        case CB_SELECTSTRING:
            return LB_SELECTSTRING;
        case CB_GETITEMDATA:
            return LB_GETITEMDATA;
        case CB_SETITEMDATA:
            return LB_SETITEMDATA;
        default:
            return 0;
    }
}

// Selection, combo text and repaint request all come before the notifications, so a parent that
// asks for the selection in its handler gets the new one. The state is not touched after the
// parent is told.
void UserSelects(HWND window, ListState& s, LRESULT index, bool combo) {
    // The arrow keys depend on this check: Down on the last of three entries asks for index 3,
    // which is dropped without a notification. With no selection, Down asks for -1 + 1 = 0, the
    // first entry.
    if (index < 0 || index >= static_cast<LRESULT>(s.items.size())) return;
    s.selection = index;
    if (combo) LookupWindow(window)->text = s.items[static_cast<size_t>(index)].text;
    InvalidateRect(window, nullptr, TRUE);
    if (combo) {
        NotifyParent(window, CBN_SELCHANGE);
        NotifyParent(window, CBN_SELENDOK);
    } else if ((static_cast<DWORD>(GetWindowLongPtr(window, GWL_STYLE)) & LBS_NOTIFY) != 0) {
        NotifyParent(window, LBN_SELCHANGE);
    }
}

// Offers each message to ListMessage first; what that does not handle is mouse, keyboard, painting
// and lifetime, which are dealt with here.
LRESULT ListBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const DWORD style = static_cast<DWORD>(GetWindowLongPtr(window, GWL_STYLE));
    ListState& s = States().Of(window);
    bool handled = false;
    const LRESULT result =
        ListMessage(window, s, message, wParam, lParam, (style & LBS_SORT) != 0, &handled);
    if (handled) return result;
    switch (message) {
        case WM_NCDESTROY:
            States().Drop(window);
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            SetFocus(window);
            // Division rounds towards zero, so a small negative y would land on the top row; the
            // separate test for y >= 0 below keeps such a point from selecting it.
            const LRESULT i = s.top + GET_Y_LPARAM(lParam) / kListItemHeight;
            if (i < static_cast<LRESULT>(s.items.size()) && GET_Y_LPARAM(lParam) >= 0) {
                UserSelects(window, s, i, false);
                // The entry is selected first, so the parent gets LBN_SELCHANGE before LBN_DBLCLK
                // and finds the right selection in both.
                if (message == WM_LBUTTONDBLCLK && (style & LBS_NOTIFY) != 0)
                    NotifyParent(window, LBN_DBLCLK);
            }
            return 0;
        }
        case WM_KEYDOWN:
            if (wParam == VK_DOWN) UserSelects(window, s, s.selection + 1, false);
            if (wParam == VK_UP && s.selection > 0) UserSelects(window, s, s.selection - 1, false);
            return 0;
        case WM_GETDLGCODE:
            // Arrows and characters are claimed but not all keys, so DialogKey still acts on
            // Return, Escape and Tab while the list has the focus.
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_ERASEBKGND:
            // Reports the background as done, since WM_PAINT fills the whole client area itself.
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(window, &ps);
            if (dc != nullptr) {
                RECT r;
                GetClientRect(window, &r);
                HBRUSH brush = ControlColors(window, dc, WM_CTLCOLORLISTBOX);
                FillRect(dc, &r, brush != nullptr ? brush : GetSysColorBrush(COLOR_WINDOW));
                PaintItems(window, dc, s, r, s.top, true);
            }
            EndPaint(window, &ps);
            return 0;
        }
        default:
            return DefWindowProc(window, message, wParam, lParam);
    }
}

LRESULT ComboBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const DWORD style = static_cast<DWORD>(GetWindowLongPtr(window, GWL_STYLE));
    ListState& s = States().Of(window);
    if (const UINT listMessage = ComboToList(message); listMessage != 0) {
        bool handled = false;
        const LRESULT result =
            ListMessage(window, s, listMessage, wParam, lParam, (style & CBS_SORT) != 0, &handled);
        // The closed box shows the selected text.
        if (listMessage == LB_SETCURSEL || listMessage == LB_SELECTSTRING ||
            listMessage == LB_RESETCONTENT || listMessage == LB_DELETESTRING) {
            // Adding an entry does not alter the text, but a changed or removed selection does;
            // with no selection left the box becomes empty. The handled flag needs no check, as
            // ComboToList yields only numbers that ListMessage knows.
            LookupWindow(window)->text =
                s.selection >= 0 ? s.items[static_cast<size_t>(s.selection)].text : "";
        }
        return result;
    }
    switch (message) {
        case WM_CREATE: {
            // The template's height includes the dropped list; the closed box is one row.
            RECT r;
            GetClientRect(window, &r);
            // SWP_NOMOVE makes the two zeros for the position irrelevant; the width is kept and
            // only the height changes.
            SetWindowPos(window, nullptr, 0, 0, r.right, kComboHeight, SWP_NOMOVE | SWP_NOZORDER);
            return 0;
        }
        case WM_NCDESTROY:
            States().Drop(window);
            return 0;
        case CB_SHOWDROPDOWN:
        case CB_GETDROPPEDSTATE:
            return FALSE;
        case CB_LIMITTEXT:
            return TRUE;
        case CB_GETEDITSEL:
            return 0;
        case WM_LBUTTONDOWN:
            SetFocus(window);
            return 0;
        case WM_KEYDOWN:
            if (wParam == VK_DOWN) UserSelects(window, s, s.selection + 1, true);
            if (wParam == VK_UP && s.selection > 0) UserSelects(window, s, s.selection - 1, true);
            return 0;
        case WM_SETTEXT:
            // The low two style bits hold the combo box kind. A drop-down list takes its text from
            // its entries alone, so outside text is refused.
            if ((style & 3) == CBS_DROPDOWNLIST) return FALSE;
            DefWindowProc(window, message, wParam, lParam);
            NotifyParent(window, CBN_EDITCHANGE);
            return TRUE;
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(window, &ps);
            if (dc != nullptr) {
                RECT r;
                GetClientRect(window, &r);
                HBRUSH brush = ControlColors(window, dc, WM_CTLCOLOREDIT);
                FillRect(dc, &r, brush != nullptr ? brush : GetSysColorBrush(COLOR_WINDOW));
                DrawSunkenEdge(dc, r);
                // The drop button at the right.
                RECT button{r.right - 16, r.top + 1, r.right - 1, r.bottom - 1};
                FillRect(dc, &button, GetSysColorBrush(COLOR_BTNFACE));
                DrawRaisedEdge(dc, button, false);
                const int cx = (button.left + button.right) / 2,
                          cy = (button.top + button.bottom) / 2;
                for (int i = 0; i < 4; ++i) {
                    // Builds the arrow from four one-pixel rows, each losing a pixel at both ends:
                    // from cx - 3 to cx + 4 is 7 wide, then 5, 3 and 1, going down from cy - 2.
                    RECT line{cx - 3 + i, cy - 2 + i, cx + 4 - i, cy - 1 + i};
                    FillRect(dc, &line, GetStockObject(BLACK_BRUSH));
                }
                SetBkMode(dc, TRANSPARENT);
                SetTextColor(dc, IsWindowEnabled(window) ? GetSysColor(COLOR_WINDOWTEXT)
                                                         : GetSysColor(COLOR_GRAYTEXT));
                // The text area ends one pixel before the drop button, so a long text does not run
                // under it.
                RECT t{r.left + 3, r.top, button.left - 1, r.bottom};
                const std::string& text = LookupWindow(window)->text;
                DrawText(dc, text.c_str(), static_cast<int>(text.size()), &t,
                         DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
            }
            EndPaint(window, &ps);
            return 0;
        }
        default:
            return DefWindowProc(window, message, wParam, lParam);
    }
}

}  // namespace

// DriverSelectListItem recognises windows by these two class names, so a change here must be made
// there too.
void RegisterListClasses() {
    RegisterSystemClass("LISTBOX", ListBoxProc, 0, nullptr, IDC_ARROW);
    RegisterSystemClass("COMBOBOX", ComboBoxProc, 0, nullptr, IDC_ARROW);
}

// Lets the driver choose an entry as a user would; false when the window is no list or
// combo box or the index is out of range.
bool DriverSelectListItem(HWND window, LRESULT index) {
    Window* w = LookupWindow(window);
    if (w == nullptr) return false;
    const std::string name = ToUpperAscii(w->windowClass->name);
    const bool combo = name == "COMBOBOX";
    if (!combo && name != "LISTBOX") return false;
    // Looked up only after the class check, because Of creates an entry for any handle it does not
    // know, and a window of another class would not drop it here.
    ListState& s = States().Of(window);
    if (index < 0 || index >= static_cast<LRESULT>(s.items.size())) return false;
    UserSelects(window, s, index, combo);
    return true;
}

}  // namespace tessera::plat
