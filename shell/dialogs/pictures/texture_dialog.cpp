/*
 * Holds the behaviour of the texture overlay dialog as a set of hooks that FilterDialogMessage
 * calls. The parameter block keeps the six numbers and the picture path, while the instance keeps
 * the picture twice: as a raster image, which the button draws, and packed, which the preview
 * blends. A changed field therefore goes into the block and the packed picture together, and then
 * a refresh is posted. That refresh reads the packed picture, so a value written only to the block
 * would not show in the preview.
 */
#include "shell/dialogs/pictures/texture_dialog.h"

#include <algorithm>
#include <cmath>

#include "filters/filter_instance_record.h"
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
#include "shell/pictures/packed_picture.h"
#include "shell/pictures/picture_reader.h"
#include "shell/pictures/picture_texts.h"
#include "ui/dialog_frame.h"
#include "ui/dialog_ids.h"
#include "ui/dialog_registry.h"
#include "ui/dialog_services.h"
#include "ui/preview_control.h"

namespace tessera {

using namespace plat;

namespace {

constexpr int kIdFileTitle = 124;
constexpr int kIdPictureButton = 125;
constexpr int kIdChoosePicture = 126;
constexpr int kIdBlend = 127;
constexpr int kIdStrength = 129;
constexpr int kIdOffsetX = 133;
constexpr int kIdOffsetY = 134;
constexpr int kIdRowShift = 135;
constexpr int kIdColumnShift = 136;
constexpr int32_t kWholeNumbers = 16;
constexpr UINT kNumberChanged = 15;

PackedPicture* PackedOf(const DialogContext* context) {
    return context != nullptr && context->instance != nullptr ? context->instance->packedPicture
                                                              : nullptr;
}

// Tests the raster picture, the form the button draws; the preview depends on the packed one that
// PackedOf returns.
bool HasPicture(const DialogContext* context) {
    return context != nullptr && context->instance != nullptr &&
           context->instance->pictureImage != nullptr;
}

// A kept value shown in a 0..100 field: values outside the range are shown, and stored, at
// the nearer end, so the texture never walks outside its picture.
int32_t Percent(int32_t value) {
    return std::clamp(value, 0, 100);
}

void SetField(HWND dialog, int id, int32_t value) {
    SetNumberFieldRange(dialog, id, 0, 100, value, 0, kWholeNumbers, 0, 0, 1, kWholeNumbers);
}

// Rounds before it bounds: 49.6 becomes 50, and 120 becomes 100. The result is within 0..100 and
// so fits the block's 16-bit percentages.
int32_t FieldValue(HWND dialog, int id) {
    const double value = GetNumberFieldValue(dialog, id, kWholeNumbers);
    return Percent(static_cast<int32_t>(std::lround(value)));
}

// Clamps the block's six values into 0..100 and keeps at most one shift non-zero.
void BoundBlockValues(PictureParams* block) {
    block->blendPercent = static_cast<uint16_t>(Percent(block->blendPercent));
    block->strengthPercent = static_cast<uint16_t>(Percent(block->strengthPercent));
    for (int32_t& value : block->offsets) value = Percent(value);
    // The row shift wins when both are set: offsets of 10, 20, 30, 40 become 10, 20, 30, 0.
    if (block->offsets[2] != 0) block->offsets[3] = 0;
}

void ShowBlockValues(HWND dialog, const PictureParams* block) {
    SetField(dialog, kIdBlend, block->blendPercent);
    SetField(dialog, kIdStrength, block->strengthPercent);
    SetField(dialog, kIdOffsetX, block->offsets[0]);
    SetField(dialog, kIdOffsetY, block->offsets[1]);
    SetField(dialog, kIdRowShift, block->offsets[2]);
    SetField(dialog, kIdColumnShift, block->offsets[3]);
}

// Carries all the block's values into the packed picture at once, where NumberChanged carries only
// the group that the edited field belongs to.
void ApplyBlockToTexture(PackedPicture* packed, const PictureParams* block) {
    if (packed == nullptr) return;
    ScalePackedPicture(packed, block->blendPercent, block->strengthPercent);
    SetTextureOffset(packed, block->offsets[0], block->offsets[1]);
    SetTextureShift(packed, block->offsets[2], block->offsets[3]);
}

// The picture button and the file title after the picture changed.
void ShowPicture(HWND dialog, const PictureParams* block) {
    InvalidateRect(GetDlgItem(dialog, kIdPictureButton), nullptr, FALSE);
    ShowFileTitle(block->picturePath, dialog, kIdFileTitle);
}

// The result control first takes over the source control's view, because the render works on what
// the result control shows. In the other order the texture would be laid over the previous view.
void RefreshTexturePreview(HWND dialog, DialogContext* context) {
    PreviewCopyView(GetDlgItem(dialog, kIdResultPreview), GetDlgItem(dialog, kIdSourcePreview));
    RenderTexturePreview(dialog, kIdResultPreview, context);
}

void OpenTexture(HWND dialog, DialogContext* context) {
    PictureParams* block = PictureBlockOf(context);
    // The fields are set up before the block is tested, so they are initialised even when the
    // dialog has no block to show.
    for (int id : {kIdBlend, kIdStrength, kIdOffsetX, kIdOffsetY, kIdRowShift, kIdColumnShift}) {
        InitNumberField(dialog, id, kWholeNumbers, 0, 0, 0, 0);
    }
    if (block == nullptr) return;
    // Bounding comes before showing and packing, so that the fields, the block and the texture
    // start from the same numbers.
    BoundBlockValues(block);
    ShowBlockValues(dialog, block);
    // The instance's picture (loaded from the block's path) is packed again with all the
    // block's values, so that the texture the dialog keeps is the one the run lays.
    if (HasPicture(context)) {
        RasterImage* picture = context->instance->pictureImage;
        // The picture is taken out of the instance first, so that ReplaceInstancePicture does not
        // meet the same image both as the old picture and as the new one.
        context->instance->pictureImage = nullptr;
        ReplaceInstancePicture(context->instance, picture, block, true);
    }
    // The load stands first in the condition, so it is tried even when the instance already has a
    // picture. If it fails, the picture already there still gets its title and button drawn.
    if (LoadRememberedOrDefault(context, kTextureFilterId, kTextTexturePictureFolder,
                                kTextTexturePicturePattern, true) != 0 ||
        HasPicture(context)) {
        ShowPicture(dialog, block);
    }
    if (HWND ok = GetDlgItem(dialog, kIdOk)) SetFocus(ok);
}

void ChoosePicture(HWND dialog, DialogContext* context, PictureParams* block) {
    char path[kMaxFilePath] = "";
    PictureRequest request{};
    // A cancelled choice ends the test before any loading, so path is used only after the chooser
    // has reported success. The block's title is redrawn only once the new picture has loaded.
    if (ChooseFilterPicture(path, dialog, kTextureFilterId, &request) != 0 &&
        LoadInstancePicture(context, path, true) != 0) {
        ShowPicture(dialog, block);
    }
    // Posted after a cancelled or failed choice as well.
    PostScheduleRefresh(dialog);
}

// Takes the number from the field, already rounded and bounded, and stores it in the block before
// the packed picture is updated. The update calls take their values in pairs, so the unchanged
// partner is read from the block.
void NumberChanged(HWND dialog, DialogContext* context, PictureParams* block, int id) {
    const int32_t value = FieldValue(dialog, id);
    PackedPicture* packed = PackedOf(context);
    switch (id) {
        case kIdBlend:
            block->blendPercent = static_cast<uint16_t>(value);
            ScalePackedPicture(packed, block->blendPercent, block->strengthPercent);
            break;
        case kIdStrength:
            block->strengthPercent = static_cast<uint16_t>(value);
            ScalePackedPicture(packed, block->blendPercent, block->strengthPercent);
            break;
        case kIdOffsetX:
        case kIdOffsetY:
            // The ids from kIdOffsetX to kIdColumnShift run from 133 to 136 and index offsets
            // directly: 134 - 133 gives 1, the vertical offset. Renumbering one of them breaks
            // this.
            block->offsets[id - kIdOffsetX] = value;
            SetTextureOffset(packed, block->offsets[0], block->offsets[1]);
            break;
        case kIdRowShift:
        case kIdColumnShift: {
            const int other = id == kIdRowShift ? kIdColumnShift : kIdRowShift;
            block->offsets[id - kIdOffsetX] = value;
            // Only one shift may be non-zero. Typing 30 as the row shift while the column shift is
            // 20 leaves offsets[2] at 30 and offsets[3] at 0. Should the SetField call report a
            // change of its own, the value then is 0 and this branch is not entered, so the two
            // fields cannot keep clearing each other.
            if (value != 0) {
                block->offsets[other - kIdOffsetX] = 0;
                SetField(dialog, other, 0);
            }
            SetTextureShift(packed, block->offsets[2], block->offsets[3]);
            break;
        }
        default:
            // An id that is not one of the number fields leaves without posting a refresh.
            return;
    }
    PostScheduleRefresh(dialog);
}

// Brings the fields and the packed picture in line with the block, without reading anything back
// from the controls.
void ShowTexture(HWND dialog, DialogContext* context) {
    PictureParams* block = PictureBlockOf(context);
    if (block == nullptr) return;
    ShowBlockValues(dialog, block);
    ApplyBlockToTexture(PackedOf(context), block);
}

// Resets only through the host record; the fields and the packed picture take the new values when
// ShowTexture runs.
void ResetTexture(HWND, DialogContext* context) {
    SetPictureDefaults(context->hostRecord);
}

// OK keeps the picture for the next opening; without a picture there is nothing to run.
int TextureOkResult(HWND, DialogContext* context) {
    PictureParams* block = PictureBlockOf(context);
    if (block == nullptr) return 0;
    // The path is written before the picture is tested, so it is stored even when the result is 0.
    WriteRememberedPicture(kTextureFilterId, block->picturePath);
    return HasPicture(context) ? 1 : 0;
}

bool TextureCommand(HWND dialog, WPARAM wParam, LPARAM, DialogContext* context) {
    PictureParams* block = PictureBlockOf(context);
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (block == nullptr) return false;
    switch (id) {
        case kIdChoosePicture:
            ChoosePicture(dialog, context, block);
            return true;
        case kIdBlend:
        case kIdStrength:
        case kIdOffsetX:
        case kIdOffsetY:
        case kIdRowShift:
        case kIdColumnShift:
            // Other notifications from the number fields count as handled but change nothing.
            if (code == kNumberChanged) NumberChanged(dialog, context, block, id);
            return true;
        default:
            return false;
    }
}

// Draws a one-pixel frame in which right and bottom lie just outside, as in a RECT: 0 to 64 draws
// the edges at 0 and 63. LineTo leaves out its end point, so the diagonals aim one pixel beyond
// the corner; the line to (64, 64) ends at (63, 63), and the other one ends on column left.
void FramePen(HDC dc, COLORREF colour, int left, int top, int right, int bottom, bool diagonals) {
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    MoveToEx(dc, left, top, nullptr);
    LineTo(dc, right - 1, top);
    LineTo(dc, right - 1, bottom - 1);
    LineTo(dc, left, bottom - 1);
    LineTo(dc, left, top);
    if (diagonals) {
        MoveToEx(dc, left, top, nullptr);
        LineTo(dc, right, bottom);
        MoveToEx(dc, right - 1, top, nullptr);
        LineTo(dc, left - 1, bottom);
    }
    // The old pen goes back first, because a pen must not be deleted while it is selected into a
    // device context.
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

void DrawPictureButton(HWND dialog, const DRAWITEMSTRUCT* item, DialogContext* context) {
    if (static_cast<int>(item->CtlID) != kIdPictureButton) return;
    // A focus change draws nothing; the button hands the focus on to the dialog.
    if ((item->itemAction & ODA_FOCUS) != 0) {
        SetFocus(dialog);
        return;
    }
    if ((item->itemAction & ODA_DRAWENTIRE) == 0) return;
    const RECT& r = item->rcItem;
    const COLORREF colour = GetTextColor(item->hDC);
    // A crossed box stands for a missing picture. This return also guards the code below, which
    // reads the instance and its picture without further tests.
    if (!HasPicture(context)) {
        FramePen(item->hDC, colour, r.left, r.top, r.right, r.bottom, true);
        return;
    }
    FramePen(item->hDC, colour, r.left, r.top, r.right, r.bottom, false);
    const RasterImage* picture = context->instance->pictureImage;
    // Centres the picture in a button rectangle taken to start at 0, 0. With a right edge of 96
    // and a picture 64 wide, x is 16: the picture covers columns 16 to 79 and its frame lies on 15
    // and 80.
    const int x = (r.right - picture->width) / 2;
    const int y = (r.bottom - picture->height) / 2;
    FramePen(item->hDC, colour, x - 1, y - 1, x + picture->width + 1, y + picture->height + 1,
             false);
    const RECT target{x, y, x + picture->width - 1, y + picture->height - 1};
    DrawImageWithSettings(context->view, item->hDC, picture, &target);
}

// Without a preview image the dialog opens without a message; the result preview stays empty.
// The first control takes the focus, as the dialog has always opened.
const FilterDialogHooks kTextureHooks{.setup = ShowTexture,
                                      .command = TextureCommand,
                                      .reset = ResetTexture,
                                      .warnWithoutPreview = false,
                                      .open = OpenTexture,
                                      .render = RefreshTexturePreview,
                                      .okResult = TextureOkResult,
                                      .drawItem = DrawPictureButton,
                                      .focusFirstControl = true};

// The dialog's own controls, right of the previews.
const DialogItemTemplate kTextureItems[] = {
    {"STATIC", -1, "Texture:", 0, 0, 40, 10, SS_LEFT},
    {"STATIC", kIdFileTitle, "", 42, 0, 134, 10, SS_LEFTNOWORDWRAP},
    {"BUTTON", kIdPictureButton, "", 0, 12, 64, 64, BS_OWNERDRAW},
    {"BUTTON", kIdChoosePicture, "Choose...", 70, 12, 60, 14, BS_PUSHBUTTON | WS_TABSTOP},
    {"STATIC", -1, "Blend %", 0, 82, 70, 10, SS_LEFT},
    {kNumberFieldClass, kIdBlend, "", 72, 80, 40, 12, WS_TABSTOP},
    {"STATIC", -1, "Strength %", 0, 98, 70, 10, SS_LEFT},
    {kNumberFieldClass, kIdStrength, "", 72, 96, 40, 12, WS_TABSTOP},
    {"STATIC", -1, "Offset X %", 0, 114, 70, 10, SS_LEFT},
    {kNumberFieldClass, kIdOffsetX, "", 72, 112, 40, 12, WS_TABSTOP},
    {"STATIC", -1, "Offset Y %", 0, 130, 70, 10, SS_LEFT},
    {kNumberFieldClass, kIdOffsetY, "", 72, 128, 40, 12, WS_TABSTOP},
    {"STATIC", -1, "Row shift %", 0, 146, 70, 10, SS_LEFT},
    {kNumberFieldClass, kIdRowShift, "", 72, 144, 40, 12, WS_TABSTOP},
    {"STATIC", -1, "Column shift %", 0, 162, 70, 10, SS_LEFT},
    {kNumberFieldClass, kIdColumnShift, "", 72, 160, 40, 12, WS_TABSTOP},
};

}  // namespace

// Holds no state of its own; the context that FilterDialogMessage passes to the hooks carries it.
INT_PTR TextureDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return FilterDialogMessage(dialog, message, wParam, lParam, kTextureHooks);
}

void RegisterTextureDialog() {
    if (FindFilterDialog(kTextureFilterId) != nullptr) return;
    const int count = static_cast<int>(sizeof kTextureItems / sizeof kTextureItems[0]);
    // The size of 176 by 174 must hold the item table: the file title ends at 42 + 134 = 176 and
    // the lowest field at 160 + 12 = 172. Adding a row means raising the height.
    RegisterDialog(
        kTextureFilterId, kTextureTemplateId, TextureDialogProc,
        MakeFilterTemplate(kTextureTemplateId, "Texture overlay", kTextureItems, count, 176, 174));
}

}  // namespace tessera
