#include "shell/dialogs/variations/variation_dialog.h"

#include <cstring>
#include <vector>

#include "imaging/paint_state.h"
#include "imaging/raster_image.h"
#include "platform/memory.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"
#include "shell/dialog/dialog_skeleton.h"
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
    const char* caption;  // what a click does, shown under the thumbnail
};

// Buttons 127..132 in order. The colour shifts A, B and C are those of red, green and blue:
// less red shows as more cyan, less of red and green together as more blue.
constexpr ThumbnailStep kColourSteps[6] = {
    {kShiftB, kNone, 1, "More green"},   {kShiftA, kShiftB, 1, "More yellow"},
    {kShiftA, kNone, -1, "More cyan"},   {kShiftA, kNone, 1, "More red"},
    {kShiftA, kShiftB, -1, "More blue"}, {kShiftB, kNone, -1, "More magenta"},
};
constexpr ThumbnailStep kToneSteps[6] = {
    {kContrast, kNone, 1, "More contrast"},     {kShiftA, kNone, 1, "Brighter"},
    {kContrast, kNone, -1, "Less contrast"},    {kShiftA, kNone, -1, "Darker"},
    {kSaturation, kNone, 1, "More saturation"}, {kSaturation, kNone, -1, "Less saturation"},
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

// The block's filter says which of the twins the dialog shows, as it says which row routine
// the run takes.
const VariationKind& KindOf(const VariationParams& block) {
    return block.filterId == kToneKind.filterId ? kToneKind : kColourKind;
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
void UpdateWorkingImage(HWND dialog, DialogContext* context) {
    VariationState* state = StateOf(context);
    if (state == nullptr || state->workingImage == nullptr ||
        context->sourcePreviewImage == nullptr) {
        return;
    }
    ApplyVariationToImage(context, context->sourcePreviewImage, state->workingImage);
    InvalidateRect(GetDlgItem(dialog, kIdResultPreview), nullptr, FALSE);
}

// WM_INITDIALOG after the frame's share: the state with the working preview, the options,
// the shifts cleared and the step slider. Without a preview (or its copy) the dialog says
// so and goes on: clicks still gather shifts.
void OpenVariations(HWND dialog, DialogContext* context) {
    VariationParams* block = BlockOf(context);
    if (block == nullptr) return;
    auto* state = static_cast<VariationState*>(AllocMemory(sizeof(VariationState)));
    context->filterState = state;
    if (KindOf(*block).hasOptions) ShowOptions(dialog, block);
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
        ShowTextMessage(dialog, kTextNoPreview, kTextCaption, MB_OK);
    }
}

// The controls from the block again, after reset.
void ShowVariations(HWND dialog, DialogContext* context) {
    const VariationParams* block = BlockOf(context);
    if (block == nullptr) return;
    if (KindOf(*block).hasOptions) ShowOptions(dialog, block);
    SetSliderValue(dialog, kIdStep, block->values[kStepValue]);
}

// Reset: the defaults clear every shift, so the working preview is the source again.
void ResetVariations(HWND dialog, DialogContext* context) {
    if (BlockOf(context) == nullptr) return;
    SetVariationDefaults(context->hostRecord);
    UpdateWorkingImage(dialog, context);
}

// Refresh: the working preview shows the source preview's area. There is nothing to render
// (clicks make the working image) and no refresh timer.
void ShowWorkingArea(HWND dialog, DialogContext* context) {
    if (BlockOf(context) == nullptr) return;
    PreviewCopyView(GetDlgItem(dialog, kIdResultPreview), GetDlgItem(dialog, kIdSourcePreview));
    InvalidateRect(GetDlgItem(dialog, kIdResultPreview), nullptr, FALSE);
}

void RepaintThumbnails(HWND dialog, DialogContext* context) {
    if (BlockOf(context) != nullptr) InvalidateThumbnails(dialog);
}

bool AnyShift(const VariationKind& kind, const VariationParams* block) {
    bool any =
        block->values[kShiftA] != 0 || block->values[kShiftB] != 0 || block->values[kShiftC] != 0;
    if (!kind.hasOptions)
        any = any || block->values[kSaturation] != 0 || block->values[kContrast] != 0;
    return any;
}

// OK without a shift has nothing to run: the dialog ends as cancelled.
int VariationsOkResult(HWND, DialogContext* context) {
    const VariationParams* block = BlockOf(context);
    return block != nullptr && AnyShift(KindOf(*block), block) ? 1 : 0;
}

void Click(HWND dialog, DialogContext* context, VariationParams* block, int id) {
    AddStep(block, KindOf(*block).steps[id - kIdFirstThumbnail]);
    VariationState* state = StateOf(context);
    if (state != nullptr) {
        state->selected = id;
        UpdateWorkingImage(dialog, context);
        state->selected = kNone;
    }
    InvalidateThumbnails(dialog);
    SetFocus(dialog);
}

// The thumbnails, the options and the step slider. Without a usable block every command
// but OK and Cancel is ignored.
bool VariationsCommand(HWND dialog, WPARAM wParam, LPARAM, DialogContext* context) {
    VariationParams* block = BlockOf(context);
    const int id = LOWORD(wParam);
    if (block == nullptr) return true;
    if (id >= kIdFirstThumbnail && id <= kIdLastThumbnail) {
        Click(dialog, context, block, id);
        return true;
    }
    if (KindOf(*block).hasOptions && id >= kIdFirstOption && id <= kIdLastOption) {
        block->values[kFirstOptionValue + id - kIdFirstOption] =
            IsDlgButtonChecked(dialog, id) == BST_CHECKED ? 1 : 0;
        UpdateWorkingImage(dialog, context);
        InvalidateThumbnails(dialog);
        return true;
    }
    if (id == kIdStep) {
        block->values[kStepValue] = GetSliderValue(dialog, kIdStep);
        InvalidateThumbnails(dialog);
        return true;
    }
    return false;
}

// One thumbnail: the source preview scaled to the button, with the gathered shifts and this
// button's step, i.e. what the working preview shows after a click on it.
void DrawThumbnail(HWND, const DRAWITEMSTRUCT* item, DialogContext* context) {
    const int id = static_cast<int>(item->CtlID);
    VariationParams* block = BlockOf(context);
    RasterImage* source = context->sourcePreviewImage;
    if (id < kIdFirstThumbnail || id > kIdLastThumbnail || block == nullptr || source == nullptr) {
        return;
    }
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
        AddStep(block, KindOf(*block).steps[id - kIdFirstThumbnail]);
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

void DestroyVariations(HWND, DialogContext* context) {
    VariationState* state = StateOf(context);
    if (state == nullptr) return;
    if (state->workingImage != nullptr) DestroyRasterImage(state->workingImage);
    FreeMemory(state);
    context->filterState = nullptr;
}

// The user's clicks change the block and the working preview at once: nothing is read back
// at OK or refresh. The first thumbnail takes the focus when the dialog opens.
const FilterDialogHooks kVariationHooks{.setup = ShowVariations,
                                        .command = VariationsCommand,
                                        .reset = ResetVariations,
                                        .warnWithoutPreview = false,
                                        .open = OpenVariations,
                                        .refreshed = RepaintThumbnails,
                                        .render = ShowWorkingArea,
                                        .okResult = VariationsOkResult,
                                        .drawItem = DrawThumbnail,
                                        .destroy = DestroyVariations,
                                        .focusFirstControl = true};

// The panel, in dialog units: two rows of three thumbnails, each with its caption under
// it, then the step slider and (234) the options in two columns.
constexpr int kThumbnailWidth = 60;
constexpr int kThumbnailHeight = 40;
constexpr int kCaptionHeight = 10;
constexpr int kColumnGap = 6;  // as between the two previews
constexpr int kRowGap = 4;
constexpr int kPanelWidth = 3 * kThumbnailWidth + 2 * kColumnGap;
constexpr int kThumbnailPitch = kThumbnailHeight + 1 + kCaptionHeight + kRowGap;
constexpr int kStepTop = 2 * kThumbnailPitch;
constexpr int kSliderHeight = 14;
constexpr int kOptionTop = kStepTop + kSliderHeight + 6;
constexpr int kOptionHeight = 10;
constexpr int kOptionPitch = 12;
constexpr int kOptionWidth = kPanelWidth / 2 - kColumnGap;
constexpr int kTonePanelHeight = kStepTop + kSliderHeight;
constexpr int kColourPanelHeight = kOptionTop + 2 * kOptionPitch + kOptionHeight;

std::vector<DialogItemTemplate> VariationItems(const VariationKind& kind) {
    std::vector<DialogItemTemplate> items;
    for (int i = 0; i < 6; ++i) {
        const int x = (i % 3) * (kThumbnailWidth + kColumnGap);
        const int y = (i / 3) * kThumbnailPitch;
        items.push_back(DialogItemTemplate{"BUTTON", kIdFirstThumbnail + i, "", x, y,
                                           kThumbnailWidth, kThumbnailHeight,
                                           BS_OWNERDRAW | WS_TABSTOP});
        items.push_back(DialogItemTemplate{"STATIC", -1, kind.steps[i].caption, x,
                                           y + kThumbnailHeight + 1, kThumbnailWidth,
                                           kCaptionHeight, SS_CENTER});
    }
    items.push_back(DialogItemTemplate{"STATIC", -1, "Step", 0, kStepTop + 3, 30, 10, SS_LEFT});
    items.push_back(DialogItemTemplate{kSliderClass, kIdStep, "", 32, kStepTop, kPanelWidth - 32,
                                       kSliderHeight, WS_TABSTOP});
    if (!kind.hasOptions) return items;
    const struct {
        int id;
        const char* text;
        int column;
        int row;
    } options[] = {{150, "Shadows", 0, 0},
                   {151, "Midtones", 0, 1},
                   {152, "Highlights", 0, 2},
                   {153, "Keep luminance", 1, 0},
                   {154, "(not used)", 1, 1}};
    for (const auto& option : options) {
        items.push_back(DialogItemTemplate{"BUTTON", option.id, option.text,
                                           option.column * (kPanelWidth / 2),
                                           kOptionTop + option.row * kOptionPitch, kOptionWidth,
                                           kOptionHeight, BS_AUTOCHECKBOX | WS_TABSTOP});
    }
    return items;
}

// The template copies the items; their texts are literals.
const plat::DialogTemplate* VariationTemplate(const VariationKind& kind, const char* caption,
                                              int height) {
    const std::vector<DialogItemTemplate> items = VariationItems(kind);
    return MakeFilterTemplate(kind.templateId, caption, items.data(),
                              static_cast<int32_t>(items.size()), kPanelWidth, height);
}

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
    return FilterDialogMessage(dialog, message, wParam, lParam, kVariationHooks);
}

INT_PTR ToneVariationsDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return FilterDialogMessage(dialog, message, wParam, lParam, kVariationHooks);
}

void RegisterColourVariationsDialog() {
    if (FindFilterDialog(kColourKind.filterId) != nullptr) return;
    RegisterDialog(kColourKind.filterId, kColourKind.templateId, ColourVariationsDialog,
                   VariationTemplate(kColourKind, "Colour variations", kColourPanelHeight));
}

void RegisterToneVariationsDialog() {
    if (FindFilterDialog(kToneKind.filterId) != nullptr) return;
    RegisterDialog(kToneKind.filterId, kToneKind.templateId, ToneVariationsDialog,
                   VariationTemplate(kToneKind, "Tone variations", kTonePanelHeight));
}

}  // namespace tessera
