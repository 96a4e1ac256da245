// Shared pieces of the dialog and preview tests: a clean window system and a modeless frame
// dialog whose previews show an image (the host's preview of an image: support/dialog_host.h).
#pragma once

#include <gtest/gtest.h>

#include "imaging/raster_image.h"
#include "platform/ui/dialog.h"
#include "platform/ui/driver.h"
#include "platform/ui/window.h"
#include "support/dialog_host.h"
#include "support/scripted_host.h"
#include "support/ui_layer_test.h"
#include "ui/dialog_context.h"
#include "ui/dialog_ids.h"
#include "ui/dialog_registry.h"
#include "ui/dialog_services.h"
#include "ui/preview_control.h"
#include "ui/startup.h"

namespace tessera::testing {

// A clean window system and driver for each test, with the library's window classes.
using DialogTest = UiLayerTest;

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
