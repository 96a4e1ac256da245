// Shared pieces of the dialog and preview tests: a clean window system, a host preview
// image made from a host image, and a modeless frame dialog whose previews show it.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "imaging/raster_image.h"
#include "platform/ui/dialog.h"
#include "platform/ui/driver.h"
#include "platform/ui/window.h"
#include "support/scripted_host.h"
#include "ui/dialog_context.h"
#include "ui/dialog_ids.h"
#include "ui/dialog_registry.h"
#include "ui/dialog_services.h"
#include "ui/preview_control.h"
#include "ui/startup.h"

namespace tessera::testing {

class DialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        plat::ResetWindowSystem();
        plat::DriverReset();
        EnsureLibraryClasses(LibraryModule());
    }
    void TearDown() override {
        UnregisterAllDialogs();
        plat::ResetWindowSystem();
        EXPECT_EQ(plat::LiveWindowCount(), 0);
        plat::DriverReset();
    }
};

// A raster image (rows bottom-up) holding the host image's pixels (rows top-down).
inline RasterImage* RasterFromHost(const HostImage& image) {
    const int32_t mode = image.channels == 1   ? kModeGray
                         : image.channels == 4 ? kModeQuad
                                               : kModeRgb;
    RasterImage* raster = CreateRasterImage(mode, image.width, image.height, 72, 72);
    if (raster == nullptr) return nullptr;
    const size_t bytes = static_cast<size_t>(image.width) * static_cast<size_t>(image.channels);
    for (int32_t y = 0; y < image.height; ++y) {
        std::memcpy(PixelAddress(raster, 0, image.height - 1 - y), image.Row(y), bytes);
    }
    return raster;
}

// The pixels of a raster image as host rows, top-down and packed.
inline std::vector<uint8_t> PackedTopDown(const RasterImage* raster, int32_t channels) {
    std::vector<uint8_t> out;
    const size_t bytes = static_cast<size_t>(raster->width) * static_cast<size_t>(channels);
    for (int32_t y = raster->height - 1; y >= 0; --y) {
        const uint8_t* row = PixelAddress(raster, 0, y);
        out.insert(out.end(), row, row + bytes);
    }
    return out;
}

inline plat::INT_PTR KeepContextProc(plat::HWND dialog, plat::UINT message, plat::WPARAM,
                                     plat::LPARAM lParam) {
    if (message == plat::WM_INITDIALOG) {
        SetDialogContext(dialog, reinterpret_cast<DialogContext*>(lParam));
        return plat::TRUE;
    }
    return plat::FALSE;
}

// A modeless dialog with the frame's controls whose previews show image in mode `mode`.
inline plat::HWND OpenPreviewDialog(DialogContext* context, RasterImage* image, int32_t mode) {
    constexpr int32_t kTemplate = 9001;
    plat::RegisterDialogTemplate(FrameOnlyTemplate(kTemplate));
    plat::HWND dialog =
        plat::CreateDialogParam(LibraryModule(), kTemplate, nullptr, &KeepContextProc,
                                reinterpret_cast<plat::LPARAM>(context));
    if (dialog == nullptr) return nullptr;
    PreviewSetSource(dialog, kIdSourcePreview, image, nullptr);
    PreviewSetSource(dialog, kIdResultPreview, image, nullptr);
    PreviewSetMode(plat::GetDlgItem(dialog, kIdSourcePreview), mode);
    PreviewCopyView(plat::GetDlgItem(dialog, kIdResultPreview),
                    plat::GetDlgItem(dialog, kIdSourcePreview));
    return dialog;
}

}  // namespace tessera::testing
