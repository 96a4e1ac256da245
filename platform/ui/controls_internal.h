// What is shared by the standard controls: per-control state kept beside the window table,
// the parent's control colours, and the edges of the classic look.
#pragma once

#include <unordered_map>

#include "platform/ui/controls.h"
#include "platform/ui/window_internal.h"

namespace tessera::plat {

// State of one kind of control, created on first use and dropped at WM_NCDESTROY.
template <typename State>
struct ControlStates {
    std::unordered_map<HWND, State> states;
    State& Of(HWND window) { return states[window]; }
    void Drop(HWND window) { states.erase(window); }
};

// Asks the parent for the brush (and colours, set on the context) of a control.
HBRUSH ControlColors(HWND control, HDC dc, UINT message);
void DrawRaisedEdge(HDC dc, RECT r, bool pressed);
void DrawSunkenEdge(HDC dc, RECT r);
// Sends WM_DRAWITEM for an owner-drawn button or static at once.
void SendDrawItem(HWND control, UINT type, UINT action, UINT state);
// True for messages a disabled window still takes (everything but input).
bool IsMouseMessage(UINT message);

void RegisterButtonClass();
void RegisterStaticClass();
void RegisterEditClass();
void RegisterListClasses();
void RegisterTabClass();

}  // namespace tessera::plat

namespace tessera::plat {
// The driver's way to choose entries as a user would (with the notifications).
bool DriverSelectListItem(HWND window, LRESULT index);
bool DriverSelectTab(HWND window, LRESULT index);
}  // namespace tessera::plat
