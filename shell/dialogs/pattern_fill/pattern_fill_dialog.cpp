#include "shell/dialogs/pattern_fill/pattern_fill_dialog.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#include "imaging/bitmap_dialogs.h"
#include "imaging/bitmap_file.h"
#include "imaging/raster_image.h"
#include "patternfill/engine_state.h"
#include "patternfill/fixed_point.h"
#include "patternfill/kinds/symmetry_effect.h"
#include "patternfill/pattern_fill_api.h"
#include "patternfill/pattern_params.h"
#include "patternfill/pattern_setup.h"
#include "patternfill/render_pass.h"
#include "patternfill/stored_patch.h"
#include "platform/memory.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"
#include "shell/dialog/bound_fields.h"
#include "shell/dialogs/pattern_fill/pattern_views.h"
#include "shell/dialogs/pattern_fill/preview_render.h"
#include "shell/params/blocks.h"
#include "shell/preview/render_preview.h"
#include "ui/dialog_frame.h"
#include "ui/dialog_ids.h"
#include "ui/dialog_registry.h"
#include "ui/dialog_services.h"

namespace tessera {

using namespace plat;

namespace {

constexpr int32_t kFilterId = 262;
constexpr int kIdSaveTile = 327;
constexpr int kIdKind = 328;
constexpr int kIdShowTile = 329;
constexpr int kIdSource = 330;
constexpr int kIdBlendMode = 340;
constexpr int kIdUpdateWhileDragging = 341;
constexpr int kIdShowBlendZone = 342;
constexpr int kIdBlendWidth = 343;
constexpr int kIdOpacity = 344;
constexpr int kIdTileSize = 349;

constexpr const char* kBlendModeNames[] = {"Normal",     "Darken",     "Lighten",
                                           "Hue",        "Saturation", "Colour",
                                           "Luminosity", "Multiply",   "Screen"};
constexpr const char* kKindNames[] = {"",       "1 p1",  "2 cm",    "3 pm",    "4 p2",   "5 pg",
                                      "6 pgg",  "7 pmm", "8 p4",    "9 p4g",   "10 p4m", "11 cmm",
                                      "12 pmg", "13 p3", "14 p3m1", "15 p31m", "16 p6",  "17 p6m"};

PatternParams* BlockOf(const DialogContext* context) {
    if (context == nullptr || context->params == nullptr) return nullptr;
    if (context->params->filterId != kFilterId || context->params->commandKind != 5) return nullptr;
    return reinterpret_cast<PatternParams*>(context->params);
}

int32_t Width(const HostRect& r) {
    return r.right - r.left;
}
int32_t Height(const HostRect& r) {
    return r.bottom - r.top;
}

void ShowKind(HWND dialog, const PatternParams& block) {
    const int32_t kind =
        block.symmetryKind >= 1 && block.symmetryKind <= 17 ? block.symmetryKind : 8;
    SendDlgItemMessage(dialog, kIdKind, CB_SETCURSEL, static_cast<WPARAM>(kind - 1), 0);
}

void ShowSource(HWND dialog, const PatternParams& block) {
    const WPARAM entry = block.source == kPatternSourceFile ? 1 : 0;
    SendDlgItemMessage(dialog, kIdSource, CB_SETCURSEL, entry, 0);
}

// The whole image as the patch source: the canvas is the filter rectangle again.
void UseWholeImage(const DialogContext* context, PatternParams* block) {
    const HostRect t = context->hostRecord->targetRect;
    block->source = kPatternSourceImage;
    block->filePartFlag = 0;
    block->canvasWidth = Width(t);
    block->canvasHeight = Height(t);
    CentreDefaultPatch(block);
}

// A picture file as the patch source: the open dialog, then the whole picture as the part
// and the default patch at its centre. False when cancelled or the file cannot be read.
bool LoadSourceFile(HWND dialog, const DialogContext* context, PatternParams* block) {
    // The dialog starts where the stored path points, when it fits.
    char path[kBitmapPathBytes] = {};
    const size_t stored = strnlen(block->picturePath, sizeof block->picturePath);
    if (stored < sizeof path) std::memcpy(path, block->picturePath, stored);
    RasterImage* picture = nullptr;
    if (AskAndLoadBitmapFile(&picture, path, context->hostRecord->hostImageMode, dialog) == 0 ||
        picture == nullptr) {
        return false;
    }
    const bool fits = std::strlen(path) < sizeof block->picturePath;
    if (fits) {
        std::memset(block->picturePath, 0, sizeof block->picturePath);
        std::memcpy(block->picturePath, path, std::strlen(path));
        block->source = kPatternSourceFile;
        block->filePixelMode = picture->mode == kModeQuad ? 4 : picture->mode == kModeGray ? 1 : 3;
        block->filePartRect[0] = 0;
        block->filePartRect[1] = 0;
        block->filePartRect[2] = picture->width;
        block->filePartRect[3] = picture->height;
        block->filePartFlag = 0;
        block->canvasWidth = picture->width;
        block->canvasHeight = picture->height;
        CentreDefaultPatch(block);
    }
    DestroyRasterImage(picture);
    return fits;
}

// Builds the tile at full size from the host's preview of the document (or the picture file)
// and asks where to save it, bottom row first. The block is only read: it stays as it was.
void SaveTile(HWND dialog, const DialogContext* context, const PatternParams& block) {
    const HostRect t = context->hostRecord->targetRect;
    RasterImage* picture = nullptr;
    CanvasPixels canvas;
    int32_t width = Width(t);
    int32_t height = Height(t);
    if (block.source == kPatternSourceFile) {
        char path[sizeof block.picturePath] = {};
        std::memcpy(path, block.picturePath, sizeof path - 1);
        if (LoadBitmapFile(path, &picture, context->hostRecord->hostImageMode) != kBitmapOk) {
            ShowPatternErrorText(kPatternPictureDamaged);
            return;
        }
        canvas = CanvasFromImage(*picture, block.filePartRect[0], block.filePartRect[1]);
        width = block.filePartRect[2] - block.filePartRect[0];
        height = block.filePartRect[3] - block.filePartRect[1];
    } else if (context->sourcePreviewImage != nullptr) {
        canvas = CanvasFromImage(*context->sourcePreviewImage, t.left, t.top);
    }
    if (canvas.firstRow != nullptr &&
        SetUpPatternEffect(block, width, height, Width(t), Height(t)) &&
        RenderPatternTile(canvas, kProgressNone, Width(t), Height(t), block) == 0) {
        PatternBuffer& tile = Engine().render->pattern;
        uint8_t* data = LockPatternBuffer(&tile);
        // The tile is stored top row first; the file wants the bottom row first.
        if (data != nullptr && FlipRowsVertically(data, tile.rowBytes, tile.rows) != 0) {
            AskAndSaveBitmapFile(data, tile.width, tile.rows, context->hostRecord->hostImageMode,
                                 dialog);
        }
        UnlockPatternBuffer(&tile);
    }
    ReleasePatternState();
    if (picture != nullptr) DestroyRasterImage(picture);
}

void ShowControls(HWND dialog, const DialogContext* context, const PatternParams& block) {
    ShowSource(dialog, block);
    ShowBoundFields(dialog, kFilterId, &block);
    const int32_t mode = block.blendMode >= 1 && block.blendMode <= 9 ? block.blendMode : 1;
    SendDlgItemMessage(dialog, kIdBlendMode, CB_SETCURSEL, static_cast<WPARAM>(mode - 1), 0);
    ShowKind(dialog, block);
    (void)context;
}

INT_PTR InitDialog(HWND dialog, LPARAM lParam) {
    if (!BeginFilterDialog(dialog, lParam, true, true)) return TRUE;
    DialogContext* context = GetDialogContext(dialog);
    PatternParams* block = BlockOf(context);
    if (block == nullptr) return TRUE;
    // The controls write the block at once, so that the preview follows them; Cancel puts
    // back this copy.
    auto* kept = AllocRecord<PatternParams>();
    if (kept != nullptr) *kept = *block;
    context->filterState = kept;
    for (const char* name : kBlendModeNames) {
        SendDlgItemMessage(dialog, kIdBlendMode, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    }
    for (const char* name : {"Whole image", "Picture file"}) {
        SendDlgItemMessage(dialog, kIdSource, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    }
    for (int32_t kind = 1; kind <= 17; ++kind) {
        SendDlgItemMessage(dialog, kIdKind, CB_ADDSTRING, 0,
                           reinterpret_cast<LPARAM>(kKindNames[kind]));
    }
    ShowControls(dialog, context, *block);
    AttachPatternViews(dialog);
    // No tile to save in host mode 4, nor without the host's preview of the document.
    const bool canSave =
        context->hostRecord->hostImageMode != kHostModeFourChannel &&
        (context->sourcePreviewImage != nullptr || block->source == kPatternSourceFile);
    EnableWindow(GetDlgItem(dialog, kIdSaveTile), canSave ? TRUE : FALSE);
    return TRUE;
}

INT_PTR Command(HWND dialog, WPARAM wParam, LPARAM lParam) {
    DialogContext* context = GetDialogContext(dialog);
    PatternParams* block = BlockOf(context);
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (block == nullptr) {
        if (id == kIdOk || id == kIdCancel) EndDialog(dialog, id == kIdOk ? 1 : 0);
        return TRUE;
    }
    switch (id) {
        case kIdOk:
            ReadBoundFields(dialog, kFilterId, block);
            StoreDialogGeometry(block);
            EndDialog(dialog, 1);
            return TRUE;
        case kIdCancel:
            if (context->filterState != nullptr) {
                *block = *static_cast<const PatternParams*>(context->filterState);
            }
            EndDialog(dialog, 0);
            return TRUE;
        case kIdSaveTile: {
            // The tile of the outline as it is now; the block itself stays as it was.
            PatternParams current = *block;
            StoreDialogGeometry(&current);
            SaveTile(dialog, context, current);
            RefreshPatternPreviews(dialog, true, true);
            return TRUE;
        }
        case kIdSource: {
            if (code != CBN_SELCHANGE) return TRUE;
            const LRESULT entry = SendDlgItemMessage(dialog, kIdSource, CB_GETCURSEL, 0, 0);
            if (entry == 1) {
                LoadSourceFile(dialog, context, block);
            } else if (entry == 0 && block->source != kPatternSourceImage) {
                UseWholeImage(context, block);
            }
            ShowSource(dialog, *block);
            SendDlgItemMessage(dialog, kIdPatternSourceView, kViewSourceChanged, 0, 0);
            return TRUE;
        }
        case kIdKind:
        case kIdBlendMode: {
            if (code != CBN_SELCHANGE) return TRUE;
            const LRESULT index = SendDlgItemMessage(dialog, id, CB_GETCURSEL, 0, 0);
            if (index < 0) return TRUE;
            if (id == kIdKind) {
                block->symmetryKind = static_cast<int32_t>(index) + 1;
                SendDlgItemMessage(dialog, kIdPatternSourceView, kViewKindChanged, 0, 0);
            } else {
                block->blendMode = static_cast<int32_t>(index) + 1;
                RefreshPatternPreviews(dialog, false, true);
            }
            return TRUE;
        }
        case kIdShowTile:
            ReadBoundField(dialog, kFilterId, id, block);
            if (block->showTile != 0) {
                ShowTileSize(dialog);
            } else {
                SetDlgItemText(dialog, kIdTileSize, kTileHiddenText);
                SendDlgItemMessage(dialog, kIdPatternTileView, kViewRefresh, 0, 0);
            }
            return TRUE;
        case kIdShowBlendZone:
            // The zone is drawn by inverting: erased with the old setting, drawn with the new.
            SendDlgItemMessage(dialog, kIdPatternSourceView, kViewDrawOutline, 0, 0);
            ReadBoundField(dialog, kFilterId, id, block);
            SendDlgItemMessage(dialog, kIdPatternSourceView, kViewDrawOutline, 0, 0);
            return TRUE;
        case kIdUpdateWhileDragging:
            ReadBoundField(dialog, kFilterId, id, block);
            return TRUE;
        case kIdBlendWidth: {
            ReadBoundField(dialog, kFilterId, id, block);
            const LRESULT lowered =
                SendDlgItemMessage(dialog, kIdPatternSourceView, kViewBlendChanged, 0, 0);
            if (lowered >= 0) {
                AddPatternTexts();
                ShowPatternWarning(LoadText(kPatternBlendLowered));
                SetSliderValue(dialog, kIdBlendWidth, block->blendPercent);
            }
            RefreshPatternPreviews(dialog, true, true);
            return TRUE;
        }
        case kIdOpacity:
            ReadBoundField(dialog, kFilterId, id, block);
            RefreshPatternPreviews(dialog, false, true);
            return TRUE;
        case kIdReset:
            SetDefaultPatternParams(context->hostRecord, block);
            ShowControls(dialog, context, *block);
            SendDlgItemMessage(dialog, kIdPatternSourceView, kViewSourceChanged, 0, 0);
            return TRUE;
        default:
            return HandleCommonCommand(dialog, wParam, lParam) != 0 ? TRUE : FALSE;
    }
}

const DialogItemTemplate kPatternFillItems[] = {
    {"STATIC", -1, "Symmetry:", 0, 2, 50, 9, SS_LEFT},
    {"COMBOBOX", kIdKind, "", 52, 0, 90, 120, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
    {"STATIC", -1, "Blend mode:", 0, 20, 50, 9, SS_LEFT},
    {"COMBOBOX", kIdBlendMode, "", 52, 18, 90, 100, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
    {"STATIC", -1, "Patch from:", 0, 128, 50, 9, SS_LEFT},
    {"COMBOBOX", kIdSource, "", 52, 126, 90, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
    {"STATIC", -1, "Seam blend:", 0, 38, 50, 9, SS_LEFT},
    {kSliderClass, kIdBlendWidth, "", 52, 37, 130, 12, WS_TABSTOP},
    {"STATIC", -1, "Opacity:", 0, 54, 50, 9, SS_LEFT},
    {kSliderClass, kIdOpacity, "", 52, 53, 130, 12, WS_TABSTOP},
    {"BUTTON", kIdShowTile, "Show tile size", 0, 72, 90, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    {"BUTTON", kIdShowBlendZone, "Show blend zone", 0, 84, 90, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    {"BUTTON", kIdUpdateWhileDragging, "Update while dragging", 0, 96, 110, 10,
     BS_AUTOCHECKBOX | WS_TABSTOP},
    {"STATIC", kIdTileSize, "", 0, 112, 100, 9, SS_LEFT},
    {"BUTTON", kIdSaveTile, "Save tile...", 120, 109, 62, 14, BS_PUSHBUTTON | WS_TABSTOP},
};

}  // namespace

INT_PTR PatternFillDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            return InitDialog(dialog, lParam);
        case WM_COMMAND:
            return Command(dialog, wParam, lParam);
        case WM_DESTROY: {
            DetachPatternViews(dialog);
            ReleasePatternState();
            DialogContext* context = GetDialogContext(dialog);
            if (context != nullptr && context->filterState != nullptr) {
                FreeMemory(context->filterState);
                context->filterState = nullptr;
            }
            return TRUE;
        }
        default: {
            INT_PTR result = FALSE;
            return HandleFrameMessage(dialog, message, wParam, lParam, &result) ? result : FALSE;
        }
    }
}

void RegisterPatternFillDialog() {
    if (FindFilterDialog(kFilterId) != nullptr) return;
    int32_t width = 0;
    int32_t height = 0;
    const std::vector<DialogItemTemplate> items =
        WithPatternViews(kPatternFillItems, static_cast<int32_t>(std::size(kPatternFillItems)), 184,
                         142, &width, &height);
    RegisterDialog(
        kFilterId, kPatternFillTemplateId, PatternFillDialogProc,
        MakeOwnViewsTemplate(kPatternFillTemplateId, "Symmetric pattern fill", items.data(),
                             static_cast<int32_t>(items.size()), width, height));
}

}  // namespace tessera
