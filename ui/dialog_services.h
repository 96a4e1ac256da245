// The dialog layer under the filter dialogs: the library's slider and number field, the
// button bitmaps, the popup menu of a button, help, texts, images sized like another and
// the picture area of a control.
#pragma once

#include <cstdint>

#include "platform/ui/ui_types.h"

namespace tessera {

struct RasterImage;
struct PixelRect;

// --- Slider (window class "TesseraSlider") ----------------------------------------------
// A change by the user arrives at the parent as WM_COMMAND (id, notification 0).
void SetSliderControl(plat::HWND dialog, int id, int32_t minimum, int32_t maximum, int32_t step,
                      int32_t value);
void SetSliderValue(plat::HWND dialog, int id, int32_t value);  // clamped; no notification
int32_t GetSliderValue(plat::HWND dialog, int id);

// --- Number field (window class "TesseraNumber") ----------------------------------------
// A new value arrives at the parent as WM_COMMAND (id, notification 15). Values are shown
// with as many decimals as the format's low nibble says beyond 0x10 (16: whole numbers).
void InitNumberField(plat::HWND dialog, int id, int32_t format, int32_t a, int32_t b, int32_t c,
                     int32_t d);
void SetNumberFieldRange(plat::HWND dialog, int id, double minimum, double maximum, double value,
                         int32_t a, int32_t format, int32_t b, int32_t c, double step,
                         int32_t format2);
void SetNumberFieldValue(plat::HWND dialog, int id, double value, int32_t format);
double GetNumberFieldValue(plat::HWND dialog, int id, int32_t format);

// --- Controls and buttons ---------------------------------------------------------------
int32_t PrepareDialogControls(plat::HWND dialog, plat::HINSTANCE module, int32_t flags);
// Makes the button draw the given button bitmap itself.
int32_t SetupBitmapButton(plat::HWND dialog, int id, int32_t bitmap);

struct ButtonBitmapSet;
ButtonBitmapSet* CreateButtonBitmaps(plat::HINSTANCE module);
void DestroyButtonBitmaps(ButtonBitmapSet* set);
// Draws button bitmap `bitmap` into rect; state 2 pressed, 1 selected, 4 disabled, 0 none.
void DrawButtonBitmap(const ButtonBitmapSet* set, plat::HDC dc, const plat::RECT* rect,
                      int32_t bitmap, int32_t a, int32_t b, int32_t c, int32_t d, int32_t state);
// The picture drawn for a bitmap id: its label, or null for an unknown id.
const char* ButtonBitmapLabel(int32_t bitmap);

// Shows menu at (x, y) for owner; a chosen item arrives as WM_COMMAND with its id.
int32_t ShowButtonMenu(plat::HMENU menu, int32_t flags, int32_t x, int32_t y, int32_t reserved,
                       plat::HWND owner, const plat::RECT* buttonRect);

// --- Help -------------------------------------------------------------------------------
void ShowDialogHelp(const char* helpPath, plat::HWND dialog, int32_t helpId);
plat::INT_PTR HandleHelpMessage(plat::HINSTANCE module, const char* helpPath, plat::WPARAM wParam,
                                plat::LPARAM lParam, int32_t helpId);
plat::INT_PTR HandleContextMenuHelp(plat::HINSTANCE module, const char* helpPath,
                                    plat::WPARAM wParam, plat::LPARAM lParam, int32_t helpId);

// --- Texts and messages -----------------------------------------------------------------
// The string table text of id; an empty text for an unknown id. The text stays valid
// across the next call (two buffers are used in turn); callers that need more copy it.
const char* LoadText(int32_t id);
// A message box with texts of the string table.
int ShowTextMessage(plat::HWND owner, int32_t textId, int32_t captionId, plat::UINT style);

// --- Images -----------------------------------------------------------------------------
// A new image of the model's mode and colour table, or null.
RasterImage* NewImageLike(const RasterImage* model, int32_t width, int32_t height);
// The picture area of a control in its client coordinates (the client rectangle less a
// one-pixel border).
void GetControlImageRect(plat::HWND control, plat::RECT* rect);

// --- Window classes ---------------------------------------------------------------------
// Registering twice is harmless; the results are not tested by start-up.
int32_t RegisterPreviewControl(plat::HINSTANCE module);
int32_t RegisterControlClassA(plat::HINSTANCE module);  // the slider
int32_t RegisterControlClassB(plat::HINSTANCE module);  // the number field
void UnregisterPreviewControl(plat::HINSTANCE module);
void UnregisterControlClassA(plat::HINSTANCE module);
void UnregisterControlClassB(plat::HINSTANCE module);
// Registers whichever of the three classes is missing (dialogs run without start-up in
// tests that link the library statically).
void EnsureLibraryClasses(plat::HINSTANCE module);

inline constexpr const char* kSliderClass = "TesseraSlider";
inline constexpr const char* kNumberFieldClass = "TesseraNumber";
inline constexpr const char* kPreviewClass = "TesseraPreview";

}  // namespace tessera
