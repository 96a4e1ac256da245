// The dialogs of the neighbourhood filters: 200 to 215, 219 to 223 and 225.
#include "shell/dialogs/slider_dialog_rows.h"

namespace tessera {
namespace {

using namespace slider_rows;

// Lists what is special about each neighbourhood dialog; GatherRows merges the list with the two
// others and fills in names, templates and controls from the filter table. Filters 216 to 218 are
// absent because they have step list dialogs.
constexpr SliderDialogRow kRows[] = {
    Row(200, kWarn),
    Row(201, kClose),
    Row(202, kWarn),
    Row(203, kWarn),
    Row(204, kWarn),
    Row(205, kWarn),
    Row(206, kWarn),
    Row(207, kWarn),
    Row(208, kWarn),
    Row(209, kSilent),
    Row(210, kWarn, {.particular = SliderParticular::kOnePlaneOption}),
    Row(211, kWarn),
    Row(212, kWarn, {.readsControls = false, .particular = SliderParticular::kThresholdSwitch}),
    Row(213, kWarn),
    Row(214, kWarn, {.extraRefreshId = 108}),
    Row(215, kWarn),
    Row(219, kWarn, {.bitmapOffset = 70, .focusMark = true}),
    Row(220, kWarn),
    Row(221, kWarn),
    Row(222, kWarn),
    Row(223, kWarn),
    Row(225, kWarn, {.particular = SliderParticular::kLinkedWindow}),
};

}  // namespace

// The span views a constant array that lives as long as the program, so callers may keep it.
std::span<const SliderDialogRow> NeighbourhoodDialogRows() {
    return kRows;
}

}  // namespace tessera
