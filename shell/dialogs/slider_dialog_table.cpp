// The rows of every slider dialog gathered in filter id order, and the lookup by id.
#include <algorithm>
#include <array>
#include <vector>

#include "shell/dialogs/slider_dialog.h"

namespace tessera {
namespace {

std::vector<SliderDialogSpec> GatherRows() {
    std::vector<SliderDialogSpec> rows;
    for (auto group : {NeighbourhoodDialogSpecs(), ToneDialogSpecs(), DistortionDialogSpecs()}) {
        rows.insert(rows.end(), group.begin(), group.end());
    }
    std::sort(rows.begin(), rows.end(), [](const SliderDialogSpec& a, const SliderDialogSpec& b) {
        return a.filterId < b.filterId;
    });
    return rows;
}

const std::vector<SliderDialogSpec>& AllRows() {
    static const std::vector<SliderDialogSpec> rows = GatherRows();
    return rows;
}

}  // namespace

std::span<const SliderDialogSpec> SliderDialogSpecs() {
    return AllRows();
}

const SliderDialogSpec* FindSliderDialog(int32_t filterId) {
    const auto& rows = AllRows();
    const auto found =
        std::lower_bound(rows.begin(), rows.end(), filterId,
                         [](const SliderDialogSpec& row, int32_t id) { return row.filterId < id; });
    if (found == rows.end() || found->filterId != filterId) return nullptr;
    return &*found;
}

}  // namespace tessera
