#include "shell/dialogs/flare/flare_dialog.h"

#include <cstdio>
#include <iterator>

#include "editors/flare/lens_flare.h"
#include "imaging/raster_image.h"
#include "platform/memory.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"
#include "shell/dialog/bound_fields.h"
#include "shell/dialog/dialog_skeleton.h"
#include "shell/params/blocks.h"
#include "shell/params/defaults.h"
#include "shell/params/derived_values.h"
#include "shell/preview/render_preview.h"
#include "ui/dialog_frame.h"
#include "ui/dialog_ids.h"
#include "ui/dialog_registry.h"
#include "ui/dialog_services.h"
#include "ui/preview_control.h"

namespace tessera {

using namespace plat;

namespace {

// The block as it was when the dialog opened, for Cancel.
struct FlareDialogState {
    LensFlareParams opened;
};

LensFlareParams* BlockOf(const DialogContext* context) {
    if (context == nullptr || context->params == nullptr) return nullptr;
    return context->params->commandKind == kKindLensFlareBlock
               ? reinterpret_cast<LensFlareParams*>(context->params)
               : nullptr;
}

void ShowCentre(HWND dialog, const LensFlareParams& b) {
    char text[64];
    std::snprintf(text, sizeof text, "Centre: %.1f %%, %.1f %%", b.centerFracX * 100.0,
                  b.centerFracY * 100.0);
    SetDlgItemText(dialog, kIdFlareCentreText, text);
}

void ShowControls(HWND dialog, const LensFlareParams& b) {
    ShowBoundFields(dialog, kLensFlareFilterId, &b);
    ShowCentre(dialog, b);
}

// A block that never saw the dialog gets its centre in the middle of the picture; the
// centre's pixels follow the fractions on the picture the dialog shows.
void DefaultFlareCentre(LensFlareParams* b, const RasterImage* image) {
    DefaultFlareCentreFractions(b);
    const int32_t w = image != nullptr ? image->width : 0;
    const int32_t h = image != nullptr ? image->height : 0;
    b->centerX = static_cast<int32_t>(w * b->centerFracX);
    b->centerY = static_cast<int32_t>(h * b->centerFracY);
}

// The block as it opened kept for Cancel, picking on the source preview, the centre of a
// block that never saw the dialog, the controls, and a first preview at once.
void OpenFlare(HWND dialog, DialogContext* context) {
    LensFlareParams* block = BlockOf(context);
    if (block == nullptr) return;
    auto* state = AllocRecord<FlareDialogState>();
    if (state != nullptr) state->opened = *block;
    context->filterState = state;
    PreviewPickPoints(GetDlgItem(dialog, kIdSourcePreview), true);
    DefaultFlareCentre(block, context->sourcePreviewImage);
    ShowControls(dialog, *block);
    PostMessage(dialog, WM_COMMAND, kIdRefresh, 0);
}

void ShowFlare(HWND dialog, DialogContext* context) {
    if (const LensFlareParams* block = BlockOf(context)) ShowControls(dialog, *block);
}

void ResetFlare(HWND, DialogContext* context) {
    LensFlareParams* block = BlockOf(context);
    if (block == nullptr) return;
    SetLensFlareDefaults(context->hostRecord);
    DefaultFlareCentre(block, context->sourcePreviewImage);
}

void RenderFlare(HWND dialog, DialogContext* context) {
    if (BlockOf(context) != nullptr) RefreshResultPreview(dialog, context);
}

int FlareOkResult(HWND dialog, DialogContext* context) {
    LensFlareParams* block = BlockOf(context);
    if (block == nullptr) return 0;
    ReadBoundFields(dialog, kLensFlareFilterId, block);
    return 1;
}

// The controls write the block as they change: Cancel puts back the block as it opened.
void RestoreFlare(HWND, DialogContext* context) {
    LensFlareParams* block = BlockOf(context);
    const auto* state = static_cast<const FlareDialogState*>(context->filterState);
    if (block != nullptr && state != nullptr) *block = state->opened;
}

void ReleaseFlare(HWND, DialogContext* context) {
    FreeMemory(context->filterState);
    context->filterState = nullptr;
}

// A point on the source preview places the centre; the values schedule a refresh. Without
// a usable block every command but OK and Cancel is ignored.
bool FlareCommand(HWND dialog, WPARAM wParam, LPARAM lParam, DialogContext* context) {
    LensFlareParams* block = BlockOf(context);
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (block == nullptr) return true;
    switch (id) {
        case kIdSourcePreview:
            if ((code == kPreviewPointDown || code == kPreviewPointMove ||
                 code == kPreviewPointUp) &&
                lParam != 0 && context->sourcePreviewImage != nullptr) {
                const auto* p = reinterpret_cast<const POINT*>(lParam);
                PlaceFlareCentre(block, p->x, p->y, context->sourcePreviewImage->width,
                                 context->sourcePreviewImage->height);
                ShowCentre(dialog, *block);
                // A click shows the flare at once; a drag when the button is released.
                if (code != kPreviewPointMove) {
                    BeginRefresh(dialog);
                    RefreshResultPreview(dialog, context);
                }
                return true;
            }
            return false;
        case 104:
        case 106:
        case 107:
        case 108:
            ReadBoundField(dialog, kLensFlareFilterId, id, block);
            PostScheduleRefresh(dialog);
            return true;
        default:
            return false;
    }
}

// Without a preview image the dialog warns and goes on; the first control takes the focus.
const FilterDialogHooks kFlareHooks{.setup = ShowFlare,
                                    .command = FlareCommand,
                                    .reset = ResetFlare,
                                    .open = OpenFlare,
                                    .render = RenderFlare,
                                    .okResult = FlareOkResult,
                                    .cancel = RestoreFlare,
                                    .destroy = ReleaseFlare,
                                    .focusFirstControl = true};

// Null texts come from the filter table (TakeBoundLabels).
DialogItemTemplate kFlareItems[] = {
    {"STATIC", -1, nullptr, 0, 2, 60, 9, SS_LEFT},
    {kSliderClass, 104, "", 62, 1, 114, 12, WS_TABSTOP},
    {"STATIC", -1, nullptr, 0, 22, 176, 9, SS_LEFT},
    {"BUTTON", 106, nullptr, 8, 34, 160, 10, BS_AUTORADIOBUTTON | WS_TABSTOP},
    {"BUTTON", 107, nullptr, 8, 46, 160, 10, BS_AUTORADIOBUTTON},
    {"BUTTON", 108, nullptr, 8, 58, 160, 10, BS_AUTORADIOBUTTON},
    {"STATIC", kIdFlareCentreText, "", 0, 78, 176, 9, SS_LEFT},
    {"STATIC", -1, "Click or drag on the left preview to place the flare centre.", 0, 90, 176, 20,
     SS_LEFT},
};

}  // namespace

void PlaceFlareCentre(LensFlareParams* block, int32_t column, int32_t row, int32_t width,
                      int32_t height) {
    if (width <= 0 || height <= 0) return;
    block->centerUnset = 0;
    block->centerX = column;
    block->centerY = row;
    block->centerFracX = static_cast<double>(column) / width;
    block->centerFracY = static_cast<double>(row) / height;
}

INT_PTR LensFlareDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return FilterDialogMessage(dialog, message, wParam, lParam, kFlareHooks);
}

void RegisterLensFlareDialog() {
    if (FindFilterDialog(kLensFlareFilterId) != nullptr) return;
    TakeBoundLabels(kLensFlareFilterId, kFlareItems, static_cast<int32_t>(std::size(kFlareItems)));
    RegisterDialog(kLensFlareFilterId, kLensFlareTemplateId, LensFlareDialog,
                   MakeFilterTemplate(kLensFlareTemplateId, "Lens flare", kFlareItems,
                                      static_cast<int32_t>(std::size(kFlareItems)), 176, 112));
}

}  // namespace tessera
