/*
 * Runs one slider dialog from scripted events and records what its preview shows, with the
 * dialog's real procedure doing the work. The constructor registers the dialogs and then puts
 * ObservingProc in place of the procedure of the filter under test. Open queues the events and
 * calls the host, and each message then reaches ObservingProc, which finds the harness through
 * g_current, answers the probe itself and passes the rest on. After a refresh or reset it copies
 * the new result. The state is global, so harnesses must not overlap in time; the destructor puts
 * the registry back.
 */
#include "slider_dialog_harness.h"

#include <gtest/gtest.h>

#include <cstring>

#include "imaging/raster_image.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"
#include "shell/dialog/run_filter_dialog.h"
#include "shell/dialogs/slider_dialog.h"
#include "shell/dialogs/slider_dialog_procedures.h"
#include "support/dialog_host.h"
#include "ui/colour_context.h"
#include "ui/dialog_registry.h"
#include "ui/dialog_services.h"
#include "ui/preview_control.h"
#include "ui/startup.h"

namespace tessera::testing {
namespace {

// A dialog procedure is a plain callback without a pointer to its owner, so ObservingProc reaches
// the harness through this.
SliderDialogHarness* g_current = nullptr;
RasterImage* g_previewImage = nullptr;
DisplaySettings g_hostView{};
ColorContext g_hostContext{};

// Lends the dialog the harness's own preview, view and colour context. The harness keeps
// ownership, and other selectors or a null block are left untouched.
int32_t Extension(int32_t selector, void* data) {
    auto* block = static_cast<HostCallbackBlock*>(data);
    if (selector == kExtensionFillBlock && block != nullptr) {
        block->previewImage = g_previewImage;
        block->view = &g_hostView;
        block->colorContext = &g_hostContext;
    }
    return 0;
}

}  // namespace

SliderDialogHarness::SliderDialogHarness(int32_t filterId, const DialogOptions& options)
    : filterId_(filterId),
      options_(options),
      image_(MakeHostImage(options.width, options.height, options.channels, options.seed)),
      host_(filterId) {
    EXPECT_EQ(g_current, nullptr) << "one dialog harness at a time: they share the host's preview";
    plat::ResetWindowSystem();
    plat::DriverReset();
    EnsureLibraryClasses(LibraryModule());
    // The runner enters the filters' dialogs at its first call; make that call now (a record
    // without a block shows nothing) so that the observer entered below stays.
    HostFilterRecord empty{};
    RunFilterDialog(&empty, nullptr);
    EnterAllSliderDialogs();
    const FilterDialogEntry* entry = FindFilterDialog(filterId);
    // This must be the last registration, or the real procedure would take the observer's place.
    // The template id is taken from the existing entry, so only the procedure changes.
    if (entry != nullptr) RegisterDialog(filterId, entry->templateId, ObservingProc, nullptr);
    g_previewImage = MakeHostPreview(image_);
    g_current = this;
}

SliderDialogHarness::~SliderDialogHarness() {
    // Cleared first, so that a message arriving during the teardown is answered with FALSE and
    // does not reach a half-destroyed harness.
    g_current = nullptr;
    DestroyRasterImage(g_previewImage);
    g_previewImage = nullptr;
    RestoreRunnerDialogs();
    plat::ResetWindowSystem();
    plat::DriverReset();
}

void SliderDialogHarness::PrepareRecord() {
    // Without the extension the dialog gets no preview image, which is how a test asks for that
    // case.
    PrepareDialogHostRecord(host_.record(), image_, options_.withPreview ? Extension : nullptr);
}

int16_t SliderDialogHarness::Open(const std::vector<plat::DriverEvent>& events) {
    plat::DriverReset();
    plat::DriverAddEvents(events);
    // Counting starts again with each opening, so the results seen belong to the latest one.
    resultsShown_ = 0;
    lastResult_.clear();
    PrepareRecord();
    return host_.Call(1);
}

SliderParams* SliderDialogHarness::Block() const {
    return host_.Block<SliderParams>();
}

SliderParams SliderDialogHarness::BlockCopy() const {
    // With no block kept yet, the caller gets a zeroed copy.
    SliderParams copy{};
    if (const SliderParams* block = Block()) copy = *block;
    return copy;
}

void SliderDialogHarness::KeepBlock(const SliderParams& block) {
    host_.KeepBlock(&block, sizeof block);
}

RunRecord SliderDialogHarness::RunWithoutDialog() {
    RunOptions run;
    run.runParameters = false;
    run.hostMode = HostModeForChannels(image_.channels);
    return host_.Run(image_, run);
}

std::vector<plat::DriverRecord> SliderDialogHarness::MessageBoxes() const {
    return plat::DriverRecordsOf(plat::RecordKind::MessageBox);
}

plat::INT_PTR SliderDialogHarness::ObservingProc(plat::HWND dialog, plat::UINT message,
                                                 plat::WPARAM wParam, plat::LPARAM lParam) {
    SliderDialogHarness* self = g_current;
    if (self == nullptr) return plat::FALSE;
    // The probe is a command of the tests, so it is answered here and the real procedure never
    // sees it.
    if (message == plat::WM_COMMAND && plat::LOWORD(wParam) == kProbeCommand) {
        if (self->probe_) self->probe_(dialog);
        return plat::TRUE;
    }
    const plat::DLGPROC procedure = SliderDialogProcedure(self->filterId_);
    if (procedure == nullptr) return plat::FALSE;
    // The real procedure goes first, because it is what renders the result read below.
    const plat::INT_PTR result = procedure(dialog, message, wParam, lParam);
    if (message == plat::WM_COMMAND) {
        const int id = plat::LOWORD(wParam);
        if (id == 195 || id == 196) {
            plat::HWND control = plat::GetDlgItem(dialog, 194);
            const int32_t shown = PreviewResultCount(control);
            // An unchanged count means the command rendered nothing, and the last result then
            // stays as it was.
            if (shown != self->resultsShown_) {
                self->resultsShown_ = shown;
                self->lastResult_ = PackedTopDown(PreviewGetResult(control));
            }
        }
    }
    return result;
}

void EnterAllSliderDialogs() {
    RegisterSliderDialogs(true);
}

void RestoreRunnerDialogs() {
    // Removing every slider row first also drops the observer, so the runner's registration starts
    // from a registry without the tests' entries.
    for (const SliderDialogRow& sheet : SliderDialogRows()) UnregisterDialog(sheet.filterId);
    RegisterFilterDialogs();
}

ShownRange SliderRangeShown(int32_t filterId, const SliderDialogControl& control) {
    // These two sliders show -100 to 100 whatever bounds their row holds.
    if (filterId == 254 && (control.id == 107 || control.id == 108)) return {-100, 100};
    return {control.minimum, control.maximum};
}

int32_t SliderValue(plat::HWND dialog, int id) {
    return GetSliderValue(dialog, id);
}

bool IsChecked(plat::HWND dialog, int id) {
    // A box in the third, indeterminate state counts as not checked.
    return plat::IsDlgButtonChecked(dialog, id) == plat::BST_CHECKED;
}

bool IsEnabled(plat::HWND dialog, int id) {
    return plat::IsWindowEnabled(plat::GetDlgItem(dialog, id)) != plat::FALSE;
}

}  // namespace tessera::testing
