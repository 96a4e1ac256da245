// The colour (234) and tone (238) variation dialogs through the parameters selector: clicks
// on the thumbnails gather shifts in the block, the working preview shows what the run
// applies, the step slider, the options, reset, OK, Cancel and a host without a preview.
#include "shell/dialogs/variations/variation_dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "imaging/raster_image.h"
#include "platform/gfx/gdi.h"
#include "platform/memory.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"
#include "shell/dialogs/pictures/picture_dialogs.h"
#include "support/dialog_harness.h"
#include "support/dialog_host.h"
#include "ui/dialog_services.h"
#include "ui/preview_control.h"

namespace tessera::testing {
namespace {

using plat::DriverEvent;

struct Kind {
    int32_t filterId;
    plat::DLGPROC procedure;
};

const Kind kColour{234, ColourVariationsDialog};
const Kind kTone{238, ToneVariationsDialog};

// With withPreview false the harness gives the host record a null extension, so no host preview
// reaches the dialog; the other options stay those of PictureDialogOptions.
DialogOptions WithChannels(int32_t channels, bool withPreview = true) {
    DialogOptions options = PictureDialogOptions();
    options.channels = channels;
    options.withPreview = withPreview;
    return options;
}

// Runs the clicks, then OK; checks the block's values and that the working preview is the
// run's result on the same image.
void ExpectClicksMatchRun(const Kind& kind, int32_t channels, const std::vector<int>& clicks,
                          const std::vector<std::pair<int, int32_t>>& values) {
    DialogHarness dialog(kind.filterId, kind.procedure, WithChannels(channels));
    // The order counts: the probe has to come after the clicks, to see their sum, and before OK,
    // which ends the dialog whose window the probe reads.
    std::vector<DriverEvent> events;
    for (int id : clicks) events.push_back(plat::EventClick(id));
    std::vector<uint8_t> working;
    events.push_back(plat::EventCommand(kProbeCommand));
    events.push_back(plat::EventScreenshot(dialog.folder().Path("shot.bmp")));
    events.push_back(plat::EventOk());
    dialog.OnProbe(
        [&](plat::HWND window) { working = PackedTopDown(PreviewGetImage(window, 194)); });
    ASSERT_EQ(dialog.Open(events), 0) << kind.filterId << " with " << channels;
    const VariationParams* block = dialog.Block<VariationParams>();
    ASSERT_NE(block, nullptr);
    for (const auto& [index, value] : values) EXPECT_EQ(block->values[index], value) << index;
    // Runs the filter on the same image through the same host, which holds the block the dialog
    // left, so the pixels must match the working preview byte for byte.
    const RunRecord run = dialog.RunWithoutDialog();
    ASSERT_TRUE(run.Succeeded());
    EXPECT_EQ(working, run.output.PackedPixels()) << kind.filterId << " with " << channels;
    // Without this check a block that changes nothing would pass, because preview and run would
    // both equal the source.
    EXPECT_NE(working, dialog.image().PackedPixels());
}

// Button 128 adds the step to values[3] and values[4], and 132 takes it from values[4]. Starting
// at zero that gives 10 + 10 = 20 and 10 + 10 - 10 = 10; values[2] is the step itself.
TEST(VariationDialog, ColourClicksGatherShiftsAndTheWorkingPreviewIsTheRun) {
    for (int32_t channels : {3, 4, 1}) {
        // Step 10: 128 twice and 132 once.
        ExpectClicksMatchRun(kColour, channels, {128, 128, 132}, {{3, 20}, {4, 10}, {2, 10}});
    }
}

TEST(VariationDialog, ToneClicksGatherEachKindAndTheWorkingPreviewIsTheRun) {
    for (int32_t channels : {3, 4, 1}) {
        ExpectClicksMatchRun(kTone, channels, {128, 127}, {{3, 10}, {1, 10}, {0, 0}});
    }
    // Two clicks on 131 add up to 20 in values[0], the saturation. It takes effect on three-byte
    // pixels only, so this case runs with three channels.
    ExpectClicksMatchRun(kTone, 3, {131, 131, 130, 129}, {{0, 20}, {3, -10}, {1, -10}});
}

TEST(VariationDialog, EveryThumbnailStepsItsOwnValues) {
    struct Case {
        const Kind* kind;
        int button;
        std::vector<int32_t> expected;  // values +8 .. +28
    };
    // The rows form opposite pairs whose shifts cancel out: 127 and 132, 128 and 131, 129 and 130
    // for colour; 127 and 129, 128 and 130, 131 and 132 for tone. In every row values[2] holds the
    // step of 10 and values[5] stays 0.
    const std::vector<Case> cases = {
        {&kColour, 127, {0, 0, 10, 0, 10, 0}},    {&kColour, 128, {0, 0, 10, 10, 10, 0}},
        {&kColour, 129, {0, 0, 10, -10, 0, 0}},   {&kColour, 130, {0, 0, 10, 10, 0, 0}},
        {&kColour, 131, {0, 0, 10, -10, -10, 0}}, {&kColour, 132, {0, 0, 10, 0, -10, 0}},
        {&kTone, 127, {0, 10, 10, 0, 0, 0}},      {&kTone, 128, {0, 0, 10, 10, 0, 0}},
        {&kTone, 129, {0, -10, 10, 0, 0, 0}},     {&kTone, 130, {0, 0, 10, -10, 0, 0}},
        {&kTone, 131, {10, 0, 10, 0, 0, 0}},      {&kTone, 132, {-10, 0, 10, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        DialogHarness dialog(c.kind->filterId, c.kind->procedure, PictureDialogOptions());
        ASSERT_EQ(dialog.Open({plat::EventClick(c.button), plat::EventOk()}), 0);
        const VariationParams* block = dialog.Block<VariationParams>();
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(block->values[i], c.expected[i])
                << c.kind->filterId << " " << c.button << " " << i;
        }
    }
}

// OK without any shift has nothing to apply, so Open returns 1, just as for Cancel. In the second
// opening a click did set a shift, and Cancel still gives 1.
TEST(VariationDialog, OkWithoutAClickAndCancelEndAsCancelled) {
    for (const Kind* kind : {&kColour, &kTone}) {
        DialogHarness dialog(kind->filterId, kind->procedure, PictureDialogOptions());
        EXPECT_EQ(dialog.Open({plat::EventOk()}), 1);
        EXPECT_EQ(dialog.Open({plat::EventClick(128), plat::EventCancel()}), 1);
    }
}

TEST(VariationDialog, StepSliderOptionsAndReset) {
    DialogHarness dialog(234, ColourVariationsDialog, PictureDialogOptions());
    int32_t stepAfterReset = -1;
    dialog.OnProbe([&](plat::HWND window) { stepAfterReset = GetSliderValue(window, 125); });
    // The step is set to 30 first, then one click on 130 moves values[3] by that step, so both
    // read 30. This opening sends no probe command, so stepAfterReset stays at -1 until the second
    // one.
    ASSERT_EQ(dialog.Open({plat::EventSet(125, "30"), plat::EventClick(130), plat::EventClick(151),
                           plat::EventClick(153), plat::EventOk()}),
              0);
    const VariationParams* block = dialog.Block<VariationParams>();
    EXPECT_EQ(block->values[2], 30);
    EXPECT_EQ(block->values[3], 30);
    // The defaults check every option; the clicks took two of them off.
    EXPECT_EQ(block->values[7], 1);
    EXPECT_EQ(block->values[8], 0);
    EXPECT_EQ(block->values[9], 1);
    EXPECT_EQ(block->values[10], 0);
    // Reset: step 10, every shift cleared, the options of the defaults; OK is then a cancel.
    ASSERT_EQ(dialog.Open({plat::EventClick(128), plat::EventCommand(196),
                           plat::EventCommand(kProbeCommand), plat::EventOk()}),
              1);
    EXPECT_EQ(stepAfterReset, 10);
}

TEST(VariationDialog, WithoutAHostPreviewTheDialogTellsAndClicksStillCount) {
    for (const Kind* kind : {&kColour, &kTone}) {
        DialogHarness dialog(kind->filterId, kind->procedure, WithChannels(3, false));
        const std::vector<DriverEvent> events = {plat::EventClick(128), plat::EventCommand(196),
                                                 plat::EventClick(130), plat::EventCommand(195),
                                                 plat::EventOk()};
        EXPECT_EQ(dialog.Open(events), 0);
        EXPECT_FALSE(plat::DriverRecordsOf(plat::RecordKind::MessageBox).empty());
        // The reset drops the shift of 128 and leaves that of 130: +10 for colour, -10 for tone.
        // Had it been ignored, values[3] would be 10 + 10 = 20 for colour and 10 - 10 = 0 for
        // tone.
        EXPECT_EQ(dialog.Block<VariationParams>()->values[3], kind->filterId == 234 ? 10 : -10);
        // A second opening leaves nothing more behind than the first.
        const int64_t live = memtest::LiveBlocks();
        // The baseline is taken after the first opening, so whatever that one keeps while the
        // harness lives is already counted and just further growth fails the check.
        EXPECT_EQ(dialog.Open(events), 0);
        EXPECT_EQ(memtest::LiveBlocks(), live);
    }
}

// The child windows of a running dialog with their rectangles in its client area.
struct Placed {
    plat::HWND window;
    int id;
    std::string className;
    std::string text;
    plat::RECT rect;
};

std::vector<Placed> ControlsOf(plat::HWND dialog) {
    std::vector<Placed> out;
    for (plat::HWND w = plat::GetWindow(dialog, plat::GW_CHILD); w != nullptr;
         w = plat::GetWindow(w, plat::GW_HWNDNEXT)) {
        Placed p{w, plat::GetDlgCtrlID(w), "", "", {}};
        char buffer[128] = {};
        plat::GetClassName(w, buffer, sizeof buffer);
        p.className = buffer;
        plat::GetWindowText(w, buffer, sizeof buffer);
        p.text = buffer;
        plat::GetWindowRect(w, &p.rect);
        // GetWindowRect gives screen coordinates. A null source window means the screen, and the
        // RECT is passed as two points, top left and bottom right, which are converted in place.
        plat::MapWindowPoints(nullptr, dialog, reinterpret_cast<plat::POINT*>(&p.rect), 2);
        out.push_back(p);
    }
    return out;
}

// Each thumbnail carries the caption of what a click on it does, right under it, in one line
// that fits; no two controls overlap; describe lists the captions.
TEST(VariationDialog, EveryThumbnailHasItsCaptionUnderItAndNothingOverlaps) {
    struct Case {
        const Kind* kind;
        std::vector<std::string> captions;  // buttons 127..132
    };
    const std::vector<Case> cases = {
        {&kColour,
         {"More green", "More yellow", "More cyan", "More red", "More blue", "More magenta"}},
        {&kTone,
         {"More contrast", "Brighter", "Less contrast", "Darker", "More saturation",
          "Less saturation"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind->filterId);
        DialogHarness dialog(c.kind->filterId, c.kind->procedure, PictureDialogOptions());
        std::vector<Placed> controls;
        int32_t textWidth = 0;  // of "M", in pixels
        // Everything is measured while the dialog is open. The window handles in controls are of
        // no use once Open returns, so the checks below work on ids, class names, texts and
        // rectangles.
        dialog.OnProbe([&](plat::HWND window) {
            controls = ControlsOf(window);
            plat::HDC dc = plat::GetDC(window);
            plat::SIZE size{};
            plat::GetTextExtentPoint32(dc, "M", 1, &size);
            plat::ReleaseDC(window, dc);
            textWidth = size.cx;
        });
        DriverEvent describe;
        describe.kind = plat::EventKind::Describe;
        ASSERT_EQ(dialog.Open({plat::EventCommand(kProbeCommand), describe, plat::EventCancel()}),
                  1);
        ASSERT_GT(textWidth, 0);
        for (int i = 0; i < 6; ++i) {
            const int id = 127 + i;
            const Placed* button = nullptr;
            for (const Placed& p : controls) {
                if (p.id == id) button = &p;
            }
            ASSERT_NE(button, nullptr) << id;
            const Placed* caption = nullptr;
            for (const Placed& p : controls) {
                // A caption may start 0 to 4 pixels below its button: with the bottom edge at 100,
                // tops from 100 to 104 qualify. It must also share some column with the button,
                // which rules out captions further along the row.
                const bool below =
                    p.rect.top >= button->rect.bottom && p.rect.top <= button->rect.bottom + 4;
                const bool across =
                    p.rect.left < button->rect.right && p.rect.right > button->rect.left;
                if (p.className == "STATIC" && below && across) caption = &p;
            }
            ASSERT_NE(caption, nullptr) << id;
            EXPECT_EQ(caption->text, c.captions[static_cast<size_t>(i)]) << id;
            // Counts every letter as wide as "M", a generous bound for a proportional font: at 8
            // pixels for "M", the 15 characters of "More saturation" would need 120.
            EXPECT_LE(static_cast<int32_t>(caption->text.size()) * textWidth,
                      caption->rect.right - caption->rect.left)
                << caption->text;
        }
        for (size_t a = 0; a < controls.size(); ++a) {
            for (size_t b = a + 1; b < controls.size(); ++b) {
                const plat::RECT& p = controls[a].rect;
                const plat::RECT& q = controls[b].rect;
                // Right and bottom edges lie just outside a rectangle, so controls that merely
                // touch count as apart. Starting b at a + 1 tests each pair once.
                const bool apart = p.right <= q.left || q.right <= p.left || p.bottom <= q.top ||
                                   q.bottom <= p.top;
                EXPECT_TRUE(apart) << controls[a].id << " \"" << controls[a].text << "\" and "
                                   << controls[b].id << " \"" << controls[b].text << "\"";
            }
        }
        const auto described = plat::DriverRecordsOf(plat::RecordKind::Description);
        ASSERT_EQ(described.size(), 1u);
        for (const std::string& caption : c.captions) {
            EXPECT_NE(described[0].text.find("STATIC \"" + caption + "\""), std::string::npos)
                << caption;
        }
    }
}

// The tighter side sets the scale. 200 x 100 in 64 x 64 is bound by its width: 64, then 100 * 64 /
// 200 = 32. 30 x 90 in 64 x 60 is bound by its height: 60, then 30 * 60 / 90 = 20. A source of
// zero width gives width 0.
TEST(VariationDialog, ThumbnailKeepsThePreviewsShape) {
    const ThumbnailSize wide = ThumbnailSizeFor(200, 100, 64, 64);
    EXPECT_EQ(wide.width, 64);
    EXPECT_EQ(wide.height, 32);
    const ThumbnailSize tall = ThumbnailSizeFor(30, 90, 64, 60);
    EXPECT_EQ(tall.height, 60);
    EXPECT_EQ(tall.width, 20);
    const ThumbnailSize none = ThumbnailSizeFor(0, 90, 64, 60);
    EXPECT_EQ(none.width, 0);
}

}  // namespace
}  // namespace tessera::testing
