// The record every filter dialog keeps as its window data while it runs, and the type of a
// filter's dialog procedure.
#pragma once

#include <cstdint>

#include "platform/ui/ui_types.h"
#include "tessera/host_api.h"

namespace tessera {

struct FilterInstance;
struct FilterParams;
struct RasterImage;
struct PaintState;
struct DisplaySettings;
struct ColorContext;
struct ButtonBitmapSet;

// A filter's dialog procedure: the four standard arguments, the dialog-procedure result.
// It ends the dialog with 1 for OK and 0 for Cancel.
using DialogProc = plat::DLGPROC;

struct DialogPoint {
    int32_t x;
    int32_t y;
};

// Owned by the dialog runner for exactly as long as the modal dialog runs; zero-filled,
// handed to the dialog in WM_INITDIALOG's lParam and kept under DWLP_USER.
struct DialogContext {
    HostFilterRecord* hostRecord;
    FilterParams* params;  // the parameter block, read and written while the dialog runs
    FilterInstance* instance;
    int32_t templateId;               // also the help context
    int32_t autoPreview;              // 0 or 1; starts 0; toggled by button 190
    int32_t previewMode;              // 1, 2 or 3 for source preview 193; starts 1
    RasterImage* sourcePreviewImage;  // the host's preview of the document, or null
    DisplaySettings* view;            // the library's view after the host exchange, or null
    ButtonBitmapSet* buttonBitmaps;
    plat::HWND hostWindow;  // first word of platformInfo, or null; owner of the dialog
    int16_t hostMenuCount;  // host commands beyond the first
    plat::HMENU hostMenu;   // built from the host's menu description, or null
    uint16_t firstHostMenuId;
    ColorContext* colorContext;
    plat::WNDPROC savedWindowProc;  // a control an editor dialog subclasses
    RasterImage* bandImage;         // filter 253
    RasterImage* resultPreviewImage;
    int32_t resultPreviewWidth;
    int32_t resultPreviewHeight;
    char kernelName[64];        // filter 224
    char dataPath[260];         // program directory, with the filter's data folder
    DialogPoint pointArray[4];  // filter 274's corner points
    PaintState* patternViewStates[2];
    // Free for the filter's own dialog: state that lives as long as the dialog.
    void* filterState;
};

// The context of a running filter dialog, or null.
DialogContext* GetDialogContext(plat::HWND dialog);
void SetDialogContext(plat::HWND dialog, DialogContext* context);

}  // namespace tessera
