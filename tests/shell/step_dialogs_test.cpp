// The step-sequence dialogs (216, 217, 218): a list built in the dialog is the list the block
// keeps and the run applies, the result preview at 1:1 is the run, undo drops the last step,
// an empty list leaves the image as it is, and Cancel keeps the stored list.
#include "shell/dialogs/steps/step_dialogs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/ui/driver.h"
#include "platform/ui/window.h"
#include "shell/params/blocks.h"
#include "support/dialog_harness.h"
#include "ui/dialog_services.h"

namespace tessera::testing {
namespace {

using plat::EventClick;
using plat::EventOk;
using plat::EventSet;

struct Step {
    int32_t id, amountA, amountB, variant;
    bool operator==(const Step&) const = default;
};

plat::DLGPROC ProcedureOf(int32_t filterId) {
    return filterId == 216   ? StepSequenceDialogA
           : filterId == 217 ? StepSequenceDialogB
                             : StepSequenceDialogC;
}

// The steps of the kind-17 block the host keeps.
std::vector<Step> StoredSteps(const DialogHarness& dialog, int32_t filterId) {
    const auto* head = dialog.Block<StepListBlockHead>();
    std::vector<Step> steps;
    if (head == nullptr || head->commandKind != kKindStepListBlock) return steps;
    const auto* bytes = reinterpret_cast<const uint8_t*>(head) + sizeof *head;
    const size_t size = filterId == 216 ? 24 : 20;
    for (int32_t i = 0; i < head->stepCount; ++i) {
        Step s{};
        std::memcpy(&s.id, bytes + i * size, 4);
        std::memcpy(&s.amountA, bytes + i * size + 4, 4);
        std::memcpy(&s.amountB, bytes + i * size + 8, 4);
        if (filterId == 216) std::memcpy(&s.variant, bytes + i * size + 12, 4);
        steps.push_back(s);
    }
    return steps;
}

// Per filter: the events that build a list of several steps with changed amounts and undo
// the last one, and the list that must remain.
struct BuildCase {
    int32_t filterId;
    std::vector<plat::DriverEvent> events;
    std::vector<Step> expected;
};

std::vector<BuildCase> BuildCases() {
    return {
        {216,
         {EventSet(135, "30"), EventClick(126), EventSet(136, "40"), EventClick(128),
          EventClick(129), EventSet(135, "60"), EventClick(133), EventClick(134),
          EventClick(kIdUndoStep), EventClick(195), EventOk()},
         {{210, 30, 10, 0}, {210, 30, 40, 2}, {214, 30, 40, 0}, {206, 60, 40, 0}}},
        {217,
         {EventClick(126), EventSet(131, "70"), EventSet(132, "20"), EventClick(130),
          EventClick(128), EventClick(127), EventClick(kIdUndoStep), EventClick(195), EventOk()},
         {{209, 10, 50, 0}, {201, 70, 20, 0}, {204, 70, 20, 0}}},
        {218,
         {EventSet(131, "40"), EventClick(142), EventClick(126), EventClick(145), EventClick(130),
          EventClick(129), EventClick(127), EventClick(kIdUndoStep), EventClick(195), EventOk()},
         {{211, 40, 2, 0}, {264, 40, 5, 0}, {263, 40, 5, 0}}},
    };
}

TEST(StepDialogs, AListBuiltInTheDialogIsStoredAndRunAsThePreviewShowedIt) {
    for (const BuildCase& c : BuildCases()) {
        for (int32_t channels : {3, 4, 1}) {
            DialogOptions options = PictureDialogOptions();
            options.channels = channels;
            DialogHarness dialog(c.filterId, ProcedureOf(c.filterId), options);
            ASSERT_EQ(dialog.Open(c.events), 0) << c.filterId;
            EXPECT_EQ(StoredSteps(dialog, c.filterId), c.expected) << c.filterId;
            // A fresh run from the block gives what the result preview showed.
            const RunRecord run = dialog.RunWithoutDialog();
            ASSERT_TRUE(run.Succeeded()) << c.filterId;
            EXPECT_EQ(dialog.LastResultPreview(), run.output.PackedPixels())
                << c.filterId << " " << channels;
            EXPECT_NE(run.output.PackedPixels(), dialog.image().PackedPixels())
                << c.filterId << " " << channels;
        }
    }
}

TEST(StepDialogs, UndoOfTheOnlyStepShowsTheUnprocessedPartAndAnEmptyListKeepsTheImage) {
    for (int32_t filterId : {216, 217, 218}) {
        DialogHarness dialog(filterId, ProcedureOf(filterId), PictureDialogOptions());
        ASSERT_EQ(dialog.Open({EventClick(126), EventClick(kIdUndoStep), EventClick(195),
                               EventClick(kIdUndoStep), EventOk()}),
                  0);
        EXPECT_TRUE(StoredSteps(dialog, filterId).empty()) << filterId;
        EXPECT_EQ(dialog.Block<StepListBlockHead>()->stepCount, 0);
        EXPECT_EQ(dialog.LastResultPreview(), dialog.image().PackedPixels()) << filterId;
        const RunRecord run = dialog.RunWithoutDialog();
        ASSERT_TRUE(run.Succeeded());
        EXPECT_EQ(run.output.PackedPixels(), dialog.image().PackedPixels()) << filterId;
    }
}

TEST(StepDialogs, PressingAStepTwiceAppliesItTwice) {
    DialogHarness dialog(217, StepSequenceDialogB, PictureDialogOptions());
    std::vector<uint8_t> once;
    ASSERT_EQ(dialog.Open({EventClick(130), EventClick(195), plat::EventCancel()}), 1);
    once = dialog.LastResultPreview();
    ASSERT_EQ(dialog.Open({EventClick(130), EventClick(130), EventClick(195), EventOk()}), 0);
    EXPECT_EQ(StoredSteps(dialog, 217), (std::vector<Step>{{201, 10, 50, 0}, {201, 10, 50, 0}}));
    EXPECT_NE(dialog.LastResultPreview(), once);
}

TEST(StepDialogs, ReopeningStartsEmptyAndCancelKeepsTheStoredList) {
    DialogHarness dialog(216, StepSequenceDialogA, PictureDialogOptions());
    ASSERT_EQ(dialog.Open({EventClick(127), EventClick(131), EventOk()}), 0);
    const std::vector<Step> stored = StoredSteps(dialog, 216);
    ASSERT_EQ(stored.size(), 2u);
    // The reopened dialog shows the unprocessed part; steps pressed and then cancelled are
    // dropped, and the list stored before stays.
    ASSERT_EQ(dialog.Open({EventClick(195), EventClick(132), EventClick(133), plat::EventCancel()}),
              1);
    EXPECT_EQ(dialog.LastResultPreview(), dialog.image().PackedPixels());
    EXPECT_EQ(StoredSteps(dialog, 216), stored);
    // Reset empties the list; OK then stores the empty list.
    ASSERT_EQ(dialog.Open({EventClick(129), plat::EventCommand(196), EventOk()}), 0);
    EXPECT_TRUE(StoredSteps(dialog, 216).empty());
}

TEST(StepDialogs, WithoutAPreviewImageStepsAreStillListed) {
    DialogOptions options = PictureDialogOptions();
    options.withPreview = false;
    DialogHarness dialog(218, StepSequenceDialogC, options);
    ASSERT_EQ(dialog.Open({EventClick(126), EventClick(127), EventClick(kIdUndoStep),
                           EventClick(128), EventOk()}),
              0);
    EXPECT_EQ(StoredSteps(dialog, 218), (std::vector<Step>{{211, 10, 0, 0}, {207, 10, 0, 0}}));
}

}  // namespace
}  // namespace tessera::testing
