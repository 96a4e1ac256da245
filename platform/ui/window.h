// Windows and messages of the stand-in: classes, window procedures and subclassing, window
// data, sent and posted messages (one FIFO queue), focus, enable and show state,
// geometry, invalidation and painting into the graphics stand-in, mouse capture, cursors,
// system metrics and colours, and timers on a virtual clock that only the driver (or a
// test) advances.
//
// Everything runs on one thread. A top-level window owns a surface of its size; its child
// windows draw into that surface at their place. Painting happens when the posted queue
// is empty (PumpMessages, a modal loop) or at once with UpdateWindow.
#pragma once

#include <string>

#include "platform/gfx/gdi.h"
#include "platform/ui/ui_types.h"

namespace tessera::plat {

// --- Classes ---------------------------------------------------------------------------
// Class names compare without regard to letter case. The standard control classes
// ("BUTTON", "STATIC", "EDIT", "COMBOBOX", "LISTBOX", "SysTabControl32") and the dialog
// class ("#32770") always exist and cannot be unregistered.
ATOM RegisterClass(const WNDCLASS* description);
BOOL UnregisterClass(const char* name, HINSTANCE instance);  // fails while windows exist
BOOL GetClassInfo(HINSTANCE instance, const char* name, WNDCLASS* out);
int GetClassName(HWND window, char* buffer, int size);

// --- Windows ---------------------------------------------------------------------------
// For a child window, menu is its control id.
HWND CreateWindowEx(DWORD exStyle, const char* className, const char* text, DWORD style, int x,
                    int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                    void* param);
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
HWND GetParent(HWND window);           // the parent of a child, the owner of a top-level window
HWND GetDlgItem(HWND dialog, int id);  // direct children only
int GetDlgCtrlID(HWND window);
HWND GetWindow(HWND window, UINT relation);  // GW_CHILD and GW_HWNDNEXT
constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_CHILD = 5;
BOOL IsChild(HWND parent, HWND window);

LONG_PTR SetWindowLongPtr(HWND window, int index, LONG_PTR value);
LONG_PTR GetWindowLongPtr(HWND window, int index);
// 32-bit values at byte offsets of the extra bytes, and the negative indices.
LONG SetWindowLong(HWND window, int index, LONG value);
LONG GetWindowLong(HWND window, int index);

LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProc(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

BOOL SetWindowText(HWND window, const char* text);
int GetWindowText(HWND window, char* buffer, int size);
int GetWindowTextLength(HWND window);

// --- Messages --------------------------------------------------------------------------
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Posted messages run in the order posted, after the current handler has returned.
BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PeekMessage(MSG* out, HWND window, UINT first, UINT last, UINT remove);
LRESULT DispatchMessage(const MSG* message);
BOOL TranslateMessage(const MSG* message);
// Runs every posted message (and those they post), then paints what is invalid. Returns
// the number of messages dispatched. A queue that keeps refilling itself is cut off after
// a million messages.
int PumpMessages();
int PostedMessageCount();

// --- State -----------------------------------------------------------------------------
HWND SetFocus(HWND window);  // sends WM_KILLFOCUS and WM_SETFOCUS
HWND GetFocus();
HWND GetActiveWindow();
BOOL EnableWindow(HWND window, BOOL enable);  // nonzero when it was disabled before
BOOL IsWindowEnabled(HWND window);
BOOL ShowWindow(HWND window, int command);  // nonzero when it was visible before
BOOL IsWindowVisible(HWND window);          // the window and all its parents

// --- Geometry --------------------------------------------------------------------------
BOOL GetWindowRect(HWND window, RECT* out);  // screen coordinates
BOOL GetClientRect(HWND window, RECT* out);
BOOL ClientToScreen(HWND window, POINT* point);
BOOL ScreenToClient(HWND window, POINT* point);
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);

// --- Painting --------------------------------------------------------------------------
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);  // null window: all
BOOL ValidateRect(HWND window, const RECT* rect);
BOOL UpdateWindow(HWND window);
BOOL RedrawWindow(HWND window, const RECT* rect, HRGN region, UINT flags);
BOOL GetUpdateRect(HWND window, RECT* out, BOOL erase);
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
HDC GetDC(HWND window);  // the client area
// How many times the window has been sent WM_PAINT, so tests can tell which windows a
// change repainted.
int WindowPaintCount(HWND window);
int ReleaseDC(HWND window, HDC dc);
// Paints what is invalid now, then saves the window (frame included) as a 24-bit bitmap
// file. False when the window is unknown or the file cannot be written.
bool SaveWindowBitmap(HWND window, const std::string& path);

// --- Mouse, cursors --------------------------------------------------------------------
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();
HCURSOR LoadCursor(HINSTANCE instance, int id);
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
int CursorResourceId(HCURSOR cursor);  // the id LoadCursor was given; 0 for none
BOOL GetCursorPos(POINT* out);
BOOL SetCursorPos(int x, int y);  // held inside the ClipCursor rectangle, if any
// Holds the pointer inside a screen rectangle (right and bottom excluded) until
// ClipCursor(nullptr); the driver's mouse events then land where the held pointer is.
BOOL ClipCursor(const RECT* rect);
BOOL GetClipCursor(RECT* out);  // the rectangle, or the whole screen when not clipped
BOOL DestroyCursor(HCURSOR cursor);

// --- System metrics and colours --------------------------------------------------------
int GetSystemMetrics(int index);
void SetSystemMetric(int index, int value);
void SetScreenSize(int width, int height);
DWORD GetSysColor(int index);
HBRUSH GetSysColorBrush(int index);

// --- Timers and the virtual clock ------------------------------------------------------
// A timer posts WM_TIMER (wParam: id, lParam: procedure) each time its period has passed
// on the virtual clock; one pending WM_TIMER per timer at most. Periods below 10 ms count
// as 10 ms. With a null window the id is chosen here and returned.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT milliseconds, TIMERPROC procedure);
BOOL KillTimer(HWND window, UINT_PTR id);
DWORD GetTickCount();
uint64_t VirtualTime();
// Moves the virtual clock forward, firing due timers in time order; the posted messages
// run at each firing time (PumpMessages), so handlers see the clock as it was then.
void AdvanceClock(uint32_t milliseconds);
int ActiveTimerCount();

// --- Whole-state reset for tests and the host ------------------------------------------
// Destroys every window, drops queued messages and timers, unregisters the library's
// classes, and sets the clock, metrics and capture back to their starting values.
void ResetWindowSystem();
int LiveWindowCount();
// Classes registered by callers (the standard classes are not counted).
int RegisteredClassCount();

}  // namespace tessera::plat
