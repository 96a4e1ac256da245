// The picture and variation dialogs when any one allocation fails: no crash, and a second
// opening afterwards leaves no more blocks behind than a clean one.
#include <gtest/gtest.h>

#include <string>

#include "platform/memory.h"
#include "shell/dialogs/pictures/image_map_dialog.h"
#include "shell/dialogs/pictures/picture_dialogs.h"
#include "shell/dialogs/pictures/texture_dialog.h"
#include "shell/dialogs/variations/variation_dialog.h"
#include "support/bitmap_builder.h"
#include "support/dialog_harness.h"

namespace tessera::testing {
namespace {

// White where x + y is odd, otherwise blue 0x40, green 0x30 and red 0x20, so both colours occur in
// every row.
uint32_t Checks(int32_t x, int32_t y) {
    return ((x + y) & 1) != 0 ? 0xFFFFFFu : 0x203040u;
}

// One row of the table: what to open and how to make it busy. The clicks are sent in order, and a
// control may appear twice to apply its step twice.
struct Dialog {
    int32_t filterId;
    plat::DLGPROC procedure;
    int chooseId;  // 0: no picture
    std::vector<int> clicks;
};

TEST(PictureDialogMemory, EveryFailedAllocationIsSurvived) {
    const std::vector<Dialog> dialogs = {
        {267, TextureDialogProc, 126, {}},
        {270, ImageMapDialog, 108, {}},
        {234, ColourVariationsDialog, 0, {128, 128, 131}},
        {238, ToneVariationsDialog, 0, {128, 127, 131}},
    };
    for (const Dialog& d : dialogs) {
        DialogHarness dialog(d.filterId, d.procedure, PictureDialogOptions());
        const std::string picture = dialog.folder().Path("p.bmp");
        ASSERT_TRUE(WriteTestBitmap(picture, 6, 4, Checks));
        std::vector<plat::DriverEvent> events;
        if (d.chooseId != 0) {
            events.push_back(plat::EventFile(picture));
            events.push_back(plat::EventCommand(d.chooseId));
        }
        for (int id : d.clicks) events.push_back(plat::EventClick(id));
        events.push_back(plat::EventCommand(195));
        events.push_back(plat::EventScreenshot(dialog.folder().Path("shot.bmp")));
        events.push_back(plat::EventOk());
        // The first opening runs without failures and measures two things: how many allocations
        // the script makes, and how many blocks rightly stay alive afterwards.
        const int64_t before = memtest::AllocationCount();
        ASSERT_EQ(dialog.Open(events), 0) << d.filterId;
        const int64_t used = memtest::AllocationCount() - before;
        const int64_t clean = memtest::LiveBlocks();
        // Spreads about 25 failures over the run: with 260 allocations the step is 10 and n goes
        // 1, 11, up to 251. The lower bound of 1 keeps the loop moving when fewer than 25 were
        // counted.
        const int64_t stride = std::max<int64_t>(1, used / 25);
        for (int64_t n = 1; n <= used; n += stride) {
            memtest::FailAllocationAfter(n);
            // The result is ignored because an opening with a failed allocation may end either
            // way.
            dialog.Open(events);
            // Disarmed at once, so that a failure that was not reached cannot strike the next
            // opening.
            memtest::FailAllocationAfter(0);
        }
        dialog.Open(events);
        EXPECT_LE(memtest::LiveBlocks(), clean) << d.filterId;
    }
}

}  // namespace
}  // namespace tessera::testing
