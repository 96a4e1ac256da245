// Focus, mouse capture, cursors, the mouse position, system metrics and system colours.
#include <algorithm>
#include <array>
#include <map>
#include <utility>

#include "platform/gfx/gdi_internal.h"
#include "platform/gfx/surface.h"
#include "platform/ui/window_internal.h"

namespace tessera::plat {
namespace {

// Holds the pretend user's input state (focus, capture, cursor, pointer position and clip) in one
// shared object, with the system metrics in a second table that can be changed while running.
// Focus and capture changes store the new window first and send the notifying messages afterwards,
// so a handler that asks already sees the new state and may change it again. Cursor handles are
// made up on first load and looked up from then on. Changing the screen metrics also resizes the
// display surface.
struct InputState {
    HWND focus = nullptr;
    HWND capture = nullptr;
    HCURSOR cursor = nullptr;
    POINT mouse;
    bool clipped = false;
    RECT clip{};  // screen rectangle the pointer is held in while clipped
    std::map<std::pair<uintptr_t, int>, uintptr_t> cursors;  // (instance, id) -> handle
    std::map<uintptr_t, int> cursorIds;
    uintptr_t nextCursor = 0x40000;
};

InputState& Input() {
    static InputState state;
    return state;
}

// Metrics not set here stay 0, the same answer GetSystemMetrics gives for an index out of range.
std::array<int, kSystemMetricCount> DefaultMetrics() {
    std::array<int, kSystemMetricCount> m{};
    m[SM_CXSCREEN] = 1024;
    m[SM_CYSCREEN] = 768;
    m[SM_CXVSCROLL] = 16;
    m[SM_CYHSCROLL] = 16;
    m[SM_CYCAPTION] = 19;
    m[SM_CXBORDER] = 1;
    m[SM_CYBORDER] = 1;
    m[SM_CXDLGFRAME] = 3;
    m[SM_CYDLGFRAME] = 3;
    m[SM_CXICON] = 32;
    m[SM_CYICON] = 32;
    m[SM_CXCURSOR] = 32;
    m[SM_CYCURSOR] = 32;
    m[SM_CYMENU] = 19;
    m[SM_CXFULLSCREEN] = 1024;
    // The full-screen height is the screen less one caption: 768 - 19 = 749. SetScreenSize keeps
    // the same rule.
    m[SM_CYFULLSCREEN] = 768 - 19;
    m[SM_CXFRAME] = 4;
    m[SM_CYFRAME] = 4;
    m[SM_CXDOUBLECLK] = 4;
    m[SM_CYDOUBLECLK] = 4;
    m[SM_CXEDGE] = 2;
    m[SM_CYEDGE] = 2;
    return m;
}

std::array<int, kSystemMetricCount>& Metrics() {
    static std::array<int, kSystemMetricCount> metrics = DefaultMetrics();
    return metrics;
}

// The classic grey scheme.
constexpr std::array<COLORREF, kSystemColorCount> kSystemColors = {
    RGB(192, 192, 192), RGB(0, 128, 128),   RGB(0, 0, 128),     RGB(128, 128, 128),
    RGB(192, 192, 192), RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),
    RGB(0, 0, 0),       RGB(255, 255, 255), RGB(192, 192, 192), RGB(192, 192, 192),
    RGB(128, 128, 128), RGB(0, 0, 128),     RGB(255, 255, 255), RGB(192, 192, 192),
    RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(192, 192, 192),
    RGB(255, 255, 255), RGB(64, 64, 64),    RGB(223, 223, 223), RGB(0, 0, 0),
    RGB(255, 255, 225)};

}  // namespace

// A null window takes the focus away from every window. A null result can mean either that the
// request was refused or that nothing had the focus before.
HWND SetFocus(HWND window) {
    InputState& s = Input();
    if (window != nullptr) {
        // A window of a dialog that is not shown yet may take the focus (dialogs set it
        // while they initialise); a disabled one may not.
        Window* w = LookupWindow(window);
        if (w == nullptr || !IsWindowEnabled(window)) return nullptr;
    }
    const HWND previous = s.focus;
    if (previous == window) return previous;
    // Stored before any message goes out, so GetFocus inside a WM_KILLFOCUS handler already
    // returns the new window.
    s.focus = window;
    if (previous != nullptr && LookupWindow(previous) != nullptr) {
        SendMessage(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    }
    // The WM_KILLFOCUS handler may have moved the focus on, or ForgetWindowInput may have cleared
    // it; the window is then not told it has a focus it no longer holds.
    if (window != nullptr && s.focus == window) {
        SendMessage(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    }
    return previous;
}

HWND GetFocus() {
    return Input().focus;
}

// The top-level window around the focus wins; without one, the search runs from the end of the
// top-level list and takes the first visible window.
HWND GetActiveWindow() {
    if (Window* w = TopLevelOf(LookupWindow(Input().focus))) return w->handle;
    const auto& tops = TopLevelWindows();
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        if (IsWindowVisible(*it)) return *it;
    }
    return nullptr;
}

// An unknown or null handle leaves the present capture alone, so only ReleaseCapture gives it up
// on request.
HWND SetCapture(HWND window) {
    InputState& s = Input();
    if (LookupWindow(window) == nullptr) return nullptr;
    const HWND previous = s.capture;
    s.capture = window;
    // Capturing again with the same window sends nothing.
    if (previous != nullptr && previous != window) {
        SendMessage(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
    }
    return previous;
}

BOOL ReleaseCapture() {
    InputState& s = Input();
    const HWND previous = s.capture;
    // Cleared before the message, so a WM_CAPTURECHANGED handler that calls ReleaseCapture itself
    // finds no capture and does not recurse.
    s.capture = nullptr;
    if (previous != nullptr) SendMessage(previous, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() {
    return Input().capture;
}

// Drops the references without sending WM_KILLFOCUS or WM_CAPTURECHANGED, unlike SetFocus and
// ReleaseCapture.
void ForgetWindowInput(HWND window) {
    InputState& s = Input();
    if (s.capture == window) s.capture = nullptr;
    if (s.focus == window) s.focus = nullptr;
}

// The same instance and id give the same handle each time. Ids of 0 or below are never stored and
// give null.
HCURSOR LoadCursor(HINSTANCE instance, int id) {
    InputState& s = Input();
    const auto key = std::make_pair(reinterpret_cast<uintptr_t>(instance), id);
    auto it = s.cursors.find(key);
    if (it != s.cursors.end()) return reinterpret_cast<HCURSOR>(it->second);
    if (id <= 0) return nullptr;
    const uintptr_t handle = s.nextCursor;
    // Handles step by 8: the first is 0x40000, the next 0x40008.
    s.nextCursor += 8;
    s.cursors[key] = handle;
    s.cursorIds[handle] = id;
    return reinterpret_cast<HCURSOR>(handle);
}

HCURSOR SetCursor(HCURSOR cursor) {
    return std::exchange(Input().cursor, cursor);
}
HCURSOR GetCursor() {
    return Input().cursor;
}

// Reverse lookup of a handle made by LoadCursor; 0 means unknown, which no real entry can hold
// because LoadCursor takes only positive ids.
int CursorResourceId(HCURSOR cursor) {
    const auto& ids = Input().cursorIds;
    auto it = ids.find(reinterpret_cast<uintptr_t>(cursor));
    return it == ids.end() ? 0 : it->second;
}

// Reports whether the handle came from LoadCursor but keeps its entry, since later loads of the
// same cursor share that handle.
BOOL DestroyCursor(HCURSOR cursor) {
    return CursorResourceId(cursor) != 0 ? TRUE : FALSE;
}

BOOL GetCursorPos(POINT* out) {
    if (out == nullptr) return FALSE;
    *out = Input().mouse;
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    InputState& s = Input();
    if (s.clipped) {
        // The right and bottom edges are exclusive: a clip from 10 to 20 allows 10 to 19. For an
        // empty clip from 10 to 10 the upper bound would be 9, below the lower one, which
        // std::clamp does not permit; std::max lifts it to 10.
        x = std::clamp(x, s.clip.left, std::max(s.clip.left, s.clip.right - 1));
        y = std::clamp(y, s.clip.top, std::max(s.clip.top, s.clip.bottom - 1));
    }
    s.mouse = POINT{x, y};
    return TRUE;
}

BOOL ClipCursor(const RECT* rect) {
    InputState& s = Input();
    s.clipped = rect != nullptr;
    s.clip = rect != nullptr ? *rect : RECT{};
    // Pulls the pointer into the new clip at once instead of at its next move.
    if (s.clipped) SetCursorPos(s.mouse.x, s.mouse.y);
    return TRUE;
}

BOOL GetClipCursor(RECT* out) {
    if (out == nullptr) return FALSE;
    const InputState& s = Input();
    *out = s.clipped ? s.clip
                     : RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return TRUE;
}

// The cursor tables and the handle counter are kept, so handles loaded before the reset stay
// valid. No window is notified.
void ResetInputState() {
    InputState& s = Input();
    s.focus = nullptr;
    s.capture = nullptr;
    s.cursor = nullptr;
    s.mouse = POINT{};
    s.clipped = false;
    s.clip = RECT{};
}

int GetSystemMetrics(int index) {
    if (index < 0 || index >= kSystemMetricCount) return 0;
    return Metrics()[static_cast<size_t>(index)];
}

void SetSystemMetric(int index, int value) {
    if (index < 0 || index >= kSystemMetricCount) return;
    Metrics()[static_cast<size_t>(index)] = value;
    // Either screen dimension resizes the display, always with both current values.
    if (index == SM_CXSCREEN || index == SM_CYSCREEN) {
        SetDisplaySize(Metrics()[SM_CXSCREEN], Metrics()[SM_CYSCREEN]);
    }
}

void SetScreenSize(int width, int height) {
    SetSystemMetric(SM_CXSCREEN, width);
    SetSystemMetric(SM_CYSCREEN, height);
    SetSystemMetric(SM_CXFULLSCREEN, width);
    // Reads the caption height as it is now: a height of 600 with a caption of 19 gives 581. A
    // later change of SM_CYCAPTION does not update this.
    SetSystemMetric(SM_CYFULLSCREEN, height - GetSystemMetrics(SM_CYCAPTION));
}

void ResetMetrics() {
    Metrics() = DefaultMetrics();
    // Replacing the whole table bypasses SetSystemMetric, so the display size has to be set here.
    SetDisplaySize(Metrics()[SM_CXSCREEN], Metrics()[SM_CYSCREEN]);
}

DWORD GetSysColor(int index) {
    if (index < 0 || index >= kSystemColorCount) return 0;
    return kSystemColors[static_cast<size_t>(index)];
}

// Each brush is created on first use and then shared, so callers asking for the same index get the
// same handle.
HBRUSH GetSysColorBrush(int index) {
    static std::array<HBRUSH, kSystemColorCount> brushes{};
    if (index < 0 || index >= kSystemColorCount) return nullptr;
    HBRUSH& b = brushes[static_cast<size_t>(index)];
    if (b == nullptr) b = CreatePermanentBrush(kSystemColors[static_cast<size_t>(index)]);
    return b;
}

}  // namespace tessera::plat
