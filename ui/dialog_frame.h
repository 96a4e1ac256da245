// The parts of every filter dialog: the exchange with the host's extension procedure, the
// commands common to all dialogs, the owner-drawn frame buttons, placing the dialog,
// control colours, and two drawing routines of dialogs with picture buttons.
//
// A filter's dialog procedure follows one message skeleton; the Begin/Schedule/Timer
// helpers below carry out the frame's share of it so that each procedure adds only its
// own controls.
#pragma once

#include <cstdint>

#include "platform/ui/ui_types.h"
#include "tessera/host_api.h"
#include "ui/dialog_context.h"

namespace tessera {

struct RasterImage;

// Zeroes out and, when the host offers the extension, lets it fill the block (selector 1);
// then the library's own view and colour context take the place of the host's, after the
// host's display settings were copied into them. Without the extension the block stays
// all zero.
HostCallbackBlock QueryHostViewBlock(HostCallbackBlock* out, HostFilterRecord* hostRecord);
// Calls the host's extension procedure with the selector when the record offers it;
// otherwise does nothing.
void CallHostExtension(HostFilterRecord* hostRecord, int32_t selector, HostCallbackBlock* block);

// The WM_COMMAND cases common to all filter dialogs (help, automatic preview, preview
// modes, the source preview's area change, the host menu and its commands); 1 when handled.
int32_t HandleCommonCommand(plat::HWND dialog, plat::WPARAM wParam, plat::LPARAM lParam);
// Draws the frame's owner-drawn buttons 190, 191, 192, 198 and 199; 0 for other controls.
int32_t DrawDialogButton(plat::HWND dialog, plat::WPARAM wParam, const plat::DRAWITEMSTRUCT* item);

// Places a dialog at WM_INITDIALOG: below the host window's caption, or centred.
void PositionDialog(plat::HWND dialog, plat::HWND hostWindow);
// Control colours: 0 for edit fields, list boxes and scroll bars, else the light grey brush
// with the button-face colour as background.
plat::HBRUSH DialogCtlColor(plat::UINT message, plat::HDC dc, plat::HWND control);

// A copy of image that fits the control's picture area keeping its shape; null on failure.
RasterImage* FitImageToControl(plat::HWND control, const RasterImage* image);

// Button face flags.
inline constexpr int32_t kFaceFocus = 0x01;
inline constexpr int32_t kFacePressed = 0x02;
inline constexpr int32_t kFaceFullFrame = 0x10;
inline constexpr int32_t kFaceNoFrame = 0x20;
inline constexpr int32_t kFaceSmallMargin = 0x40;
inline constexpr int32_t kFaceStretch = 0x80;
// Draws an image upright into a window rectangle through a view made from the display
// settings (null: the display's defaults); 0 when nothing could be drawn.
int32_t DrawImageWithSettings(const DisplaySettings* settings, plat::HDC dc,
                              const RasterImage* image, const plat::RECT* target);

// Draws a button face with a picture (view may be null).
void DrawButtonFace(plat::HDC dc, int32_t x, int32_t y, int32_t width, int32_t height,
                    const RasterImage* image, int32_t flags, const DisplaySettings* view);

// --- The frame's share of the message skeleton ------------------------------------------
// WM_INITDIALOG, every step but the filter's own set-up: keeps the context, sets the
// preview mode, places the dialog, attaches the preview image to 193 and 194 or shows
// message 1005 (caption 1003), prepares the controls and the host menu button, and puts
// the focus on OK. Returns false when there is no preview and closeWithoutPreview is set:
// the dialog has then been ended with 0. warnWithoutPreview false goes on silently.
bool BeginFilterDialog(plat::HWND dialog, plat::LPARAM lParam, bool warnWithoutPreview = true,
                       bool closeWithoutPreview = false);
// Message 1924 from a value control: restarts the refresh timer while automatic preview is on
// and lParam is 0.
void ScheduleRefresh(plat::HWND dialog, plat::LPARAM lParam);
// Posts message 1924 (wParam 0, lParam 0), as a value control's change does.
void PostScheduleRefresh(plat::HWND dialog);
// WM_TIMER: timer 2900 posts the refresh command 195. True when it was the refresh timer.
bool HandleRefreshTimer(plat::HWND dialog, plat::WPARAM timerId);
// Command 195's frame part: stops the timer and readies control 193.
void BeginRefresh(plat::HWND dialog);

// Help for WM_HELP and WM_CONTEXTMENU with the dialog's template id.
plat::INT_PTR HandleDialogHelp(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                               plat::LPARAM lParam);

// The frame's messages that filter dialogs answer alike: message 1924 (a value changed), the
// refresh timer, the frame's drawn buttons, control colours and help. True when message is
// one of them, with what the dialog procedure returns in *result; a dialog handles its own
// variants of these before it calls this.
bool HandleFrameMessage(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                        plat::LPARAM lParam, plat::INT_PTR* result);

}  // namespace tessera
