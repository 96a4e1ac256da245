// One range per field: what `tessera show` reports, what `--set` accepts, what the clamp of a
// kept block leaves and the range of the dialog's slider are all the filter table's. A range
// kept anywhere else fails here as soon as the table's changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "filters/filter_table.h"
#include "host/block_fields.h"
#include "platform/handles.h"
#include "shell/dialogs/slider_dialog.h"
#include "shell/params/defaults.h"
#include "shell/params/validate.h"
#include "support/dialog_harness.h"
#include "tessera/host_api.h"
#include "ui/dialog_services.h"

namespace tessera::testing {
namespace {

// Checks that each filter's field limits agree in several places, with the filter table as the
// reference. For one filter at a time, the test compares the listed fields with the table, tries
// settings at and just past the limits, clamps kept blocks holding values out of range, and
// finally pushes the dialog's sliders past both ends. Fields are matched by index, so the list
// built here must have the table's length and order; an entry that cannot be read is left out and
// shows up as a length mismatch.
std::vector<TesseraFieldInfo> ShownFields(int32_t filterId) {
    std::vector<TesseraFieldInfo> fields;
    for (int32_t i = 0; i < TesseraFieldCount(filterId); ++i) {
        TesseraFieldInfo info{};
        if (TesseraFieldAt(filterId, i, &info) == 1) fields.push_back(info);
    }
    return fields;
}

// The clamped value of a kept block whose field holds `value`.
int32_t ClampedKeptValue(int32_t filterId, const BlockField& field, int32_t value) {
    HostFilterRecord record{};
    record.channelCount = 3;
    record.hostImageMode = kHostModeRgb;
    // INT32_MIN marks a block that could not be made, so the caller's comparison fails for any
    // limit other than INT32_MIN itself.
    if (CreateParams(&record, nullptr, filterId) != 1) return INT32_MIN;
    // Writes straight into the block, so the value arrives out of range and only the clamp can
    // bring it back.
    PutBlockInt32(record.paramHandle->data, field.offset, value);
    ClampBlockValues(&record);
    // The value has to be copied out before the handle is disposed of, since the block goes with
    // it.
    const int32_t clamped = BlockInt32(record.paramHandle->data, field.offset);
    DisposeHandle(record.paramHandle);
    return clamped;
}

// The value a slider takes when set past either end.
struct SliderEnds {
    int32_t low = 0;
    int32_t high = 0;
};

class FieldRangeAgreement : public ::testing::TestWithParam<int32_t> {};

TEST_P(FieldRangeAgreement, ShowSetClampAndSliderShareTheTableRange) {
    const int32_t filterId = GetParam();
    const std::vector<TesseraFieldInfo> shown = ShownFields(filterId);
    // Must stop the test on a mismatch, because the loop below indexes both lists with the same i.
    ASSERT_EQ(shown.size(), FieldsOfFilter(filterId).size());
    std::vector<std::pair<const BlockField*, int32_t>> sliders;
    for (size_t i = 0; i < shown.size(); ++i) {
        const BlockField& field = FieldsOfFilter(filterId)[i];
        SCOPED_TRACE(field.name);
        EXPECT_EQ(shown[i].minimum, field.minimum);
        EXPECT_EQ(shown[i].maximum, field.maximum);
        // The remaining checks read and write four bytes at the field's offset, which would spill
        // into neighbouring data for a narrower field.
        if (field.width != FieldWidth::kInt32) continue;

        // Zeroed and as large as the filter's kind demands, so each offset in the table lies
        // within it.
        std::vector<uint8_t> block(
            static_cast<size_t>(BlockSizeOfKind(FindFilter(filterId)->commandKind)), 0);
        std::string error;
        const std::string name = field.name;
        // One past either limit must be refused: for a range of 1 to 20, both 21 and 0. The sum is
        // done in int32_t, so a limit at the very end of that type would overflow.
        EXPECT_FALSE(host::ApplySetting(shown, name + "=" + std::to_string(field.maximum + 1),
                                        block.data(), block.size(), &error));
        EXPECT_FALSE(host::ApplySetting(shown, name + "=" + std::to_string(field.minimum - 1),
                                        block.data(), block.size(), &error));
        ASSERT_TRUE(host::ApplySetting(shown, name + "=" + std::to_string(field.maximum),
                                       block.data(), block.size(), &error))
            << error;
        EXPECT_EQ(BlockInt32(block.data(), field.offset), field.maximum);

        EXPECT_EQ(ClampedKeptValue(filterId, field, field.maximum + 1), field.maximum);
        EXPECT_EQ(ClampedKeptValue(filterId, field, field.minimum - 1), field.minimum);
        // Keeps a pointer to the table's entry, which supplies both the name and the limits once
        // the dialog has closed.
        if (field.control == FieldControl::kSlider) sliders.emplace_back(&field, field.controlId);
    }
    const SliderDialogRow* row = FindSliderDialog(filterId);
    // A filter without a slider dialog, or without slider fields, is finished here; the checks
    // above have already run for it.
    if (row == nullptr || sliders.empty()) return;
    DialogHarness harness(filterId);
    std::vector<SliderEnds> ends(sliders.size());
    // Captures by reference, so the slider list and the results must outlive the call to Open,
    // during which this runs.
    harness.OnProbe([&](plat::HWND dialog) {
        for (size_t i = 0; i < sliders.size(); ++i) {
            // A value far beyond the range makes the slider settle on its own limit, which is then
            // read back. The low end follows in the same way.
            SetSliderValue(dialog, sliders[i].second, INT32_MAX / 2);
            ends[i].high = GetSliderValue(dialog, sliders[i].second);
            SetSliderValue(dialog, sliders[i].second, INT32_MIN / 2);
            ends[i].low = GetSliderValue(dialog, sliders[i].second);
        }
    });
    // The probe fills the results while the window exists; cancel then closes it. If the probe
    // never ran, both ends would still be 0 and fail against any limit that is not 0.
    harness.Open({plat::EventCommand(kProbeCommand), plat::EventCancel()});
    for (size_t i = 0; i < sliders.size(); ++i) {
        SCOPED_TRACE(sliders[i].first->name);
        EXPECT_EQ(ends[i].high, sliders[i].first->maximum);
        EXPECT_EQ(ends[i].low, sliders[i].first->minimum);
    }
}

std::vector<int32_t> FiltersWithFields() {
    std::vector<int32_t> ids;
    for (const FilterEntryInfo& f : FilterCatalogue()) {
        // The image offset's sliders open in percent, narrower than its pixel-offset fields.
        if (HasEntryPoint(f.id) && !FieldsOfFilter(f.id).empty() && f.id != 254) {
            ids.push_back(f.id);
        }
    }
    return ids;
}

INSTANTIATE_TEST_SUITE_P(EveryFilter, FieldRangeAgreement, ::testing::ValuesIn(FiltersWithFields()),
                         [](const ::testing::TestParamInfo<int32_t>& param) {
                             // GoogleTest wants unique names made of letters, digits and
                             // underscores. The bare filter id satisfies that as long as the
                             // catalogue lists each id once.
                             return std::to_string(param.param);
                         });

}  // namespace
}  // namespace tessera::testing
