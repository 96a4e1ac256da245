// The tab control: a row of tab headers above a page area. Clicking a header (or the
// driver choosing one) sends WM_NOTIFY TCN_SELCHANGING to the parent, which may refuse by
// answering nonzero, and then TCN_SELCHANGE. TCM_SETCURSEL selects without notifying.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ui/controls_internal.h"

namespace tessera::plat {
namespace {

// Keeps the headers of a tab control, draws them and turns clicks into selection changes. Messages
// that edit tabs change the TabState of the window and ask for a repaint; header positions are not
// stored but worked out from the texts by HeaderRect, which painting and hit testing share. A
// click goes through DriverSelectTab, so mouse and driver follow the same path of asking the
// parent, selecting and then reporting.
struct Tab {
    std::string text;
    LPARAM data = 0;
    int image = -1;
};

// The selection is -1 exactly while there are no tabs; otherwise it is a valid index.
struct TabState {
    std::vector<Tab> tabs;
    LRESULT selection = -1;
};

// Separate from the function of the same name for lists, since both have internal linkage.
ControlStates<TabState>& States() {
    static ControlStates<TabState> states;
    return states;
}

// Adds up the widths of the headers before the wanted one, starting at x = 2. A text of four
// letters takes four cells plus 12 pixels, and the next header begins right there. An index out of
// range gives an empty rectangle.
RECT HeaderRect(const TabState& s, size_t index) {
    int x = 2;
    for (size_t i = 0; i < s.tabs.size(); ++i) {
        const int w = static_cast<int>(s.tabs[i].text.size()) * kFontCellWidth + 12;
        if (i == index) return RECT{x, 2, x + w, kTabHeaderHeight};
        x += w;
    }
    return RECT{};
}

// Returns the parent's answer, which matters for TCN_SELCHANGING. The header is on the stack and
// valid only during the call.
LRESULT Notify(HWND tab, UINT code) {
    NMHDR header;
    header.hwndFrom = tab;
    header.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(tab));
    header.code = code;
    return SendMessage(GetParent(tab), WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

// Touches only the fields named in the mask, so TCM_SETITEM can change the text and leave data and
// image alone, and a new tab keeps its defaults.
void Fill(Tab& tab, const TCITEM* item) {
    if ((item->mask & TCIF_TEXT) != 0) tab.text = item->pszText != nullptr ? item->pszText : "";
    if ((item->mask & TCIF_PARAM) != 0) tab.data = item->lParam;
    if ((item->mask & TCIF_IMAGE) != 0) tab.image = item->iImage;
}

void Paint(HWND window, HDC dc, const TabState& s) {
    RECT r;
    GetClientRect(window, &r);
    HBRUSH face = ControlColors(window, dc, WM_CTLCOLORSTATIC);
    FillRect(dc, &r, face != nullptr ? face : GetSysColorBrush(COLOR_BTNFACE));
    RECT page{r.left, r.top + kTabHeaderHeight, r.right, r.bottom};
    // The page edge is drawn before the headers, so the selected header can cover the piece of the
    // edge below it.
    DrawRaisedEdge(dc, page, false);
    SetBkMode(dc, TRANSPARENT);
    for (size_t i = 0; i < s.tabs.size(); ++i) {
        RECT h = HeaderRect(s, i);
        const bool selected = static_cast<LRESULT>(i) == s.selection;
        if (selected) {
            // The selected header grows from top 2 to top 0, one pixel down into the page and two
            // to each side, which makes it look joined to the page.
            h.top -= 2;
            h.bottom += 1;
            InflateRect(&h, 2, 0);
        }
        FillRect(dc, &h, GetSysColorBrush(COLOR_BTNFACE));
        RECT top{h.left, h.top, h.right, h.top + 1};
        FillRect(dc, &top, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
        RECT left{h.left, h.top, h.left + 1, h.bottom};
        FillRect(dc, &left, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
        RECT right{h.right - 1, h.top, h.right, h.bottom - (selected ? 1 : 0)};
        FillRect(dc, &right, GetSysColorBrush(COLOR_3DDKSHADOW));
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        DrawText(dc, s.tabs[i].text.c_str(), -1, &h, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
}

}  // namespace

// Declared outside the unnamed namespace, because inside it the name would stand for a different
// function.
bool DriverSelectTab(HWND window, LRESULT index);

namespace {

LRESULT TabProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    TabState& s = States().Of(window);
    switch (message) {
        case WM_NCDESTROY:
            States().Drop(window);
            return 0;
        case TCM_GETITEMCOUNT:
            return static_cast<LRESULT>(s.tabs.size());
        case TCM_INSERTITEM: {
            const auto* item = reinterpret_cast<const TCITEM*>(lParam);
            if (item == nullptr) return -1;
            // An index past the end appends, and so does -1, which is huge as an unsigned number.
            const size_t at = std::min<size_t>(wParam, s.tabs.size());
            Tab tab;
            Fill(tab, item);
            s.tabs.insert(s.tabs.begin() + static_cast<ptrdiff_t>(at), tab);
            // The first tab becomes selected without a notification. Later insertions at or before
            // the selected tab shift it: selection 1 becomes 2 after an insertion at 0.
            if (s.selection < 0) {
                s.selection = 0;
            } else if (s.selection >= static_cast<LRESULT>(at)) {
                ++s.selection;
            }
            InvalidateRect(window, nullptr, TRUE);
            return static_cast<LRESULT>(at);
        }
        case TCM_SETITEM:
        case TCM_GETITEM: {
            auto* item = reinterpret_cast<TCITEM*>(lParam);
            if (item == nullptr || wParam >= s.tabs.size()) return FALSE;
            Tab& tab = s.tabs[wParam];
            if (message == TCM_SETITEM) {
                Fill(tab, item);
                InvalidateRect(window, nullptr, TRUE);
                return TRUE;
            }
            if ((item->mask & TCIF_TEXT) != 0 && item->pszText != nullptr && item->cchTextMax > 0) {
                // Leaves room for the terminator: with cchTextMax 4, "General" is returned as
                // "Gen".
                const size_t n =
                    std::min(tab.text.size(), static_cast<size_t>(item->cchTextMax - 1));
                std::memcpy(item->pszText, tab.text.data(), n);
                item->pszText[n] = '\0';
            }
            if ((item->mask & TCIF_PARAM) != 0) item->lParam = tab.data;
            if ((item->mask & TCIF_IMAGE) != 0) item->iImage = tab.image;
            return TRUE;
        }
        case TCM_DELETEITEM:
            if (wParam >= s.tabs.size()) return FALSE;
            s.tabs.erase(s.tabs.begin() + static_cast<ptrdiff_t>(wParam));
            // Keeps the selection within the remaining tabs; when the only tab goes, size 0 gives
            // -1.
            if (s.selection >= static_cast<LRESULT>(s.tabs.size()))
                s.selection = static_cast<LRESULT>(s.tabs.size()) - 1;
            InvalidateRect(window, nullptr, TRUE);
            return TRUE;
        case TCM_DELETEALLITEMS:
            s.tabs.clear();
            s.selection = -1;
            InvalidateRect(window, nullptr, TRUE);
            return TRUE;
        case TCM_GETCURSEL:
            return s.selection;
        case TCM_SETCURSEL: {
            if (wParam >= s.tabs.size()) return -1;
            const LRESULT previous = s.selection;
            s.selection = static_cast<LRESULT>(wParam);
            InvalidateRect(window, nullptr, TRUE);
            return previous;
        }
        case TCM_GETITEMRECT: {
            if (wParam >= s.tabs.size() || lParam == 0) return FALSE;
            *reinterpret_cast<RECT*>(lParam) = HeaderRect(s, wParam);
            return TRUE;
        }
        case TCM_ADJUSTRECT: {
            auto* r = reinterpret_cast<RECT*>(lParam);
            if (r == nullptr) return 0;
            // Insets the page by 4 pixels and by the header height at the top; the other branch
            // undoes it exactly. A width of 200 becomes 192 and back.
            if (wParam == 0) {  // window rectangle to page area
                r->left += 4;
                r->top += kTabHeaderHeight + 4;
                r->right -= 4;
                r->bottom -= 4;
            } else {
                r->left -= 4;
                r->top -= kTabHeaderHeight + 4;
                r->right += 4;
                r->bottom += 4;
            }
            return 0;
        }
        case WM_LBUTTONDOWN: {
            const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            for (size_t i = 0; i < s.tabs.size(); ++i) {
                RECT h = HeaderRect(s, i);
                if (PtInRect(&h, p)) {
                    // The parent may change the tabs while it is notified, so the loop is left
                    // right after this call.
                    DriverSelectTab(window, static_cast<LRESULT>(i));
                    break;
                }
            }
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(window, &ps);
            if (dc != nullptr) Paint(window, dc, s);
            EndPaint(window, &ps);
            return 0;
        }
        default:
            return DefWindowProc(window, message, wParam, lParam);
    }
}

}  // namespace

// True means that the choice was delivered, not that the tab changed: it is also returned for the
// tab already selected, which notifies nobody, and after a refusal.
bool DriverSelectTab(HWND window, LRESULT index) {
    Window* w = LookupWindow(window);
    if (w == nullptr || ToUpperAscii(w->windowClass->name) != ToUpperAscii(WC_TABCONTROL))
        return false;
    TabState& s = States().Of(window);
    if (index < 0 || index >= static_cast<LRESULT>(s.tabs.size())) return false;
    if (index == s.selection) return true;
    if (Notify(window, TCN_SELCHANGING) != 0) return true;  // the parent refused
    // Set between the two notifications, so the parent still reads the old tab during
    // TCN_SELCHANGING and the new one during TCN_SELCHANGE.
    s.selection = index;
    InvalidateRect(window, nullptr, TRUE);
    Notify(window, TCN_SELCHANGE);
    return true;
}

void RegisterTabClass() {
    RegisterSystemClass(WC_TABCONTROL, TabProc, 0, nullptr, IDC_ARROW);
}

}  // namespace tessera::plat
