/*
 * Supplies the image-map dialog's own behaviour as hooks for the shared filter dialog code, which
 * receives every message together with kMapHooks. The settings live in the picture block and the
 * loaded map in the filter instance. Radio choices enter the block when clicked, whereas slider
 * positions are read at a preview refresh, at a radio click and on OK. Handlers that change
 * something post a refresh instead of rendering directly. The dialog has to be registered before
 * it can be found by its filter id.
 */
#include "shell/dialogs/pictures/image_map_dialog.h"

#include <algorithm>

#include "filters/filter_instance_record.h"
#include "imaging/paint_state.h"
#include "imaging/raster_image.h"
#include "platform/files/files.h"
#include "platform/gfx/gdi.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"
#include "shell/dialog/dialog_skeleton.h"
#include "shell/dialogs/pictures/instance_picture.h"
#include "shell/dialogs/pictures/picture_choice.h"
#include "shell/dialogs/pictures/picture_dialogs.h"
#include "shell/dialogs/pictures/picture_preview.h"
#include "shell/params/defaults.h"
#include "shell/pictures/load_picture.h"
#include "shell/pictures/picture_texts.h"
#include "transfer/transfer_rect.h"
#include "ui/dialog_frame.h"
#include "ui/dialog_ids.h"
#include "ui/dialog_registry.h"
#include "ui/dialog_services.h"
#include "ui/preview_control.h"

namespace tessera {

using namespace plat;

namespace {

constexpr int kIdFileTitle = 105;
constexpr int kIdChooseMap = 108;
constexpr int kIdMapButton = 109;
constexpr int kIdHorizontal = 110;
constexpr int kIdVertical = 111;
constexpr int kIdRepeat = 115;
constexpr int kIdStretch = 116;
constexpr int kIdHoldEdges = 120;
constexpr int kIdWrapEdges = 121;

// Guards the direct use of context->instance->pictureImage in the drawing code, so it must be
// asked before DrawMapPictureButton is called.
bool HasMap(const DialogContext* context) {
    return context != nullptr && context->instance != nullptr &&
           context->instance->pictureImage != nullptr;
}

// A kept radio index outside its group is taken as the group's first button.
int32_t RadioIndex(int32_t value) {
    return value == 1 ? 1 : 0;
}

// Corrects the block itself, not just what is displayed: a percentage of 0 becomes 1 and 250
// becomes 100. The correction comes before the controls are set because the radio ids are computed
// from the block's values.
void SetupMapControls(HWND dialog, PictureParams* block) {
    block->stretchMap = RadioIndex(block->stretchMap);
    block->wrapEdges = RadioIndex(block->wrapEdges);
    block->horizontalPercent = std::clamp(block->horizontalPercent, 1, 100);
    block->verticalPercent = std::clamp(block->verticalPercent, 1, 100);
    SetSliderControl(dialog, kIdHorizontal, 1, 100, 1, block->horizontalPercent);
    SetSliderControl(dialog, kIdVertical, 1, 100, 1, block->verticalPercent);
    // Relies on the two ids of each pair being consecutive: stretchMap 1 gives 115 + 1 = 116, the
    // Stretch button.
    CheckRadioButton(dialog, kIdRepeat, kIdStretch, kIdRepeat + block->stretchMap);
    CheckRadioButton(dialog, kIdHoldEdges, kIdWrapEdges, kIdHoldEdges + block->wrapEdges);
}

// Covers the sliders only; the radio values are already in the block from MapCommand.
void ReadMapControls(HWND dialog, PictureParams* block) {
    block->horizontalPercent = GetSliderValue(dialog, kIdHorizontal);
    block->verticalPercent = GetSliderValue(dialog, kIdVertical);
}

void RefreshMapPreview(HWND dialog, DialogContext* context, PictureParams* block) {
    // Without a map the sliders are not read here either, which is one reason MapOkResult reads
    // them again.
    if (!HasMap(context)) return;
    ReadMapControls(dialog, block);
    PreviewCopyView(GetDlgItem(dialog, kIdResultPreview), GetDlgItem(dialog, kIdSourcePreview));
    RenderMapPreview(dialog, kIdResultPreview, context);
}

void ShowMap(HWND dialog, const PictureParams* block) {
    // The button is owner-drawn, so invalidating it leads to a draw request that DrawMapItem
    // answers with the new map.
    InvalidateRect(GetDlgItem(dialog, kIdMapButton), nullptr, FALSE);
    ShowFileTitle(block->picturePath, dialog, kIdFileTitle);
}

void OpenMap(HWND dialog, DialogContext* context) {
    PictureParams* block = PictureBlockOf(context);
    if (block == nullptr) return;
    // A failed load leaves the instance's earlier picture in place, so the second test still shows
    // a map that was there before. The controls are set up in either case.
    if (LoadRememberedOrDefault(context, kImageMapFilterId, kTextMapPictureFolder,
                                kTextMapPicturePattern, false) != 0 ||
        HasMap(context)) {
        ShowMap(dialog, block);
    }
    SetupMapControls(dialog, block);
    if (HWND ok = GetDlgItem(dialog, kIdOk)) SetFocus(ok);
}

void SetupMap(HWND dialog, DialogContext* context) {
    if (PictureParams* block = PictureBlockOf(context)) SetupMapControls(dialog, block);
}

void RenderMap(HWND dialog, DialogContext* context) {
    if (PictureParams* block = PictureBlockOf(context)) RefreshMapPreview(dialog, context, block);
}

// Changes only the stored values; the controls take them when SetupMapControls next runs.
void ResetMap(HWND, DialogContext* context) {
    SetPictureDefaults(context->hostRecord);
}

// OK keeps the picture for the next opening; without a map there is nothing to run.
int MapOkResult(HWND dialog, DialogContext* context) {
    PictureParams* block = PictureBlockOf(context);
    if (block == nullptr) return 0;
    WriteRememberedPicture(kImageMapFilterId, block->picturePath);
    // The last slider moves may not be in the block yet, as their refresh is only posted.
    ReadMapControls(dialog, block);
    return HasMap(context) ? 1 : 0;
}

// On a cancelled choice or a failed load the earlier map and title stay. The refresh is posted
// regardless.
void ChooseMap(HWND dialog, DialogContext* context, PictureParams* block) {
    char path[kMaxFilePath] = "";
    if (ChooseFilterPicture(path, dialog, kImageMapFilterId, nullptr) != 0 &&
        LoadInstancePicture(context, path, false) != 0) {
        ShowMap(dialog, block);
    }
    PostScheduleRefresh(dialog);
}

bool MapCommand(HWND dialog, WPARAM wParam, LPARAM, DialogContext* context) {
    PictureParams* block = PictureBlockOf(context);
    const int id = LOWORD(wParam);
    if (block == nullptr) return false;
    switch (id) {
        case kIdChooseMap:
            ChooseMap(dialog, context, block);
            return true;
        // The new position is not read here; RefreshMapPreview takes it from the slider when the
        // posted refresh is carried out.
        case kIdHorizontal:
        case kIdVertical:
            PostScheduleRefresh(dialog);
            return true;
        case kIdRepeat:
        case kIdStretch:
        case kIdHoldEdges:
        case kIdWrapEdges:
            // The map pair has the lower ids, 115 and 116, so this one comparison tells the pairs
            // apart. Wrap, for example, stores 121 - 120 = 1.
            if (id <= kIdStretch) {
                block->stretchMap = id - kIdRepeat;
            } else {
                block->wrapEdges = id - kIdHoldEdges;
            }
            // The sliders reach the block only at refresh and OK: read them first, so that
            // showing the block again does not put back their earlier positions.
            ReadMapControls(dialog, block);
            SetupMapControls(dialog, block);
            PostScheduleRefresh(dialog);
            return true;
        default:
            return false;
    }
}

// Draws from 0, 0, so the item's right and bottom serve as its width and height. The outline and
// fill use the text and background colours already set in the device context.
void DrawMapButton(const DRAWITEMSTRUCT* item, bool diagonals) {
    HDC dc = item->hDC;
    HPEN pen = CreatePen(PS_SOLID, 1, GetTextColor(dc));
    HBRUSH brush = CreateSolidBrush(GetBkColor(dc));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    Rectangle(dc, 0, 0, item->rcItem.right, item->rcItem.bottom);
    if (diagonals) {
        MoveToEx(dc, 0, 0, nullptr);
        LineTo(dc, item->rcItem.right, item->rcItem.bottom);
        // LineTo leaves out its end point, hence the end at x -1: in a 64 x 64 button the line
        // runs from 63, 0 and its last drawn pixel is 0, 63.
        MoveToEx(dc, item->rcItem.right - 1, 0, nullptr);
        LineTo(dc, -1, item->rcItem.bottom);
    }
    // The old pen and brush go back first, because GDI objects must not be deleted while selected
    // into a device context.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}

// Needs a loaded map, which DrawMapItem checks. The map is scaled into a temporary image of the
// fitted size, and that image is drawn; if a step fails, the plain framed button remains.
void DrawMapPictureButton(const DRAWITEMSTRUCT* item, DialogContext* context) {
    DrawMapButton(item, false);
    RasterImage* map = context->instance->pictureImage;
    const MapPlacement at =
        FitMapToButton(map->width, map->height, item->rcItem.right, item->rcItem.bottom);
    // An extreme shape can round to nothing: a 1000 x 2 map in a 64 x 64 button gets height 64 * 2
    // / 1000 = 0.
    if (at.w < 1 || at.h < 1) return;
    RasterImage* fitted = NewImageLike(map, at.w, at.h);
    if (fitted == nullptr) return;
    PaintState* state = CreatePaintState();
    if (state != nullptr && TransferRect(state, fitted, 0, 0, at.w, at.h, map, 0, 0, map->width,
                                         map->height, kTransferCopy) != 0) {
        // Right and bottom name the last column and row, hence the - 1: x 0 and width 64 give 63.
        const RECT target{item->rcItem.left + at.x, item->rcItem.top + at.y,
                          item->rcItem.left + at.x + at.w - 1, item->rcItem.top + at.y + at.h - 1};
        DrawImageWithSettings(context->view, item->hDC, fitted, &target);
    }
    if (state != nullptr) DestroyPaintState(state);
    DestroyRasterImage(fitted);
}

void DrawMapItem(HWND dialog, const DRAWITEMSTRUCT* item, DialogContext* context) {
    if (static_cast<int>(item->CtlID) != kIdMapButton) return;
    // Handing the focus back to the dialog keeps it off the map button. This is tested first, so a
    // request that also carries the draw flag paints nothing.
    if ((item->itemAction & ODA_FOCUS) != 0) {
        SetFocus(dialog);
    } else if ((item->itemAction & ODA_DRAWENTIRE) != 0) {
        if (HasMap(context)) {
            DrawMapPictureButton(item, context);
        } else {
            DrawMapButton(item, true);
        }
    }
}

// Without a preview image the dialog warns and closes.
const FilterDialogHooks kMapHooks{.setup = SetupMap,
                                  .command = MapCommand,
                                  .reset = ResetMap,
                                  .closeWithoutPreview = true,
                                  .open = OpenMap,
                                  .render = RenderMap,
                                  .okResult = MapOkResult,
                                  .drawItem = DrawMapItem};

// WS_GROUP on the first button of each radio pair starts a new group, so that an automatic radio
// button clears only its own partner. Items that no code addresses have the id -1.
const DialogItemTemplate kImageMapItems[] = {
    {"STATIC", -1, "Map:", 0, 0, 30, 10, SS_LEFT},
    {"STATIC", kIdFileTitle, "", 32, 0, 144, 10, SS_LEFTNOWORDWRAP},
    {"BUTTON", kIdMapButton, "", 0, 12, 64, 64, BS_OWNERDRAW},
    {"BUTTON", kIdChooseMap, "Choose...", 70, 12, 60, 14, BS_PUSHBUTTON | WS_TABSTOP},
    {"STATIC", -1, "Horizontal %", 0, 84, 54, 10, SS_LEFT},
    {kSliderClass, kIdHorizontal, "", 58, 82, 118, 14, WS_TABSTOP},
    {"STATIC", -1, "Vertical %", 0, 102, 54, 10, SS_LEFT},
    {kSliderClass, kIdVertical, "", 58, 100, 118, 14, WS_TABSTOP},
    {"BUTTON", -1, "Map", 0, 118, 84, 40, BS_GROUPBOX},
    {"BUTTON", kIdRepeat, "Repeat", 6, 130, 74, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
    {"BUTTON", kIdStretch, "Stretch", 6, 142, 74, 10, BS_AUTORADIOBUTTON},
    {"BUTTON", -1, "Edges", 92, 118, 84, 40, BS_GROUPBOX},
    {"BUTTON", kIdHoldEdges, "Hold", 98, 130, 74, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
    {"BUTTON", kIdWrapEdges, "Wrap", 98, 142, 74, 10, BS_AUTORADIOBUTTON},
};

}  // namespace

// The side with the larger map-to-button ratio fills the button. A 200 x 100 map in a 64 x 64
// button gives ratios 3.125 and 1.5625, so the width is 64, the height 64 * 100 / 200 = 32 and y
// is 16. Smaller maps are enlarged in the same way. Any size below 1 gives an empty placement,
// which also keeps the divisions from zero.
MapPlacement FitMapToButton(int mapWidth, int mapHeight, int buttonRight, int buttonBottom) {
    if (mapWidth < 1 || mapHeight < 1 || buttonRight < 1 || buttonBottom < 1) return {0, 0, 0, 0};
    const double across = static_cast<double>(mapWidth) / buttonRight;
    const double down = static_cast<double>(mapHeight) / buttonBottom;
    if (across < down) {
        // Multiplied in 64 bits before dividing, so large maps do not overflow and the rounding
        // happens once.
        const int w = static_cast<int>(static_cast<int64_t>(buttonBottom) * mapWidth / mapHeight);
        return {(buttonRight - w) / 2, 0, w, buttonBottom};
    }
    const int h = static_cast<int>(static_cast<int64_t>(buttonRight) * mapHeight / mapWidth);
    return {0, (buttonBottom - h) / 2, buttonRight, h};
}

INT_PTR ImageMapDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return FilterDialogMessage(dialog, message, wParam, lParam, kMapHooks);
}

void RegisterImageMapDialog() {
    // Makes a repeated call harmless: the dialog is registered only if none is found for this
    // filter.
    if (FindFilterDialog(kImageMapFilterId) != nullptr) return;
    const int count = static_cast<int>(sizeof kImageMapItems / sizeof kImageMapItems[0]);
    // The size has to cover the items: the Edges box ends at 92 + 84 = 176 across and 118 + 40 =
    // 158 down.
    RegisterDialog(
        kImageMapFilterId, kImageMapTemplateId, ImageMapDialog,
        MakeFilterTemplate(kImageMapTemplateId, "Image map", kImageMapItems, count, 176, 160));
}

}  // namespace tessera
