// Window classes, the window table, creation and destruction, window data, the default
// window procedure, text, geometry and the state flags.
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <map>
#include <unordered_map>
#include <utility>

#include "platform/gfx/gdi_internal.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window_internal.h"

namespace tessera::plat {
namespace {

// Holds every window and window class in one table and implements the calls that create, query,
// change and destroy them. Handles are keys into that table, not addresses, so a handle must go
// through LookupWindow, which gives null once the window is gone. Children belong to a parent and
// draw on the surface of their top-level window; top-level windows have a surface and may have an
// owner. Most changes send messages whose handlers can call back into this code, so a Window
// pointer is only good until its window is destroyed.
struct WindowTable {
    std::map<std::string, std::unique_ptr<WindowClassRecord>> classes;  // by upper-case name
    // Owns the records. They are held by pointer, so their addresses stay the same when the map
    // grows.
    std::unordered_map<uintptr_t, std::unique_ptr<Window>> windows;
    std::vector<HWND> topLevel;  // creation order
    // Goes up by 8 with each window and is not wound back by ResetWindowSystem, so a stale handle
    // does not come to name a newer window.
    uintptr_t next = 0x30000;
    ATOM nextAtom = 0xC000;
    bool systemClassesReady = false;
};

WindowTable& Table() {
    static WindowTable table;
    return table;
}

// Finds a class whatever the case of its letters. The built-in classes are registered on the first
// search, so callers need no setup call.
WindowClassRecord* FindClass(const char* name) {
    if (name == nullptr) return nullptr;
    EnsureSystemClasses();
    auto it = Table().classes.find(ToUpperAscii(name));
    return it == Table().classes.end() ? nullptr : it->second.get();
}

// Returns four border widths in a RECT, not a rectangle. If the frame metric were 3 and the
// caption metric 18, a captioned top-level window would get 3, 21, 3, 3.
RECT FrameInsets(DWORD style, DWORD exStyle) {
    RECT r;
    if ((style & WS_CHILD) == 0) {
        const int frame = (style & (WS_CAPTION | WS_DLGFRAME | DS_MODALFRAME | WS_BORDER)) != 0
                              ? GetSystemMetrics(SM_CXDLGFRAME)
                              : 0;
        // WS_CAPTION is two bits, so both must be present; a style with just WS_BORDER gets the
        // frame but no caption height.
        const int caption = (style & WS_CAPTION) == WS_CAPTION ? GetSystemMetrics(SM_CYCAPTION) : 0;
        return RECT{frame, frame + caption, frame, frame};
    }
    int border = 0;
    if ((style & WS_BORDER) != 0) border = 1;
    // The client edge replaces the plain border and does not add to it: with both styles the width
    // is 2.
    if ((exStyle & WS_EX_CLIENTEDGE) != 0) border = 2;
    r = RECT{border, border, border, border};
    return r;
}

// Window places and sizes are kept within these bounds, so sums cannot overflow and a
// top-level surface stays a sensible size.
constexpr int kMaxPosition = 1 << 24;
constexpr int kMaxWindowSide = 8192;

// Negative sizes become 0. The largest right edge is 16777216 + 8192 = 16785408, far inside the
// range of int.
RECT BoundedRect(int x, int y, int width, int height) {
    const int left = std::clamp(x, -kMaxPosition, kMaxPosition);
    const int top = std::clamp(y, -kMaxPosition, kMaxPosition);
    return RECT{left, top, left + std::clamp(width, 0, kMaxWindowSide),
                top + std::clamp(height, 0, kMaxWindowSide)};
}

int Width(const RECT& r) {
    return r.right - r.left;
}
int Height(const RECT& r) {
    return r.bottom - r.top;
}

// Gives a top-level window a surface of its full outer size, frame included. Children return early
// because they draw on the surface of their top-level window.
void ResizeSurface(Window* w) {
    if ((w->style & WS_CHILD) != 0) return;
    InitSurface(&w->surface, std::clamp(Width(w->rect), 0, kMaxSurfaceSide),
                std::clamp(Height(w->rect), 0, kMaxSurfaceSide), GetDisplayDepth());
}

// Takes a window down in a fixed order: input and timers, WM_DESTROY, the children, WM_NCDESTROY,
// the links from parent and top-level list, owned windows, and last the record itself.
void DestroyTree(HWND handle) {
    Window* w = LookupWindow(handle);
    // The flag stops recursion when a handler destroys the window again from within WM_DESTROY.
    if (w == nullptr || w->destroying) return;
    w->destroying = true;
    ForgetWindowInput(handle);
    KillTimersOf(handle);
    SendMessage(handle, WM_DESTROY, 0, 0);
    // Works on a copy because each destroyed child removes itself from the parent's list.
    const std::vector<HWND> children = w->children;
    for (HWND child : children) DestroyTree(child);
    SendMessage(handle, WM_NCDESTROY, 0, 0);
    // The handlers just called could have removed the record, so the pointer is fetched again.
    w = LookupWindow(handle);
    if (w == nullptr) return;
    if (Window* parent = LookupWindow(w->parent)) {
        auto& list = parent->children;
        list.erase(std::remove(list.begin(), list.end(), handle), list.end());
    }
    auto& top = Table().topLevel;
    top.erase(std::remove(top.begin(), top.end(), handle), top.end());
    // Owned top-level windows go with their owner.
    const std::vector<HWND> tops = top;
    for (HWND other : tops) {
        Window* o = LookupWindow(other);
        if (o != nullptr && o->owner == handle) DestroyTree(other);
    }
    // Must happen while the record still exists; UnregisterClass relies on this count.
    if (w->windowClass != nullptr) --w->windowClass->windowCount;
    // Done after the handlers have run, so messages they posted to the dying window are dropped as
    // well.
    DropPostedMessagesFor(handle);
    // Frees the Window, so w must not be used after this.
    Table().windows.erase(reinterpret_cast<uintptr_t>(handle));
}

}  // namespace

std::string ToUpperAscii(const std::string& text) {
    std::string out = text;
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF, which a signed char above 127 would give.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// A null handle is looked up as key 0, which is never present since handles start at 0x30000.
// Loops that climb parents rely on this to end at the top.
Window* LookupWindow(HWND handle) {
    auto& windows = Table().windows;
    auto it = windows.find(reinterpret_cast<uintptr_t>(handle));
    return it == windows.end() ? nullptr : it->second.get();
}

void RegisterSystemClass(const char* name, WNDPROC procedure, int extraBytes, HBRUSH background,
                         int cursorId) {
    auto record = std::make_unique<WindowClassRecord>();
    record->name = name;
    // Marks the class as one that UnregisterClass refuses and ResetWindowSystem keeps.
    record->system = true;
    record->description.lpfnWndProc = procedure;
    record->description.cbWndExtra = extraBytes;
    record->description.hbrBackground = background;
    record->description.hCursor = LoadCursor(nullptr, cursorId);
    record->description.style = CS_GLOBALCLASS;
    Table().classes[ToUpperAscii(name)] = std::move(record);
}

void RegisterStandardControls();  // controls files
void RegisterDialogClass();       // dialog.cpp

void EnsureSystemClasses() {
    WindowTable& t = Table();
    if (t.systemClassesReady) return;
    // Set before the registrations, so a class search made during them does not start them again.
    t.systemClassesReady = true;
    RegisterStandardControls();
    RegisterDialogClass();
}

// Stores a copy of the description under the upper-case name and returns a nonzero atom. Returns 0
// for a missing name or procedure, extra bytes outside 0 to 4096, or a name already taken,
// built-in names included.
ATOM RegisterClass(const WNDCLASS* description) {
    if (description == nullptr || description->lpszClassName == nullptr ||
        description->lpfnWndProc == nullptr || description->cbWndExtra < 0 ||
        description->cbWndExtra > 4096 || *description->lpszClassName == '\0') {
        return 0;
    }
    if (FindClass(description->lpszClassName) != nullptr) return 0;
    auto record = std::make_unique<WindowClassRecord>();
    record->name = description->lpszClassName;
    record->description = *description;
    record->description.lpszClassName = nullptr;  // the record keeps its own copy of the name
    WindowTable& t = Table();
    // std::move is only a cast here; ownership passes in the assignment, after the key has been
    // built, so record->name can still be read.
    t.classes[ToUpperAscii(record->name)] = std::move(record);
    return t.nextAtom++;
}

BOOL UnregisterClass(const char* name, HINSTANCE) {
    WindowClassRecord* record = FindClass(name);
    // Each window keeps a bare pointer to its class record, so the record may not go while one
    // exists.
    if (record == nullptr || record->system || record->windowCount > 0) return FALSE;
    Table().classes.erase(ToUpperAscii(name));
    return TRUE;
}

BOOL GetClassInfo(HINSTANCE, const char* name, WNDCLASS* out) {
    WindowClassRecord* record = FindClass(name);
    if (record == nullptr || out == nullptr) return FALSE;
    *out = record->description;
    // Points into the class record, so the string is valid only while the class stays registered.
    out->lpszClassName = record->name.c_str();
    return TRUE;
}

int GetClassName(HWND window, char* buffer, int size) {
    Window* w = LookupWindow(window);
    if (w == nullptr || buffer == nullptr || size <= 0) return 0;
    const std::string& name = w->windowClass->name;
    // One place is kept for the terminator: "Button" with size 4 is copied as "But" and gives 3.
    const int n = std::min(static_cast<int>(name.size()), size - 1);
    std::memcpy(buffer, name.data(), static_cast<size_t>(n));
    buffer[n] = '\0';
    return n;
}

// Builds the record, links it into the table, then asks the window procedure to accept it through
// WM_NCCREATE and WM_CREATE. Returns null for an unknown class, a dead parent or a refusal by the
// procedure.
HWND CreateWindowEx(DWORD exStyle, const char* className, const char* text, DWORD style, int x,
                    int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                    void* param) {
    WindowClassRecord* record = FindClass(className);
    if (record == nullptr) return nullptr;
    if ((style & WS_CHILD) != 0 && LookupWindow(parent) == nullptr) return nullptr;
    // A top-level window may have no owner, but one that is given must be alive.
    if (parent != nullptr && LookupWindow(parent) == nullptr) return nullptr;
    WindowTable& t = Table();
    auto window = std::make_unique<Window>();
    const HWND handle = reinterpret_cast<HWND>(t.next);
    t.next += 8;
    window->handle = handle;
    window->windowClass = record;
    window->procedure = record->description.lpfnWndProc;
    window->style = style;
    window->exStyle = exStyle;
    window->text = text != nullptr ? text : "";
    window->instance = instance;
    window->rect = BoundedRect(x, y, width, height);
    window->insets = FrameInsets(style, exStyle);
    window->extra.assign(static_cast<size_t>(record->description.cbWndExtra), 0);
    if ((style & WS_CHILD) != 0) {
        window->parent = parent;
        // A child has no menu, so the menu argument carries its control id.
        window->id = static_cast<int32_t>(reinterpret_cast<uintptr_t>(menu));
    } else {
        window->owner = parent;
    }
    // Taken before the unique_ptr is moved into the table; the address stays valid afterwards.
    Window* w = window.get();
    // The window must be in the table before the first message, since its handlers look it up by
    // handle.
    t.windows.emplace(reinterpret_cast<uintptr_t>(handle), std::move(window));
    ++record->windowCount;
    if (w->parent != nullptr) {
        LookupWindow(w->parent)->children.push_back(handle);
    } else {
        t.topLevel.push_back(handle);
        ResizeSurface(w);
    }
    // A new window starts wholly dirty, so its frame, background and client area are all drawn on
    // the first paint.
    w->invalid = true;
    w->erase = true;
    w->frameInvalid = true;
    w->update = RECT{0, 0, Width(w->rect) - w->insets.left - w->insets.right,
                     Height(w->rect) - w->insets.top - w->insets.bottom};
    CREATESTRUCT cs;
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menu;
    cs.hwndParent = parent;
    cs.cx = width;
    cs.cy = height;
    cs.x = x;
    cs.y = y;
    cs.style = static_cast<LONG>(style);
    cs.lpszName = text;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;
    const LPARAM csParam = reinterpret_cast<LPARAM>(&cs);
    // WM_CREATE is sent only if WM_NCCREATE was accepted. On refusal the window goes through the
    // normal destruction, so its procedure also sees WM_DESTROY and WM_NCDESTROY.
    if (SendMessage(handle, WM_NCCREATE, 0, csParam) == 0 ||
        SendMessage(handle, WM_CREATE, 0, csParam) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    // A handler may have destroyed the window and still reported success.
    if (LookupWindow(handle) == nullptr) return nullptr;
    return handle;
}

// A nested call for a window already on its way out returns TRUE, while DestroyTree leaves it
// alone.
BOOL DestroyWindow(HWND window) {
    if (LookupWindow(window) == nullptr) return FALSE;
    DestroyTree(window);
    return TRUE;
}

BOOL IsWindow(HWND window) {
    return LookupWindow(window) != nullptr ? TRUE : FALSE;
}

// Falls back to the owner, so the result for a top-level window is not a parent in the sense of
// IsChild.
HWND GetParent(HWND window) {
    const Window* w = LookupWindow(window);
    if (w == nullptr) return nullptr;
    return w->parent != nullptr ? w->parent : w->owner;
}

// Searches direct children only, in creation order, so the first of several with the same id is
// found.
HWND GetDlgItem(HWND dialog, int id) {
    const Window* w = LookupWindow(dialog);
    if (w == nullptr) return nullptr;
    for (HWND child : w->children) {
        const Window* c = LookupWindow(child);
        if (c != nullptr && c->id == id) return child;
    }
    return nullptr;
}

int GetDlgCtrlID(HWND window) {
    const Window* w = LookupWindow(window);
    return w == nullptr ? 0 : w->id;
}

// Siblings follow in creation order. Top-level windows have no parent list, so asking for their
// next window gives null.
HWND GetWindow(HWND window, UINT relation) {
    const Window* w = LookupWindow(window);
    if (w == nullptr) return nullptr;
    if (relation == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
    if (relation == GW_HWNDNEXT) {
        const Window* p = LookupWindow(w->parent);
        if (p == nullptr) return nullptr;
        auto it = std::find(p->children.begin(), p->children.end(), window);
        if (it == p->children.end() || ++it == p->children.end()) return nullptr;
        return *it;
    }
    return nullptr;
}

// Climbs the parent links, so deeper descendants count, but neither the window itself nor windows
// it merely owns do.
BOOL IsChild(HWND parent, HWND window) {
    const Window* w = LookupWindow(window);
    while (w != nullptr && w->parent != nullptr) {
        if (w->parent == parent) return TRUE;
        w = LookupWindow(w->parent);
    }
    return FALSE;
}

// Returns the previous value. A 0 can mean that the old value was 0, that the window is gone, or
// that the index was refused.
LONG_PTR SetWindowLongPtr(HWND window, int index, LONG_PTR value) {
    Window* w = LookupWindow(window);
    if (w == nullptr) return 0;
    LONG_PTR old = 0;
    switch (index) {
        case GWLP_WNDPROC:
            // A window must keep a procedure, so null is refused and the old one stays.
            if (value == 0) return 0;
            old = reinterpret_cast<LONG_PTR>(w->procedure);
            w->procedure = reinterpret_cast<WNDPROC>(value);
            return old;
        case GWLP_USERDATA:
            return std::exchange(w->userData, value);
        case GWLP_ID:
            old = w->id;
            w->id = static_cast<int32_t>(value);
            return old;
        case GWL_STYLE:
            old = static_cast<LONG_PTR>(w->style);
            // Only the word is stored. No message is sent, nothing is repainted, and the insets
            // stay as worked out at creation.
            w->style = static_cast<DWORD>(value);
            return old;
        case GWL_EXSTYLE:
            old = static_cast<LONG_PTR>(w->exStyle);
            w->exStyle = static_cast<DWORD>(value);
            return old;
        case GWLP_HINSTANCE:
            old = reinterpret_cast<LONG_PTR>(w->instance);
            w->instance = reinterpret_cast<HINSTANCE>(value);
            return old;
        default:
            break;
    }
    // The sign is tested first because a negative index cast to size_t would be huge. With 24
    // extra bytes and 8-byte values, offset 16 is the last accepted, as 16 + 8 = 24.
    if (index < 0 || static_cast<size_t>(index) + sizeof(LONG_PTR) > w->extra.size()) return 0;
    // Any byte offset is allowed, so memcpy is used to avoid a misaligned access.
    std::memcpy(&old, w->extra.data() + index, sizeof old);
    std::memcpy(w->extra.data() + index, &value, sizeof value);
    return old;
}

LONG_PTR GetWindowLongPtr(HWND window, int index) {
    const Window* w = LookupWindow(window);
    if (w == nullptr) return 0;
    switch (index) {
        case GWLP_WNDPROC:
            return reinterpret_cast<LONG_PTR>(w->procedure);
        case GWLP_USERDATA:
            return w->userData;
        case GWLP_ID:
            return w->id;
        case GWL_STYLE:
            return static_cast<LONG_PTR>(w->style);
        case GWL_EXSTYLE:
            return static_cast<LONG_PTR>(w->exStyle);
        case GWLP_HINSTANCE:
            return reinterpret_cast<LONG_PTR>(w->instance);
        case GWLP_HWNDPARENT:
            return reinterpret_cast<LONG_PTR>(GetParent(window));
        default:
            break;
    }
    if (index < 0 || static_cast<size_t>(index) + sizeof(LONG_PTR) > w->extra.size()) return 0;
    LONG_PTR value = 0;
    std::memcpy(&value, w->extra.data() + index, sizeof value);
    return value;
}

// Fields with negative indices go through the pointer-sized version and are narrowed to LONG, so
// procedures and user pointers should use SetWindowLongPtr. Extra bytes are accessed sizeof(LONG)
// at a time.
LONG SetWindowLong(HWND window, int index, LONG value) {
    Window* w = LookupWindow(window);
    if (w == nullptr) return 0;
    if (index < 0) return static_cast<LONG>(SetWindowLongPtr(window, index, value));
    if (static_cast<size_t>(index) + sizeof(LONG) > w->extra.size()) return 0;
    LONG old = 0;
    std::memcpy(&old, w->extra.data() + index, sizeof old);
    std::memcpy(w->extra.data() + index, &value, sizeof value);
    return old;
}

LONG GetWindowLong(HWND window, int index) {
    const Window* w = LookupWindow(window);
    if (w == nullptr) return 0;
    if (index < 0) return static_cast<LONG>(GetWindowLongPtr(window, index));
    if (static_cast<size_t>(index) + sizeof(LONG) > w->extra.size()) return 0;
    LONG value = 0;
    std::memcpy(&value, w->extra.data() + index, sizeof value);
    return value;
}

// Calls the given procedure directly, whatever the window's current one is. A replacement
// procedure passes messages on to the one it replaced this way.
LRESULT CallWindowProc(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (procedure == nullptr) return 0;
    return procedure(window, message, wParam, lParam);
}

// The fallback for messages a window procedure leaves alone. The default answer of 0 also lets
// WM_CREATE succeed, since only -1 stops creation.
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = LookupWindow(window);
    if (w == nullptr) return 0;
    switch (message) {
        case WM_NCCREATE:
            return TRUE;
        case WM_SETTEXT:
            w->text = lParam != 0 ? reinterpret_cast<const char*>(lParam) : "";
            w->frameInvalid = true;
            InvalidateRect(window, nullptr, TRUE);
            return TRUE;
        case WM_GETTEXT: {
            auto* buffer = reinterpret_cast<char*>(lParam);
            if (buffer == nullptr || wParam == 0) return 0;
            // wParam counts the terminator: "hello" with 4 gives "hel" and a result of 3. The zero
            // case was turned away above, so the subtraction cannot wrap.
            const size_t n = std::min(w->text.size(), static_cast<size_t>(wParam - 1));
            std::memcpy(buffer, w->text.data(), n);
            buffer[n] = '\0';
            return static_cast<LRESULT>(n);
        }
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(w->text.size());
        case WM_PAINT: {
            PAINTSTRUCT ps;
            // The empty pair of calls marks the area as painted; without it the window would stay
            // due for painting.
            BeginPaint(window, &ps);
            EndPaint(window, &ps);
            return 0;
        }
        case WM_ERASEBKGND: {
            HBRUSH brush = w->windowClass->description.hbrBackground;
            const auto value = reinterpret_cast<uintptr_t>(brush);
            // Small values are colour indices plus one: 16 means index 15, COLOR_BTNFACE. Anything
            // larger is taken as a real brush.
            if (value != 0 && value <= static_cast<uintptr_t>(kSystemColorCount)) {
                brush = GetSysColorBrush(static_cast<int>(value - 1));
            }
            if (brush == nullptr) return 0;
            RECT client;
            GetClientRect(window, &client);
            FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
            return 1;
        }
        case WM_NCPAINT:
            DrawWindowFrame(w);
            return 0;
        case WM_CLOSE:
            // The record may be freed by this call, so w is not touched afterwards.
            DestroyWindow(window);
            return 0;
        case WM_NCHITTEST:
            return HTCLIENT;
        case WM_MOUSEACTIVATE:
            return MA_ACTIVATE;
        case WM_SETCURSOR:
            // The parent is asked first and can settle the cursor by answering nonzero. If it does
            // not, the child's class cursor is set after any the parent set, and so wins.
            if (w->parent != nullptr && SendMessage(w->parent, WM_SETCURSOR, wParam, lParam) != 0) {
                return TRUE;
            }
            if (w->windowClass->description.hCursor != nullptr) {
                SetCursor(w->windowClass->description.hCursor);
            }
            return FALSE;
        case WM_HELP:
        case WM_CONTEXTMENU:
            // Climbs from parent to parent until a procedure handles it, or ends with 0 at the
            // top-level window.
            if (w->parent != nullptr) return SendMessage(w->parent, message, wParam, lParam);
            return 0;
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORSCROLLBAR:
            // Prepares the text colours in the caller's device context and returns the brush that
            // matches the background.
            SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNFACE));
            SetTextColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNTEXT));
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
            SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOW));
            SetTextColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOWTEXT));
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
        default:
            return 0;
    }
}

BOOL SetWindowText(HWND window, const char* text) {
    if (LookupWindow(window) == nullptr) return FALSE;
    // Goes through the window procedure, so a control that handles WM_SETTEXT itself can react to
    // the new text.
    return SendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0 ? TRUE : FALSE;
}

int GetWindowText(HWND window, char* buffer, int size) {
    if (LookupWindow(window) == nullptr || buffer == nullptr || size <= 0) return 0;
    return static_cast<int>(SendMessage(window, WM_GETTEXT, static_cast<WPARAM>(size),
                                        reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND window) {
    if (LookupWindow(window) == nullptr) return 0;
    return static_cast<int>(SendMessage(window, WM_GETTEXTLENGTH, 0, 0));
}

// Returns whether the window was disabled before the call, not whether the call succeeded. Nothing
// is sent or repainted when the state already matches.
BOOL EnableWindow(HWND window, BOOL enable) {
    Window* w = LookupWindow(window);
    if (w == nullptr) return FALSE;
    const BOOL wasDisabled = (w->style & WS_DISABLED) != 0 ? TRUE : FALSE;
    // Enabling a window that is not disabled compares true with true and returns at once; so does
    // disabling a disabled one, as false with false.
    if ((enable != 0) == (wasDisabled == 0)) return wasDisabled;
    if (enable != 0) {
        w->style &= ~WS_DISABLED;
    } else {
        w->style |= WS_DISABLED;
        // A disabled window must not keep the keyboard or the mouse. The style bit is already set
        // here, so handlers run by these calls see the window as disabled.
        if (GetFocus() == window) SetFocus(nullptr);
        if (GetCapture() == window) ReleaseCapture();
    }
    SendMessage(window, WM_ENABLE, enable != 0 ? 1 : 0, 0);
    InvalidateRect(window, nullptr, TRUE);
    return wasDisabled;
}

// Looks only at the window's own bit; a disabled parent does not change the answer.
BOOL IsWindowEnabled(HWND window) {
    const Window* w = LookupWindow(window);
    return w != nullptr && (w->style & WS_DISABLED) == 0 ? TRUE : FALSE;
}

// Any command except SW_HIDE shows the window. The result is the earlier visibility, so hiding a
// visible window returns TRUE.
BOOL ShowWindow(HWND window, int command) {
    Window* w = LookupWindow(window);
    if (w == nullptr) return FALSE;
    const BOOL wasVisible = (w->style & WS_VISIBLE) != 0 ? TRUE : FALSE;
    const bool show = command != SW_HIDE;
    if (show == (wasVisible != 0)) return wasVisible;
    // Sent before the style bit changes, so a handler still sees the old state.
    SendMessage(window, WM_SHOWWINDOW, show ? 1 : 0, 0);
    if (show) {
        w->style |= WS_VISIBLE;
        w->frameInvalid = true;
        InvalidateRect(window, nullptr, TRUE);
    } else {
        w->style &= ~WS_VISIBLE;
        // The focus may be on a control deeper inside, which becomes invisible along with this
        // window.
        if (GetFocus() == window || IsChild(window, GetFocus())) SetFocus(nullptr);
        if (w->parent != nullptr) {
            RECT r = w->rect;
            // The parent has to repaint the area that was covered. The rect of a child is already
            // in its parent's client coordinates.
            InvalidateRect(w->parent, &r, TRUE);
        }
    }
    return wasVisible;
}

// A window counts as visible only if it and all its parents have the style bit.
BOOL IsWindowVisible(HWND window) {
    const Window* w = LookupWindow(window);
    if (w == nullptr) return FALSE;
    while (w != nullptr) {
        if ((w->style & WS_VISIBLE) == 0) return FALSE;
        w = LookupWindow(w->parent);
    }
    return TRUE;
}

// The client area always starts at 0, 0. An outer width of 100 with insets of 3 on both sides
// gives 94, and a window smaller than its frame gives 0.
BOOL GetClientRect(HWND window, RECT* out) {
    const Window* w = LookupWindow(window);
    if (w == nullptr || out == nullptr) return FALSE;
    *out = RECT{0, 0, std::max(0, Width(w->rect) - w->insets.left - w->insets.right),
                std::max(0, Height(w->rect) - w->insets.top - w->insets.bottom)};
    return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* point) {
    const Window* w = LookupWindow(window);
    if (w == nullptr || point == nullptr) return FALSE;
    int64_t x = point->x, y = point->y;
    // Each level adds its place and its insets. For a top-level window at 100 with inset 3 and a
    // child at 10 with border 1, client x 5 becomes 5 + 10 + 1 + 100 + 3 = 119. The sum is 64-bit
    // and is clamped at the end.
    while (w != nullptr) {
        x += w->rect.left + w->insets.left;
        y += w->rect.top + w->insets.top;
        w = LookupWindow(w->parent);
    }
    point->x = static_cast<int32_t>(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX));
    point->y = static_cast<int32_t>(std::clamp<int64_t>(y, INT32_MIN, INT32_MAX));
    return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point) {
    if (LookupWindow(window) == nullptr || point == nullptr) return FALSE;
    POINT origin{0, 0};
    // Finds the screen position of the client corner and subtracts it: in the example above that
    // is 114, so 119 maps back to 5.
    ClientToScreen(window, &origin);
    point->x = static_cast<int32_t>(
        std::clamp<int64_t>(int64_t{point->x} - origin.x, INT32_MIN, INT32_MAX));
    point->y = static_cast<int32_t>(
        std::clamp<int64_t>(int64_t{point->y} - origin.y, INT32_MIN, INT32_MAX));
    return TRUE;
}

BOOL GetWindowRect(HWND window, RECT* out) {
    const Window* w = LookupWindow(window);
    if (w == nullptr || out == nullptr) return FALSE;
    POINT origin{0, 0};
    // The rect of a child is relative to its parent's client area, while that of a top-level
    // window is already in screen coordinates.
    if (w->parent != nullptr) ClientToScreen(w->parent, &origin);
    *out = w->rect;
    OffsetRect(out, origin.x, origin.y);
    return TRUE;
}

// Shifts points by the difference of the two client origins, with null standing for the screen.
// The returned shift is packed into 16-bit halves, so it is exact only within that range.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
    POINT a{0, 0}, b{0, 0};
    if (from != nullptr) ClientToScreen(from, &a);
    if (to != nullptr) ClientToScreen(to, &b);
    for (UINT i = 0; points != nullptr && i < count; ++i) {
        points[i].x = static_cast<int32_t>(
            std::clamp<int64_t>(int64_t{points[i].x} + a.x - b.x, INT32_MIN, INT32_MAX));
        points[i].y = static_cast<int32_t>(
            std::clamp<int64_t>(int64_t{points[i].y} + a.y - b.y, INT32_MIN, INT32_MAX));
    }
    return static_cast<int>(MAKELPARAM(a.x - b.x, a.y - b.y));
}

// Applies the new place and size, then repaints. The second argument is not used, so sibling order
// does not change.
BOOL SetWindowPos(HWND window, HWND, int x, int y, int width, int height, UINT flags) {
    Window* w = LookupWindow(window);
    if (w == nullptr) return FALSE;
    RECT r = w->rect;
    if ((flags & SWP_NOMOVE) == 0) r = BoundedRect(x, y, Width(r), Height(r));
    if ((flags & SWP_NOSIZE) == 0) r = BoundedRect(r.left, r.top, width, height);
    // Has to be worked out before the new rectangle is stored, as it compares with the old one.
    const bool resized = Width(r) != Width(w->rect) || Height(r) != Height(w->rect);
    if (w->parent != nullptr) {
        RECT old = w->rect;
        // The old area is invalidated in the parent first, since after the move nothing would
        // remember it.
        InvalidateRect(w->parent, &old, TRUE);
    }
    w->rect = r;
    if (resized) {
        // The surface gets its new size before WM_SIZE, so a handler that draws finds it ready.
        ResizeSurface(w);
        RECT client;
        GetClientRect(window, &client);
        SendMessage(window, WM_SIZE, 0, MAKELPARAM(client.right, client.bottom));
    }
    if ((flags & SWP_SHOWWINDOW) != 0) ShowWindow(window, SW_SHOW);
    if ((flags & SWP_HIDEWINDOW) != 0) ShowWindow(window, SW_HIDE);
    // The handlers of WM_SIZE and WM_SHOWWINDOW may have destroyed the window, so it is looked up
    // again.
    w = LookupWindow(window);
    if (w != nullptr) {
        w->frameInvalid = true;
        InvalidateRect(window, nullptr, TRUE);
    }
    return TRUE;
}

// The repaint argument is not used; SetWindowPos invalidates the window in any case.
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL) {
    return SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER);
}

Window* TopLevelOf(Window* window) {
    while (window != nullptr && window->parent != nullptr) window = LookupWindow(window->parent);
    return window;
}

// Gives the client corner relative to the top-level window's outer corner. The position of the
// top-level window itself is left out because its surface starts there: a child at 10 with border
// 1 under an inset of 3 gives 14.
POINT ClientOriginOnSurface(Window* window) {
    POINT p{window->insets.left, window->insets.top};
    Window* w = window;
    while (w != nullptr && w->parent != nullptr) {
        p.x += w->rect.left;
        p.y += w->rect.top;
        w = LookupWindow(w->parent);
        if (w != nullptr) {
            p.x += w->insets.left;
            p.y += w->insets.top;
        }
    }
    return p;
}

// Moves the client rectangle to surface coordinates and cuts it by the client area of each
// ancestor in turn, so a child partly outside its parent is clipped.
RECT ClientClipOnSurface(Window* window) {
    RECT client;
    GetClientRect(window->handle, &client);
    const POINT origin = ClientOriginOnSurface(window);
    OffsetRect(&client, origin.x, origin.y);
    // Children never draw outside their parents' client areas.
    Window* p = LookupWindow(window->parent);
    while (p != nullptr) {
        RECT pc;
        GetClientRect(p->handle, &pc);
        const POINT po = ClientOriginOnSurface(p);
        OffsetRect(&pc, po.x, po.y);
        IntersectRect(&client, &client, &pc);
        p = LookupWindow(p->parent);
    }
    return client;
}

// Returns the window system to an empty state. Windows go first, while their classes and the
// message machinery still work.
void ResetWindowSystem() {
    WindowTable& t = Table();
    // Destroying one window can take owned ones with it; DestroyWindow simply returns FALSE for
    // those still listed in this copy.
    const std::vector<HWND> tops = t.topLevel;
    for (HWND w : tops) DestroyWindow(w);
    t.windows.clear();
    t.topLevel.clear();
    for (auto it = t.classes.begin(); it != t.classes.end();) {
        // Built-in classes stay, as EnsureSystemClasses will not register them a second time.
        // erase returns the next iterator, which keeps the loop valid.
        it = it->second->system ? std::next(it) : t.classes.erase(it);
    }
    ResetTimers();
    ResetInputState();
    ResetMetrics();
    SetDialogBaseUnits(6, 12);
    // Emptied last, so messages posted during the teardown do not reach windows created later.
    while (PostedMessageCount() > 0) {
        MSG m;
        PeekMessage(&m, nullptr, 0, 0, PM_REMOVE);
    }
}

int LiveWindowCount() {
    return static_cast<int>(Table().windows.size());
}

int RegisteredClassCount() {
    int count = 0;
    for (const auto& [name, record] : Table().classes) count += record->system ? 0 : 1;
    return count;
}

// Refers to the live list, which changes as windows come and go. Copy it before a loop that may
// destroy any.
const std::vector<HWND>& TopLevelWindows() {
    return Table().topLevel;
}

}  // namespace tessera::plat
