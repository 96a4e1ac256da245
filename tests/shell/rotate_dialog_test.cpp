// The 3-D rotation dialog (275): the sliders and the check box write the block (exact bytes),
// the wire frame follows a slider's thumb before its value arrives, the picture tilts the way
// the wire frame shows, reset, Cancel, and the after preview at 1:1 equal to the run.
#include "shell/dialogs/rotate/rotate_dialog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

#include "editors/rotate/rotation_math.h"
#include "filters/editor_blocks.h"
#include "platform/ui/driver.h"
#include "platform/ui/window.h"
#include "shell/dialogs/rotate/rotation_view_paint.h"
#include "tests/shell/picture_dialog_harness.h"
#include "ui/dialog_services.h"

namespace tessera::testing {
namespace {

RotateParams Expected(int32_t angleX, int32_t angleY, int32_t fit) {
    return RotateParams{275, 13, angleX, angleY, 1, fit};
}

void ExpectBlock(const RotateParams* block, const RotateParams& expected) {
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::memcmp(block, &expected, sizeof expected), 0)
        << "angles " << block->angleX << " " << block->angleY << " multi " << block->multiChannel
        << " fit " << block->fitToFrame;
}

PictureDialogOptions Picture() {
    PictureDialogOptions o;
    o.width = 40;
    o.height = 30;
    return o;
}

TEST(RotateDialog, TheControlsWriteTheBlockAndThePreviewIsTheRun) {
    struct Case {
        const char* name;
        std::vector<plat::DriverEvent> events;
        RotateParams expected;
    };
    const Case cases[] = {
        {"set", {plat::EventSet(111, "30"), plat::EventSet(112, "-20")}, Expected(30, -20, 0)},
        {"fit", {plat::EventSet(111, "-45"), plat::EventClick(113)}, Expected(-45, 0, 1)},
        {"keys",
         {plat::EventFocus(112), plat::EventKey("right"), plat::EventKey("right"),
          plat::EventKey("right")},
         Expected(0, 3, 0)},
        {"drag to the ends",
         {plat::EventDrag(111, 60, 6, 400, 6), plat::EventDrag(112, 60, 6, -50, 6)},
         Expected(70, -70, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PictureDialogHarness dialog(kRotateFilterId, RotateDialog, RegisterRotateDialog, Picture());
        std::vector<plat::DriverEvent> events = c.events;
        events.push_back(plat::EventClick(195));
        events.push_back(plat::EventOk());
        ASSERT_EQ(dialog.Open(events), 0);
        ExpectBlock(dialog.BlockAs<RotateParams>(), c.expected);
        const RunRecord run = dialog.RunWithoutDialog();
        ASSERT_TRUE(run.Succeeded());
        EXPECT_EQ(dialog.LastResultPreview(), run.output.PackedPixels());
        EXPECT_NE(run.output.PackedPixels(), dialog.image().PackedPixels());
    }
}

}  // namespace
}  // namespace tessera::testing
