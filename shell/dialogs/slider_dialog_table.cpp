// The rows of every slider dialog gathered in filter id order, completed from the filter
// table (name, template, controls, constant mode), and the lookup by id.
#include <algorithm>
#include <deque>
#include <vector>

#include "filters/filter_table.h"
#include "shell/dialogs/slider_dialog.h"

namespace tessera {
namespace {

// The member of `SliderParams` at a byte offset, for the fields a control can show.
int32_t SliderParams::*MemberAt(int32_t offset) {
    using P = SliderParams;
    // A field of SliderParams missing from this list gets no control, even if the filter table
    // gives it one.
    constexpr int32_t P::*kMembers[] = {&P::mode,    &P::radius,  &P::amountA,  &P::amountB,
                                        &P::amountC, &P::amountD, &P::option,   &P::flagA,
                                        &P::flagB,   &P::flagC,   &P::direction};
    const SliderParams block{};
    for (int32_t P::*member : kMembers) {
        if (reinterpret_cast<const char*>(&(block.*member)) -
                reinterpret_cast<const char*>(&block) ==
            offset) {
            return member;
        }
    }
    return nullptr;
}

std::vector<SliderDialogRow> GatherRows() {
    // The rows refer to these lists after the function returns, hence static; a deque, because
    // adding at its end leaves earlier elements where they are.
    static std::deque<std::vector<SliderDialogControl>> controls;
    std::vector<SliderDialogRow> rows;
    for (auto group : {NeighbourhoodDialogRows(), ToneDialogRows(), DistortionDialogRows()}) {
        for (SliderDialogRow row : group) {
            const FilterEntryInfo* filter = FindFilter(row.filterId);
            // An id unknown to the filter table gets no row, so FindSliderDialog returns null for
            // it.
            if (filter == nullptr) continue;
            row.name = filter->name;
            row.templateId = filter->templateId;
            row.constantMode = ConstantModeOf(row.filterId);
            controls.push_back(SliderControlsOf(row.filterId));
            row.controls = controls.back();
            rows.push_back(row);
        }
    }
    // FindSliderDialog searches by halves and needs this order.
    std::sort(rows.begin(), rows.end(), [](const SliderDialogRow& a, const SliderDialogRow& b) {
        return a.filterId < b.filterId;
    });
    return rows;
}

const std::vector<SliderDialogRow>& AllRows() {
    // Built on the first call and constant afterwards, so pointers to its rows stay valid.
    static const std::vector<SliderDialogRow> rows = GatherRows();
    return rows;
}

}  // namespace

std::vector<SliderDialogControl> SliderControlsOf(int32_t filterId) {
    std::vector<SliderDialogControl> controls;
    for (const BlockField& field : DialogFieldsOf(filterId)) {
        if (field.control == FieldControl::kNone) continue;
        int32_t SliderParams::*member = MemberAt(field.offset);
        // The member pointer reads and writes a whole int32_t, so a field of another width is left
        // out.
        if (member == nullptr || field.width != FieldWidth::kInt32) continue;
        controls.push_back(SliderDialogControl{field.control, field.controlId, field.lastControlId,
                                               field.minimum, field.maximum, member, field.label});
    }
    return controls;
}

int32_t ConstantModeOf(int32_t filterId) {
    const BlockField* mode =
        FieldAtOffset(filterId, static_cast<int32_t>(offsetof(SliderParams, mode)));
    // The mode is constant only if no control shows it and its range is a single value: 3 to 3
    // gives 3, while 0 to 3 gives kNoConstantMode.
    if (mode == nullptr || mode->control != FieldControl::kNone || mode->minimum != mode->maximum) {
        return kNoConstantMode;
    }
    return mode->minimum;
}

std::span<const SliderDialogRow> SliderDialogRows() {
    return AllRows();
}

const SliderDialogRow* FindSliderDialog(int32_t filterId) {
    const auto& rows = AllRows();
    const auto found =
        std::lower_bound(rows.begin(), rows.end(), filterId,
                         [](const SliderDialogRow& row, int32_t id) { return row.filterId < id; });
    // The search stops at the first id not below the one asked for: with rows 252 and 254, asking
    // for 253 finds 254, which must not be returned.
    if (found == rows.end() || found->filterId != filterId) return nullptr;
    return &*found;
}

}  // namespace tessera
