// A table of cases over every slider filter: open the dialog through the parameters
// selector, change one control, refresh, press OK, and compare the kept block with the bytes
// expected; then the after-preview at actual size must equal the run on the same image.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "shell/dialogs/slider_dialog.h"
#include "support/dialog_harness.h"

namespace tessera::testing {
namespace {

using plat::DriverEvent;

struct Change {
    std::vector<DriverEvent> events;
    SliderParams expected;
};

// The change a case makes: the row's first control moved to a value other than the
// default, and the block the dialog must then leave.
Change ChangeFirstControl(const SliderDialogRow& sheet, const SliderParams& defaults) {
    Change change{{}, defaults};
    SliderParams& expected = change.expected;
    if (!sheet.controls.empty()) {
        // The despeckle threshold is disabled while the median box is set: the box is what
        // the user can change then.
        const bool thresholdDisabled =
            sheet.particular == SliderParticular::kThresholdSwitch && defaults.option != 0;
        const SliderDialogControl& control = sheet.controls[thresholdDisabled ? 1 : 0];
        const int32_t before = defaults.*control.field;
        int32_t value = 0;
        switch (control.kind) {
            case SliderControlKind::kNone:  // controls are made only for fields that have one
                break;
            case SliderControlKind::kSlider: {
                const ShownRange range = SliderRangeShown(sheet.filterId, control);
                value = range.minimum + (range.maximum - range.minimum) / 3;
                if (value == before) ++value;
                change.events.push_back(plat::EventSet(control.id, std::to_string(value)));
                break;
            }
            case SliderControlKind::kCheckBox:
                value = before != 0 ? 0 : 1;
                change.events.push_back(plat::EventClick(control.id));
                break;
            case SliderControlKind::kRadioGroup:
            case SliderControlKind::kDirectionButtons:
                value = control.lastId - control.id;
                change.events.push_back(plat::EventClick(control.lastId));
                break;
        }
        expected.*control.field = value;
        // Linked sizes and bit planes follow the slider that moved.
        if (sheet.particular == SliderParticular::kLinkedWindow && expected.option != 0) {
            expected.amountB = expected.amountA;
        }
        if (sheet.particular == SliderParticular::kLinkedBitPlanes && expected.option != 0) {
            expected.amountB = expected.amountC = expected.amountA;
        }
    }
    if (sheet.constantMode != kNoConstantMode) expected.mode = sheet.constantMode;
    // The desaturation preview writes the amounts it runs with.
    if (sheet.filterId == 233) {
        expected.amountA = 0;
        expected.amountB = -100;
        expected.amountC = 0;
    }
    change.events.push_back(plat::EventCommand(195));
    change.events.push_back(plat::EventOk());
    return change;
}

std::string Describe(const SliderParams& p) {
    return "mode " + std::to_string(p.mode) + " radius " + std::to_string(p.radius) + " A " +
           std::to_string(p.amountA) + " B " + std::to_string(p.amountB) + " C " +
           std::to_string(p.amountC) + " D " + std::to_string(p.amountD) + " option " +
           std::to_string(p.option) + " flags " + std::to_string(p.flagA) +
           std::to_string(p.flagB) + std::to_string(p.flagC) + " direction " +
           std::to_string(p.direction);
}

class SliderDialogCase : public ::testing::TestWithParam<int32_t> {};

void CheckCase(int32_t filterId, int32_t channels);

TEST_P(SliderDialogCase, ChangeRefreshOkKeepsTheExpectedBytesAndThePreviewEqualsTheRun) {
    CheckCase(GetParam(), 3);
}

TEST_P(SliderDialogCase, OnAOnePlaneImage) {
    CheckCase(GetParam(), 1);
}

TEST_P(SliderDialogCase, OnAFourChannelImage) {
    CheckCase(GetParam(), 4);
}

void CheckCase(int32_t filterId, int32_t channels) {
    const SliderDialogRow* sheet = FindSliderDialog(filterId);
    ASSERT_NE(sheet, nullptr);
    DialogOptions options;
    options.width = 96;
    options.height = 72;
    options.channels = channels;
    DialogHarness harness(filterId, options);

    // A first opening, cancelled at once, leaves the fresh block with its defaults.
    ASSERT_EQ(harness.Open({plat::EventCancel()}), 1);
    ASSERT_NE(harness.Block<SliderParams>(), nullptr);
    const SliderParams defaults = harness.BlockCopy<SliderParams>();
    EXPECT_EQ(defaults.filterId, filterId);
    EXPECT_EQ(defaults.commandKind, kKindSlider);

    const Change change = ChangeFirstControl(*sheet, defaults);
    ASSERT_EQ(harness.Open(change.events), 0);
    const SliderParams after = harness.BlockCopy<SliderParams>();
    EXPECT_EQ(std::memcmp(&after, &change.expected, sizeof after), 0)
        << "kept     " << Describe(after) << "\nexpected " << Describe(change.expected);
    EXPECT_TRUE(harness.MessageBoxes().empty());

    ASSERT_GT(harness.ResultPreviewsShown(), 0) << "the refresh showed no result";
    const RunRecord run = harness.RunWithoutDialog();
    ASSERT_TRUE(run.Succeeded());
    EXPECT_EQ(harness.LastResultPreview(), run.output.PackedPixels())
        << "the after-preview at actual size differs from the run";
    // The comparison means something only where the filter changes the picture: all but
    // the two thresholded filters, whose thresholds the smooth test picture stays under, and
    // the hue and saturation filters, whose engine changes three-byte pixels only.
    const bool greyHue = channels != 3 && (filterId == 232 || filterId == 233);
    if (filterId != 212 && filterId != 223 && !greyHue) {
        EXPECT_NE(harness.LastResultPreview(), harness.image().PackedPixels())
            << "the preview shows the picture unchanged";
    }
}

std::vector<int32_t> AllSliderFilters() {
    std::vector<int32_t> ids;
    for (const SliderDialogRow& sheet : SliderDialogRows()) ids.push_back(sheet.filterId);
    return ids;
}

INSTANTIATE_TEST_SUITE_P(EverySliderFilter, SliderDialogCase,
                         ::testing::ValuesIn(AllSliderFilters()),
                         [](const ::testing::TestParamInfo<int32_t>& param) {
                             return std::string(FindSliderDialog(param.param)->name);
                         });

}  // namespace
}  // namespace tessera::testing
