#include "shell/dialogs/variations/variation_dialog.h"

#include <cstring>

#include "imaging/paint_state.h"
#include "imaging/raster_image.h"
#include "platform/memory.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"
#include "shell/dialogs/pictures/picture_dialogs.h"
#include "shell/params/blocks.h"
#include "shell/params/defaults.h"
#include "shell/params/params_access.h"
#include "shell/variations/variation_rows.h"
#include "transfer/transfer_rect.h"
#include "ui/dialog_frame.h"
#include "ui/dialog_ids.h"
#include "ui/dialog_registry.h"
#include "ui/dialog_services.h"
#include "ui/preview_control.h"

namespace tessera {

using namespace plat;

namespace {

constexpr int kIdStep = 125;
constexpr int kIdFirstThumbnail = 127;
constexpr int kIdLastThumbnail = 132;
constexpr int kIdFirstOption = 150;
constexpr int kIdLastOption = 154;

// Indices into VariationParams::values (offset 8 + 4 x index).
constexpr int kSaturation = 0;
constexpr int kContrast = 1;
constexpr int kStepValue = 2;
constexpr int kShiftA = 3;
constexpr int kShiftB = 4;
constexpr int kShiftC = 5;
constexpr int kFirstOptionValue = 7;
constexpr int kNone = -1;

struct ThumbnailStep {
    int first;   // value index changed, kNone for none
    int second;  // a second index changed the same way, kNone for none
    int sign;
};

// Buttons 127..132 in order.
constexpr ThumbnailStep kColourSteps[6] = {
    {kShiftB, kNone, 1}, {kShiftA, kShiftB, 1},  {kShiftA, kNone, -1},
    {kShiftA, kNone, 1}, {kShiftA, kShiftB, -1}, {kShiftB, kNone, -1},
};
constexpr ThumbnailStep kToneSteps[6] = {
    {kContrast, kNone, 1}, {kShiftA, kNone, 1},     {kContrast, kNone, -1},
    {kShiftA, kNone, -1},  {kSaturation, kNone, 1}, {kSaturation, kNone, -1},
};

struct VariationKind {
    int32_t filterId;
    int32_t templateId;
    const ThumbnailStep* steps;
    bool hasOptions;
};

constexpr VariationKind kColourKind{234, 45, kColourSteps, true};
constexpr VariationKind kToneKind{238, 49, kToneSteps, false};

struct VariationState {
    int32_t selected;
    RasterImage* workingImage;
};

VariationParams* BlockOf(const DialogContext* context) {
    if (context == nullptr || context->params == nullptr || context->hostRecord == nullptr ||
        ParamsSize(context->hostRecord) < sizeof(VariationParams) ||
        context->params->commandKind != kKindVariation) {
        return nullptr;
    }
    return reinterpret_cast<VariationParams*>(context->params);
}

VariationState* StateOf(const DialogContext* context) {
    return context != nullptr ? static_cast<VariationState*>(context->filterState) : nullptr;
}

void AddStep(VariationParams* block, const ThumbnailStep& step) {
    const int32_t amount = step.sign * block->values[kStepValue];
    block->values[step.first] += amount;
    if (step.second != kNone) block->values[step.second] += amount;
}

void InvalidateThumbnails(HWND dialog) {
    for (int id = kIdFirstThumbnail; id <= kIdLastThumbnail; ++id) {
        InvalidateRect(GetDlgItem(dialog, id), nullptr, FALSE);
    }
}

void ShowOptions(HWND dialog, const VariationParams* block) {
    for (int id = kIdFirstOption; id <= kIdLastOption; ++id) {
        const int32_t value =
            static_cast<int16_t>(block->values[kFirstOptionValue + id - kIdFirstOption]);
        CheckDlgButton(dialog, id, value != 0 ? BST_CHECKED : BST_UNCHECKED);
    }
}

// The working preview again from the unchanged source with all the shifts gathered so far,
// as the host run will apply them. Showing only the kind clicked last (the brightness gone
// from the picture after a contrast click) would let the user confirm a picture that OK does
// not make.
void UpdateWorkingImage(HWND dialog, DialogContext* context, VariationState* state) {
    if (state->workingImage == nullptr || context->sourcePreviewImage == nullptr) return;
    ApplyVariationToImage(context, context->sourcePreviewImage, state->workingImage);
    InvalidateRect(GetDlgItem(dialog, kIdResultPreview), nullptr, FALSE);
}

INT_PTR InitDialog(const VariationKind& kind, HWND dialog, LPARAM lParam) {
    BeginFilterDialog(dialog, lParam, false, false);
    DialogContext* context = GetDialogContext(dialog);
    VariationParams* block = BlockOf(context);
    if (block == nullptr) return TRUE;
    auto* state = static_cast<VariationState*>(AllocMemory(sizeof(VariationState)));
    context->filterState = state;
    if (kind.hasOptions) ShowOptions(dialog, block);
    for (int index : {kSaturation, kContrast, kShiftA, kShiftB, kShiftC}) block->values[index] = 0;
    block->values[kStepValue] = block->values[kStepValue] < 0     ? 0
                                : block->values[kStepValue] > 100 ? 100
                                                                  : block->values[kStepValue];
    SetSliderControl(dialog, kIdStep, 0, 100, 1, block->values[kStepValue]);
    if (state != nullptr) {
        state->selected = kNone;
        if (context->sourcePreviewImage != nullptr && context->view != nullptr) {
            state->workingImage = DuplicateRasterImage(context->sourcePreviewImage);
            if (state->workingImage != nullptr) {
                PreviewSetSource(dialog, kIdResultPreview, state->workingImage, context->view);
            }
        }
    }
    if (state == nullptr || state->workingImage == nullptr) {
        ShowTextMessage(dialog, 1005, 1003, MB_OK);
    }
    return TRUE;
}

void Click(const VariationKind& kind, HWND dialog, DialogContext* context, VariationParams* block,
           VariationState* state, int id) {
    AddStep(block, kind.steps[id - kIdFirstThumbnail]);
    if (state != nullptr) {
        state->selected = id;
        UpdateWorkingImage(dialog, context, state);
        state->selected = kNone;
    }
    InvalidateThumbnails(dialog);
    SetFocus(dialog);
}

void Reset(const VariationKind& kind, HWND dialog, DialogContext* context, VariationParams* block,
           VariationState* state) {
    SetVariationDefaults(context->hostRecord);
    if (kind.hasOptions) ShowOptions(dialog, block);
    SetSliderValue(dialog, kIdStep, block->values[kStepValue]);
    if (state != nullptr) UpdateWorkingImage(dialog, context, state);
    InvalidateThumbnails(dialog);
}

bool AnyShift(const VariationKind& kind, const VariationParams* block) {
    bool any =
        block->values[kShiftA] != 0 || block->values[kShiftB] != 0 || block->values[kShiftC] != 0;
    if (!kind.hasOptions)
        any = any || block->values[kSaturation] != 0 || block->values[kContrast] != 0;
    return any;
}

INT_PTR Command(const VariationKind& kind, HWND dialog, WPARAM wParam, LPARAM lParam) {
    DialogContext* context = GetDialogContext(dialog);
    VariationParams* block = BlockOf(context);
    VariationState* state = StateOf(context);
    const int id = LOWORD(wParam);
    if (block == nullptr) {
        if (id == kIdOk || id == kIdCancel) EndDialog(dialog, 0);
        return TRUE;
    }
    if (id >= kIdFirstThumbnail && id <= kIdLastThumbnail) {
        Click(kind, dialog, context, block, state, id);
        return TRUE;
    }
    if (kind.hasOptions && id >= kIdFirstOption && id <= kIdLastOption) {
        block->values[kFirstOptionValue + id - kIdFirstOption] =
            IsDlgButtonChecked(dialog, id) == BST_CHECKED ? 1 : 0;
        if (state != nullptr) UpdateWorkingImage(dialog, context, state);
        InvalidateThumbnails(dialog);
        return TRUE;
    }
    switch (id) {
        case kIdOk:
            EndDialog(dialog, AnyShift(kind, block) ? 1 : 0);
            return TRUE;
        case kIdCancel:
            EndDialog(dialog, 0);
            return TRUE;
        case kIdStep:
            block->values[kStepValue] = GetSliderValue(dialog, kIdStep);
            InvalidateThumbnails(dialog);
            return TRUE;
        case kIdRefresh:
            PreviewCopyView(GetDlgItem(dialog, kIdResultPreview),
                            GetDlgItem(dialog, kIdSourcePreview));
            InvalidateRect(GetDlgItem(dialog, kIdResultPreview), nullptr, FALSE);
            InvalidateThumbnails(dialog);
            return TRUE;
        case kIdReset:
            Reset(kind, dialog, context, block, state);
            return TRUE;
        default:
            return HandleCommonCommand(dialog, wParam, lParam) != 0 ? TRUE : FALSE;
    }
}

// One thumbnail: the source preview scaled to the button, with the gathered shifts and this
// button's step, i.e. what the working preview shows after a click on it.
void DrawThumbnail(const VariationKind& kind, HWND dialog, const DRAWITEMSTRUCT* item) {
    DialogContext* context = GetDialogContext(dialog);
    VariationParams* block = BlockOf(context);
    RasterImage* source = context != nullptr ? context->sourcePreviewImage : nullptr;
    if (block == nullptr || source == nullptr) return;
    const int id = static_cast<int>(item->CtlID);
    const ThumbnailSize size =
        ThumbnailSizeFor(source->width, source->height, item->rcItem.right, item->rcItem.bottom);
    if (size.width < 1 || size.height < 1) return;
    RasterImage* scaled = NewImageLike(source, size.width, size.height);
    RasterImage* result = NewImageLike(source, size.width, size.height);
    PaintState* paint = CreatePaintState();
    if (scaled != nullptr && result != nullptr && paint != nullptr &&
        TransferRect(paint, scaled, 0, 0, size.width, size.height, source, 0, 0, source->width,
                     source->height, kTransferCopy) != 0) {
        int32_t saved[12];
        std::memcpy(saved, block->values, sizeof saved);
        AddStep(block, kind.steps[id - kIdFirstThumbnail]);
        const int32_t done = ApplyVariationToImage(context, scaled, result);
        std::memcpy(block->values, saved, sizeof saved);
        if (done != 0) {
            int32_t flags = 0xE0;
            if ((item->itemAction & ODA_SELECT) != 0 && (item->itemState & ODS_SELECTED) != 0) {
                flags = 0xE1;
            }
            DrawButtonFace(item->hDC, 1, 1, item->rcItem.right, item->rcItem.bottom, result, flags,
                           context->view);
        }
    }
    if (paint != nullptr) DestroyPaintState(paint);
    if (scaled != nullptr) DestroyRasterImage(scaled);
    if (result != nullptr) DestroyRasterImage(result);
}

void Destroy(HWND dialog) {
    DialogContext* context = GetDialogContext(dialog);
    VariationState* state = StateOf(context);
    if (state == nullptr) return;
    if (state->workingImage != nullptr) DestroyRasterImage(state->workingImage);
    FreeMemory(state);
    context->filterState = nullptr;
}

INT_PTR VariationDialogProc(const VariationKind& kind, HWND dialog, UINT message, WPARAM wParam,
                            LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            return InitDialog(kind, dialog, lParam);
        case WM_COMMAND:
            return Command(kind, dialog, wParam, lParam);
        case WM_DRAWITEM: {
            auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
            if (item == nullptr || DrawDialogButton(dialog, wParam, item) != 0) return TRUE;
            const int id = static_cast<int>(item->CtlID);
            if (id >= kIdFirstThumbnail && id <= kIdLastThumbnail)
                DrawThumbnail(kind, dialog, item);
            return TRUE;
        }
        case WM_CTLCOLOR:
            return reinterpret_cast<INT_PTR>(DialogCtlColor(message, reinterpret_cast<HDC>(wParam),
                                                            reinterpret_cast<HWND>(lParam)));
        case WM_HELP:
        case WM_CONTEXTMENU:
            return HandleDialogHelp(dialog, message, wParam, lParam);
        case WM_DESTROY:
            Destroy(dialog);
            return TRUE;
        default:
            return FALSE;
    }
}

const DialogItemTemplate kColourItems[] = {
    {"BUTTON", 127, "", 0, 0, 56, 42, BS_OWNERDRAW | WS_TABSTOP},
    {"BUTTON", 128, "", 60, 0, 56, 42, BS_OWNERDRAW | WS_TABSTOP},
    {"BUTTON", 129, "", 120, 0, 56, 42, BS_OWNERDRAW | WS_TABSTOP},
    {"BUTTON", 130, "", 0, 46, 56, 42, BS_OWNERDRAW | WS_TABSTOP},
    {"BUTTON", 131, "", 60, 46, 56, 42, BS_OWNERDRAW | WS_TABSTOP},
    {"BUTTON", 132, "", 120, 46, 56, 42, BS_OWNERDRAW | WS_TABSTOP},
    {"STATIC", -1, "Step", 0, 96, 30, 10, SS_LEFT},
    {kSliderClass, kIdStep, "", 32, 94, 144, 14, WS_TABSTOP},
    {"BUTTON", 150, "Shadows", 0, 112, 84, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    {"BUTTON", 151, "Midtones", 0, 124, 84, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    {"BUTTON", 152, "Highlights", 0, 136, 84, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    {"BUTTON", 153, "Keep luminance", 92, 112, 84, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    {"BUTTON", 154, "(not used)", 92, 124, 84, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
};
constexpr int kToneItemCount = 8;  // the colour items without the options

}  // namespace

ThumbnailSize ThumbnailSizeFor(int32_t previewWidth, int32_t previewHeight, int32_t itemRight,
                               int32_t itemBottom) {
    if (previewWidth < 1 || previewHeight < 1 || itemRight < 1 || itemBottom < 1) return {0, 0};
    if (previewHeight < previewWidth) {
        const double side =
            static_cast<double>(itemRight) * previewHeight / previewWidth + kThumbnailSideAllowance;
        return {itemRight, static_cast<int32_t>(side)};
    }
    const double side =
        static_cast<double>(itemBottom) * previewWidth / previewHeight + kThumbnailSideAllowance;
    return {static_cast<int32_t>(side), itemBottom};
}

int32_t ApplyVariationToImage(const DialogContext* context, const RasterImage* source,
                              RasterImage* target) {
    const VariationParams* block = BlockOf(context);
    if (block == nullptr || source == nullptr || target == nullptr || source->pixels == nullptr ||
        target->pixels == nullptr || source->width != target->width ||
        source->height != target->height || source->bitsPerPixel != target->bitsPerPixel) {
        return 0;
    }
    const int32_t bytes = source->bitsPerPixel / 8;
    if (bytes != 1 && bytes != 3 && bytes != 4) return 0;
    HostFilterRecord record = *context->hostRecord;
    record.channelCount = static_cast<int16_t>(bytes);
    record.hostImageMode = bytes == 4   ? kHostModeFourChannel
                           : bytes == 1 ? kHostModeGrey
                                        : kHostModeRgb;
    record.resultRect = HostRect{0, 0, 1, static_cast<int16_t>(source->width)};
    record.sourceRect = record.resultRect;
    record.sourceStride = source->rowBytes;
    record.resultStride = target->rowBytes;
    for (int32_t y = 0; y < source->height; ++y) {
        record.sourcePixels = const_cast<uint8_t*>(PixelAddress(source, 0, y));
        record.resultPixels = PixelAddress(target, 0, y);
        const int32_t result = block->filterId == kToneKind.filterId ? ToneVariationRow(&record)
                                                                     : ColourVariationRow(&record);
        if (result != 0) return 0;
    }
    return 1;
}

INT_PTR ColourVariationsDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return VariationDialogProc(kColourKind, dialog, message, wParam, lParam);
}

INT_PTR ToneVariationsDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return VariationDialogProc(kToneKind, dialog, message, wParam, lParam);
}

void RegisterColourVariationsDialog() {
    if (FindFilterDialog(kColourKind.filterId) != nullptr) return;
    const int count = static_cast<int>(sizeof kColourItems / sizeof kColourItems[0]);
    RegisterDialog(kColourKind.filterId, kColourKind.templateId, ColourVariationsDialog,
                   MakeFilterTemplate(kColourKind.templateId, "Colour variations", kColourItems,
                                      count, 176, 148));
}

void RegisterToneVariationsDialog() {
    if (FindFilterDialog(kToneKind.filterId) != nullptr) return;
    RegisterDialog(kToneKind.filterId, kToneKind.templateId, ToneVariationsDialog,
                   MakeFilterTemplate(kToneKind.templateId, "Tone variations", kColourItems,
                                      kToneItemCount, 176, 110));
}

}  // namespace tessera
