// The dialogs of the distortion and cell filters (239 to 252, 254, 255) and of the filters
// whose kernels are called directly (259, 260, 269, 271, 272).
#include "shell/dialogs/slider_dialog_rows.h"

namespace tessera {
namespace {

using namespace slider_rows;

constexpr SliderDialogRow kRows[] = {
    Row(239, kWarn),
    Row(240, kClose),
    Row(241, kClose),
    Row(242, kWarn),
    Row(243, kClose),
    Row(244, kWarn),
    Row(245, kWarn),
    Row(246, kClose),
    Row(247, kClose),
    Row(248, kClose),
    Row(249, kWarn),
    Row(250, kWarn, {.particular = SliderParticular::kWaveAngle}),
    Row(251, kWarn),
    Row(252, kClose),
    Row(254, kClose, {.particular = SliderParticular::kOffsetUnits}),
    Row(255, kWarn, {.readsControls = false}),
    Row(259, kWarn),
    Row(260, kWarn, {.bitmapOffset = 60, .focusMark = true}),
    Row(269, kWarn),
    Row(271, kClose,
        {.readsControls = false, .particular = SliderParticular::kRadioSetup, .bitmapOffset = 60}),
    Row(272, kClose),
};

}  // namespace

std::span<const SliderDialogRow> DistortionDialogRows() {
    return kRows;
}

}  // namespace tessera
