// A saved picture of a filter dialog shows its previews and controls.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "dialog_fixture.h"
#include "shell/dialog/run_filter_dialog.h"

namespace tessera::testing {
namespace {

// Runs a filter dialog from a scripted list of events and checks the bitmap saved along the way.
// The host callback is a plain function that can capture nothing, so the preview image reaches it
// through this pointer, set before the dialog opens and cleared once the image is destroyed.
RasterImage* g_preview = nullptr;

int32_t FullExtension(int32_t selector, void* data) {
    if (selector == kExtensionFillBlock)
        static_cast<HostCallbackBlock*>(data)->previewImage = g_preview;
    return 0;
}

TEST_F(DialogTest, ScreenshotShowsBothPreviewsAndTheButtons) {
    const HostImage image = MakeHostImage(240, 200, 3, 9);
    g_preview = MakeHostPreview(image);
    ScriptedHost host(207);
    RunOptions options;
    options.runParameters = false;
    host.Run(MakeHostImage(8, 8, 3), options);
    host.record().extensionSignature = TESSERA_EXTENSION_SIGNATURE;
    host.record().extensionProc = &FullExtension;
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / "tessera-dialog-screenshot.bmp";
    // A file left by an earlier run would satisfy the existence check below.
    std::filesystem::remove(path);
    plat::DriverAddEvents(
        {plat::EventClick(kIdRefresh), plat::EventScreenshot(path.string()), plat::EventOk()});
    EXPECT_EQ(RunFilterDialog(&host.record(), nullptr), 0);
    ASSERT_TRUE(std::filesystem::exists(path));
    // 54 is the size of the usual BMP headers (14 + 40 bytes), so the file must exceed 90054
    // bytes.
    EXPECT_GT(std::filesystem::file_size(path), 54u + 3u * 200u * 150u);
    EXPECT_TRUE(plat::DriverRecordsOf(plat::RecordKind::Error).empty());
    std::filesystem::remove(path);
    DestroyRasterImage(g_preview);
    g_preview = nullptr;
}

}  // namespace
}  // namespace tessera::testing
