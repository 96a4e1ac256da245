// Inside the window stand-in: the window record and helpers shared by the files of this
// folder (windows, painting, dialogs, controls, the driver).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/surface.h"
#include "platform/ui/window.h"

namespace tessera::plat {

struct WindowClassRecord {
    std::string name;
    WNDCLASS description;
    bool system = false;
    int windowCount = 0;
};

struct Window {
    HWND handle = nullptr;
    WindowClassRecord* windowClass = nullptr;
    WNDPROC procedure = nullptr;
    HWND parent = nullptr;       // child windows
    HWND owner = nullptr;        // top-level windows
    std::vector<HWND> children;  // painting order: first is painted first
    DWORD style = 0;
    DWORD exStyle = 0;
    int32_t id = 0;
    std::string text;
    HINSTANCE instance = nullptr;
    RECT rect;    // window rectangle: in the parent's client coordinates, or the screen's
    RECT insets;  // frame widths: left, top, right, bottom
    std::vector<uint8_t> extra;
    LONG_PTR userData = 0;
    // Invalid part of the client area (client coordinates).
    bool invalid = false;
    bool erase = false;
    bool frameInvalid = false;
    RECT update;
    bool inPaint = false;
    int paintCount = 0;
    Surface surface;  // top-level windows only
    bool destroying = false;
    // Modal dialog state.
    bool dialogEnded = false;
    INT_PTR dialogResult = 0;
};

Window* LookupWindow(HWND handle);
const std::vector<HWND>& TopLevelWindows();
// The standard classes are registered on first use.
void EnsureSystemClasses();
// Registers a class of the stand-in itself.
void RegisterSystemClass(const char* name, WNDPROC procedure, int extraBytes, HBRUSH background,
                         int cursorId);

// The top-level window that holds a window's pixels, and the window's client origin and
// clip in that window's surface.
Window* TopLevelOf(Window* window);
POINT ClientOriginOnSurface(Window* window);
RECT ClientClipOnSurface(Window* window);

// Paints everything invalid under a top-level window (or all of them when null).
void PaintInvalidWindows(HWND topLevel);
// Draws a window's frame and caption (top-level) or border (child) into its surface.
void DrawWindowFrame(Window* window);

// Walks a window and its descendants, depth first, parents before children.
template <typename F>
void ForEachWindow(HWND root, F&& visit) {
    Window* w = LookupWindow(root);
    if (w == nullptr) return;
    visit(w);
    const std::vector<HWND> children = w->children;
    for (HWND child : children) ForEachWindow(child, visit);
}

// Helpers for the timer and message files.
void DropPostedMessagesFor(HWND window);
void DropPendingTimerMessages(HWND window, UINT_PTR id);
bool HasPendingTimerMessage(HWND window, UINT_PTR id);
void KillTimersOf(HWND window);
void ResetTimers();
void ResetInputState();
void ForgetWindowInput(HWND window);  // focus and capture held by a dying window
void ResetMetrics();
// Sends a notification code to a control's parent as WM_COMMAND.
void NotifyParent(HWND control, int code);
std::string ToUpperAscii(const std::string& text);

}  // namespace tessera::plat
