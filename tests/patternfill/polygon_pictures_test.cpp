// Saves a fill of the sample photograph for every polygon kind, at the default settings and
// with faded seams, as pictures a person can look at (artifacts/pattern-fill/ under the test's
// folder, or TESSERA_ARTIFACTS_DIR).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "imaging/bitmap_file.h"
#include "imaging/raster_image.h"
#include "patternfill/pattern_params.h"
#include "support/scripted_host.h"

namespace tessera {
namespace {

using testing::HostImage;
using testing::RunOptions;
using testing::ScriptedHost;

// Copies the photograph into a host image, runs filter 262 on it for ten polygon kinds at blend
// percent 0 and 60, and saves each output as a bitmap named after its kind. One raster image
// serves twice: it supplies the host pixels, and later each run's output overwrites it before
// saving, so the copy into the host image has to be finished before the first run. The folder
// comes from the environment variable or, without it, lies below the working directory, and is
// created on demand.
std::filesystem::path ArtifactsDir() {
    const char* env = std::getenv("TESSERA_ARTIFACTS_DIR");
    std::filesystem::path dir =
        env ? std::filesystem::path(env) : std::filesystem::path("artifacts");
    dir /= "pattern-fill";
    std::filesystem::create_directories(dir);
    return dir;
}

TEST(PolygonPictures, EveryKindFillsThePhotograph) {
    RasterImage* photo = nullptr;
    ASSERT_EQ(LoadBitmapFile(TESSERA_IMAGES_DIR "/chelsea.bmp", &photo, kHostModeRgb), 0);
    const int32_t w = photo->width;
    const int32_t h = photo->height;
    HostImage image = testing::MakeFlatImage(w, h, 3, 0);
    // Raster rows are stored bottom-up and host rows top-down, so host row 0 reads stored row h -
    // 1. The copy back after the run flips the same way.
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            for (int32_t c = 0; c < 3; ++c)
                image.Pixel(x, y)[c] = PixelAddress(photo, x, h - 1 - y)[c];
    const std::filesystem::path dir = ArtifactsDir();
    for (int32_t kind : {1, 2, 9, 10, 11, 13, 14, 15, 16, 17}) {
        for (int32_t percent : {0, 60}) {
            ScriptedHost host(262);
            // This run only makes the parameter block; the second run skips the parameters step
            // and works from the block as edited here.
            host.Run(image);
            auto* block = host.Block<PatternParams>();
            ASSERT_NE(block, nullptr);
            block->symmetryKind = kind;
            block->blendPercent = percent;
            RunOptions options;
            options.runParameters = false;
            const auto run = host.Run(image, options);
            ASSERT_TRUE(run.Succeeded()) << kind;
            for (int32_t y = 0; y < h; ++y)
                for (int32_t x = 0; x < w; ++x)
                    for (int32_t c = 0; c < 3; ++c)
                        PixelAddress(photo, x, h - 1 - y)[c] = run.output.Pixel(x, y)[c];
            const std::string name =
                "kind-" + std::to_string(kind) + (percent == 0 ? "" : "-faded") + ".bmp";
            EXPECT_EQ(SaveBitmapFile(nullptr, photo, (dir / name).string().c_str()), 0) << name;
        }
    }
    DestroyRasterImage(photo);
}

}  // namespace
}  // namespace tessera
