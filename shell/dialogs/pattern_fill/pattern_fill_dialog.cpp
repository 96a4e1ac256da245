#include "shell/dialogs/pattern_fill/pattern_fill_dialog.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "filters/filter_instance_record.h"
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
#include "platform/gfx/gdi.h"
#include "platform/memory.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/resources.h"
#include "platform/ui/window.h"
#include "shell/dialog/bound_fields.h"
#include "shell/dialog/dialog_skeleton.h"
#include "shell/dialogs/pattern_fill/file_part_dialog.h"
#include "shell/dialogs/pattern_fill/kind_picker_dialog.h"
#include "shell/dialogs/pattern_fill/kind_pictures.h"
#include "shell/dialogs/pattern_fill/pattern_views.h"
#include "shell/dialogs/pattern_fill/preview_render.h"
#include "shell/params/blocks.h"
#include "shell/preview/render_preview.h"
#include "ui/dialog_frame.h"
#include "ui/dialog_ids.h"
#include "ui/dialog_registry.h"
#include "ui/dialog_services.h"
#include "ui/startup.h"
#include "ui/string_table.h"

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
constexpr int kIdSourceView = 345;
// The source view's messages: the kind changed, the blend percentage changed, the source
// changed.
constexpr UINT kMsgKindChanged = 1125;
constexpr UINT kMsgBlendChanged = 1126;
constexpr UINT kMsgSourceChanged = 1129;

// The entries of the source combo and the dialog's own messages.
constexpr int32_t kTextWholeImage = 1231;
constexpr int32_t kTextPictureFile = 1232;
constexpr int32_t kTextFilePart = 1233;
constexpr int32_t kTextPictureUnreadable = 1260;
constexpr int32_t kTextPatchUnusable = 1261;
constexpr TextEntry kDialogTexts[] = {
    {kTextWholeImage, "Whole image"},
    {kTextPictureFile, "Picture file"},
    {kTextFilePart, "Part of the picture..."},
    {kTextPictureUnreadable,
     "The pattern picture %s cannot be read: it is missing or damaged. The whole image is used "
     "instead."},
    {kTextPatchUnusable, "The stored patch cannot be used: the default patch is shown instead."},
};

// What the dialog keeps while it runs: the block as it came (Cancel puts it back) and the
// kind pictures.
struct PatternDialogState {
    PatternParams kept;
    HBITMAP kindBitmaps[17];
};

PatternDialogState* StateOf(const DialogContext* context) {
    return context != nullptr ? static_cast<PatternDialogState*>(context->filterState) : nullptr;
}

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
    HWND button = GetDlgItem(dialog, kIdKind);
    SetWindowText(button, KindName(block.symmetryKind));
    InvalidateRect(button, nullptr, FALSE);
}

// The kind button: the picture of the current kind over its name, pressed while held.
void DrawKindButton(const DialogContext* context, const PatternParams& block,
                    const DRAWITEMSTRUCT& item) {
    const bool pressed = (item.itemState & ODS_SELECTED) != 0;
    DrawButtonBitmap(context->buttonBitmaps, item.hDC, &item.rcItem,
                     KindBitmapId(block.symmetryKind), 0, 0, 0, 0, pressed ? 2 : 0);
    const PatternDialogState* state = StateOf(context);
    const int32_t kind = block.symmetryKind;
    const int shift = pressed ? 1 : 0;
    const int width = item.rcItem.right - item.rcItem.left;
    if (state != nullptr && kind >= 1 && kind <= 17 && state->kindBitmaps[kind - 1] != nullptr) {
        constexpr int kSide = kKindPictureSide + 2;  // with its frame
        HDC memory = CreateCompatibleDC(item.hDC);
        HGDIOBJ old = SelectObject(memory, state->kindBitmaps[kind - 1]);
        BitBlt(item.hDC, item.rcItem.left + (width - kSide) / 2 + shift,
               item.rcItem.top + 3 + shift, kSide, kSide, memory, kKindPictureLeft - 1,
               kKindPictureTop - 1, SRCCOPY);
        SelectObject(memory, old);
        DeleteDC(memory);
    }
    RECT text{item.rcItem.left + shift, item.rcItem.bottom - 13 + shift, item.rcItem.right + shift,
              item.rcItem.bottom - 2 + shift};
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, RGB(0, 0, 0));
    DrawText(item.hDC, KindName(kind), -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

HWND SourceView(HWND dialog) {
    return GetDlgItem(dialog, kIdSourceView);
}

void TellSourceView(HWND dialog, UINT message) {
    if (HWND view = SourceView(dialog)) {
        SendMessage(view, message, 0, 0);
        if (message == kMsgSourceChanged) InvalidateRect(view, nullptr, FALSE);
    }
}

// The combo shows the source in force; the part entry stays while it is there.
void ShowSource(HWND dialog, const PatternParams& block) {
    const WPARAM entry = block.source == kPatternSourceFile ? 1 : 0;
    SendDlgItemMessage(dialog, kIdSource, CB_SETCURSEL, entry, 0);
}

bool HasFilePartEntry(HWND dialog) {
    return SendDlgItemMessage(dialog, kIdSource, CB_GETCOUNT, 0, 0) > 2;
}

void AddFilePartEntry(HWND dialog) {
    if (HasFilePartEntry(dialog)) return;
    SendDlgItemMessage(dialog, kIdSource, CB_ADDSTRING, 0,
                       reinterpret_cast<LPARAM>(LoadText(kTextFilePart)));
}

void RemoveFilePartEntry(HWND dialog) {
    if (HasFilePartEntry(dialog)) SendDlgItemMessage(dialog, kIdSource, CB_DELETESTRING, 2, 0);
}

int32_t TargetWidth(const DialogContext* context) {
    return Width(context->hostRecord->targetRect);
}
int32_t TargetHeight(const DialogContext* context) {
    return Height(context->hostRecord->targetRect);
}

int32_t FilePixelMode(const RasterImage& picture) {
    return picture.mode == kModeQuad ? 4 : picture.mode == kModeGray ? 1 : 3;
}

// The instance keeps the picture of a file source for the views and the run.
void ReplacePicture(const DialogContext* context, RasterImage* picture) {
    FilterInstance* instance = context->instance;
    if (instance == nullptr) {
        DestroyRasterImage(picture);
        return;
    }
    if (instance->patternImage != nullptr) DestroyRasterImage(instance->patternImage);
    instance->patternImage = picture;
}

const RasterImage* Picture(const DialogContext* context) {
    return context->instance != nullptr ? context->instance->patternImage : nullptr;
}

// True when the block's file part is a rectangle inside the picture.
bool PartInsidePicture(const PatternParams& block, const RasterImage& picture) {
    const int32_t* part = block.filePartRect;
    return part[0] >= 0 && part[1] >= 0 && part[2] > part[0] && part[3] > part[1] &&
           part[2] <= picture.width && part[3] <= picture.height;
}

// The whole image as the patch source: the canvas is the filter rectangle again.
void UseWholeImage(HWND dialog, PatternParams* block) {
    if (block->source == kPatternSourceImage) return;
    block->canvasWidth = block->targetWidth;
    block->canvasHeight = block->targetHeight;
    block->source = kPatternSourceImage;
    block->filePartFlag = 0;
    RemoveFilePartEntry(dialog);
}

// The part of the picture that stands for the filter rectangle: with centre, a part of the
// target's size centred along each direction in which the picture is larger (else that
// direction takes the whole picture). Where the picture is larger (or the part is chosen
// again) the user moves it in the file part dialog. False when the user cancelled it.
bool ChooseFilePart(HWND dialog, const DialogContext* context, PatternParams* block, bool centre) {
    const RasterImage* picture = Picture(context);
    if (picture == nullptr) return false;
    const int32_t tw = TargetWidth(context);
    const int32_t th = TargetHeight(context);
    const bool wider = picture->width > tw;
    const bool taller = picture->height > th;
    if (centre) {
        const int32_t left = wider ? (picture->width - tw) / 2 : 0;
        const int32_t top = taller ? (picture->height - th) / 2 : 0;
        block->filePartRect[0] = left;
        block->filePartRect[1] = top;
        block->filePartRect[2] = wider ? left + tw : picture->width;
        block->filePartRect[3] = taller ? top + th : picture->height;
    }
    block->filePartFlag = wider && taller ? 0 : 1;
    if (wider || taller || !centre) {
        AddFilePartEntry(dialog);
        if (ChooseFilePartDialog(dialog, block, picture) != 0) return false;
    }
    CentreDefaultPatch(block);
    return true;
}

// A picture file as the patch source, chosen in the open dialog. False when cancelled or
// the file cannot be read (the open dialog has said why): the source stays as it was.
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
    if (std::strlen(path) >= sizeof block->picturePath) {
        DestroyRasterImage(picture);
        return false;
    }
    std::memset(block->picturePath, 0, sizeof block->picturePath);
    std::memcpy(block->picturePath, path, std::strlen(path));
    block->filePixelMode = FilePixelMode(*picture);
    block->canvasWidth = picture->width;
    block->canvasHeight = picture->height;
    block->source = kPatternSourceFile;
    ReplacePicture(context, picture);
    if (!ChooseFilePart(dialog, context, block, true)) UseWholeImage(dialog, block);
    CentreDefaultPatch(block);
    return true;
}

// The source combo's choice: 1231 whole image, 1232 a picture file, 1233 the part again.
void SetSourceChoice(HWND dialog, const DialogContext* context, PatternParams* block,
                     int32_t text) {
    if (text == kTextWholeImage) {
        UseWholeImage(dialog, block);
        CentreDefaultPatch(block);
    } else if (text == kTextPictureFile) {
        LoadSourceFile(dialog, context, block);
    } else if (text == kTextFilePart && block->source == kPatternSourceFile) {
        ChooseFilePart(dialog, context, block, false);
    }
    ShowSource(dialog, *block);
}

// A message text with the picture's path in place of its %s.
std::string WithPath(const char* text, const char* path) {
    std::string out = text != nullptr ? text : "";
    const size_t at = out.find("%s");
    if (at != std::string::npos) out.replace(at, 2, path);
    return out;
}

std::string StoredPath(const PatternParams& block) {
    return std::string(block.picturePath, strnlen(block.picturePath, sizeof block.picturePath));
}

// At the dialog's start: the filter rectangle becomes the stored size and the canvas; a
// picture file source is read again when the user wants it, and its part chosen again when
// the rectangle changed size. Otherwise the whole image with the default patch.
void ReloadStoredSource(HWND dialog, const DialogContext* context, PatternParams* block) {
    const int32_t tw = TargetWidth(context);
    const int32_t th = TargetHeight(context);
    const bool sameSize = block->targetWidth == tw && block->targetHeight == th;
    block->targetWidth = tw;
    block->targetHeight = th;
    block->canvasWidth = tw;
    block->canvasHeight = th;
    if (block->source != kPatternSourceFile) return;
    bool read = false;
    const std::string path = StoredPath(*block);
    AddPatternTexts();
    // A block without a path has no picture to read again.
    if (!path.empty() &&
        AskPatternQuestion(WithPath(FindText(kPatternReloadPicture), path.c_str()).c_str())) {
        RasterImage* picture = nullptr;
        if (LoadBitmapFile(path.c_str(), &picture, context->hostRecord->hostImageMode) ==
                kBitmapOk &&
            picture != nullptr) {
            block->canvasWidth = picture->width;
            block->canvasHeight = picture->height;
            block->filePixelMode = FilePixelMode(*picture);
            ReplacePicture(context, picture);
            read = Picture(context) != nullptr;
        } else {
            ShowPatternError(WithPath(LoadText(kTextPictureUnreadable), path.c_str()).c_str());
        }
    }
    // A picture that changed on disk may no longer hold the stored part: it is chosen again.
    const bool partInside = read && PartInsidePicture(*block, *Picture(context));
    if (read && ((sameSize && partInside) || ChooseFilePart(dialog, context, block, true))) {
        ShowSource(dialog, *block);
        return;
    }
    UseWholeImage(dialog, block);
    CentreDefaultPatch(block);
    ShowSource(dialog, *block);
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

void ShowControls(HWND dialog, const PatternParams& block) {
    ShowSource(dialog, block);
    ShowBoundFields(dialog, kFilterId, &block);
    const int32_t mode = block.blendMode >= 1 && block.blendMode <= 9 ? block.blendMode : 1;
    SendDlgItemMessage(dialog, kIdBlendMode, CB_SETCURSEL, static_cast<WPARAM>(mode - 1), 0);
    ShowKind(dialog, block);
}

// The block's values in the controls, after a reset.
void ShowPattern(HWND dialog, DialogContext* context) {
    if (const PatternParams* block = BlockOf(context)) ShowControls(dialog, *block);
}

// The first set-up: the kept copy for Cancel, the kind pictures, the combos, the stored
// source read again, and the views.
void OpenPattern(HWND dialog, DialogContext* context) {
    PatternParams* block = BlockOf(context);
    if (block == nullptr) return;
    AddTexts(kDialogTexts, static_cast<int32_t>(std::size(kDialogTexts)));
    // The controls write the block at once, so that the preview follows them; Cancel puts
    // back this copy.
    auto* state = AllocRecord<PatternDialogState>();
    if (state != nullptr) {
        state->kept = *block;
        RegisterKindBitmaps();
        for (int32_t kind = 1; kind <= 17; ++kind) {
            state->kindBitmaps[kind - 1] = plat::LoadBitmap(LibraryModule(), KindBitmapId(kind));
        }
    }
    context->filterState = state;
    for (const char* name : kBlendModeNames) {
        SendDlgItemMessage(dialog, kIdBlendMode, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    }
    for (const int32_t text : {kTextWholeImage, kTextPictureFile}) {
        SendDlgItemMessage(dialog, kIdSource, CB_ADDSTRING, 0,
                           reinterpret_cast<LPARAM>(LoadText(text)));
    }
    // Read before the stored source sets the canvas to the filter rectangle.
    const bool hadPatch = HasStoredPatch(*block);
    ReloadStoredSource(dialog, context, block);
    // A kept block whose patch makes no sense (not a number, no size, far off the canvas)
    // gets the default patch, and the user is told; a block that never had one just gets it.
    if (!StoredPatchUsable(block->patchFractions)) {
        if (hadPatch) ShowPatternWarning(LoadText(kTextPatchUnusable));
        CentreDefaultPatch(block);
    }
    ShowControls(dialog, *block);
    AttachPatternViews(dialog);
    // No tile to save in host mode 4, nor without the host's preview of the document.
    const bool canSave =
        context->hostRecord->hostImageMode != kHostModeFourChannel &&
        (context->sourcePreviewImage != nullptr || block->source == kPatternSourceFile);
    EnableWindow(GetDlgItem(dialog, kIdSaveTile), canSave ? TRUE : FALSE);
}

// OK: the fields and the outline's geometry go into the block. The controls wrote the block
// as they changed, so a refresh has nothing to read back.
int PatternOkResult(HWND dialog, DialogContext* context) {
    if (PatternParams* block = BlockOf(context)) {
        ReadBoundFields(dialog, kFilterId, block);
        StoreDialogGeometry(block);
    }
    return 1;
}

void CancelPattern(HWND, DialogContext* context) {
    PatternParams* block = BlockOf(context);
    const PatternDialogState* state = StateOf(context);
    if (block != nullptr && state != nullptr) *block = state->kept;
}

// Reset: the filter's defaults, the picture file's part entry gone.
void ResetPattern(HWND dialog, DialogContext* context) {
    PatternParams* block = BlockOf(context);
    if (block == nullptr) return;
    SetDefaultPatternParams(context->hostRecord, block);
    RemoveFilePartEntry(dialog);
}

// The previews follow the block: the source view rebuilds the outline from it and refreshes
// the tile and the result.
void RenderPattern(HWND dialog, DialogContext* context) {
    if (BlockOf(context) != nullptr) TellSourceView(dialog, kMsgSourceChanged);
}

void DrawPatternItem(HWND, const DRAWITEMSTRUCT* item, DialogContext* context) {
    const PatternParams* block = BlockOf(context);
    if (item->CtlID == static_cast<UINT>(kIdKind) && block != nullptr) {
        DrawKindButton(context, *block, *item);
    }
}

// Detaches the views and releases the run's state and the kind pictures.
void DestroyPattern(HWND dialog, DialogContext* context) {
    DetachPatternViews(dialog);
    ReleasePatternState();
    if (PatternDialogState* state = StateOf(context)) {
        for (HBITMAP& bitmap : state->kindBitmaps) {
            if (bitmap != nullptr) DeleteObject(bitmap);
            bitmap = nullptr;
        }
        FreeMemory(state);
        context->filterState = nullptr;
    }
}

// The pattern fill's own commands; without its block every command but the frame's is taken
// and does nothing.
bool PatternCommand(HWND dialog, WPARAM wParam, LPARAM, DialogContext* context) {
    PatternParams* block = BlockOf(context);
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (block == nullptr) return true;
    switch (id) {
        case kIdSaveTile: {
            // The tile of the outline as it is now; the block itself stays as it was.
            PatternParams current = *block;
            StoreDialogGeometry(&current);
            SaveTile(dialog, context, current);
            RefreshPatternPreviews(dialog, true, true);
            return true;
        }
        case kIdSource: {
            if (code != CBN_SELCHANGE) return true;
            const LRESULT entry = SendDlgItemMessage(dialog, kIdSource, CB_GETCURSEL, 0, 0);
            if (entry < 0 || entry > 2) return true;
            SetSourceChoice(dialog, context, block, kTextWholeImage + static_cast<int32_t>(entry));
            TellSourceView(dialog, kMsgSourceChanged);
            return true;
        }
        case kIdKind: {
            const PatternDialogState* state = StateOf(context);
            if (ChooseKindDialog(dialog, block, state != nullptr ? state->kindBitmaps : nullptr) ==
                1) {
                ShowKind(dialog, *block);
                // The source view rebuilds the outline and refreshes the previews.
                TellSourceView(dialog, kMsgKindChanged);
            }
            return true;
        }
        case kIdBlendMode: {
            if (code != CBN_SELCHANGE) return true;
            const LRESULT index = SendDlgItemMessage(dialog, id, CB_GETCURSEL, 0, 0);
            if (index < 0) return true;
            block->blendMode = static_cast<int32_t>(index) + 1;
            RefreshPatternPreviews(dialog, false, true);
            return true;
        }
        case kIdShowTile:
            ReadBoundField(dialog, kFilterId, id, block);
            if (block->showTile != 0) {
                ShowTileSize(dialog);
            } else {
                SetDlgItemText(dialog, kIdTileSize, kTileHiddenText);
                SendDlgItemMessage(dialog, kIdPatternTileView, kViewRefresh, 0, 0);
            }
            return true;
        case kIdShowBlendZone:
            // The zone is drawn by inverting: erased with the old setting, drawn with the new.
            SendDlgItemMessage(dialog, kIdPatternSourceView, kViewDrawOutline, 0, 0);
            ReadBoundField(dialog, kFilterId, id, block);
            SendDlgItemMessage(dialog, kIdPatternSourceView, kViewDrawOutline, 0, 0);
            return true;
        case kIdUpdateWhileDragging:
            ReadBoundField(dialog, kFilterId, id, block);
            return true;
        case kIdBlendWidth: {
            ReadBoundField(dialog, kFilterId, id, block);
            // The source view keeps the blend zone inside the picture and may lower the
            // percentage: the user is told, and the slider lets go of its drag.
            const int32_t asked = block->blendPercent;
            TellSourceView(dialog, kMsgBlendChanged);
            if (block->blendPercent < asked) {
                AddPatternTexts();
                ShowPatternWarning(FindText(kPatternBlendLowered));
                SetSliderValue(dialog, kIdBlendWidth, block->blendPercent);
                PostMessage(GetDlgItem(dialog, kIdBlendWidth), WM_LBUTTONUP, 0, 0);
            }
            RefreshPatternPreviews(dialog, true, true);
            return true;
        }
        case kIdOpacity:
            ReadBoundField(dialog, kFilterId, id, block);
            RefreshPatternPreviews(dialog, false, true);
            return true;
        default:
            return false;
    }
}

const DialogItemTemplate kPatternFillItems[] = {
    {"STATIC", -1, "Symmetry:", 0, 12, 50, 9, SS_LEFT},
    {"BUTTON", kIdKind, "", 52, 0, 40, 34, BS_OWNERDRAW | WS_TABSTOP},
    {"STATIC", -1, "Blend mode:", 0, 40, 50, 9, SS_LEFT},
    {"COMBOBOX", kIdBlendMode, "", 52, 38, 90, 100, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
    {"STATIC", -1, "Patch from:", 0, 148, 50, 9, SS_LEFT},
    {"COMBOBOX", kIdSource, "", 52, 146, 90, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
    {"STATIC", -1, "Seam blend:", 0, 58, 50, 9, SS_LEFT},
    {kSliderClass, kIdBlendWidth, "", 52, 57, 130, 12, WS_TABSTOP},
    {"STATIC", -1, "Opacity:", 0, 74, 50, 9, SS_LEFT},
    {kSliderClass, kIdOpacity, "", 52, 73, 130, 12, WS_TABSTOP},
    {"BUTTON", kIdShowTile, "Show tile size", 0, 92, 90, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    {"BUTTON", kIdShowBlendZone, "Show blend zone", 0, 104, 90, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    {"BUTTON", kIdUpdateWhileDragging, "Update while dragging", 0, 116, 110, 10,
     BS_AUTOCHECKBOX | WS_TABSTOP},
    {"STATIC", kIdTileSize, "", 0, 132, 100, 9, SS_LEFT},
    {"BUTTON", kIdSaveTile, "Save tile...", 120, 129, 62, 14, BS_PUSHBUTTON | WS_TABSTOP},
};

}  // namespace

INT_PTR PatternFillDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    static const FilterDialogHooks hooks{.setup = ShowPattern,
                                         .command = PatternCommand,
                                         .reset = ResetPattern,
                                         .closeWithoutPreview = true,
                                         .open = OpenPattern,
                                         .render = RenderPattern,
                                         .okResult = PatternOkResult,
                                         .cancel = CancelPattern,
                                         .drawItem = DrawPatternItem,
                                         .destroy = DestroyPattern,
                                         .focusFirstControl = true};
    return FilterDialogMessage(dialog, message, wParam, lParam, hooks);
}

void RegisterPatternFillDialog() {
    RegisterKindPickerTemplate();
    RegisterFilePartTemplate();
    if (FindFilterDialog(kFilterId) != nullptr) return;
    int32_t width = 0;
    int32_t height = 0;
    const std::vector<DialogItemTemplate> items =
        WithPatternViews(kPatternFillItems, static_cast<int32_t>(std::size(kPatternFillItems)), 184,
                         162, &width, &height);
    RegisterDialog(
        kFilterId, kPatternFillTemplateId, PatternFillDialogProc,
        MakeOwnViewsTemplate(kPatternFillTemplateId, "Symmetric pattern fill", items.data(),
                             static_cast<int32_t>(items.size()), width, height));
}

}  // namespace tessera
