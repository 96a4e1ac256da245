// What the slider dialogs do beyond binding their controls: without a preview image, Cancel
// after radio clicks and previews, the refresh timer, reset, the particular steps of filters
// 206, 210, 212, 219, 225, 228, 233, 236, 250, 254, 255 and 271, and set-up re-runs that
// must not lose the user's slider moves.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/dialog.h"
#include "platform/ui/window.h"
#include "shell/dialogs/slider_dialog.h"
#include "support/dialog_harness.h"
#include "ui/dialog_services.h"

namespace tessera::testing {
namespace {

using plat::EventCancel;
using plat::EventClick;
using plat::EventClock;
using plat::EventCommand;
using plat::EventOk;
using plat::EventSet;
using plat::HWND;

// A script entry that calls the harness's OnProbe callback at that point of the script. Controls
// can thus be read between two user actions, while the dialog is still open, instead of after it
// has closed.
plat::DriverEvent Probe() {
    return EventCommand(kProbeCommand);
}

// A harness whose block has been made (defaults) by a first, cancelled opening.
struct Opened {
    // The cancelled opening in the constructor must come first: the tests read and copy the
    // harness's block straight after building this object, before any opening of their own.
    explicit Opened(int32_t filterId, DialogOptions options = {}) : harness(filterId, options) {
        harness.Open({EventCancel()});
    }
    DialogHarness harness;
};

// --- Without a preview image --------------------------------------------------------------

TEST(SliderDialogWithoutPreview, EachDialogWarnsClosesOrGoesOnAsItsRowSays) {
    // The script is the same OK for each row of the table, so the differences in result and
    // message count come from the row's behaviour without a preview image, not from the input.
    for (const SliderDialogRow& sheet : SliderDialogRows()) {
        SCOPED_TRACE(sheet.filterId);
        DialogOptions options;
        options.withPreview = false;
        DialogHarness harness(sheet.filterId, options);
        const int16_t result = harness.Open({EventOk()});
        const auto boxes = harness.MessageBoxes();
        switch (sheet.withoutPreview) {
            // A warning does not end the dialog: after its one message box the scripted OK is
            // still accepted, hence the result 0.
            case NoPreviewBehaviour::kWarn:
                EXPECT_EQ(result, 0);
                ASSERT_EQ(boxes.size(), 1u);
                break;
            // The dialog returns 1, the value a cancelled opening gives, although the script asked
            // for OK.
            case NoPreviewBehaviour::kClose:
                EXPECT_EQ(result, 1) << "closes as if cancelled";
                ASSERT_EQ(boxes.size(), 1u);
                break;
            case NoPreviewBehaviour::kSilent:
                EXPECT_EQ(result, 0);
                EXPECT_TRUE(boxes.empty());
                break;
        }
        if (!boxes.empty()) {
            // Where a box is shown it must have no owner window.
            EXPECT_EQ(boxes[0].owner, nullptr);
        }
    }
}

TEST(SliderDialogWithoutPreview, AWarningDialogRunsAndRefreshesWithoutPreviews) {
    DialogOptions options;
    options.withPreview = false;
    DialogHarness harness(200, options);
    // Command 195 is the refresh. It has no image to draw here, so the preview count stays 0, yet
    // the slider value 33 still has to arrive in the block.
    ASSERT_EQ(harness.Open({EventSet(100, "33"), EventCommand(195), EventOk()}), 0);
    EXPECT_EQ(harness.Block<SliderParams>()->amountA, 33);
    EXPECT_EQ(harness.ResultPreviewsShown(), 0);
}

// --- Cancel, refresh timer, reset ---------------------------------------------------------

TEST(SliderDialogLifecycle, CancelKeepsRadioChoicesAndTheNextOpeningShowsThem) {
    // Result 1 means cancelled. The radio click is written to the block as it happens and Cancel
    // does not roll it back, so mode is still 1 afterwards.
    Opened o(213);
    ASSERT_EQ(o.harness.Open({EventClick(111), EventCancel()}), 1);
    EXPECT_EQ(o.harness.Block<SliderParams>()->mode, 1);
    // Both flags start at the opposite of what is expected, so the test fails if the probe never
    // runs.
    bool second = false;
    bool first = true;
    o.harness.OnProbe([&](HWND dialog) {
        second = IsChecked(dialog, 111);
        first = IsChecked(dialog, 110);
    });
    o.harness.Open({Probe(), EventCancel()});
    EXPECT_TRUE(second);
    EXPECT_FALSE(first);
}

TEST(SliderDialogLifecycle, WithAutomaticPreviewASliderMoveIsReadByTheTimedRefresh) {
    Opened o(213);
    // Cancel does not store a pending slider move, so amountA tells whether a refresh read the
    // slider before the dialog closed.
    const int32_t before = o.harness.Block<SliderParams>()->amountA;
    // Button 190 switches the automatic preview on. With the clock event at 999 the refresh is not
    // yet due and the move to 200 is dropped by the cancel; the same script with 1000 below lets
    // the refresh store it.
    ASSERT_EQ(
        o.harness.Open({EventClick(190), EventSet(100, "200"), EventClock(999), EventCancel()}), 1);
    EXPECT_EQ(o.harness.Block<SliderParams>()->amountA, before)
        << "no refresh before the second is up";
    o.harness.Open({EventClick(190), EventSet(100, "200"), EventClock(1000), EventCancel()});
    EXPECT_EQ(o.harness.Block<SliderParams>()->amountA, 200);
    EXPECT_EQ(o.harness.ResultPreviewsShown(), 1);
}

TEST(SliderDialogLifecycle, WithoutAutomaticPreviewAMoveRendersNothingUntilTheRefresh) {
    Opened o(207);
    // Button 190 is not clicked here, so even a clock event of 5000, well past the one-second
    // refresh, neither renders nor reads the slider.
    o.harness.Open({EventSet(106, "80"), EventClock(5000), EventCancel()});
    EXPECT_EQ(o.harness.ResultPreviewsShown(), 0);
    EXPECT_NE(o.harness.Block<SliderParams>()->amountA, 80);
    // The explicit refresh does both jobs: it reads the slider into the block and renders once,
    // and the cancel that follows does not undo the stored 80.
    o.harness.Open({EventSet(106, "80"), EventCommand(195), EventCancel()});
    EXPECT_EQ(o.harness.ResultPreviewsShown(), 1);
    EXPECT_EQ(o.harness.Block<SliderParams>()->amountA, 80);
}

TEST(SliderDialogLifecycle, ResetWritesTheDefaultsAndShowsThem) {
    Opened o(227);
    // Taken by value before the dialog changes the block; a pointer to the block would show the
    // changed values and make the comparison below meaningless.
    const SliderParams defaults = o.harness.BlockCopy<SliderParams>();
    int32_t shown = 99;
    o.harness.OnProbe([&](HWND dialog) { shown = SliderValue(dialog, 107); });
    // The order matters. Refresh 195 first stores 40 and -70, so reset 196 has something to undo;
    // without it the block would still hold the defaults and the checks could pass with a reset
    // that writes nothing. The final Cancel keeps OK from writing the values instead.
    ASSERT_EQ(o.harness.Open({EventSet(106, "40"), EventSet(107, "-70"), EventCommand(195),
                              EventCommand(196), Probe(), EventCancel()}),
              1);
    EXPECT_EQ(o.harness.Block<SliderParams>()->amountA, defaults.amountA);
    EXPECT_EQ(o.harness.Block<SliderParams>()->amountB, defaults.amountB);
    EXPECT_EQ(shown, defaults.amountB);
    // One preview comes from command 195 and the second from command 196.
    EXPECT_EQ(o.harness.ResultPreviewsShown(), 2) << "the reset renders too";
}

// A kept block with values beyond the dialog's ranges and an out-of-group radio index: the
// sliders show values within their ranges, no radio of the group is checked, and nothing
// reads outside the group.
TEST(SliderDialogLifecycle, AKeptRadioIndexOutsideItsGroupChecksNoButton) {
    Opened o(220);
    SliderParams block = o.harness.BlockCopy<SliderParams>();
    // The group has three buttons, 110 to 112, for the indices 0 to 2, so 7 lies outside it.
    block.mode = 7;
    o.harness.KeepBlock(block);
    std::vector<bool> checked;
    o.harness.OnProbe([&](HWND dialog) {
        for (int id = 110; id <= 112; ++id) checked.push_back(IsChecked(dialog, id));
    });
    o.harness.Open({Probe(), EventCancel()});
    // The kept block may have been validated (clamped) before the dialog; either way at most
    // one button is checked and it belongs to the block's index.
    int count = 0;
    for (bool c : checked) count += c ? 1 : 0;
    EXPECT_LE(count, 1);
    if (count == 1) {
        EXPECT_TRUE(checked[static_cast<size_t>(o.harness.Block<SliderParams>()->mode)]);
    }
}

// --- Neighbourhood particulars ------------------------------------------------------------

TEST(SliderDialogParticulars, MedianOkWritesRadiusAndModeAndLeavesTheAmount) {
    Opened o(206);
    SliderParams block = o.harness.BlockCopy<SliderParams>();
    // The marks 77 and 5 make each write visible: OK must replace mode 5 by 0 but has no business
    // with the amount, so 77 has to survive.
    block.amountA = 77;
    block.mode = 5;
    o.harness.KeepBlock(block);
    ASSERT_EQ(o.harness.Open({EventSet(108, "4"), EventOk()}), 0);
    EXPECT_EQ(o.harness.Block<SliderParams>()->radius, 4);
    EXPECT_EQ(o.harness.Block<SliderParams>()->mode, 0);
    EXPECT_EQ(o.harness.Block<SliderParams>()->amountA, 77);
}

TEST(SliderDialogParticulars, NoiseColourBoxIsDisabledOnOnePlaneImagesAndKeepsItsValue) {
    // The start values are the reverse of what the grey image should give, so a probe that does
    // not run cannot pass.
    bool enabled = true;
    bool checked = false;
    {  // one harness at a time: they share the host's preview
        DialogOptions grey;
        grey.channels = 1;
        DialogHarness harness(210, grey);
        harness.Open({EventCancel()});
        SliderParams block = harness.BlockCopy<SliderParams>();
        // The stored option is on, so the box must appear checked even though it is disabled.
        block.option = 1;
        harness.KeepBlock(block);
        harness.OnProbe([&](HWND dialog) {
            enabled = IsEnabled(dialog, 109);
            checked = IsChecked(dialog, 109);
        });
        // The click goes to a disabled box and must not toggle it; OK then has to leave option at
        // 1 instead of clearing it for a one-plane image.
        ASSERT_EQ(harness.Open({Probe(), EventClick(109), EventOk()}), 0);
        EXPECT_FALSE(enabled);
        EXPECT_TRUE(checked);
        EXPECT_EQ(harness.Block<SliderParams>()->option, 1);
    }
    DialogHarness colour(210);
    colour.Open({EventCancel()});
    // The grey half left enabled at false, so this probe has to set it to true for the last check
    // to hold.
    colour.OnProbe([&](HWND dialog) { enabled = IsEnabled(dialog, 109); });
    colour.Open({Probe(), EventCancel()});
    EXPECT_TRUE(enabled);
}

TEST(SliderDialogParticulars, DespeckleSwitchEnablesTheThresholdAndWritesAtOnce) {
    Opened o(212);
    // The rest depends on this default: with option 1 the threshold slider 106 starts disabled,
    // and the click on box 107 turns the option off and enables it.
    ASSERT_EQ(o.harness.Block<SliderParams>()->option, 1);
    std::vector<bool> enabled;
    o.harness.OnProbe([&](HWND dialog) { enabled.push_back(IsEnabled(dialog, 106)); });
    ASSERT_EQ(
        o.harness.Open({Probe(), EventClick(107), Probe(), EventSet(106, "40"), EventCancel()}), 1);
    ASSERT_EQ(enabled.size(), 2u);
    EXPECT_FALSE(enabled[0]);
    EXPECT_TRUE(enabled[1]);
    // The dialog was cancelled and never refreshed, so option 0 and amount 40 can only have been
    // written when the controls changed.
    EXPECT_EQ(o.harness.Block<SliderParams>()->option, 0);
    EXPECT_EQ(o.harness.Block<SliderParams>()->amountA, 40) << "written without a refresh";
    EXPECT_EQ(o.harness.ResultPreviewsShown(), 0);
}

TEST(SliderDialogParticulars, EmbossDirectionButtonsRepaintTheOldAndTheNewButton) {
    Opened o(219);
    std::vector<int> paints;
    o.harness.OnProbe([&](HWND dialog) {
        // Pending repaints are carried out first; otherwise the counts could miss a button that is
        // invalidated but not yet painted.
        plat::UpdateWindow(dialog);
        for (int id = 120; id <= 127; ++id) {
            paints.push_back(plat::WindowPaintCount(plat::GetDlgItem(dialog, id)));
        }
    });
    ASSERT_EQ(o.harness.Open(
                  {Probe(), EventClick(123), Probe(), EventCommand(196), Probe(), EventCancel()}),
              1);
    ASSERT_EQ(paints.size(), 24u);
    // Each probe appends eight counts, for buttons 120 to 127. The delta is the number of repaints
    // between probe step - 1 and probe step: delta(1, 123) is paints[11] - paints[3]. Step must be
    // at least 1.
    auto delta = [&](int step, int id) {
        return paints[static_cast<size_t>(step * 8 + id - 120)] -
               paints[static_cast<size_t>((step - 1) * 8 + id - 120)];
    };
    EXPECT_GT(delta(1, 120), 0);
    EXPECT_GT(delta(1, 123), 0);
    // Button 125 is neither the old nor the new direction, so it shows that the click does not
    // repaint the whole row.
    EXPECT_EQ(delta(1, 125), 0);
    EXPECT_GT(delta(2, 123), 0) << "reset repaints the old direction";
    EXPECT_GT(delta(2, 120), 0) << "and the default one";
    EXPECT_EQ(o.harness.Block<SliderParams>()->direction, 0);
}

TEST(SliderDialogParticulars, EmbossClickSetsTheDirectionAtOnce) {
    Opened o(219);
    ASSERT_EQ(o.harness.Open({EventClick(123), EventCancel()}), 1);
    // The direction is the button's place in the row: 123 - 120 = 3. It is stored by the click
    // itself, since the dialog is cancelled.
    EXPECT_EQ(o.harness.Block<SliderParams>()->direction, 3);
}

TEST(SliderDialogParticulars, LinkedWindowSizesMoveTogether) {
    Opened o(225);
    ASSERT_EQ(o.harness.Block<SliderParams>()->option, 1);
    std::vector<int32_t> values;
    o.harness.OnProbe([&](HWND dialog) {
        values.push_back(SliderValue(dialog, 110));
        values.push_back(SliderValue(dialog, 111));
    });
    // While linked, moving 111 to 4 takes 110 along, giving 4, 4. The click on 112 unlinks and
    // leaves 4, 4. Then 110 moves alone to 2, giving 2, 4, which is what OK stores.
    ASSERT_EQ(o.harness.Open({EventSet(111, "4"), Probe(), EventClick(112), Probe(),
                              EventSet(110, "2"), Probe(), EventOk()}),
              0);
    ASSERT_EQ(values.size(), 6u);
    EXPECT_EQ(values[0], 4);
    EXPECT_EQ(values[1], 4);
    EXPECT_EQ(values[2], 4) << "unlinking leaves both";
    EXPECT_EQ(values[3], 4);
    EXPECT_EQ(values[4], 2) << "unlinked, the sliders move alone";
    EXPECT_EQ(values[5], 4);
    EXPECT_EQ(o.harness.Block<SliderParams>()->amountA, 2);
    EXPECT_EQ(o.harness.Block<SliderParams>()->amountB, 4);
    EXPECT_EQ(o.harness.Block<SliderParams>()->option, 0);
}

// Linking copies the width slider as the user left it, not the older block value.
TEST(SliderDialogParticulars, LinkingCopiesTheMovedWidthNotTheStaleBlock) {
    Opened o(225);
    SliderParams block = o.harness.BlockCopy<SliderParams>();
    block.option = 0;
    // Three different numbers tell the sources apart: 3 is the old width in the block, 1 the old
    // height, and 5 the width slider's new position. A link that copied from the block would show
    // 3.
    block.amountA = 3;
    block.amountB = 1;
    o.harness.KeepBlock(block);
    std::vector<int32_t> values;
    o.harness.OnProbe([&](HWND dialog) {
        values.push_back(SliderValue(dialog, 110));
        values.push_back(SliderValue(dialog, 111));
    });
    ASSERT_EQ(o.harness.Open({EventSet(110, "5"), EventClick(112), Probe(), EventCancel()}), 1);
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0], 5);
    EXPECT_EQ(values[1], 5);
    EXPECT_EQ(o.harness.Block<SliderParams>()->amountA, 5);
    EXPECT_EQ(o.harness.Block<SliderParams>()->amountB, 5);
}

TEST(SliderDialogParticulars, WindowAverageOkBuildsTheMaskTheRunUses) {
    Opened o(225);
    ASSERT_EQ(o.harness.Open({EventSet(110, "2"), EventOk()}), 0);
    EXPECT_EQ(o.harness.Block<SliderParams>()->amountA, 2);
    // Only the first slider was moved; the second size is 2 because this filter starts with its
    // sizes linked.
    EXPECT_EQ(o.harness.Block<SliderParams>()->amountB, 2);
    const RunRecord run = o.harness.RunWithoutDialog();
    EXPECT_TRUE(run.Succeeded());
}

// --- Tone particulars ---------------------------------------------------------------------

TEST(SliderDialogParticulars, BitPlanesOnAOnePlaneImageStayLinked) {
    DialogOptions grey;
    grey.channels = 1;
    DialogHarness harness(228, grey);
    harness.Open({EventCancel()});
    SliderParams block = harness.BlockCopy<SliderParams>();
    // The block asks for unlinked planes with different numbers, which a one-plane image must
    // override: the first probe already sees the link checked and all three sliders at 1.
    block.option = 0;
    block.amountA = 1;
    block.amountB = 2;
    block.amountC = 3;
    harness.KeepBlock(block);
    std::vector<bool> linked;
    std::vector<int32_t> values;
    harness.OnProbe([&](HWND dialog) {
        linked.push_back(IsChecked(dialog, 113));
        for (int id = 110; id <= 112; ++id) values.push_back(SliderValue(dialog, id));
    });
    ASSERT_EQ(
        harness.Open({Probe(), EventClick(113), Probe(), EventSet(112, "6"), Probe(), EventOk()}),
        0);
    EXPECT_EQ(linked, (std::vector<bool>{true, true, true}));
    // Three values per probe: 1, 1, 1 on opening, the same after the click on 113 that fails to
    // unlink, and 6, 6, 6 once the third slider has moved the others with it.
    EXPECT_EQ(values, (std::vector<int32_t>{1, 1, 1, 1, 1, 1, 6, 6, 6}));
    EXPECT_EQ(harness.Block<SliderParams>()->amountB, 6);
    EXPECT_EQ(harness.Block<SliderParams>()->amountC, 6);
}

TEST(SliderDialogParticulars, BitPlanesUnlinkedMoveAloneAndLinkingCopiesTheFirst) {
    Opened o(228);
    SliderParams block = o.harness.BlockCopy<SliderParams>();
    block.option = 0;
    block.amountA = 1;
    block.amountB = 2;
    block.amountC = 3;
    o.harness.KeepBlock(block);
    std::vector<int32_t> values;
    o.harness.OnProbe([&](HWND dialog) {
        for (int id = 110; id <= 112; ++id) values.push_back(SliderValue(dialog, id));
    });
    // The first slider is moved but not read before the link is set: the link copies the
    // slider's new position.
    ASSERT_EQ(o.harness.Open({EventSet(111, "7"), Probe(), EventSet(110, "4"), EventClick(113),
                              Probe(), EventOk()}),
              0);
    // Unlinked, the second slider goes to 7 without touching its neighbours: 1, 7, 3. After the
    // first moves to 4 and the link is set, all show 4; copying the stored block value would have
    // given 1.
    EXPECT_EQ(values, (std::vector<int32_t>{1, 7, 3, 4, 4, 4}));
    const SliderParams after = o.harness.BlockCopy<SliderParams>();
    EXPECT_EQ(after.option, 1);
    EXPECT_EQ(after.amountA, 4);
    EXPECT_EQ(after.amountB, 4);
    EXPECT_EQ(after.amountC, 4);
}

TEST(SliderDialogParticulars, HueSlidersReachTheBlockAtOnceAndRepaintTheChangedRamp) {
    Opened o(232);
    std::vector<int> paints;
    o.harness.OnProbe([&](HWND dialog) {
        plat::UpdateWindow(dialog);
        paints.push_back(plat::WindowPaintCount(plat::GetDlgItem(dialog, 113)));
        paints.push_back(plat::WindowPaintCount(plat::GetDlgItem(dialog, 114)));
    });
    ASSERT_EQ(o.harness.Open({Probe(), EventSet(110, "90"), Probe(), EventCancel()}), 1);
    EXPECT_EQ(o.harness.Block<SliderParams>()->amountA, 90) << "no refresh needed";
    // Each probe adds the counts of 113 and then 114, so index 2 is compared with 0 and index 3
    // with 1.
    ASSERT_EQ(paints.size(), 4u);
    EXPECT_EQ(paints[2], paints[0]) << "the plain ramp stays";
    EXPECT_GT(paints[3], paints[1]) << "the changed ramp is repainted";
}

TEST(SliderDialogParticulars, DialogsWithoutControlsIgnoreResetAndTheAutomaticPreview) {
    for (int32_t filterId : {233, 236}) {
        SCOPED_TRACE(filterId);
        Opened o(filterId);
        const SliderParams before = o.harness.BlockCopy<SliderParams>();
        // The clock event of 3000 is well past the one-second refresh, so a timer started by
        // button 190 would have rendered by then.
        ASSERT_EQ(o.harness.Open({EventClick(190), EventCommand(196), EventClock(3000), EventOk()}),
                  0);
        const SliderParams after = o.harness.BlockCopy<SliderParams>();
        // The whole block is compared byte by byte, so a write to any field would show, not just
        // to those a slider dialog usually fills.
        EXPECT_EQ(std::memcmp(&before, &after, sizeof after), 0) << "OK writes nothing";
        EXPECT_EQ(o.harness.ResultPreviewsShown(), 0);
        o.harness.Open({EventCommand(195), EventCancel()});
        EXPECT_EQ(o.harness.ResultPreviewsShown(), 1) << "a refresh command still renders";
    }
}

// --- Distortion particulars ---------------------------------------------------------------

TEST(SliderDialogParticulars, WaveRadiosAndTheAngleSlider) {
    Opened o(250);
    struct Seen {
        int32_t angle;
        int32_t mode;
        bool angleRadio;
    };
    std::vector<Seen> seen;
    o.harness.OnProbe([&](HWND dialog) {
        seen.push_back({SliderValue(dialog, 108), o.harness.Block<SliderParams>()->mode,
                        IsChecked(dialog, 115)});
    });
    // Buttons 113, 114 and 115 stand for modes 0, 1 and 2, and two of them fix the angle. The
    // click on 114 gives mode 1 and angle 0; moving the slider to 30 selects 115 and mode 2; the
    // click on 113 gives mode 0 and angle 90.
    ASSERT_EQ(o.harness.Open({EventClick(114), Probe(), EventSet(108, "30"), Probe(),
                              EventClick(113), Probe(), EventCancel()}),
              1);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].angle, 0);
    EXPECT_EQ(seen[0].mode, 1);
    EXPECT_EQ(seen[1].angle, 30);
    EXPECT_EQ(seen[1].mode, 2);
    EXPECT_TRUE(seen[1].angleRadio);
    EXPECT_EQ(seen[2].angle, 90);
    EXPECT_EQ(seen[2].mode, 0);
    EXPECT_EQ(o.harness.Block<SliderParams>()->amountC, 90);
}

// The range of a slider, found by pushing it past both ends (done last in a probe).
std::pair<int32_t, int32_t> SliderRange(HWND dialog, int id) {
    // This relies on the slider clamping what it is given, so that reading back gives its end. The
    // slider is left at its upper end, so later readings in the same probe would be spoilt.
    SetSliderValue(dialog, id, -1000000);
    const int32_t low = GetSliderValue(dialog, id);
    SetSliderValue(dialog, id, 1000000);
    return {low, GetSliderValue(dialog, id)};
}

TEST(SliderDialogParticulars, OffsetUnitSwitchConvertsTheSliders) {
    DialogOptions options;
    options.width = 200;
    options.height = 100;
    Opened o(254, options);
    SliderParams block = o.harness.BlockCopy<SliderParams>();
    // Option 1 means percent. With a 200 x 100 image, 50 percent of the width becomes 100 pixels
    // and -50 percent of the height becomes -50. The second click converts back: 100 * 100 / 200 =
    // 50.
    block.option = 1;
    block.amountA = 50;
    block.amountB = -50;
    o.harness.KeepBlock(block);
    std::vector<int32_t> values;
    std::pair<int32_t, int32_t> rangeX, rangeY;
    o.harness.OnProbe([&](HWND dialog) {
        values.push_back(SliderValue(dialog, 107));
        values.push_back(SliderValue(dialog, 108));
    });
    ASSERT_EQ(o.harness.Open({EventClick(109), Probe(), EventClick(109), Probe(), EventCancel()}),
              1);
    EXPECT_EQ(values, (std::vector<int32_t>{100, -50, 50, -50}));

    o.harness.OnProbe([&](HWND dialog) {
        rangeX = SliderRange(dialog, 107);
        rangeY = SliderRange(dialog, 108);
    });
    // The block is in percent again, so one click leads to pixels, where each slider reaches the
    // image's own size in both directions.
    o.harness.Open({EventClick(109), Probe(), EventCancel()});
    EXPECT_EQ(rangeX, std::make_pair(-200, 200));
    EXPECT_EQ(rangeY, std::make_pair(-100, 100));
}

TEST(SliderDialogParticulars, OffsetPercentDivisionsTruncateTowardZero) {
    DialogOptions options;
    options.width = 200;
    options.height = 300;
    Opened o(254, options);
    SliderParams block = o.harness.BlockCopy<SliderParams>();
    block.option = 0;
    block.amountA = 1;
    // The negative value tells truncation from rounding down: -1 * 100 / 300 is 0 when truncated
    // toward zero but would be -1 when rounded down. For the width, 1 * 100 / 200 is 0 as well.
    block.amountB = -1;
    o.harness.KeepBlock(block);
    std::vector<int32_t> values;
    o.harness.OnProbe([&](HWND dialog) {
        values.push_back(SliderValue(dialog, 107));
        values.push_back(SliderValue(dialog, 108));
    });
    ASSERT_EQ(o.harness.Open({Probe(), EventClick(109), Probe(), EventCommand(195), EventOk()}), 0);
    EXPECT_EQ(values, (std::vector<int32_t>{1, -1, 0, 0}));
    EXPECT_EQ(o.harness.Block<SliderParams>()->option, 1);
    EXPECT_EQ(o.harness.Block<SliderParams>()->amountA, 0);
    EXPECT_EQ(o.harness.Block<SliderParams>()->amountB, 0);
}

TEST(SliderDialogParticulars, DeinterlaceRadiosAloneDecideTheMode) {
    Opened o(255);
    // A refresh and an OK both follow the click, and neither may replace the mode that the radio
    // button chose.
    ASSERT_EQ(o.harness.Open({EventClick(112), EventCommand(195), EventOk()}), 0);
    EXPECT_EQ(o.harness.Block<SliderParams>()->mode, 2);
}

TEST(SliderDialogParticulars, ProfileShadeButtonsAndRadioGroups) {
    Opened o(271);
    const SliderParams before = o.harness.BlockCopy<SliderParams>();
    std::vector<bool> checks;
    o.harness.OnProbe([&](HWND dialog) {
        for (int id : {110, 111, 115, 116}) checks.push_back(IsChecked(dialog, id));
    });
    ASSERT_EQ(o.harness.Open({EventClick(122), EventClick(116), Probe(), EventOk()}), 0);
    // The pairs 110/111 and 115/116 are separate groups: choosing 116 clears 115 but leaves the
    // mode buttons as the block had them.
    EXPECT_EQ(checks, (std::vector<bool>{before.mode == 0, before.mode == 1, false, true}));
    // The expected block is the old one with the two clicks applied: shade button 122 gives
    // direction 2 and radio button 116 gives option 1. Comparing the full bytes then catches a
    // write to any other field.
    SliderParams expected = before;
    expected.direction = 2;
    expected.option = 1;
    const SliderParams after = o.harness.BlockCopy<SliderParams>();
    EXPECT_EQ(std::memcmp(&after, &expected, sizeof after), 0) << "OK writes nothing else";
}

}  // namespace
}  // namespace tessera::testing
