// The entry controls of the editor dialogs: colour swatches with the colour chooser, dialog
// pages on a tab control, and the text form of a colour. The number field is declared in
// ui/dialog_services.h and belongs to the same family.
//
// Usage, in a dialog procedure:
//
//   Number field (template class kNumberFieldClass):
//     WM_INITDIALOG  InitNumberField (dialog, id, 16, 0, 0, 0, 0);
//                    SetNumberFieldRange (dialog, id, min, max, value, 0, 16, 0, 0, 1.0, 16);
//     WM_COMMAND     id with HIWORD 15 (kNumberFieldChanged): GetNumberFieldValue (...).
//     Scripts: `set ID 12.5` (clamped to the range), or typing into the focused field
//     (Enter or leaving the field takes the text); `describe` shows the value.
//
//   Colour swatch (any control class, a "BUTTON" usually):
//     WM_INITDIALOG  InitColorSwatch (context, dialog, id, &colour, 1, 1);
//     WM_COMMAND     of id: fill `picked` with the current colour, then
//                    if (PickSwatchColor (context, dialog, wParam, lParam, 0, &picked, 0,
//                                         kSwatchChooser)) { convert, compare, store; }
//     WM_DESTROY     ReleaseColorSwatch (dialog, id);
//     Scripts: `click ID` then `colour R G B` (or `colour cancel`), or `set ID R G B`
//     (also `#RRGGBB`), which picks without the chooser; `describe` shows "R G B".
//
//   Pages (a "SysTabControl32" in the dialog; page templates have the WS_CHILD style):
//     WM_INITDIALOG  CreateDialogPages (dialog, pages, count, 0, module);
//                    SendMessage (tab, TCM_SETCURSEL, 0, 0); ShowSelectedPage (dialog);
//     WM_NOTIFY      TCN_SELCHANGE from the tab control: ShowSelectedPage (dialog);
//     OK, Cancel     SendToPages (dialog, WM_COMMAND, IDOK or IDCANCEL, 0) so each page
//                    stores its values; after a change of the block SendToPages (dialog,
//                    kPageUpdateMessage, 0, 0) so each page shows it again.
//     WM_DESTROY     DestroyDialogPages (dialog);
//     A page procedure gets WM_INITDIALOG with lParam = the main dialog; its parent is
//     the tab control, so the main dialog is PageOwnerDialog (page), its parent's parent.
//     Scripts: `select TABID N` or `set TABID TITLE` picks a page.
//
//   Colour text: FormatColorValue (&colour, text) writes at most kColorTextMax characters;
//     ParseColorValue (&colour, text) reads it back (1) or leaves colour as it was (0).
#pragma once

#include <cstdint>

#include "imaging/color_value.h"
#include "platform/ui/ui_types.h"

namespace tessera {

struct ColorContext;

// --- Colour swatch ----------------------------------------------------------------------
// The chooser key the editor dialogs pass: swatches with one key share the chooser's
// sixteen remembered colours.
inline constexpr int32_t kSwatchChooser = 8586;
// The notification a swatch sends its parent when a script sets its colour directly.
inline constexpr int kSwatchColourSet = 0x7E01;

// Makes the control a swatch showing colour (any kind; shown as its blue, green, red).
// The other arguments are kept for callers that pass them; their value does not matter.
int32_t InitColorSwatch(ColorContext* context, plat::HWND dialog, int id, const ColorValue* colour,
                        int32_t a, int32_t b);
// Shows a new colour; 1, or 0 when the control is not a swatch or the colour is null.
int32_t SetSwatchColor(plat::HWND dialog, int id, const ColorValue* colour);
// The colour the swatch shows, as blue, green, red; false when the control is not a swatch.
bool GetSwatchColor(plat::HWND dialog, int id, ColorValue* colour);
// Hand it every WM_COMMAND of a swatch's id. A click opens the colour chooser starting at
// *colour; when the user chooses (or a script sets the swatch), *colour takes the choice in
// its own kind (blue, green, red when that kind cannot be converted to), the swatch shows it
// and the result is 1. Any other notification, a cancelled chooser or a null colour give 0
// and leave *colour as it was.
int32_t PickSwatchColor(ColorContext* context, plat::HWND dialog, plat::WPARAM wParam,
                        plat::LPARAM lParam, int32_t a, ColorValue* colour, int32_t b,
                        int32_t chooserKey);
// Gives the control back its own behaviour. A swatch destroyed without it is released too.
void ReleaseColorSwatch(plat::HWND dialog, int id);

// --- Dialog pages -----------------------------------------------------------------------
struct PageDesc {
    int32_t templateId;
    plat::DLGPROC procedure;
    int32_t reserved;  // 0
    char title[32];
};

// The record a dialog with pages keeps while it runs.
struct DialogPageState {
    plat::HWND tabControl;   // the dialog's first tab control
    plat::HWND currentPage;  // null until a page is shown
    int32_t pageCount;
    plat::HWND* pages;  // pageCount windows, in tab order
};

// The page update message: every page shows the block's values again.
inline constexpr plat::UINT kPageUpdateMessage = 1124;

// Makes the pages (children of the dialog's first tab control, placed in its page area,
// hidden) and one tab per page with its title; first is the index of the first entry of
// pages to use. 1 on success; 0, with nothing made, when the dialog has no tab control,
// pages were made already, or a page cannot be made.
int32_t CreateDialogPages(plat::HWND dialog, const PageDesc* pages, int32_t count, int32_t first,
                          plat::HINSTANCE module);
// Shows the page of the selected tab and hides the others.
void ShowSelectedPage(plat::HWND dialog);
// Sends the message to every page, in tab order.
void SendToPages(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam);
void DestroyDialogPages(plat::HWND dialog);
// The dialog's page record, or null.
DialogPageState* GetDialogPages(plat::HWND dialog);
// The page shown now, or null.
plat::HWND CurrentDialogPage(plat::HWND dialog);
// The main dialog of a page: its parent's parent.
plat::HWND PageOwnerDialog(plat::HWND page);
// WM_NOTIFY of the dialog: shows the selected page on the tab control's selection change.
// True when it was that notification.
bool HandlePageNotify(plat::HWND dialog, plat::LPARAM lParam);

// --- Colour text ------------------------------------------------------------------------
inline constexpr int32_t kColorTextMax = 179;  // characters, without the terminating zero
// Writes "KIND C0 C1 C2 C3" (decimal; the kind's number and its four component bytes).
// text must hold kColorTextMax + 1 characters.
void FormatColorValue(const ColorValue* colour, char* text);
// Reads a text of FormatColorValue; 1 with *colour set, 0 with *colour unchanged for text that
// is not a colour of a known kind.
int32_t ParseColorValue(ColorValue* colour, const char* text);

}  // namespace tessera
