// Pictures of dialogs of different shapes, saved with the window system's screenshot so that
// a person can look at their layout: sliders with check boxes (231), a slider with radio
// buttons and direction buttons (219), sliders with hue ramps (232) and radio groups with
// direction buttons only (271). The pictures go to TESSERA_DIALOG_PICTURES when it is set,
// else to dialog-pictures in the build folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/ui/window.h"
#include "support/dialog_harness.h"

namespace tessera::testing {
namespace {

std::filesystem::path PictureFolder() {
    const char* chosen = std::getenv("TESSERA_DIALOG_PICTURES");
    std::filesystem::path folder =
        chosen != nullptr && *chosen != '\0'
            ? std::filesystem::path(chosen)
            : std::filesystem::path(TESSERA_TEST_STATE_DIR).parent_path() / "dialog-pictures";
    std::filesystem::create_directories(folder);
    return folder;
}

class SliderDialogPicture : public ::testing::TestWithParam<int32_t> {};

TEST_P(SliderDialogPicture, IsSavedAsABitmapOfTheWholeDialog) {
    DialogOptions options;
    options.width = 140;
    options.height = 110;
    DialogHarness harness(GetParam(), options);
    harness.Open({plat::EventCancel()});
    const std::string path =
        (PictureFolder() / ("slider-dialog-" + std::to_string(GetParam()) + ".bmp")).string();
    std::filesystem::remove(path);
    bool saved = false;
    plat::RECT frame{};
    harness.OnProbe([&](plat::HWND dialog) {
        saved = plat::SaveWindowBitmap(dialog, path);
        plat::GetWindowRect(dialog, &frame);
    });
    harness.Open({plat::EventCommand(195), plat::EventCommand(kProbeCommand), plat::EventCancel()});
    ASSERT_TRUE(saved);
    std::ifstream file(path, std::ios::binary);
    char magic[2] = {};
    file.read(magic, 2);
    EXPECT_EQ(magic[0], 'B');
    EXPECT_EQ(magic[1], 'M');
    EXPECT_GT(frame.right - frame.left, 300);
}

INSTANTIATE_TEST_SUITE_P(Shapes, SliderDialogPicture, ::testing::Values(219, 231, 232, 271));

}  // namespace
}  // namespace tessera::testing
