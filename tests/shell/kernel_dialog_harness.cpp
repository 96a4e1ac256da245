/*
 * Runs a filter's dialog under test by registering ObservingProc in place of the filter's usual
 * procedure, with the same template. Open queues the scripted events and calls the host's
 * parameters selector; the dialog's messages then reach ObservingProc, which answers probes itself
 * and forwards the rest. After a refresh or reset it copies the result preview, so tests can
 * compare it once the window is gone. The callbacks receive no harness pointer and find the
 * current one through globals. Nested harnesses save and restore these, so they must be destroyed
 * in reverse order of creation.
 */
#include "kernel_dialog_harness.h"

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

OwnDialogHarness* g_current = nullptr;
RasterImage* g_previewImage = nullptr;
DisplaySettings g_hostView{};
ColorContext g_hostContext{};

int32_t Extension(int32_t selector, void* data) {
    auto* block = static_cast<HostCallbackBlock*>(data);
    // Other selectors, and a null block, change nothing and still get 0 as the answer.
    if (selector == kExtensionFillBlock && block != nullptr) {
        block->previewImage = g_previewImage;
        block->view = &g_hostView;
        block->colorContext = &g_hostContext;
    }
    return 0;
}

}  // namespace

OwnDialogHarness::OwnDialogHarness(int32_t filterId, plat::DLGPROC procedure,
                                   const OwnDialogOptions& options)
    : filterId_(filterId),
      procedure_(procedure),
      options_(options),
      image_(MakeHostImage(options.width, options.height, options.channels, options.seed)),
      host_(filterId) {
    plat::ResetWindowSystem();
    plat::DriverReset();
    EnsureLibraryClasses(LibraryModule());
    // The runner enters the filters' dialogs at its first call; make that call now (a record
    // without a block shows nothing) so that the observer entered below stays.
    HostFilterRecord empty{};
    RunFilterDialog(&empty, nullptr);
    const FilterDialogEntry* entry = FindFilterDialog(filterId);
    // The template is taken from the existing entry, so only the procedure is exchanged. A filter
    // without an entry gets no observer.
    if (entry != nullptr) RegisterDialog(filterId, entry->templateId, ObservingProc, nullptr);
    // The previous values must be saved before the assignments below replace them; the destructor
    // puts them back.
    previous_ = g_current;
    previousPreview_ = g_previewImage;
    preview_ = MakeHostPreview(image_);
    g_previewImage = preview_;
    g_current = this;
}

OwnDialogHarness::~OwnDialogHarness() {
    // The globals are put back before the picture is destroyed, so Extension cannot hand out a
    // freed preview.
    g_current = previous_;
    g_previewImage = previousPreview_;
    DestroyRasterImage(preview_);
    UnregisterDialog(filterId_);
    RegisterFilterDialogs();
    plat::ResetWindowSystem();
    plat::DriverReset();
}

void OwnDialogHarness::PrepareRecord() {
    PrepareDialogHostRecord(host_.record(), image_, options_.withPreview ? Extension : nullptr);
}

int16_t OwnDialogHarness::Open(const std::vector<plat::DriverEvent>& events) {
    plat::DriverReset();
    plat::DriverAddEvents(events);
    // ObservingProc copies a result only when the control's count differs from this one. A count
    // left from the last opening could happen to match and suppress the copy.
    resultsShown_ = 0;
    lastResult_.clear();
    PrepareRecord();
    return host_.Call(1);
}

RunRecord OwnDialogHarness::RunWithoutDialog() {
    RunOptions run;
    // Leaving out the parameters step makes the run use the kept block as it stands.
    run.runParameters = false;
    run.hostMode = HostModeForChannels(image_.channels);
    return host_.Run(image_, run);
}

std::vector<plat::DriverRecord> OwnDialogHarness::MessageBoxes() const {
    return plat::DriverRecordsOf(plat::RecordKind::MessageBox);
}

plat::INT_PTR OwnDialogHarness::ObservingProc(plat::HWND dialog, plat::UINT message,
                                              plat::WPARAM wParam, plat::LPARAM lParam) {
    OwnDialogHarness* self = g_current;
    if (self == nullptr) return plat::FALSE;
    if (message == plat::WM_COMMAND && plat::LOWORD(wParam) == kOwnProbeCommand) {
        // A probe is answered here even when no callback is set, and the procedure under test does
        // not see it.
        if (self->probe_) self->probe_(dialog);
        return plat::TRUE;
    }
    const plat::DLGPROC procedure = self->procedure_;
    if (procedure == nullptr) return plat::FALSE;
    // The procedure goes first, since the new result exists only after it has handled the command.
    const plat::INT_PTR result = procedure(dialog, message, wParam, lParam);
    if (message == plat::WM_COMMAND) {
        const int id = plat::LOWORD(wParam);
        if (id == 195 || id == 196) {
            plat::HWND control = plat::GetDlgItem(dialog, 194);
            const int32_t shown = PreviewResultCount(control);
            // Comparing counts also catches a refresh that yields the same pixels. A command that
            // produced no result leaves the earlier copy in place.
            if (shown != self->resultsShown_) {
                self->resultsShown_ = shown;
                self->lastResult_ = PackedTopDown(PreviewGetResult(control));
            }
        }
    }
    return result;
}

}  // namespace tessera::testing
