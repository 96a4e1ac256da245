// The frequency band dialog: the sliders write the block, each preview run renews the band
// picture from the effect's spectrum, and control 102 draws the radii over it.
#include "shell/dialogs/band/band_dialog.h"

#include <cstring>
#include <vector>

#include "imaging/raster_image.h"
#include "platform/gfx/gdi.h"
#include "platform/ui/controls.h"
#include "platform/ui/window.h"
#include "shell/dialog/dialog_skeleton.h"
#include "shell/params/defaults.h"
#include "shell/preview/render_preview.h"
#include "ui/dialog_frame.h"
#include "ui/dialog_ids.h"
#include "ui/dialog_registry.h"
#include "ui/dialog_services.h"
#include "ui/preview_control.h"

namespace tessera {

using namespace plat;

namespace {

// The sliders hold the radii within the preview's range; this only keeps them ordered.
constexpr int32_t kBandRadiusLimit = 1 << 15;
// Both caps are in pixels. The outer one is a pixel larger, so an outer circle pushed just above
// an inner one at 68 still keeps within its cap of 69.
constexpr int32_t kInnerCap = 68;
constexpr int32_t kOuterCap = 69;

// A null context and a context without parameters both come out as null, so callers need a single
// test. The cast does not check the block's kind.
FrequencyParams* BlockOf(DialogContext* context) {
    return context == nullptr ? nullptr : reinterpret_cast<FrequencyParams*>(context->params);
}

// Without a preview the maximum is 1, which leaves both radius sliders the single value 1.
int32_t RadiusMaximumOf(const DialogContext* context) {
    const RasterImage* preview = context != nullptr ? context->sourcePreviewImage : nullptr;
    if (preview == nullptr) return 1;
    return BandRadiusMaximum(preview->width, preview->height);
}

// The repaint comes as a WM_PAINT to BandViewProc, which draws the circles again. FALSE skips
// erasing the background first.
void RepaintPicture(HWND dialog) {
    InvalidateRect(GetDlgItem(dialog, kIdBandPicture), nullptr, FALSE);
}

// The order matters: the band image has to exist before the scale can be worked out from its size,
// and the original window procedure is saved as BandViewProc takes over. The sliders are filled
// even when there is no preview or no image.
void InitBandDialog(HWND dialog, DialogContext* context) {
    HWND picture = GetDlgItem(dialog, kIdBandPicture);
    PreviewSetMode(picture, 0);
    context->bandImage = nullptr;
    if (context->sourcePreviewImage != nullptr && context->view != nullptr) {
        RECT client{};
        GetClientRect(picture, &client);
        if (client.right > 0 && client.bottom > 0) {
            // The image is as large as the control's client area, so a circle radius scaled to the
            // image is also right in the control's pixels.
            context->bandImage = CreateRasterImage(context->sourcePreviewImage->mode, client.right,
                                                   client.bottom, 0, 0);
        }
        // If the image could not be made, the control gets no source and the block keeps the scale
        // it had.
        if (context->bandImage != nullptr) {
            FillImageBytes(context->bandImage, 0);
            PreviewSetSource(dialog, kIdBandPicture, context->bandImage, nullptr);
            ComputeBandScale(context);
        }
    }
    if (picture != nullptr) {
        context->savedWindowProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtr(picture, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&BandViewProc)));
    }
    SetupBandControls(dialog, context);
}

// A radius slider's move holds only when the inner radius stays below the outer one;
// otherwise both sliders go back to the stored radii. The other radius is taken as its
// slider shows it: a stored radius beyond a small preview's range shows at the top.
void RadiusCommand(HWND dialog, DialogContext* context, FrequencyParams& block, int id) {
    const bool inner = id == kIdBandInnerRadius;
    const int32_t value = GetSliderValue(dialog, id);
    const int32_t other = GetSliderValue(dialog, inner ? kIdBandOuterRadius : kIdBandInnerRadius);
    // Equal radii are refused as well: with the outer slider at 20, the inner one may go up to 19.
    const bool holds = inner ? value < other : value > other;
    if (!holds) {
        // The gains moved since the last refresh are taken first, so that putting the
        // radius sliders back does not undo them.
        block.lowGain = GetSliderValue(dialog, kIdBandLowGain);
        block.middleGain = GetSliderValue(dialog, kIdBandMiddleGain);
        block.highGain = GetSliderValue(dialog, kIdBandHighGain);
        SetupBandControls(dialog, context);
        return;
    }
    // Both radii are stored, not just the moved one. With a stored outer radius of 200 and a
    // slider top of 128, moving the inner one to 30 stores 30 and 128.
    block.innerRadius = inner ? value : other;
    block.outerRadius = inner ? other : value;
    // The circles follow the slider at once, while the result preview waits for the scheduled
    // refresh.
    RepaintPicture(dialog);
    PostScheduleRefresh(dialog);
}

// The band dialog's own commands: a gain schedules a refresh, a radius is checked first.
bool BandCommand(HWND dialog, WPARAM wParam, LPARAM, DialogContext* context) {
    FrequencyParams* block = BlockOf(context);
    const int id = LOWORD(wParam);
    if (block == nullptr) return false;
    switch (id) {
        case kIdBandLowGain:
        case kIdBandMiddleGain:
        case kIdBandHighGain:
            // The gain stays in its slider here; ReadBandControls copies it into the block later.
            PostScheduleRefresh(dialog);
            return true;
        case kIdBandInnerRadius:
        case kIdBandOuterRadius:
            RadiusCommand(dialog, context, *block, id);
            return true;
        default:
            return false;
    }
}

void ReadBand(HWND dialog, DialogContext* context) {
    ReadBandControls(dialog, BlockOf(context));
}

void ResetBand(HWND, DialogContext* context) {
    // Only the block is put back to its defaults here; writing them to the sliders is
    // SetupBandControls' work.
    SetBandFilterDefaults(context->hostRecord);
}

void RepaintBand(HWND dialog, DialogContext*) {
    RepaintPicture(dialog);
}

// The control gets its own procedure back first, so its remaining messages no longer pass through
// BandViewProc. The image is destroyed only after the control has let go of it, and the null
// pointer makes a second call skip that part.
void Destroy(HWND dialog, DialogContext* context) {
    if (context == nullptr) return;
    HWND picture = GetDlgItem(dialog, kIdBandPicture);
    if (picture != nullptr && context->savedWindowProc != nullptr) {
        SetWindowLongPtr(picture, GWLP_WNDPROC,
                         reinterpret_cast<LONG_PTR>(context->savedWindowProc));
    }
    if (context->bandImage != nullptr) {
        // The control must not keep showing a picture that is gone.
        PreviewSetSource(dialog, kIdBandPicture, nullptr, nullptr);
        DestroyRasterImage(context->bandImage);
        context->bandImage = nullptr;
    }
}

// Panel geometry in dialog units.
constexpr int kPanelWidth = 176;
constexpr int kLabelWidth = 54;
constexpr int kLineHeight = 18;
constexpr int kPictureSize = 100;

// Five rows of 18 units put the sliders at 0, 18, 36, 54 and 72 and the picture at 90.
// FrequencyBandTemplate counts the same five rows in its height, 5 * 18 + 100 = 190, so a further
// slider must be added there too.
std::vector<DialogItemTemplate> BandItems() {
    std::vector<DialogItemTemplate> items;
    const struct {
        int id;
        const char* label;
    } sliders[] = {{kIdBandLowGain, "Low"},
                   {kIdBandMiddleGain, "Middle"},
                   {kIdBandHighGain, "High"},
                   {kIdBandInnerRadius, "Inner radius"},
                   {kIdBandOuterRadius, "Outer radius"}};
    int y = 0;
    for (const auto& slider : sliders) {
        items.push_back(
            DialogItemTemplate{"STATIC", -1, slider.label, 0, y + 3, kLabelWidth, 10, SS_LEFT});
        items.push_back(DialogItemTemplate{kSliderClass, slider.id, "", kLabelWidth + 4, y,
                                           kPanelWidth - kLabelWidth - 4, 14, WS_TABSTOP});
        y += kLineHeight;
    }
    items.push_back(
        DialogItemTemplate{kPreviewClass, kIdBandPicture, "", 0, y, kPictureSize, kPictureSize, 0});
    return items;
}

}  // namespace

// The scale lies in the block's bytes 32 to 39. Copying the bytes reads it without asking for a
// double's alignment or a typed member at that place.
double GetBandScale(const FrequencyParams& block) {
    double scale = 0.0;
    std::memcpy(&scale, reinterpret_cast<const uint8_t*>(&block) + kBandScaleOffset, sizeof scale);
    return scale;
}

void SetBandScale(FrequencyParams& block, double scale) {
    std::memcpy(reinterpret_cast<uint8_t*>(&block) + kBandScaleOffset, &scale, sizeof scale);
}

// This is the largest scale at which the padded preview still fits the picture on both sides. The
// products compare the two shapes without dividing: for a picture of 150 x 150 and padded sizes of
// 512 x 256, 76800 > 38400, so the width decides and the scale is 150 / 512, about 0.29.
double BandScaleFor(int32_t pictureWidth, int32_t pictureHeight, int32_t previewWidth,
                    int32_t previewHeight) {
    const double tw = pictureWidth, th = pictureHeight;
    const double pw = PaddedSize(previewWidth), ph = PaddedSize(previewHeight);
    return pw * th > ph * tw ? tw / pw : th / ph;
}

// Radii 10 and 40 at scale 0.5 give circles of 5 and 20 pixels; 200 and 300 give the caps 68 and
// 69. Fractions are cut off, so 2 and 3 at scale 0.3 both become 0, and the outer circle is then
// raised to 1.
BandCircles BandCircleRadii(int32_t innerRadius, int32_t outerRadius, double scale) {
    // The stored scale is a raw double: a negative one or one that is not a number draws
    // the smallest circles rather than wild ones.
    if (!(scale >= 0.0)) scale = 0.0;
    const auto scaled = [scale](int32_t radius, int32_t cap) {
        const double value = radius * scale;
        // The test is written so that a product that is not a number, such as radius 0 times an
        // infinite scale, also gives 0.
        if (!(value > 0.0)) return 0;
        // The cap is compared as a double before the conversion, because converting a value too
        // large for int32_t is undefined.
        return value >= cap ? cap : static_cast<int32_t>(value);
    };
    BandCircles circles{scaled(innerRadius, kInnerCap), scaled(outerRadius, kOuterCap)};
    if (circles.outer <= circles.inner) circles.outer = circles.inner + 1;
    return circles;
}

// The result goes into the block, where DrawBandCircles reads it at each paint. If either image is
// missing the stored scale stays as it was.
void ComputeBandScale(DialogContext* context) {
    FrequencyParams* block = BlockOf(context);
    if (block == nullptr || context->bandImage == nullptr ||
        context->sourcePreviewImage == nullptr) {
        return;
    }
    SetBandScale(*block, BandScaleFor(context->bandImage->width, context->bandImage->height,
                                      context->sourcePreviewImage->width,
                                      context->sourcePreviewImage->height));
}

// Draws straight onto the control, so it has to run after the control has painted its picture. The
// radii come from the block and not from the sliders, which is why RadiusCommand stores them
// before it asks for a repaint.
void DrawBandCircles(HWND control, DialogContext* context) {
    FrequencyParams* block = BlockOf(context);
    if (block == nullptr) return;
    HDC dc = GetDC(control);
    if (dc == nullptr) return;
    // A width of 0 gives a pen one pixel wide.
    HPEN pen = CreatePen(PS_SOLID, 0, RGB(255, 0, 0));
    HGDIOBJ oldPen = pen != nullptr ? SelectObject(dc, pen) : nullptr;
    // The null brush leaves the circles unfilled, so the spectrum stays visible inside them.
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    RECT client{};
    GetClientRect(control, &client);
    // The centre lies 3 pixels right of and below the middle: a client width of 150 gives 78.
    const int cx = client.right / 2 + 3;
    const int cy = client.bottom / 2 + 3;
    const BandCircles circles =
        BandCircleRadii(block->innerRadius, block->outerRadius, GetBandScale(*block));
    // The box is 2r wide and 2r - 1 high: radius 5 around 78 runs from 73 to 83 across and from 73
    // to 82 down. An inner radius of 0 draws nothing.
    if (circles.inner > 0) {
        Ellipse(dc, cx - circles.inner, cy - circles.inner, cx + circles.inner,
                cy + circles.inner - 1);
    }
    Ellipse(dc, cx - circles.outer, cy - circles.outer, cx + circles.outer, cy + circles.outer - 1);
    // The old objects go back first, since a pen must not be deleted while it is selected into a
    // device context.
    if (oldBrush != nullptr) SelectObject(dc, oldBrush);
    if (oldPen != nullptr) SelectObject(dc, oldPen);
    if (pen != nullptr) DeleteObject(pen);
    ReleaseDC(control, dc);
}

// The control's original procedure handles each message first, so that on a paint the circles land
// on top of the picture. The context is looked up through the parent each time; without it, or
// without a saved procedure, the default procedure answers.
LRESULT BandViewProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    DialogContext* context = GetDialogContext(GetParent(control));
    const WNDPROC saved = context != nullptr ? context->savedWindowProc : nullptr;
    const LRESULT result = saved != nullptr
                               ? CallWindowProc(saved, control, message, wParam, lParam)
                               : DefWindowProc(control, message, wParam, lParam);
    if (message != WM_PAINT) return result;
    DrawBandCircles(control, context);
    return 0;
}

// Copies the block into the sliders and changes nothing in the block, so it serves both to open
// the dialog and to undo a refused radius move. A stored radius above the top is only shown at the
// top.
void SetupBandControls(HWND dialog, DialogContext* context) {
    FrequencyParams* block = BlockOf(context);
    if (block == nullptr) return;
    const int32_t top = RadiusMaximumOf(context);
    SetSliderControl(dialog, kIdBandLowGain, 0, 100, 1, block->lowGain);
    SetSliderControl(dialog, kIdBandMiddleGain, 0, 100, 1, block->middleGain);
    SetSliderControl(dialog, kIdBandHighGain, 0, 100, 1, block->highGain);
    SetSliderControl(dialog, kIdBandInnerRadius, 1, top, 1, block->innerRadius);
    SetSliderControl(dialog, kIdBandOuterRadius, 1, top, 1, block->outerRadius);
}

// The opposite direction of SetupBandControls: all five values are replaced by what the sliders
// show. FitBandRadii comes last because it needs both new radii.
void ReadBandControls(HWND dialog, FrequencyParams* block) {
    if (block == nullptr) return;
    block->lowGain = GetSliderValue(dialog, kIdBandLowGain);
    block->middleGain = GetSliderValue(dialog, kIdBandMiddleGain);
    block->highGain = GetSliderValue(dialog, kIdBandHighGain);
    block->innerRadius = GetSliderValue(dialog, kIdBandInnerRadius);
    block->outerRadius = GetSliderValue(dialog, kIdBandOuterRadius);
    // Stored radii beyond a small preview's range meet at the sliders' top.
    FitBandRadii(block, kBandRadiusLimit);
}

void RefreshBandPreview(HWND dialog, DialogContext* context) {
    if (context == nullptr) return;
    // The block must hold the sliders' values before the preview runs on it.
    ReadBandControls(dialog, BlockOf(context));
    RefreshResultPreview(dialog, context);
    RepaintPicture(dialog);
}

// The hook table is shared by all messages and holds no state; what belongs to one dialog is in
// its context.
INT_PTR FrequencyBandDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Without a preview image the dialog warns and stays open.
    static const FilterDialogHooks hooks{.setup = SetupBandControls,
                                         .read = ReadBand,
                                         .command = BandCommand,
                                         .reset = ResetBand,
                                         .open = InitBandDialog,
                                         .refreshed = RepaintBand,
                                         .destroy = Destroy};
    return FilterDialogMessage(dialog, message, wParam, lParam, hooks);
}

const DialogTemplate* FrequencyBandTemplate() {
    // The template is given a pointer into this vector, so the vector is static and outlives the
    // call.
    static const std::vector<DialogItemTemplate> items = BandItems();
    return MakeFilterTemplate(kBandTemplateId, "Frequency bands", items.data(),
                              static_cast<int32_t>(items.size()), kPanelWidth,
                              5 * kLineHeight + kPictureSize);
}

void EnterBandDialog() {
    // A second call finds the entry and leaves it alone.
    if (FindFilterDialog(kBandFilterId) != nullptr) return;
    RegisterDialog(kBandFilterId, kBandTemplateId, FrequencyBandDialog, FrequencyBandTemplate());
}

}  // namespace tessera
