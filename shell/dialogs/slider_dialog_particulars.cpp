// The particular steps of the slider dialogs that differ from the plain pattern: the
// one-plane check box of filter 210, the threshold switch of 212, the linked window and the
// neighbourhood mask of 225, the linked bit planes of 228, the hue ramps of 232, the wave
// angle of 250, the offset units of 254 and the radio set-up of 271.
#include "shell/dialogs/slider_dialog_particulars.h"

#include <cstdint>

#include "effects/neighbourhood_mask.h"
#include "imaging/raster_image.h"
#include "platform/ui/dialog.h"
#include "shell/dialogs/hue_ramp.h"
#include "shell/params/derived_values.h"
#include "ui/dialog_frame.h"
#include "ui/dialog_services.h"

namespace tessera {

using namespace plat;

namespace {

int32_t CheckState(HWND dialog, int32_t id) {
    return static_cast<int32_t>(SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0));
}

int32_t ChannelCount(const DialogContext* context) {
    return context != nullptr && context->hostRecord != nullptr ? context->hostRecord->channelCount
                                                                : 0;
}

// --- 210: the colour-noise box means nothing on a one-plane image --------------------------
void OnePlaneAfterInit(HWND dialog, DialogContext* context, SliderParams*) {
    if (ChannelCount(context) == 1) EnableWindow(GetDlgItem(dialog, 109), FALSE);
}

// --- 212: threshold slider and median box write the block at once --------------------------
constexpr int32_t kThresholdSlider = 106;
constexpr int32_t kMedianBox = 107;

void ThresholdAfterSetup(HWND dialog, DialogContext*, SliderParams* params) {
    EnableWindow(GetDlgItem(dialog, kThresholdSlider), params->option == 0 ? TRUE : FALSE);
}

bool ThresholdCommand(HWND dialog, const SliderDialogRow&, DialogContext*, SliderParams* params,
                      int32_t id, int32_t code) {
    if (id == kThresholdSlider) {
        params->amountA = GetSliderValue(dialog, kThresholdSlider);
    } else if (id == kMedianBox) {
        if (code != BN_CLICKED) return true;
        params->option = CheckState(dialog, kMedianBox);
        ThresholdAfterSetup(dialog, nullptr, params);
    } else {
        return false;
    }
    PostScheduleRefresh(dialog);
    return true;
}

// --- 225: linked window width and height, and the mask they make ---------------------------
constexpr int32_t kWidthSlider = 110;
constexpr int32_t kHeightSlider = 111;
constexpr int32_t kLinkBox = 112;

void LinkedWindowBeforeSetup(HWND, DialogContext*, SliderParams* params) {
    LinkWindowSize(params);
}

// Sliders first..last joined by a link box (option): while linked, moving one gives its value
// to the first amount and the set-up shows it on all of them; the box itself shows the
// sliders again as the set-up links or frees them.
bool LinkedSlidersCommand(HWND dialog, const SliderDialogRow& sheet, DialogContext* context,
                          SliderParams* params, int32_t id, int32_t code, int32_t firstSlider,
                          int32_t lastSlider, int32_t linkBox) {
    if (id >= firstSlider && id <= lastSlider) {
        if (params->option != 0) {
            ReadSliderControls(dialog, sheet, params);
            params->amountA = GetSliderValue(dialog, id);
            SetupSliderControls(dialog, sheet, context, params);
        }
    } else if (id == linkBox) {
        if (code != BN_CLICKED) return true;
        // The sliders as the user left them, not the block's older values, are what the
        // link copies.
        RerunSetup(dialog, sheet, context, params);
    } else {
        return false;
    }
    PostScheduleRefresh(dialog);
    return true;
}

bool LinkedWindowCommand(HWND dialog, const SliderDialogRow& sheet, DialogContext* context,
                         SliderParams* params, int32_t id, int32_t code) {
    return LinkedSlidersCommand(dialog, sheet, context, params, id, code, kWidthSlider,
                                kHeightSlider, kLinkBox);
}

void BuildMask(HWND, DialogContext* context, SliderParams* params) {
    BuildNeighbourhoodMask(params->amountA, params->amountB, context->instance);
}

// --- 228: linked bit numbers, forced on one-plane images -----------------------------------
constexpr int32_t kFirstBitSlider = 110;
constexpr int32_t kLastBitSlider = 112;
constexpr int32_t kBitLinkBox = 113;

void BitPlanesBeforeSetup(HWND, DialogContext* context, SliderParams* params) {
    LinkBitPlanes(params, ChannelCount(context));
}

bool BitPlanesCommand(HWND dialog, const SliderDialogRow& sheet, DialogContext* context,
                      SliderParams* params, int32_t id, int32_t code) {
    return LinkedSlidersCommand(dialog, sheet, context, params, id, code, kFirstBitSlider,
                                kLastBitSlider, kBitLinkBox);
}

// --- 232: the hue ramps follow the sliders at once -----------------------------------------
constexpr int32_t kPlainRamp = 113;
constexpr int32_t kChangedRamp = 114;

bool HueCommand(HWND dialog, const SliderDialogRow& sheet, DialogContext*, SliderParams* params,
                int32_t id, int32_t) {
    if (id < 110 || id > 112) return false;
    ReadSliderControls(dialog, sheet, params);
    InvalidateRect(GetDlgItem(dialog, kChangedRamp), nullptr, FALSE);
    PostScheduleRefresh(dialog);
    return true;
}

void HueAfterReset(HWND dialog, DialogContext*, SliderParams*) {
    InvalidateRect(GetDlgItem(dialog, kChangedRamp), nullptr, FALSE);
}

bool HueDrawItem(HWND, DialogContext* context, const DRAWITEMSTRUCT* item) {
    const auto id = static_cast<int32_t>(item->CtlID);
    if (id != kPlainRamp && id != kChangedRamp) return false;
    if ((item->itemAction & ODA_DRAWENTIRE) != 0) DrawHueRamp(item, context);
    return true;
}

// --- 250: the angle radios and the angle slider --------------------------------------------
constexpr int32_t kAngleSlider = 108;
constexpr int32_t kVerticalRadio = 113;
constexpr int32_t kHorizontalRadio = 114;
constexpr int32_t kAngleRadio = 115;

void SetAngle(HWND dialog, SliderParams* params, int32_t angle) {
    params->amountC = angle;
    SettingControlsScope setting;
    SetSliderControl(dialog, kAngleSlider, 0, 180, 1, angle);
}

bool WaveCommand(HWND dialog, const SliderDialogRow&, DialogContext*, SliderParams* params,
                 int32_t id, int32_t code) {
    if (id == kAngleSlider) {
        params->mode = 2;
        SettingControlsScope setting;
        CheckRadioButton(dialog, kVerticalRadio, kAngleRadio, kAngleRadio);
    } else if (id >= kVerticalRadio && id <= kAngleRadio) {
        if (code != BN_CLICKED) return true;
        params->mode = id - kVerticalRadio;
        if (id == kVerticalRadio) SetAngle(dialog, params, 90);
        if (id == kHorizontalRadio) SetAngle(dialog, params, 0);
    } else {
        return false;
    }
    PostScheduleRefresh(dialog);
    return true;
}

// --- 254: offsets in percent of the preview image or in its pixels -------------------------
constexpr int32_t kHorizontalSlider = 107;
constexpr int32_t kVerticalSlider = 108;
constexpr int32_t kPercentBox = 109;

// The preview image's size, at least 1 each way; false without a preview image.
bool PreviewSize(const DialogContext* context, int64_t* width, int64_t* height) {
    const RasterImage* image = context != nullptr ? context->sourcePreviewImage : nullptr;
    if (image == nullptr) return false;
    *width = image->width > 0 ? image->width : 1;
    *height = image->height > 0 ? image->height : 1;
    return true;
}

int32_t Narrow(int64_t value) {
    return static_cast<int32_t>(value);
}

// Pixel offsets range over the preview image's width and height, as the unit switch gives
// them; percent offsets (and pixel offsets without a preview image) over -100..100. The
// fields' own range is the widest that pixel offsets reach.
constexpr int32_t kPercentLimit = 100;

void OffsetAfterSetup(HWND dialog, DialogContext* context, SliderParams* params) {
    int64_t width = 0;
    int64_t height = 0;
    if (params->option != 0 || !PreviewSize(context, &width, &height)) {
        SetSliderControl(dialog, kHorizontalSlider, -kPercentLimit, kPercentLimit, 1,
                         static_cast<int16_t>(params->amountA & 0xFFFF));
        SetSliderControl(dialog, kVerticalSlider, -kPercentLimit, kPercentLimit, 1,
                         static_cast<int16_t>(params->amountB & 0xFFFF));
        return;
    }
    SetSliderControl(dialog, kHorizontalSlider, Narrow(-width), Narrow(width), 1,
                     static_cast<int16_t>(params->amountA & 0xFFFF));
    SetSliderControl(dialog, kVerticalSlider, Narrow(-height), Narrow(height), 1,
                     static_cast<int16_t>(params->amountB & 0xFFFF));
}

bool OffsetCommand(HWND dialog, const SliderDialogRow&, DialogContext* context, SliderParams*,
                   int32_t id, int32_t code) {
    if (id != kPercentBox) return false;
    if (code != BN_CLICKED) return true;
    int64_t width = 0;
    int64_t height = 0;
    if (PreviewSize(context, &width, &height)) {
        const int64_t x = GetSliderValue(dialog, kHorizontalSlider);
        const int64_t y = GetSliderValue(dialog, kVerticalSlider);
        SettingControlsScope setting;
        if (CheckState(dialog, kPercentBox) != 0) {
            SetSliderControl(dialog, kHorizontalSlider, -kPercentLimit, kPercentLimit, 1,
                             Narrow(x * 100 / width));
            SetSliderControl(dialog, kVerticalSlider, -kPercentLimit, kPercentLimit, 1,
                             Narrow(y * 100 / height));
        } else {
            SetSliderControl(dialog, kHorizontalSlider, Narrow(-width), Narrow(width), 1,
                             Narrow(width * x / 100));
            SetSliderControl(dialog, kVerticalSlider, Narrow(-height), Narrow(height), 1,
                             Narrow(height * y / 100));
        }
    }
    PostScheduleRefresh(dialog);
    return true;
}

// --- 271: a radio click sets the groups up again from the block ----------------------------
bool RadioSetupCommand(HWND dialog, const SliderDialogRow& sheet, DialogContext* context,
                       SliderParams* params, int32_t id, int32_t code) {
    if (id == 110 || id == 111) {
        if (code != BN_CLICKED) return true;
        params->mode = id - 110;
    } else if (id == 115 || id == 116) {
        if (code != BN_CLICKED) return true;
        params->option = id - 115;
    } else {
        return false;
    }
    RerunSetup(dialog, sheet, context, params);
    PostScheduleRefresh(dialog);
    return true;
}

constexpr SliderParticularRoutines kNone{};

constexpr SliderParticularRoutines kRoutines[] = {
    /* kNone */ {},
    /* kOnePlaneOption */ {.afterInit = OnePlaneAfterInit},
    /* kThresholdSwitch */ {.afterSetup = ThresholdAfterSetup, .command = ThresholdCommand},
    /* kLinkedWindow */
    {.beforeSetup = LinkedWindowBeforeSetup,
     .command = LinkedWindowCommand,
     .beforeRender = BuildMask,
     .beforeOk = BuildMask},
    /* kLinkedBitPlanes */ {.beforeSetup = BitPlanesBeforeSetup, .command = BitPlanesCommand},
    /* kHueRamps */
    {.command = HueCommand, .drawItem = HueDrawItem, .afterReset = HueAfterReset},
    /* kNoControls */ {},
    /* kWaveAngle */ {.command = WaveCommand},
    /* kOffsetUnits */ {.afterSetup = OffsetAfterSetup, .command = OffsetCommand},
    /* kRadioSetup */ {.command = RadioSetupCommand},
};

}  // namespace

const SliderParticularRoutines& ParticularRoutines(SliderParticular particular) {
    const auto index = static_cast<size_t>(particular);
    return index < std::size(kRoutines) ? kRoutines[index] : kNone;
}

}  // namespace tessera
