/*
 * Puts an observing dialog procedure between the window system and the filter's real one, so that
 * a scripted run can be probed and its result previews captured. The constructor resets the window
 * system, lets the caller register the dialog and then takes over that entry under the same
 * template. Open loads the script, prepares the host record and makes the call, during which
 * ObservingProc finds its harness through a file-level pointer. That pointer and the preview
 * pointer are saved and put back by each harness, so nested harnesses must close in reverse order.
 */
#include "tests/shell/picture_dialog_harness.h"

#include <cstring>
#include <fstream>

#include "imaging/raster_image.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"
#include "shell/dialog/run_filter_dialog.h"
#include "support/dialog_host.h"
#include "ui/colour_context.h"
#include "ui/dialog_registry.h"
#include "ui/dialog_services.h"
#include "ui/preview_control.h"
#include "ui/startup.h"

namespace tessera::testing {
namespace {

PictureDialogHarness* g_current = nullptr;
RasterImage* g_previewImage = nullptr;
DisplaySettings g_hostView{};
ColorContext g_hostContext{};

// Answers only the block-filling selector, and only when a block is given; other calls leave the
// data untouched and return 0 as well. The pointers handed out refer to file-level objects and to
// the current harness's preview, so the preview must outlive the call into the dialog.
int32_t Extension(int32_t selector, void* data) {
    auto* block = static_cast<HostCallbackBlock*>(data);
    if (selector == kExtensionFillBlock && block != nullptr) {
        block->previewImage = g_previewImage;
        block->view = &g_hostView;
        block->colorContext = &g_hostContext;
    }
    return 0;
}

// Stores the lowest byte first whatever the machine's own order: 54 becomes 36 00 00 00 in
// hexadecimal. The caller must leave four bytes from the given position.
void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

// The member order in the class matters here: folder_ has to exist before dataDir_ takes its path,
// and image_ is made before the body builds the preview from it.
PictureDialogHarness::PictureDialogHarness(int32_t filterId, plat::DLGPROC procedure,
                                           void (*registerDialog)(),
                                           const PictureDialogOptions& options)
    : dataDir_(folder_.path, options.stateFolder.empty() ? folder_.path : options.stateFolder),
      filterId_(filterId),
      procedure_(procedure),
      options_(options),
      image_(MakeHostImage(options.width, options.height, options.channels, options.seed)),
      host_(filterId) {
    plat::ResetWindowSystem();
    plat::DriverReset();
    EnsureLibraryClasses(LibraryModule());
    HostFilterRecord empty{};
    RunFilterDialog(&empty, nullptr);
    // The slot is emptied first so that the entry looked up below is the one registerDialog makes.
    UnregisterDialog(filterId);
    registerDialog();
    // The dialog's own registration made the template; the observer takes its place.
    const FilterDialogEntry* entry = FindFilterDialog(filterId);
    if (entry != nullptr) RegisterDialog(filterId, entry->templateId, ObservingProc, nullptr);
    previous_ = g_current;
    previousPreview_ = g_previewImage;
    preview_ = MakeHostPreview(image_);
    g_previewImage = preview_;
    g_current = this;
}

// The globals go back to the outer harness before the preview is destroyed, so g_previewImage does
// not point at a freed image. The standard dialogs are registered again because the observer's
// entry was removed.
PictureDialogHarness::~PictureDialogHarness() {
    g_current = previous_;
    g_previewImage = previousPreview_;
    DestroyRasterImage(preview_);
    UnregisterDialog(filterId_);
    RegisterFilterDialogs();
    plat::ResetWindowSystem();
    plat::DriverReset();
}

void PictureDialogHarness::PrepareRecord() {
    PrepareDialogHostRecord(host_.record(), image_, options_.withPreview ? Extension : nullptr);
}

// The counters are cleared before the call because ObservingProc fills them while the call runs.
// The probe stays set from one opening to the next.
int16_t PictureDialogHarness::Open(const std::vector<plat::DriverEvent>& events) {
    plat::DriverReset();
    plat::DriverAddEvents(events);
    resultsShown_ = 0;
    lastResult_.clear();
    PrepareRecord();
    return host_.Call(1);
}

RunRecord PictureDialogHarness::RunWithoutDialog() {
    RunOptions run;
    run.runParameters = false;
    run.hostMode = HostModeForChannels(image_.channels);
    return host_.Run(image_, run);
}

plat::INT_PTR PictureDialogHarness::ObservingProc(plat::HWND dialog, plat::UINT message,
                                                  plat::WPARAM wParam, plat::LPARAM lParam) {
    PictureDialogHarness* self = g_current;
    if (self == nullptr) return plat::FALSE;
    if (message == plat::WM_COMMAND && plat::LOWORD(wParam) == kPictureProbeCommand) {
        if (self->probe_) self->probe_(dialog);
        return plat::TRUE;
    }
    // The real procedure runs first, so a refresh caused by this very command is already in the
    // preview control when it is read below.
    const plat::INT_PTR result = self->procedure_(dialog, message, wParam, lParam);
    if (message == plat::WM_COMMAND) {
        const int id = plat::LOWORD(wParam);
        if (id == 195 || id == 196) {
            plat::HWND control = plat::GetDlgItem(dialog, 194);
            const int32_t shown = PreviewResultCount(control);
            // A command that rendered nothing leaves the count as it was, and the bytes of the
            // last real refresh are kept.
            if (shown != self->resultsShown_) {
                self->resultsShown_ = shown;
                self->lastResult_ = PackedTopDown(PreviewGetResult(control));
            }
        }
    }
    return result;
}

bool WriteTestBitmap(const std::string& path, int32_t w, int32_t h,
                     const std::function<uint32_t(int32_t, int32_t)>& colour) {
    // Bitmap rows are padded to a multiple of four bytes: a width of 10 needs 30 bytes and gets
    // 32, a width of 7 needs 21 and gets 24.
    const size_t rowBytes = (static_cast<size_t>(w) * 3 + 3) & ~size_t{3};
    const size_t pixels = rowBytes * static_cast<size_t>(h);
    std::vector<uint8_t> bytes(54 + pixels, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    Put32(bytes, 2, static_cast<uint32_t>(bytes.size()));
    Put32(bytes, 10, 54);
    Put32(bytes, 14, 40);
    Put32(bytes, 18, static_cast<uint32_t>(w));
    Put32(bytes, 22, static_cast<uint32_t>(h));
    bytes[26] = 1;
    bytes[28] = 24;
    Put32(bytes, 34, static_cast<uint32_t>(pixels));
    for (int32_t y = 0; y < h; ++y) {
        // Rows are stored bottom up, so y = 0 lands in the last row of the file.
        uint8_t* row = bytes.data() + 54 + rowBytes * static_cast<size_t>(h - 1 - y);
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t c = colour(x, y);
            row[3 * x] = static_cast<uint8_t>(c);
            row[3 * x + 1] = static_cast<uint8_t>(c >> 8);
            row[3 * x + 2] = static_cast<uint8_t>(c >> 16);
        }
    }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

int32_t NumberValue(plat::HWND dialog, int id) {
    return static_cast<int32_t>(GetNumberFieldValue(dialog, id, 16));
}

}  // namespace tessera::testing
