// The dialogs of the tone and colour filters: 226 to 233 and 236.
#include "shell/dialogs/slider_dialog_rows.h"

namespace tessera {
namespace {

using namespace slider_rows;

// Lists what is special about each tone and colour dialog, for GatherRows to complete from the
// filter table.
constexpr SliderDialogRow kRows[] = {
    Row(226, kWarn),
    Row(227, kWarn),
    Row(228, kClose, {.particular = SliderParticular::kLinkedBitPlanes}),
    Row(229, kWarn),
    Row(230, kWarn),
    Row(231, kWarn),
    Row(232, kWarn, {.particular = SliderParticular::kHueRamps}),
    Row(233, kWarn, {.readsControls = false, .particular = SliderParticular::kNoControls}),
    Row(236, kClose, {.readsControls = false, .particular = SliderParticular::kNoControls}),
};

}  // namespace

// The rows are still without name, template and controls here; use FindSliderDialog for a
// completed one.
std::span<const SliderDialogRow> ToneDialogRows() {
    return kRows;
}

}  // namespace tessera
