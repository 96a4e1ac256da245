/*
 * Opens a filter's parameter dialog with scripted events and lets a test look inside while it is
 * open. The constructor registers ObservingProc under the filter's id and publishes a preview
 * image; Open then queues the events and calls the host, which reaches the dialog through that
 * registration. ObservingProc keeps probe commands for the test and passes other messages to the
 * procedure under test. RunWithoutDialog uses the same host, so it can apply the block a dialog
 * left. The window callbacks find their harness through file-level globals, so one harness may
 * exist at a time, and the destructor puts the runner's registrations back.
 */
#include "support/dialog_harness.h"

#include <gtest/gtest.h>

#include "imaging/raster_image.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"
#include "shell/dialog/run_filter_dialog.h"
#include "shell/dialogs/slider_dialog_procedures.h"
#include "support/dialog_host.h"
#include "ui/colour_context.h"
#include "ui/dialog_ids.h"
#include "ui/dialog_registry.h"
#include "ui/dialog_services.h"
#include "ui/preview_control.h"
#include "ui/startup.h"

namespace tessera::testing {
namespace {

DialogHarness* g_current = nullptr;
RasterImage* g_previewImage = nullptr;
DisplaySettings g_hostView{};
ColorContext g_hostContext{};

// Hands out the addresses of globals, because a host callback has no parameter for the harness.
// Other selectors and a null block change nothing and also return 0.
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

DialogOptions PictureDialogOptions() {
    DialogOptions options;
    options.width = 24;
    options.height = 18;
    options.seed = 11;
    options.ownDataFolder = true;
    return options;
}

DialogHarness::DialogHarness(int32_t filterId, const DialogOptions& options)
    : DialogHarness(filterId, SliderDialogProcedure(filterId), options) {}

// dataDir_ reads folder_->path, so the class must declare folder_ first: members are initialised
// in declaration order, not in the order of this list. An empty stateFolder puts the state in the
// data folder itself.
DialogHarness::DialogHarness(int32_t filterId, plat::DLGPROC procedure,
                             const DialogOptions& options)
    : folder_(options.ownDataFolder ? std::make_unique<DataFolder>() : nullptr),
      dataDir_(options.ownDataFolder
                   ? std::make_unique<ScopedDataDir>(folder_->path, options.stateFolder.empty()
                                                                        ? folder_->path
                                                                        : options.stateFolder)
                   : nullptr),
      filterId_(filterId),
      procedure_(procedure),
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
    // The entry supplies the dialog's own template, and just the procedure is replaced by the
    // observer. This lookup must follow the registrations above.
    const FilterDialogEntry* entry = FindFilterDialog(filterId);
    if (entry != nullptr) RegisterDialog(filterId, entry->templateId, ObservingProc, nullptr);
    preview_ = MakeHostPreview(image_);
    g_previewImage = preview_;
    g_current = this;
}

// The globals are cleared before the preview is destroyed, so Extension cannot hand out a dangling
// image.
DialogHarness::~DialogHarness() {
    g_current = nullptr;
    g_previewImage = nullptr;
    DestroyRasterImage(preview_);
    UnregisterDialog(filterId_);
    RestoreRunnerDialogs();
    plat::ResetWindowSystem();
    plat::DriverReset();
}

int16_t DialogHarness::Open(const std::vector<plat::DriverEvent>& events) {
    // Clears the records of earlier openings, so those read after Open belong to this one.
    plat::DriverReset();
    plat::DriverAddEvents(events);
    resultsShown_ = 0;
    lastResult_.clear();
    PrepareDialogHostRecord(host_.record(), image_, options_.withPreview ? Extension : nullptr);
    return host_.Call(1);
}

RunRecord DialogHarness::RunWithoutDialog() {
    RunOptions run;
    run.runParameters = false;
    run.hostMode = HostModeForChannels(image_.channels);
    return host_.Run(image_, run);
}

std::vector<plat::DriverRecord> DialogHarness::MessageBoxes() const {
    return plat::DriverRecordsOf(plat::RecordKind::MessageBox);
}

plat::INT_PTR DialogHarness::ObservingProc(plat::HWND dialog, plat::UINT message,
                                           plat::WPARAM wParam, plat::LPARAM lParam) {
    DialogHarness* self = g_current;
    if (self == nullptr) return plat::FALSE;
    // Caught before the procedure under test, which therefore never sees the probe command.
    if (message == plat::WM_COMMAND && plat::LOWORD(wParam) == kProbeCommand) {
        if (self->probe_) self->probe_(dialog);
        return plat::TRUE;
    }
    if (self->procedure_ == nullptr) return plat::FALSE;
    const plat::INT_PTR result = self->procedure_(dialog, message, wParam, lParam);
    if (message == plat::WM_COMMAND) {
        // After a refresh or a reset, keep what the result preview shows.
        const int id = plat::LOWORD(wParam);
        if (id == kIdRefresh || id == kIdReset) {
            plat::HWND control = plat::GetDlgItem(dialog, kIdResultPreview);
            const int32_t shown = PreviewResultCount(control);
            // The count tells a new result from an old one: if a refresh shows nothing new,
            // lastResult_ keeps the earlier pixels. Reading comes after the procedure has handled
            // the command, when the result is in place.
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

// Removes the slider rows first, then registers the runner's own set.
void RestoreRunnerDialogs() {
    for (const SliderDialogRow& sheet : SliderDialogRows()) UnregisterDialog(sheet.filterId);
    RegisterFilterDialogs();
}

ShownRange SliderRangeShown(int32_t filterId, const SliderDialogControl& control) {
    if (filterId == 254 && (control.id == 107 || control.id == 108)) return {-100, 100};
    return {control.minimum, control.maximum};
}

int32_t SliderValue(plat::HWND dialog, int id) {
    return GetSliderValue(dialog, id);
}

int32_t NumberValue(plat::HWND dialog, int id) {
    return static_cast<int32_t>(GetNumberFieldValue(dialog, id, 16));
}

// A button in the indeterminate state counts as not checked.
bool IsChecked(plat::HWND dialog, int id) {
    return plat::IsDlgButtonChecked(dialog, id) == plat::BST_CHECKED;
}

bool IsEnabled(plat::HWND dialog, int id) {
    return plat::IsWindowEnabled(plat::GetDlgItem(dialog, id)) != plat::FALSE;
}

}  // namespace tessera::testing
