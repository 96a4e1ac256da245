// The frequency band filter's dialog (filter 253, template and help context 74): three gain
// sliders, the inner and outer band radii, the usual previews and a picture of the preview's
// spectrum (control 102) with the two radii drawn over it as red circles.
#pragma once

#include <cstdint>

#include "platform/ui/dialog.h"
#include "platform/ui/ui_types.h"
#include "shell/params/blocks.h"
#include "shell/params/derived_values.h"
#include "ui/dialog_context.h"

namespace tessera {

inline constexpr int32_t kBandFilterId = 253;
inline constexpr int32_t kBandTemplateId = 74;

inline constexpr int kIdBandPicture = 102;
inline constexpr int kIdBandLowGain = 108;
inline constexpr int kIdBandMiddleGain = 109;
inline constexpr int kIdBandHighGain = 110;
inline constexpr int kIdBandInnerRadius = 111;
inline constexpr int kIdBandOuterRadius = 112;

// The block's display scale of the band picture, a double at +32.
inline constexpr size_t kBandScaleOffset = 32;
double GetBandScale(const FrequencyParams& block);
void SetBandScale(FrequencyParams& block, double scale);

// The band picture's scale: Tw / Pw when Pw x Th > Ph x Tw, else Th / Ph.
double BandScaleFor(int32_t pictureWidth, int32_t pictureHeight, int32_t previewWidth,
                    int32_t previewHeight);

struct BandCircles {
    int32_t inner;  // 0: no inner circle
    int32_t outer;
};
// The radii drawn in pixels: inner at most 68, outer at most 69 and above inner.
BandCircles BandCircleRadii(int32_t innerRadius, int32_t outerRadius, double scale);

plat::INT_PTR FrequencyBandDialog(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                                  plat::LPARAM lParam);
plat::LRESULT BandViewProc(plat::HWND control, plat::UINT message, plat::WPARAM wParam,
                           plat::LPARAM lParam);
void DrawBandCircles(plat::HWND control, DialogContext* context);
void ComputeBandScale(DialogContext* context);
void SetupBandControls(plat::HWND dialog, DialogContext* context);
void ReadBandControls(plat::HWND dialog, FrequencyParams* block);
void RefreshBandPreview(plat::HWND dialog, DialogContext* context);

const plat::DialogTemplate* FrequencyBandTemplate();
// Enters the dialog into the registry unless filter 253 has one already.
void EnterBandDialog();

}  // namespace tessera
