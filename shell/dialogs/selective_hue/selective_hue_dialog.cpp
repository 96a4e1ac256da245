/*
 * Lets the user choose a colour, shift its hue, saturation and lightness, and see which pixels the
 * shifts reach. The parameter block is the shared state: sliders and colour picks write to it, and
 * the swatches, mask and result preview are drawn from it. FilterDialogMessage drives the dialog
 * through kSelectiveHueHooks. Opening builds the mask images that later redraws use, and
 * destroying the dialog frees them. Hues are held in tenths of a degree, saturation and lightness
 * in thousandths, and the shifts in whole degrees and percent.
 */
#include "shell/dialogs/selective_hue/selective_hue_dialog.h"

#include <algorithm>
#include <iterator>

#include "editors/selective_hue/selective_hue.h"
#include "effects/kernels/hsl_colour.h"
#include "imaging/color_value.h"
#include "imaging/raster_image.h"
#include "platform/gfx/gdi.h"
#include "platform/memory.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"
#include "shell/dialog/bound_fields.h"
#include "shell/dialog/dialog_skeleton.h"
#include "shell/params/blocks.h"
#include "shell/params/defaults.h"
#include "shell/preview/render_preview.h"
#include "ui/dialog_frame.h"
#include "ui/dialog_ids.h"
#include "ui/dialog_registry.h"
#include "ui/dialog_services.h"
#include "ui/entry_controls.h"
#include "ui/preview_control.h"

namespace tessera {

using namespace plat;

namespace {

constexpr int kIdMask = 106;
constexpr int kIdSelected = 108;
constexpr int kIdShifted = 109;
// The four slider ids have to agree with the filter table, because the sliders are loaded and read
// by filter id alone.
constexpr int kIdHue = 112;
constexpr int kIdSaturation = 113;
constexpr int kIdLightness = 114;
constexpr int kIdRange = 115;

// What the dialog keeps while it runs: the reduced source and the mask drawn from it.
struct MaskImages {
    // Both images belong to this record and are destroyed in FreeMask. Either can be null when
    // set-up stopped early.
    RasterImage* thumbnail;
    RasterImage* mask;
};

// The kind is checked before the cast, so parameters of another command are never read as this
// block. Callers treat null as nothing to do.
SelectiveHueSaturationParams* BlockOf(const DialogContext* context) {
    if (context == nullptr || context->params == nullptr) return nullptr;
    return context->params->commandKind == kKindSelectiveHue
               ? reinterpret_cast<SelectiveHueSaturationParams*>(context->params)
               : nullptr;
}

MaskImages* MaskOf(const DialogContext* context) {
    return context != nullptr ? static_cast<MaskImages*>(context->filterState) : nullptr;
}

// Brings a hue in tenths of a degree back by one turn at most, which is enough for a hue of
// 0..3590 shifted by up to 1800 either way. For example 3500 + 300 = 3800 becomes 200. Exactly
// 3600 is left as it is, and the caller's remainder by 360 turns it into 0.
int32_t Wrapped(int32_t hue) {
    if (hue > 3600) return hue - 3600;
    if (hue < 0) return hue + 3600;
    return hue;
}

// Scales thousandths to a byte, rounding down: 500 gives 127 and 1000 gives 255. The clamp comes
// first, so the casts to uint8_t at the callers cannot wrap.
int32_t Byte(int32_t thousandths) {
    return std::clamp(thousandths, 0, 1000) * 255 / 1000;
}

ColorValue SelectedColourValue(const SelectiveHueSaturationParams& b) {
    // Hue -1 stands for grey and is shown as 0; SelectColour sets the saturation to 0 along with
    // it.
    return MakeHslColor(b.selectedHue < 0 ? 0 : b.selectedHue / 10,
                        static_cast<uint8_t>(Byte(b.selectedLightness)),
                        static_cast<uint8_t>(Byte(b.selectedSaturation)));
}

// The selected colour with the three shifts at full weight.
ColorValue ShiftedColourValue(const SelectiveHueSaturationParams& b) {
    // The shift is in whole degrees and the hue in tenths, hence the factor 10. Grey has no hue to
    // turn, so its hue stays 0.
    const int32_t hue = b.selectedHue < 0 ? 0 : Wrapped(b.selectedHue + b.hueShift * 10);
    auto shifted = [](int32_t v, int32_t shift) {
        // A negative shift takes away that percentage of the value, and a positive one adds that
        // percentage of the room left up to 1000. From 400, a shift of -50 gives 200 and a shift
        // of 50 gives 400 + 600 * 50 / 100 = 700. Shifts within -100..100 therefore keep the
        // result in 0..1000. ShiftsTowards computes the reverse.
        return v + (shift <= 0 ? v * shift : (1000 - v) * shift) / 100;
    };
    return MakeHslColor(
        hue / 10 % 360, static_cast<uint8_t>(Byte(shifted(b.selectedLightness, b.lightnessShift))),
        static_cast<uint8_t>(Byte(shifted(b.selectedSaturation, b.saturationShift))));
}

// Both swatches are set together because the shifted colour is derived from the selected one.
void ShowSwatches(HWND dialog, const SelectiveHueSaturationParams& b) {
    const ColorValue selected = SelectedColourValue(b);
    const ColorValue shifted = ShiftedColourValue(b);
    SetSwatchColor(dialog, kIdSelected, &selected);
    SetSwatchColor(dialog, kIdShifted, &shifted);
}

// The sliders are the fields' controls in the filter table.
void LoadSliders(HWND dialog, const SelectiveHueSaturationParams& b) {
    ShowBoundFields(dialog, kSelectiveHueFilterId, &b);
}

// The mask's pixels: the weight of each thumbnail pixel, 0..255, in every byte of the
// mask's own pixel.
void ComputeMask(const MaskImages& images, const SelectiveHueSaturationParams& b) {
    const RasterImage* in = images.thumbnail;
    RasterImage* out = images.mask;
    if (in == nullptr || out == nullptr || in->pixels == nullptr || out->pixels == nullptr) return;
    // Only the selected colour and the range decide the weight. The three shifts play no part,
    // which is why moving their sliders leaves the mask alone.
    const SelectedColour selected{b.selectedHue, b.selectedSaturation, b.selectedLightness};
    const int32_t bytesIn = in->bitsPerPixel / 8;
    const int32_t bytesOut = out->bitsPerPixel / 8;
    // The loops run over the thumbnail's size and write at the same place in the mask, so both
    // images must have equal width and height, as SetUpMask makes them.
    for (int32_t y = 0; y < in->height; ++y) {
        for (int32_t x = 0; x < in->width; ++x) {
            const uint8_t* p = PixelAddress(in, x, y);
            ColorValue colour{};
            // One byte is read as grey and four as a quad colour; other depths are read as three
            // bytes in blue, green, red order.
            if (bytesIn == 1) {
                colour = MakeGrayColor(p[0]);
            } else if (bytesIn == 4) {
                colour = MakeColorValue(kColorKindQuad, p[0], p[1], p[2], p[3]);
            } else {
                colour = MakeBgrColor(p[0], p[1], p[2]);
            }
            // All pixel kinds are brought to blue, green, red first, so the hue, saturation and
            // lightness come from one conversion. The components are then passed in reverse, red
            // first.
            ConvertColor(&colour, kColorKindBgr, &colour);
            int h = 0, s = 0, l = 0;
            RgbToHsl(colour.components[2], colour.components[1], colour.components[0], &h, &s, &l);
            const auto weight = static_cast<uint8_t>(
                SelectionMaskValue(SelectionDistances(selected, b.colorRange, h, s, l)));
            uint8_t* q = PixelAddress(out, x, y);
            for (int32_t k = 0; k < bytesOut; ++k) q[k] = weight;
        }
    }
}

// Recomputes the mask before asking for a repaint, since DrawMask only copies the finished pixels.
// The background is not erased, because DrawMask paints over the control itself.
void RedrawMask(HWND dialog, const DialogContext* context) {
    const MaskImages* images = MaskOf(context);
    const SelectiveHueSaturationParams* b = BlockOf(context);
    if (images == nullptr || b == nullptr) return;
    ComputeMask(*images, *b);
    InvalidateRect(GetDlgItem(dialog, kIdMask), nullptr, FALSE);
}

// The reduced source fitted into the mask control, which then takes the fitted size,
// centred where it was.
void SetUpMask(HWND dialog, DialogContext* context) {
    auto* images = AllocRecord<MaskImages>();
    // The record is stored before the early returns, so FreeMask finds it even when the control or
    // the source image is missing.
    context->filterState = images;
    HWND control = GetDlgItem(dialog, kIdMask);
    if (images == nullptr || control == nullptr || context->sourcePreviewImage == nullptr) return;
    images->thumbnail = FitImageToControl(control, context->sourcePreviewImage);
    if (images->thumbnail == nullptr) return;
    // The mask takes the thumbnail's exact size, on which ComputeMask relies. If it cannot be
    // made, DrawMask fills the control with grey instead.
    images->mask =
        NewImageLike(images->thumbnail, images->thumbnail->width, images->thumbnail->height);
    RECT place;
    GetWindowRect(control, &place);
    // GetWindowRect answers in screen coordinates, while MoveWindow places a child in its parent's
    // client coordinates.
    POINT corner{place.left, place.top};
    ScreenToClient(dialog, &corner);
    const int32_t w = place.right - place.left;
    const int32_t h = place.bottom - place.top;
    // Two extra pixels leave room for the frame of one pixel on each side that DrawMask draws.
    // With a control 126 wide and a thumbnail 100 wide, the new width is 102 and the control moves
    // 12 to the right.
    const int32_t fw = images->thumbnail->width + 2;
    const int32_t fh = images->thumbnail->height + 2;
    MoveWindow(control, corner.x + (w - fw) / 2, corner.y + (h - fh) / 2, fw, fh, TRUE);
}

void FreeMask(DialogContext* context) {
    MaskImages* images = MaskOf(context);
    if (images == nullptr) return;
    DestroyRasterImage(images->thumbnail);
    DestroyRasterImage(images->mask);
    FreeMemory(images);
    // Clearing the pointer makes MaskOf return null from here on, so a later redraw or a second
    // call does nothing.
    context->filterState = nullptr;
}

void DrawMask(HWND, const DRAWITEMSTRUCT* item, DialogContext* context) {
    // The hook is called for owner-drawn items by control id, and only the mask is painted here.
    if (static_cast<int>(item->CtlID) != kIdMask) return;
    const MaskImages* images = MaskOf(context);
    const RECT& r = item->rcItem;
    FrameRect(item->hDC, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // Without a mask the area inside the frame is filled with plain grey.
    if (images == nullptr || images->mask == nullptr) {
        RECT inside{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
        FillRect(item->hDC, &inside, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
        return;
    }
    const RECT target{r.left + 1, r.top + 1, r.left + images->mask->width,
                      r.top + images->mask->height};
    DrawImageWithSettings(context->view, item->hDC, images->mask, &target);
}

// Brings the display up to date after a new colour was selected. The block must be present, as it
// is dereferenced unchecked; SelectiveHueCommand has tested it before calling. The sliders are not
// reloaded, because selecting a colour leaves the shifts and the range as they were.
void ChangedSelection(HWND dialog, const DialogContext* context) {
    ShowSwatches(dialog, *BlockOf(context));
    RedrawMask(dialog, context);
    PostScheduleRefresh(dialog);
}

void OpenSelectiveHue(HWND dialog, DialogContext* context) {
    SelectiveHueSaturationParams* block = BlockOf(context);
    if (block == nullptr) return;
    // Colours picked on the source preview come back as kPreviewColourPicked in
    // SelectiveHueCommand.
    PreviewPickColours(GetDlgItem(dialog, kIdSourcePreview), true);
    // The images have to exist before the RedrawMask at the end, which otherwise has nothing to
    // fill.
    SetUpMask(dialog, context);
    LoadSliders(dialog, *block);
    const ColorValue selected = SelectedColourValue(*block);
    const ColorValue shifted = ShiftedColourValue(*block);
    InitColorSwatch(context->colorContext, dialog, kIdSelected, &selected, 1, 1);
    InitColorSwatch(context->colorContext, dialog, kIdShifted, &shifted, 1, 1);
    RedrawMask(dialog, context);
}

// The controls from the block again, after reset.
void ShowSelectiveHue(HWND dialog, DialogContext* context) {
    const SelectiveHueSaturationParams* block = BlockOf(context);
    if (block == nullptr) return;
    LoadSliders(dialog, *block);
    ShowSwatches(dialog, *block);
    RedrawMask(dialog, context);
}

// Only the parameters change here; the controls follow when ShowSelectiveHue loads them from the
// block.
void ResetSelectiveHue(HWND, DialogContext* context) {
    if (BlockOf(context) != nullptr) SetHueSaturationDefaults(context->hostRecord);
}

void RenderSelectiveHue(HWND dialog, DialogContext* context) {
    if (BlockOf(context) != nullptr) RefreshResultPreview(dialog, context);
}

// Covers only the fields bound to sliders. The selected colour has no slider and reaches the block
// through SelectColour.
void ReadSliders(HWND dialog, SelectiveHueSaturationParams* block) {
    ReadBoundFields(dialog, kSelectiveHueFilterId, block);
}

// Reads the sliders once more so that the block holds their final positions when the dialog ends
// with OK. Without a usable block the result is 0.
int SelectiveHueOkResult(HWND dialog, DialogContext* context) {
    SelectiveHueSaturationParams* block = BlockOf(context);
    if (block == nullptr) return 0;
    ReadSliders(dialog, block);
    return 1;
}

// Gives back what OpenSelectiveHue set up: both swatches, then the mask images with their record.
void ReleaseSelectiveHue(HWND dialog, DialogContext* context) {
    ReleaseColorSwatch(dialog, kIdSelected);
    ReleaseColorSwatch(dialog, kIdShifted);
    FreeMask(context);
}

// A colour picked on the source preview or a swatch, and the sliders. Without a usable
// block every command but OK and Cancel is ignored.
bool SelectiveHueCommand(HWND dialog, WPARAM wParam, LPARAM lParam, DialogContext* context) {
    SelectiveHueSaturationParams* block = BlockOf(context);
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (block == nullptr) return true;
    switch (id) {
        case kIdSourcePreview:
            if (code == kPreviewColourPicked && lParam != 0) {
                // The notification carries a pointer to the colour. Converting a copy leaves the
                // sender's value unchanged.
                ColorValue colour = *reinterpret_cast<const ColorValue*>(lParam);
                ConvertColor(&colour, kColorKindHsl, &colour);
                // In the hue, saturation and lightness kind, component 2 is the lightness and
                // component 3 the saturation, the order in which SelectColour takes them.
                SelectColour(block, ColorHueDegrees(&colour), colour.components[2],
                             colour.components[3]);
                ChangedSelection(dialog, context);
                return true;
            }
            return false;
        case kIdSelected: {
            ColorValue picked = SelectedColourValue(*block);
            // A result of 0 means no new colour, and the block and the display stay as they are.
            if (PickSwatchColor(context->colorContext, dialog, wParam, lParam, 0, &picked, 0,
                                kSwatchChooser) != 0) {
                ConvertColor(&picked, kColorKindHsl, &picked);
                SelectColour(block, ColorHueDegrees(&picked), picked.components[2],
                             picked.components[3]);
                ChangedSelection(dialog, context);
            }
            return true;
        }
        case kIdShifted: {
            ColorValue picked = SelectedColourValue(*block);
            if (PickSwatchColor(context->colorContext, dialog, wParam, lParam, 0, &picked, 0,
                                kSwatchChooser) != 0) {
                ConvertColor(&picked, kColorKindHsl, &picked);
                ShiftsTowards(block, ColorHueDegrees(&picked), picked.components[2],
                              picked.components[3]);
                // The shifts were computed rather than set by hand, so the sliders must be moved
                // to match. The mask stays valid, because neither the selected colour nor the
                // range changed.
                LoadSliders(dialog, *block);
                ShowSwatches(dialog, *block);
                PostScheduleRefresh(dialog);
            }
            return true;
        }
        // A shift alters the shifted swatch and the result but not which pixels are reached, so
        // the mask is not recomputed.
        case kIdHue:
        case kIdSaturation:
        case kIdLightness:
            ReadSliders(dialog, block);
            ShowSwatches(dialog, *block);
            PostScheduleRefresh(dialog);
            return true;
        // The range is the opposite case: it changes the pixels reached but neither swatch.
        case kIdRange:
            ReadSliders(dialog, block);
            RedrawMask(dialog, context);
            PostScheduleRefresh(dialog);
            return true;
        default:
            return false;
    }
}

// Without a preview image the dialog warns and closes; the first control takes the focus.
const FilterDialogHooks kSelectiveHueHooks{.setup = ShowSelectiveHue,
                                           .command = SelectiveHueCommand,
                                           .reset = ResetSelectiveHue,
                                           .closeWithoutPreview = true,
                                           .open = OpenSelectiveHue,
                                           .render = RenderSelectiveHue,
                                           .okResult = SelectiveHueOkResult,
                                           .drawItem = DrawMask,
                                           .destroy = ReleaseSelectiveHue,
                                           .focusFirstControl = true};

// Null texts come from the filter table (TakeBoundLabels).
DialogItemTemplate kSelectiveHueItems[] = {
    {"BUTTON", kIdMask, "", 0, 0, 84, 84, BS_OWNERDRAW},
    {"STATIC", -1, "Colour:", 92, 2, 80, 9, SS_LEFT},
    {"BUTTON", kIdSelected, "", 92, 12, 36, 16, BS_PUSHBUTTON | WS_TABSTOP},
    {"STATIC", -1, "Becomes:", 136, 2, 40, 9, SS_LEFT},
    {"BUTTON", kIdShifted, "", 136, 12, 36, 16, BS_PUSHBUTTON | WS_TABSTOP},
    {"STATIC", -1, "Click the left preview to pick the colour.", 92, 34, 84, 28, SS_LEFT},
    {"STATIC", -1, nullptr, 0, 92, 44, 9, SS_LEFT},
    {kSliderClass, kIdHue, "", 46, 91, 130, 12, WS_TABSTOP},
    {"STATIC", -1, nullptr, 0, 108, 44, 9, SS_LEFT},
    {kSliderClass, kIdSaturation, "", 46, 107, 130, 12, WS_TABSTOP},
    {"STATIC", -1, nullptr, 0, 124, 44, 9, SS_LEFT},
    {kSliderClass, kIdLightness, "", 46, 123, 130, 12, WS_TABSTOP},
    {"STATIC", -1, nullptr, 0, 140, 44, 9, SS_LEFT},
    {kSliderClass, kIdRange, "", 46, 139, 130, 12, WS_TABSTOP},
};

}  // namespace

void SelectColour(SelectiveHueSaturationParams* block, int32_t degrees, int32_t lightness,
                  int32_t saturation) {
    // Bytes become thousandths, rounded down: 128 gives 128 * 1000 / 255 = 501, and 255 gives
    // exactly 1000.
    block->selectedSaturation = std::clamp(saturation, 0, 255) * 1000 / 255;
    block->selectedLightness = std::clamp(lightness, 0, 255) * 1000 / 255;
    // Grey has no hue: with hue -1 the selection weighs lightness and saturation only.
    block->selectedHue = saturation <= 0 ? -1 : std::clamp(degrees, 0, 359) * 10;
}

void ShiftsTowards(SelectiveHueSaturationParams* block, int32_t degrees, int32_t lightness,
                   int32_t saturation) {
    // When either colour is grey there is no hue difference to measure, and the present hue shift
    // is kept.
    if (block->selectedHue >= 0 && saturation > 0) {
        int32_t difference = std::clamp(degrees, 0, 359) * 10 - block->selectedHue;
        // Takes the shorter way round the colour circle. From a selected hue of 3500 to 10 degrees
        // the difference is 100 - 3500 = -3400, which becomes 200, a shift of 20 degrees rather
        // than -340.
        if (difference > 1800) {
            difference -= 3600;
        } else if (difference < -1800) {
            difference += 3600;
        }
        block->hueShift = std::clamp(difference / 10, -180, 180);
    }
    // Reverses the formula in ShiftedColourValue: the change as a percentage of the room in its
    // direction, which is 1000 - from upwards and from itself downwards. From 400 to 700 gives 300
    // * 100 / 600 = 50, and from 400 to 200 gives -50.
    auto shift = [](int32_t from, int32_t to) {
        if (to == from) return 0;
        const int32_t room = from < to ? 1000 - from : from;
        return room == 0 ? 0 : std::clamp((to - from) * 100 / room, -100, 100);
    };
    // The target is converted to thousandths exactly as SelectColour does it, so choosing the
    // selected colour's own bytes gives a shift of 0.
    block->saturationShift =
        shift(block->selectedSaturation, std::clamp(saturation, 0, 255) * 1000 / 255);
    block->lightnessShift =
        shift(block->selectedLightness, std::clamp(lightness, 0, 255) * 1000 / 255);
}

INT_PTR SelectiveHueSaturationDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return FilterDialogMessage(dialog, message, wParam, lParam, kSelectiveHueHooks);
}

void RegisterSelectiveHueDialog() {
    // A dialog already registered under this filter id is left in place, so repeated calls have no
    // further effect.
    if (FindFilterDialog(kSelectiveHueFilterId) != nullptr) return;
    // Fills the null label texts in the item array, so it has to run before the template is made
    // from that array.
    TakeBoundLabels(kSelectiveHueFilterId, kSelectiveHueItems,
                    static_cast<int32_t>(std::size(kSelectiveHueItems)));
    // The size of 176 by 152 dialog units encloses the items: the sliders end at 46 + 130 = 176
    // across, and the lowest one at 139 + 12 = 151 down.
    RegisterDialog(kSelectiveHueFilterId, kSelectiveHueTemplateId, SelectiveHueSaturationDialog,
                   MakeFilterTemplate(
                       kSelectiveHueTemplateId, "Selective hue and saturation", kSelectiveHueItems,
                       static_cast<int32_t>(std::size(kSelectiveHueItems)), 176, 152));
}

}  // namespace tessera
