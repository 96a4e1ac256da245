// The scatter dialog's colour page: the copies' colour (the image's or a fixed one), the
// background (kept or filled) and the three colour variations.
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "shell/dialogs/scatter/scatter_dialog.h"
#include "ui/dialog_services.h"
#include "ui/entry_controls.h"

namespace tessera {

using namespace plat;

namespace {

// Colours are kept as blue, green, red.
void KeepBgr(ColorValue& colour) {
    // A colour of another kind is converted in place; one that cannot be converted becomes black.
    if (colour.kind == kColorKindBgr) return;
    ColorValue bgr = MakeBgrColor(0, 0, 0);
    if (ConvertColor(&bgr, kColorKindBgr, &colour) == 0) bgr = MakeBgrColor(0, 0, 0);
    colour = bgr;
}

// Brings the controls in line with the block, both when the page opens and when a preset or Reset
// has replaced the values. It does not mark the block as modified.
void PageUpdate(HWND page, ScatterParams& block) {
    ShowScatterSlider(page, kIdHueVariation, block);
    ShowScatterSlider(page, kIdSaturationVariation, block);
    ShowScatterSlider(page, kIdValueVariation, block);
    CheckRadioButton(page, kIdImageColours, kIdFixedColour,
                     block.useFixedColor != 0 ? kIdFixedColour : kIdImageColours);
    CheckRadioButton(page, kIdKeepBackground, kIdFillBackground,
                     block.fillBackground != 0 ? kIdFillBackground : kIdKeepBackground);
    // Converted before the swatches are set and in the block itself, so PickColour later compares
    // components of the same kind.
    KeepBgr(block.itemColor);
    KeepBgr(block.backgroundColor);
    SetSwatchColor(page, kIdItemSwatch, &block.itemColor);
    SetSwatchColor(page, kIdBackgroundSwatch, &block.backgroundColor);
}

// A chosen colour is stored only when it differs from the one kept.
void PickColour(HWND page, ColorValue& stored, WPARAM wParam, LPARAM lParam) {
    // The chooser works on a copy, so the stored colour is untouched when nothing is picked.
    ColorValue picked = stored;
    if (PickSwatchColor(nullptr, page, wParam, lParam, 0, &picked, 0, kSwatchChooser) == 0) return;
    // Must come before the comparison: components of different colour kinds could differ for the
    // same colour, or agree for different ones.
    KeepBgr(picked);
    bool differs = false;
    for (int i = 0; i < 3; ++i) differs = differs || picked.components[i] != stored.components[i];
    if (!differs) return;
    stored = picked;
    SetSwatchColor(page, LOWORD(wParam), &stored);
    MarkScatterChanged(page);
}

// Returns whether the id belongs to this page. Cases that break have changed the block and reach
// MarkScatterChanged at the end; the others return at once.
bool PageCommand(HWND page, ScatterParams& block, WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    switch (id) {
        case kIdHueVariation:
        case kIdSaturationVariation:
        case kIdValueVariation:
            ReadScatterSlider(page, id, block);
            break;
        case kIdImageColours:
        case kIdFixedColour:
            // Other notifications of the button count as handled but change nothing, so they
            // schedule no preview.
            if (code != BN_CLICKED) return true;
            block.useFixedColor = id == kIdFixedColour ? 1 : 0;
            CheckRadioButton(page, kIdImageColours, kIdFixedColour, id);
            break;
        case kIdKeepBackground:
        case kIdFillBackground:
            if (code != BN_CLICKED) return true;
            block.fillBackground = id == kIdFillBackground ? 1 : 0;
            CheckRadioButton(page, kIdKeepBackground, kIdFillBackground, id);
            break;
        case kIdItemSwatch:
            // PickColour marks the change itself, and only if the colour differs, so this returns
            // past the common marking below.
            PickColour(page, block.itemColor, wParam, lParam);
            return true;
        case kIdBackgroundSwatch:
            PickColour(page, block.backgroundColor, wParam, lParam);
            return true;
        default:
            return false;
    }
    MarkScatterChanged(page);
    return true;
}

}  // namespace

INT_PTR ScatterPage2(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    // Looked up anew for every message; it is null when the page has no main dialog with a context
    // or the context has no parameters.
    ScatterParams* block = ScatterBlockOf(page);
    switch (message) {
        case WM_INITDIALOG: {
            const DialogContext* context = ScatterContextOf(page);
            ColorContext* colours = context != nullptr ? context->colorContext : nullptr;
            const ColorValue black = MakeBgrColor(0, 0, 0);
            // The swatches are set up even without a block, in black, so WM_DESTROY can release
            // both in every case. This comes before PageUpdate, which gives them their colours.
            InitColorSwatch(colours, page, kIdBackgroundSwatch,
                            block != nullptr ? &block->backgroundColor : &black, 1, 1);
            InitColorSwatch(colours, page, kIdItemSwatch,
                            block != nullptr ? &block->itemColor : &black, 1, 1);
            if (block != nullptr) PageUpdate(page, *block);
            return TRUE;
        }
        // Sent by the main dialog after Reset or a preset choice, when the block has new values
        // that the controls do not show yet.
        case kPageUpdateMessage:
            if (block != nullptr) PageUpdate(page, *block);
            return TRUE;
        case WM_COMMAND:
            if (block == nullptr) return FALSE;
            return PageCommand(page, *block, wParam, lParam) ? TRUE : FALSE;
        case WM_DESTROY:
            ReleaseColorSwatch(page, kIdBackgroundSwatch);
            ReleaseColorSwatch(page, kIdItemSwatch);
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace tessera
