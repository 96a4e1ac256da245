// The pattern fill's dialog: every control shows its field, OK writes what the user set,
// Cancel leaves the block as it was, and the preview is the run's own pattern.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "imaging/bitmap_file.h"
#include "imaging/raster_image.h"
#include "patternfill/pattern_params.h"
#include "platform/ui/driver.h"
#include "support/scripted_host.h"

namespace tessera::testing {
namespace {

std::vector<uint8_t> BlockBytes(const ScriptedHost& host) {
    const auto* data = static_cast<const uint8_t*>(host.handle()->data);
    return {data, data + host.handle()->size};
}

TEST(PatternFillDialog, OkWritesWhatTheControlsSet) {
    const HostImage image = MakeHostImage(96, 72, 3, 8);
    ScriptedHost host(262);
    plat::DriverReset();
    plat::DriverAddEvents({plat::EventClick(328), plat::EventClick(358), plat::EventOk(),
                           plat::EventSelect(340, 7), plat::EventSet(344, "60"),
                           plat::EventSet(343, "25"), plat::EventClick(329), plat::EventOk()});
    const RunRecord run = host.Run(image);
    ASSERT_TRUE(run.Succeeded()) << run.parametersResult;
    const auto* block = host.Block<PatternParams>();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->symmetryKind, 5);
    EXPECT_EQ(block->blendMode, 8);
    EXPECT_EQ(block->opacity, 60);
    EXPECT_EQ(block->blendPercent, 25);
    EXPECT_EQ(block->showTile, 0);
    EXPECT_FALSE(run.output.PackedPixels() == image.PackedPixels());
}

TEST(PatternFillDialog, CancelLeavesTheBlockAsItWas) {
    const HostImage image = MakeHostImage(96, 72, 3, 8);
    ScriptedHost host(262);
    plat::DriverReset();
    plat::DriverAddEvents({plat::EventOk()});
    ASSERT_TRUE(host.Run(image).Succeeded());
    const std::vector<uint8_t> before = BlockBytes(host);
    plat::DriverReset();
    // The outline dragged on the source view as well: Cancel undoes every change.
    plat::DriverAddEvents({plat::EventSet(344, "30"), plat::EventSet(343, "80"),
                           plat::EventDrag(345, 150, 87, 170, 100), plat::EventCancel()});
    const RunRecord run = host.Run(image);
    EXPECT_EQ(run.parametersResult, 1);
    EXPECT_FALSE(plat::DriverScriptFailed());
    EXPECT_EQ(BlockBytes(host), before);
}

TEST(PatternFillDialog, APictureFileBecomesThePatchSource) {
    // A 120 x 90 picture written by the library's own writer.
    RasterImage* picture = CreateRasterImage(kModeRgb, 120, 90, 2835, 2835);
    ASSERT_NE(picture, nullptr);
    for (int32_t y = 0; y < 90; ++y) {
        for (int32_t x = 0; x < 120 * 3; ++x)
            PixelAddress(picture, 0, y)[x] = static_cast<uint8_t>(x * y);
    }
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("tessera-pattern-pick-" + std::to_string(getpid()) + ".bmp"))
                                 .string();
    ASSERT_EQ(SaveBitmapFile(nullptr, picture, path.c_str()), kBitmapOk);
    DestroyRasterImage(picture);
    const HostImage image = MakeHostImage(96, 72, 3, 8);
    ScriptedHost host(262);
    plat::DriverReset();
    plat::DriverAddEvents(
        {plat::EventFile(path), plat::EventSelect(330, 1), plat::EventOk(), plat::EventOk()});
    const RunRecord run = host.Run(image);
    ASSERT_TRUE(run.Succeeded());
    const auto* block = host.Block<PatternParams>();
    EXPECT_EQ(block->source, kPatternSourceFile);
    EXPECT_EQ(std::string(block->picturePath), path);
    // A part of the area's size, centred in the picture, with the default patch in it.
    EXPECT_EQ(block->filePartRect[0], 12);
    EXPECT_EQ(block->filePartRect[1], 9);
    EXPECT_EQ(block->filePartRect[2], 108);
    EXPECT_EQ(block->filePartRect[3], 81);
    EXPECT_EQ(block->canvasWidth, 120);
    EXPECT_EQ(block->patchHeight, 24);
    // Back to the whole image.
    plat::DriverReset();
    plat::DriverAddEvents(
        {plat::EventAnswer(plat::IDYES), plat::EventSelect(330, 0), plat::EventOk()});
    ASSERT_TRUE(host.Run(image).Succeeded());
    EXPECT_EQ(host.Block<PatternParams>()->source, kPatternSourceImage);
    EXPECT_EQ(host.Block<PatternParams>()->canvasWidth, 96);
    std::filesystem::remove(path);
}

TEST(PatternFillDialog, SaveTileWritesTheTileAndLeavesTheBlock) {
    const HostImage image = MakeHostImage(96, 72, 3, 8);
    ScriptedHost host(262);
    plat::DriverReset();
    plat::DriverAddEvents(
        {plat::EventClick(328), plat::EventClick(356), plat::EventOk(), plat::EventOk()});
    ASSERT_TRUE(host.Run(image).Succeeded());
    const std::vector<uint8_t> before = BlockBytes(host);
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("tessera-pattern-tile-" + std::to_string(getpid()) + ".bmp"))
                                 .string();
    plat::DriverReset();
    plat::DriverAddEvents({plat::EventFile(path), plat::EventClick(327), plat::EventCancel()});
    host.Run(image);
    EXPECT_EQ(BlockBytes(host), before);
    RasterImage* tile = nullptr;
    ASSERT_EQ(LoadBitmapFile(path.c_str(), &tile, kHostModeRgb), kBitmapOk);
    // Kind 3 on a patch of 72 / 3 = 24: a tile of 48 x 24 whose right half mirrors the left.
    EXPECT_EQ(tile->width, 48);
    EXPECT_EQ(tile->height, 24);
    for (int32_t y = 0; y < 24; ++y) {
        for (int32_t x = 0; x < 24; ++x) {
            ASSERT_EQ(ReadPixelValue(tile, x, y), ReadPixelValue(tile, 47 - x, y));
        }
    }
    // The tile's top row is the patch's top row in the image.
    const uint8_t* top = image.Pixel(48 - 12, 36 - 12);
    EXPECT_EQ(ReadPixelValue(tile, 0, 23),
              static_cast<uint32_t>(top[0] | top[1] << 8 | top[2] << 16));
    DestroyRasterImage(tile);
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace tessera::testing
