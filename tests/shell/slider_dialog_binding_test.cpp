// Binding of every slider dialog's controls to its block: the set-up shows what the block
// holds, and the reset writes the filter's defaults, for every row of the table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "shell/dialogs/slider_dialog.h"
#include "support/dialog_harness.h"

namespace tessera::testing {
namespace {

// A value for each control other than the defaults, inside the control's range.
SliderParams ChosenValues(const SliderDialogRow& sheet, SliderParams block) {
    // In the linked rows every check box is cleared, because a set box makes the other amounts
    // follow the slider that moved. With it cleared, each slider can show the value chosen for it
    // alone.
    const bool linked = sheet.particular == SliderParticular::kLinkedWindow ||
                        sheet.particular == SliderParticular::kLinkedBitPlanes;
    for (const SliderDialogControl& control : sheet.controls) {
        switch (control.kind) {
            case SliderControlKind::kNone:  // controls are made only for fields that have one
                break;
            case SliderControlKind::kSlider: {
                // The range comes from SliderRangeShown and not from the row, since filter 254
                // shows other bounds for two of its sliders. The product is taken before the
                // integer division: -100 to 100 gives -100 + 400 / 3 = 33.
                const ShownRange range = SliderRangeShown(sheet.filterId, control);
                block.*control.field = range.minimum + (range.maximum - range.minimum) * 2 / 3;
                break;
            }
            case SliderControlKind::kCheckBox:
                block.*control.field = linked ? 0 : 1;
                break;
            case SliderControlKind::kRadioGroup:
            case SliderControlKind::kDirectionButtons:
                // The field holds a button's position counted from zero, so this picks the last
                // one: ids 111 to 113 give 2.
                block.*control.field = control.lastId - control.id;
                break;
        }
    }
    // Fields without a control keep what the caller passed in, so the tests can compare whole
    // blocks byte by byte.
    return block;
}

class SliderDialogBinding : public ::testing::TestWithParam<int32_t> {};

TEST_P(SliderDialogBinding, TheSetUpShowsTheBlock) {
    const SliderDialogRow& sheet = *FindSliderDialog(GetParam());
    DialogHarness harness(sheet.filterId);
    // This first opening leaves a block with the defaults, which ChosenValues then takes as its
    // base.
    harness.Open({plat::EventCancel()});
    const SliderParams kept = ChosenValues(sheet, harness.BlockCopy<SliderParams>());
    harness.KeepBlock(kept);
    std::vector<std::string> mismatches;
    harness.OnProbe([&](plat::HWND dialog) {
        for (const SliderDialogControl& control : sheet.controls) {
            const int32_t want = kept.*control.field;
            // Starting from the wanted value makes the kinds that are not read back below, such as
            // direction buttons, count as equal.
            int32_t shown = want;
            switch (control.kind) {
                case SliderControlKind::kNone:  // controls are made only for fields that have one
                    break;
                case SliderControlKind::kSlider:
                    shown = SliderValue(dialog, control.id);
                    break;
                case SliderControlKind::kCheckBox:
                    shown = IsChecked(dialog, control.id) ? 1 : 0;
                    break;
                case SliderControlKind::kRadioGroup:
                    for (int32_t id = control.id; id <= control.lastId; ++id) {
                        const bool on = IsChecked(dialog, id);
                        // Every button is looked at, so a second one that is on counts as an error
                        // too. The wanted position is never negative here, so -1 cannot match it.
                        if (on != (id - control.id == want)) shown = -1;
                    }
                    break;
                case SliderControlKind::kDirectionButtons:
                    break;
            }
            if (shown != want) {
                mismatches.push_back(std::to_string(control.id) + " shows " +
                                     std::to_string(shown) + " for " + std::to_string(want));
            }
        }
    });
    // The probe has to come before Cancel, while the dialog's controls still exist. The result is
    // 1 for Cancel and 0 for OK.
    ASSERT_EQ(harness.Open({plat::EventCommand(kProbeCommand), plat::EventCancel()}), 1);
    // The message is evaluated only when the expectation fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(mismatches.empty()) << mismatches.front();
    const SliderParams after = harness.BlockCopy<SliderParams>();
    EXPECT_EQ(std::memcmp(&after, &kept, sizeof after), 0) << "opening and Cancel change nothing";
}

TEST_P(SliderDialogBinding, ResetWritesTheDefaults) {
    const SliderDialogRow& sheet = *FindSliderDialog(GetParam());
    DialogHarness harness(sheet.filterId);
    harness.Open({plat::EventCancel()});
    const SliderParams defaults = harness.BlockCopy<SliderParams>();
    SliderParams kept = ChosenValues(sheet, defaults);
    // The condition covers both ids: filters 219 and 260 start from direction 5, and the others
    // keep what ChosenValues picked.
    kept.direction = sheet.filterId == 219 || sheet.filterId == 260 ? 5 : kept.direction;
    harness.KeepBlock(kept);
    // Cancel follows the reset, yet the defaults are expected to stay: the reset writes to the
    // block at once and Cancel does not take it back.
    ASSERT_EQ(harness.Open({plat::EventCommand(196), plat::EventCancel()}), 1);
    const SliderParams after = harness.BlockCopy<SliderParams>();
    // A dialog without controls has nothing to reset, so there the block must come through
    // unchanged.
    const SliderParams& expected =
        sheet.particular == SliderParticular::kNoControls ? kept : defaults;
    EXPECT_EQ(std::memcmp(&after, &expected, sizeof after), 0);
    if (sheet.particular != SliderParticular::kNoControls) {
        EXPECT_EQ(harness.ResultPreviewsShown(), 1) << "the reset renders the defaults";
    }
}

std::vector<int32_t> AllSliderFilters() {
    std::vector<int32_t> ids;
    for (const SliderDialogRow& sheet : SliderDialogRows()) ids.push_back(sheet.filterId);
    return ids;
}

INSTANTIATE_TEST_SUITE_P(EverySliderFilter, SliderDialogBinding,
                         ::testing::ValuesIn(AllSliderFilters()),
                         [](const ::testing::TestParamInfo<int32_t>& param) {
                             // The test framework needs these names to be unique and made of
                             // letters, digits and underscores, so a row's name must be too.
                             return std::string(FindSliderDialog(param.param)->name);
                         });

}  // namespace
}  // namespace tessera::testing
