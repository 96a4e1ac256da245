// The whole dialog frame through a test dialog: automatic preview, the refresh timer, the
// refresh button, help, the host menu, OK and Cancel, and the three kinds of host (no
// extension, an extension that gives nothing, a full one).
#include "ui/dialog_frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "platform/ui/common_dialogs.h"
#include "shell/dialog/dialog_skeleton.h"
#include "shell/dialog/run_filter_dialog.h"
#include "shell/params/blocks.h"
#include "shell/params/params_access.h"
#include "ui/entry_controls.h"

namespace tessera::testing {
namespace {

using plat::DriverEvent;
using plat::RecordKind;

// A small dialog with one slider is registered for a filter and run through the same frame as the
// real dialogs, with a scripted host on the other side. Each run queues driver events, and the
// host callbacks and the dialog's own commands note what happened in the globals g_host, g_own and
// g_pagesShown, because by the time a test can look the dialog is closed. The fixture resets only
// g_host, before each test; tests that use the other two, or that run the dialog several times,
// clear them themselves. The checks then cover those notes, the driver's records and the slider
// value in the parameter block.
constexpr int32_t kFilter = 200;
constexpr int32_t kTemplate = 16;
constexpr int kSlider = 101;
constexpr int kSnapshot = 150;       // a command of the test dialog: note the frame's state
constexpr int kPostWithParam = 151;  // a command of the test dialog: post 1924 with lParam 1

// None runs without signature or callback, Empty has a callback that fills in nothing, and Full
// supplies a preview image and a menu.
enum class Extension { None, Empty, Full };

// Taken while the dialog is open, by the kSnapshot command, so one script can compare several
// moments of the same run.
struct Snapshot {
    int32_t results;
    int32_t autoPreview;
    int32_t previewMode;
    int32_t sourceMode;
    int32_t timers;
};

// The lists grow over all runs of a test, since Run changes only the extension kind. The preview
// image is owned by the fixture, which destroys it in TearDown.
struct HostState {
    Extension extension = Extension::None;
    RasterImage* preview = nullptr;
    std::vector<std::pair<int32_t, int32_t>> calls;  // selector, command id
    std::vector<std::pair<int32_t, int32_t>> progress;
    std::vector<Snapshot> snapshots;
};

HostState g_host;

const char* const kMenuTexts[] = {"Undo", "Redo", "Zoom in", "Zoom out"};
const HostMenu kMenu = {4, kMenuTexts};

// The call is noted before anything is filled in, so even an empty extension leaves a trace. The
// block receives pointers to a static menu and to the image in g_host, both of which outlive the
// dialog.
int32_t HostExtension(int32_t selector, void* data) {
    auto* block = static_cast<HostCallbackBlock*>(data);
    g_host.calls.emplace_back(selector, block->commandId);
    if (selector == kExtensionFillBlock && g_host.extension == Extension::Full) {
        block->previewImage = g_host.preview;
        block->menu = &kMenu;
        // The menu has four texts but the count is 3, because the range of command ids includes
        // both ends: 500 to 500 + 3 = 503.
        block->menuCount = 3;
        block->firstMenuId = 500;
    }
    return 0;
}

void Progress(int32_t done, int32_t total) {
    g_host.progress.emplace_back(done, total);
}

// Setup and Read are a pair on the same field. If they differed, opening the dialog and pressing
// OK would change the parameters.
void Setup(plat::HWND dialog, DialogContext* context) {
    const auto* block = reinterpret_cast<SliderParams*>(context->params);
    SetSliderControl(dialog, kSlider, 0, 500, 1, block->amountA);
}

// The frame uses this for a refresh as well as for OK, which is why a Cancel after a refresh keeps
// the value that the refresh read.
void Read(plat::HWND dialog, DialogContext* context) {
    reinterpret_cast<SliderParams*>(context->params)->amountA = GetSliderValue(dialog, kSlider);
}

// Returning true marks the command as handled; false leaves it to the frame, which has its own
// buttons and the host's menu commands to deal with.
bool Command(plat::HWND dialog, plat::WPARAM wParam, plat::LPARAM, DialogContext* context) {
    switch (plat::LOWORD(wParam)) {
        case kSlider:
            // A change only asks for a refresh. Whether a timer starts is up to the frame, which
            // does so only while automatic preview is on.
            PostScheduleRefresh(dialog);
            return true;
        case kSnapshot:
            g_host.snapshots.push_back(
                Snapshot{PreviewResultCount(plat::GetDlgItem(dialog, kIdResultPreview)),
                         context->autoPreview, context->previewMode,
                         PreviewGetMode(plat::GetDlgItem(dialog, kIdSourcePreview)),
                         plat::ActiveTimerCount()});
            return true;
        case kPostWithParam:
            // PostScheduleRefresh is passed over here so that the message can carry 1 in lParam,
            // the case that must not start a timer.
            plat::PostMessage(dialog, kScheduleRefreshMessage, 0, 1);
            return true;
        default:
            return false;
    }
}

plat::INT_PTR TestDialogProc(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                             plat::LPARAM lParam) {
    // The table is static, so it is built once and stays valid for every message of the dialog.
    // Hooks not named here keep their defaults.
    static const FilterDialogHooks hooks{.setup = &Setup, .read = &Read, .command = &Command};
    return FilterDialogMessage(dialog, message, wParam, lParam, hooks);
}

// A dialog with a control of its own that it draws, state it releases and the first control
// taking the focus: what the skeleton hands to each of these hooks.
constexpr int kOwnDrawn = 160;
constexpr int kProbeFocus = 152;  // a command of the test dialog: note the focus

struct OwnHookCalls {
    std::vector<int> drawn;
    int valueChanges = 0;
    int destroyed = 0;
    int focusAtProbe = 0;
};
// Kept outside the dialog because the destroy count must be readable after the window is gone;
// each case starts it afresh.
OwnHookCalls g_own;

void DrawOwn(plat::HWND, const plat::DRAWITEMSTRUCT* item, DialogContext*) {
    g_own.drawn.push_back(static_cast<int>(item->CtlID));
}

void OwnValueChanged(plat::HWND, DialogContext*) {
    ++g_own.valueChanges;
}

void DestroyOwn(plat::HWND, DialogContext*) {
    ++g_own.destroyed;
}

// The focus has to be read from inside the dialog, so it is fetched by a command queued as the
// first event of the script.
bool OwnCommand(plat::HWND dialog, plat::WPARAM wParam, plat::LPARAM, DialogContext*) {
    switch (plat::LOWORD(wParam)) {
        case kProbeFocus:
            g_own.focusAtProbe = plat::GetDlgCtrlID(plat::GetFocus());
            return true;
        case kSlider:
            PostScheduleRefresh(dialog);
            return true;
        case kPostWithParam:
            plat::PostMessage(dialog, kScheduleRefreshMessage, 0, 1);
            return true;
        default:
            return false;
    }
}

// A dialog procedure has no parameter for options, so the focus setting is a template argument.
// Each instance has its own static hook table, which gives two procedures that differ in this one
// setting.
template <bool focusFirst>
plat::INT_PTR OwnHooksDialogProc(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                                 plat::LPARAM lParam) {
    static const FilterDialogHooks hooks{.setup = &Setup,
                                         .read = &Read,
                                         .command = &OwnCommand,
                                         .valueChanged = &OwnValueChanged,
                                         .drawItem = &DrawOwn,
                                         .destroy = &DestroyOwn,
                                         .focusFirstControl = focusFirst};
    return FilterDialogMessage(dialog, message, wParam, lParam, hooks);
}

// A dialog with pages: the skeleton shows the page its tab control selects.
constexpr int kTabs = 170;
constexpr int32_t kPageTemplates[] = {9017, 9018};
constexpr int kProbePage = 153;  // a command of the test dialog: note the page shown
std::vector<int> g_pagesShown;

plat::INT_PTR PageProc(plat::HWND, plat::UINT message, plat::WPARAM, plat::LPARAM) {
    return message == plat::WM_INITDIALOG ? plat::TRUE : plat::FALSE;
}

// This dialog passes no setup hook, so the slider is filled here before the pages are made.
void OpenPages(plat::HWND dialog, DialogContext* context) {
    Setup(dialog, context);
    const PageDesc pages[] = {{kPageTemplates[0], &PageProc, 0, "First"},
                              {kPageTemplates[1], &PageProc, 0, "Second"}};
    if (CreateDialogPages(dialog, pages, 2, 0, LibraryModule()) != 0) {
        // In Win32, setting a tab by message sends no change notification, so the first page has
        // to be shown by an explicit call.
        plat::SendDlgItemMessage(dialog, kTabs, plat::TCM_SETCURSEL, 0, 0);
        ShowSelectedPage(dialog);
    }
}

// Runs as the destroy hook, the counterpart of the pages made in OpenPages.
void ClosePages(plat::HWND dialog, DialogContext*) {
    DestroyDialogPages(dialog);
}

// The page is found by comparing window handles, so the note tells which page is really current
// and not which tab is selected. It stays -1 when the dialog has no pages or none of them is
// current.
bool PagesCommand(plat::HWND dialog, plat::WPARAM wParam, plat::LPARAM, DialogContext*) {
    if (plat::LOWORD(wParam) != kProbePage) return false;
    const DialogPageState* pages = GetDialogPages(dialog);
    const plat::HWND shown = CurrentDialogPage(dialog);
    int index = -1;
    for (int32_t i = 0; pages != nullptr && i < pages->pageCount; ++i) {
        if (pages->pages[i] == shown) index = i;
    }
    g_pagesShown.push_back(index);
    return true;
}

plat::INT_PTR PagesDialogProc(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                              plat::LPARAM lParam) {
    static const FilterDialogHooks hooks{
        .read = &Read, .command = &PagesCommand, .open = &OpenPages, .destroy = &ClosePages};
    return FilterDialogMessage(dialog, message, wParam, lParam, hooks);
}

const plat::DialogItemTemplate kPagesItems[] = {
    {plat::WC_TABCONTROL, kTabs, "", 0, 0, 170, 60, plat::WS_TABSTOP},
    {kSliderClass, kSlider, "", 0, 64, 126, 14, plat::WS_TABSTOP},
};

const plat::DialogItemTemplate kPageItems[] = {
    {"STATIC", -1, "Page", 4, 4, 60, 10, 0},
};

// The order matters: the owner-drawn button comes first, so it is the control that takes the focus
// when the dialog asks for its first one.
const plat::DialogItemTemplate kOwnDrawnItems[] = {
    {"BUTTON", kOwnDrawn, "", 0, 0, 40, 30, plat::BS_OWNERDRAW | plat::WS_TABSTOP},
    {kSliderClass, kSlider, "", 44, 0, 126, 14, plat::WS_TABSTOP},
};

const plat::DialogItemTemplate kOwnItems[] = {
    {"STATIC", -1, "Amount", 0, 2, 40, 10, 0},
    {kSliderClass, kSlider, "", 44, 0, 126, 14, plat::WS_TABSTOP},
};

class DialogFrame : public DialogTest {
  protected:
    // The host is run once without its parameter step so that a block exists for Setup to read.
    // The dialog is registered last, and a test that needs another one unregisters this one first.
    void SetUp() override {
        DialogTest::SetUp();
        g_host = HostState{};
        image_ = MakeHostImage(60, 40, 3, 3);
        g_host.preview = MakeHostPreview(image_);
        RunOptions options;
        options.runParameters = false;
        host_.Run(image_, options);  // makes the block
        ASSERT_NE(host_.handle(), nullptr);
        const plat::DialogTemplate* t =
            MakeFilterTemplate(kTemplate, "Test filter", kOwnItems, 2, 170, 20);
        ASSERT_TRUE(RegisterDialog(kFilter, kTemplate, &TestDialogProc, t));
    }
    void TearDown() override {
        // The image must stay alive until the last run is over, because every full extension call
        // hands out the same pointer.
        DestroyRasterImage(g_host.preview);
        g_host.preview = nullptr;
        DialogTest::TearDown();
    }

    // Returns 0 when the dialog ends with OK and 1 when it is cancelled or a host command closes
    // it. The signature and the callback are set or cleared together, so that a host without the
    // extension has neither.
    int32_t Run(Extension extension, const std::vector<DriverEvent>& events) {
        g_host.extension = extension;
        HostFilterRecord& r = host_.record();
        r.extensionSignature = extension == Extension::None ? 0 : TESSERA_EXTENSION_SIGNATURE;
        r.extensionProc = extension == Extension::None ? nullptr : &HostExtension;
        r.progressReport = &Progress;
        r.abortCheck = nullptr;
        plat::DriverReset();  // events a closed dialog left behind do not reach the next one
        plat::DriverAddEvents(events);
        // The dialog runs to its end inside this call, so the whole script must be queued before
        // it.
        return RunFilterDialog(&r, nullptr);
    }
    SliderParams* Block() { return host_.Block<SliderParams>(); }
    static std::vector<plat::DriverRecord> Messages() {
        return plat::DriverRecordsOf(RecordKind::MessageBox);
    }

    HostImage image_;
    ScriptedHost host_{kFilter};
};

TEST_F(DialogFrame, NoExtensionWarnsWithMessage1005AndRunsWithoutPreviews) {
    // The missing extension costs only the previews: the slider value must still reach the block
    // through OK.
    EXPECT_EQ(Run(Extension::None, {plat::EventSet(kSlider, "77"), plat::EventOk()}), 0);
    const auto boxes = Messages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, LoadText(kTextNoPreview));
    EXPECT_EQ(boxes[0].caption, LoadText(kTextCaption));
    EXPECT_EQ(boxes[0].owner, nullptr);
    EXPECT_EQ(Block()->amountA, 77);
    EXPECT_TRUE(g_host.calls.empty());
}

TEST_F(DialogFrame, EmptyExtensionIsAskedAndTheDialogGoesOnWithoutPreviews) {
    EXPECT_EQ(Run(Extension::Empty,
                  {plat::EventClick(kIdRefresh), plat::EventCommand(kSnapshot), plat::EventOk()}),
              0);
    // One call means that the refresh click did not ask the host again after the first fill gave
    // nothing.
    ASSERT_EQ(g_host.calls.size(), 1u);
    EXPECT_EQ(g_host.calls[0].first, kExtensionFillBlock);
    EXPECT_EQ(Messages().size(), 1u);
    ASSERT_EQ(g_host.snapshots.size(), 1u);
    EXPECT_EQ(g_host.snapshots[0].results, 0);  // nothing to render
}

TEST_F(DialogFrame, FullExtensionShowsPreviewsWithoutMessage) {
    EXPECT_EQ(Run(Extension::Full,
                  {plat::EventClick(kIdRefresh), plat::EventCommand(kSnapshot), plat::EventOk()}),
              0);
    EXPECT_TRUE(Messages().empty());
    ASSERT_EQ(g_host.snapshots.size(), 1u);
    EXPECT_EQ(g_host.snapshots[0].results, 1);
    // Every render is bracketed by (-1, 1) and (-3, 1).
    ASSERT_GE(g_host.progress.size(), 2u);
    EXPECT_EQ(g_host.progress.front(), std::make_pair(-1, 1));
    // front and back are undefined on an empty vector, which the size check before them rules out.
    EXPECT_EQ(g_host.progress.back(), std::make_pair(-3, 1));
}

TEST_F(DialogFrame, OkWritesTheControlsAndCancelKeepsWhatTheLastRefreshRead) {
    const int32_t before = Block()->amountA;
    EXPECT_EQ(Run(Extension::Full, {plat::EventSet(kSlider, "80"), plat::EventOk()}), 0);
    EXPECT_EQ(Block()->amountA, 80);

    // The first half left 80 in the block, so it is put back before the second run.
    Block()->amountA = before;
    // The refresh reads 45 into the block. The later 60 exists only in the control when Cancel
    // comes, so it is dropped while 45 stays.
    EXPECT_EQ(Run(Extension::Full, {plat::EventSet(kSlider, "45"), plat::EventClick(kIdRefresh),
                                    plat::EventSet(kSlider, "60"), plat::EventCancel()}),
              1);
    EXPECT_EQ(Block()->amountA, 45);
}

TEST_F(DialogFrame, WithoutAutomaticPreviewChangesRenderNothingUntilRefresh) {
    // Three seconds are well past the one-second refresh delay, so a timer started by the change
    // would have fired before the first snapshot.
    Run(Extension::Full,
        {plat::EventSet(kSlider, "50"), plat::EventClock(3000), plat::EventCommand(kSnapshot),
         plat::EventClick(kIdRefresh), plat::EventCommand(kSnapshot), plat::EventOk()});
    ASSERT_EQ(g_host.snapshots.size(), 2u);
    EXPECT_EQ(g_host.snapshots[0].results, 0);
    EXPECT_EQ(g_host.snapshots[0].autoPreview, 0);
    EXPECT_EQ(g_host.snapshots[0].timers, 0);
    EXPECT_EQ(g_host.snapshots[1].results, 1);
}

TEST_F(DialogFrame, ThreeChangesHalfASecondApartRefreshOnceASecondAfterTheLast) {
    // The changes fall at 0, 500 and 1000 ms and the first snapshot at 1999. A timer not restarted
    // by each change would have rendered by then; the restarted one is due at 2000, just before
    // the second snapshot. The third, at 7000, shows that it does not fire again.
    Run(Extension::Full,
        {plat::EventClick(kIdAutoPreview), plat::EventSet(kSlider, "10"), plat::EventClock(500),
         plat::EventSet(kSlider, "20"), plat::EventClock(500), plat::EventSet(kSlider, "30"),
         plat::EventClock(999), plat::EventCommand(kSnapshot), plat::EventClock(1),
         plat::EventCommand(kSnapshot), plat::EventClock(5000), plat::EventCommand(kSnapshot),
         plat::EventOk()});
    ASSERT_EQ(g_host.snapshots.size(), 3u);
    EXPECT_EQ(g_host.snapshots[0].autoPreview, 1);
    EXPECT_EQ(g_host.snapshots[0].results, 0);
    EXPECT_EQ(g_host.snapshots[1].results, 1);
    EXPECT_EQ(g_host.snapshots[2].results, 1);  // the refresh stopped the timer
    EXPECT_EQ(g_host.snapshots[2].timers, 0);
    EXPECT_EQ(Block()->amountA, 30);
}

TEST_F(DialogFrame, AutomaticPreviewToggledOffAgainStopsScheduling) {
    Run(Extension::Full, {plat::EventClick(kIdAutoPreview), plat::EventClick(kIdAutoPreview),
                          plat::EventSet(kSlider, "10"), plat::EventClock(2000),
                          plat::EventCommand(kSnapshot), plat::EventOk()});
    ASSERT_EQ(g_host.snapshots.size(), 1u);
    EXPECT_EQ(g_host.snapshots[0].autoPreview, 0);
    EXPECT_EQ(g_host.snapshots[0].results, 0);
}

TEST_F(DialogFrame, ScheduleWithNonZeroParameterNeverStartsTheTimer) {
    // Automatic preview is on, so only the parameter can be what keeps the timer from starting.
    Run(Extension::Full, {plat::EventClick(kIdAutoPreview), plat::EventCommand(kPostWithParam),
                          plat::EventClock(2000), plat::EventCommand(kSnapshot), plat::EventOk()});
    ASSERT_EQ(g_host.snapshots.size(), 1u);
    EXPECT_EQ(g_host.snapshots[0].results, 0);
}

TEST_F(DialogFrame, SourceAreaChangeRefreshesOnlyWithNotificationOne) {
    // The second argument is the notification code: 0 must leave the result as it is, and 1 must
    // render it at once, with no clock event in between.
    Run(Extension::Full,
        {plat::EventCommand(kIdSourcePreview, 0), plat::EventCommand(kSnapshot),
         plat::EventCommand(kIdSourcePreview, 1), plat::EventCommand(kSnapshot), plat::EventOk()});
    ASSERT_EQ(g_host.snapshots.size(), 2u);
    EXPECT_EQ(g_host.snapshots[0].results, 0);
    EXPECT_EQ(g_host.snapshots[1].results, 1);
}

TEST_F(DialogFrame, PreviewModeButtonsSetTheSourceControlsMode) {
    Run(Extension::Full,
        {plat::EventClick(kIdModeFit), plat::EventCommand(kSnapshot), plat::EventClick(kIdModeHalf),
         plat::EventCommand(kSnapshot), plat::EventClick(kIdModeActual),
         plat::EventCommand(kSnapshot), plat::EventOk()});
    ASSERT_EQ(g_host.snapshots.size(), 3u);
    // The chosen mode must arrive both in the context and in the source control. The modes are 2
    // for fit, 3 for half and 1 for actual size.
    EXPECT_EQ(g_host.snapshots[0].previewMode, 2);
    EXPECT_EQ(g_host.snapshots[0].sourceMode, 2);
    EXPECT_EQ(g_host.snapshots[1].sourceMode, 3);
    EXPECT_EQ(g_host.snapshots[2].sourceMode, 1);
    // Each change of the area shown renders the result preview again, as panning does; the
    // mode already chosen does not.
    EXPECT_EQ(g_host.snapshots[0].results, 1);
    EXPECT_EQ(g_host.snapshots[1].results, 2);
    EXPECT_EQ(g_host.snapshots[2].results, 3);
}

TEST_F(DialogFrame, ThePreviewModeAlreadyShownRendersNothingAgain) {
    Run(Extension::Full,
        {plat::EventClick(kIdModeFit), plat::EventCommand(kSnapshot), plat::EventClick(kIdModeFit),
         plat::EventCommand(kSnapshot), plat::EventOk()});
    ASSERT_EQ(g_host.snapshots.size(), 2u);
    // The two snapshots are compared with each other, so the test depends only on the second click
    // adding no render.
    EXPECT_EQ(g_host.snapshots[1].results, g_host.snapshots[0].results);
}

TEST_F(DialogFrame, HelpShowsTheTopicOfTheTemplate) {
    // The button and a help request on the slider are both tried; they must open the same topic,
    // whose number is the template's id.
    Run(Extension::Full, {plat::EventClick(kIdHelp), plat::EventHelp(kSlider), plat::EventOk()});
    const auto help = plat::DriverRecordsOf(RecordKind::Help);
    ASSERT_EQ(help.size(), 2u);
    EXPECT_EQ(help[0].value, static_cast<int64_t>(plat::HELP_CONTEXT));
    EXPECT_EQ(help[0].answer, kTemplate);
    EXPECT_EQ(help[0].text, LibraryHelpPath());
    EXPECT_EQ(help[1].answer, kTemplate);
}

TEST_F(DialogFrame, HostMenuCommandGoesToTheHostAndClosesAsCancel) {
    const int32_t before = Block()->amountA;
    // The menu choice is queued before the click, because the menu takes its answer as soon as the
    // button opens it. The script needs no OK or Cancel: the host command closes the dialog
    // itself.
    EXPECT_EQ(Run(Extension::Full, {plat::EventSet(kSlider, "99"), plat::EventMenu(503),
                                    plat::EventClick(kIdHostMenu)}),
              1);
    ASSERT_EQ(plat::DriverRecordsOf(RecordKind::Menu).size(), 1u);
    ASSERT_EQ(g_host.calls.size(), 3u);  // fill at start, fill again, the command
    EXPECT_EQ(g_host.calls[2], std::make_pair(int32_t{kExtensionRunCommand}, 503));
    // The slider was moved to 99, but closing through the host command counts as a cancel, so
    // nothing may reach the block.
    EXPECT_EQ(Block()->amountA, before);
}

TEST_F(DialogFrame, HostCommandIdsAreFirstToFirstPlusCount) {
    for (const int id : {500, 503}) {
        g_host.calls.clear();
        // The command closes the dialog, so the OK after it is never used here; the next run
        // clears it from the queue.
        EXPECT_EQ(Run(Extension::Full, {plat::EventCommand(id), plat::EventOk()}), 1) << id;
        EXPECT_EQ(g_host.calls.back(), std::make_pair(int32_t{kExtensionRunCommand}, id));
    }
    g_host.calls.clear();
    // One id above the range and one below it: neither may reach the host or close the dialog, so
    // the run goes on to OK and returns 0.
    EXPECT_EQ(
        Run(Extension::Full, {plat::EventCommand(504), plat::EventCommand(499), plat::EventOk()}),
        0);
    EXPECT_EQ(g_host.calls.size(), 1u);  // only the fill at the start
}

TEST_F(DialogFrame, HostMenuButtonWithoutMenuDoesNothing) {
    // The command is sent directly and not as a click, so the handler is reached whatever state
    // the button is in.
    EXPECT_EQ(Run(Extension::Empty, {plat::EventCommand(kIdHostMenu), plat::EventOk()}), 0);
    EXPECT_TRUE(plat::DriverRecordsOf(RecordKind::Menu).empty());
}

TEST_F(DialogFrame, OwnDrawnControlsValueChangesReleaseAndFirstFocusReachTheirHooks) {
    const plat::DialogTemplate* t =
        MakeFilterTemplate(kTemplate, "Own hooks", kOwnDrawnItems, 2, 170, 30);
    // The first control is the owner-drawn button. Without the setting, the focus is expected on
    // the frame's OK button instead.
    const struct {
        plat::DLGPROC procedure;
        int focus;  // when the dialog has opened
    } cases[] = {{&OwnHooksDialogProc<true>, kOwnDrawn}, {&OwnHooksDialogProc<false>, kIdOk}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.focus);
        // The filter already has a dialog, from SetUp in the first case and from the case before
        // in the second, so it is removed before the next one is registered.
        UnregisterDialog(kFilter);
        ASSERT_TRUE(RegisterDialog(kFilter, kTemplate, c.procedure, t));
        g_own = OwnHookCalls{};
        // The first case ends with OK and leaves 77 in the block. Setting the slider to 77 again
        // in the second would be no change, and one value notification would be missing.
        Block()->amountA = 0;  // so that the slider moves
        EXPECT_EQ(
            Run(Extension::Full, {plat::EventCommand(kProbeFocus), plat::EventSet(kSlider, "77"),
                                  plat::EventCommand(kPostWithParam), plat::EventOk()}),
            0);
        // Every announced change reaches the dialog, also one that starts no timer.
        EXPECT_EQ(g_own.valueChanges, 2);
        // The frame draws its own buttons (Auto, the preview modes); only the dialog's own
        // control reaches the hook.
        ASSERT_FALSE(g_own.drawn.empty());
        for (const int id : g_own.drawn) EXPECT_EQ(id, kOwnDrawn);
        EXPECT_EQ(g_own.destroyed, 1);
        EXPECT_EQ(g_own.focusAtProbe, c.focus);
    }
}

TEST_F(DialogFrame, TheTabControlsSelectionShowsItsPage) {
    plat::DialogTemplate pageTemplates[2];
    for (int i = 0; i < 2; ++i) {
        pageTemplates[i] = plat::DialogTemplate{kPageTemplates[i], "",         0, 0, 150, 40,
                                                plat::WS_CHILD,    kPageItems, 1};
        plat::RegisterDialogTemplate(&pageTemplates[i]);
    }
    // The one-slider dialog from SetUp has to go first, so that the filter opens the dialog with
    // pages.
    UnregisterDialog(kFilter);
    ASSERT_TRUE(RegisterDialog(kFilter, kTemplate, &PagesDialogProc,
                               MakeFilterTemplate(kTemplate, "Pages", kPagesItems, 2, 170, 80)));
    g_pagesShown.clear();
    EXPECT_EQ(Run(Extension::Full, {plat::EventCommand(kProbePage), plat::EventSelect(kTabs, 1),
                                    plat::EventCommand(kProbePage), plat::EventSelect(kTabs, 0),
                                    plat::EventCommand(kProbePage), plat::EventOk()}),
              0);
    // The first probe comes before any tab is chosen and shows the page selected on opening; the
    // other two show that the page follows the tab forward and back.
    EXPECT_EQ(g_pagesShown, (std::vector<int>{0, 1, 0}));
    // The page templates were registered from a local array, so they are removed before it goes
    // out of scope.
    for (const int32_t id : kPageTemplates) plat::UnregisterDialogTemplate(id);
}

TEST_F(DialogFrame, UnregisteredFilterShowsTheFrameOnly) {
    // Both registrations are removed, the filter's procedure and the template, so neither can
    // supply the dialog's own controls. The refresh and OK must still work, and the frame must
    // open under the same template id.
    UnregisterDialog(kFilter);
    plat::UnregisterDialogTemplate(kTemplate);
    EXPECT_EQ(Run(Extension::Full, {plat::EventClick(kIdRefresh), plat::EventOk()}), 0);
    const auto opened = plat::DriverRecordsOf(RecordKind::DialogOpened);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].value, kTemplate);
}

}  // namespace
}  // namespace tessera::testing
