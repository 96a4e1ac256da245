// The one row order of every path: the host's whole image, a picture file of the same image,
// and the dialog's preview image (a raster image, stored bottom-up) give the same pattern
// pixel for pixel, for every kind, on an image without any symmetry of its own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "imaging/bitmap_file.h"
#include "imaging/raster_image.h"
#include "pattern_fixture.h"
#include "patternfill/composite.h"
#include "patternfill/engine_state.h"
#include "patternfill/kinds/symmetry_effect.h"
#include "patternfill/pattern_setup.h"
#include "patternfill/render_pass.h"
#include "platform/ui/driver.h"

namespace tessera::testing {
namespace {

// Feeds one asymmetric image to the pattern engine by three routes and demands identical pixels:
// as the host's image, as a bitmap file named in the parameter block, and as a raster canvas
// rendered and composited directly. Since raster rows run bottom-up and host rows top-down, the
// helpers flip rows on the way in and out, and a route that read its rows the wrong way round
// would show as a mismatch. The remaining tests cover the file route alone: a missing, damaged or
// too small picture, and a four-channel host.
constexpr int32_t kWidth = 110;
constexpr int32_t kHeight = 84;

// The host image as a raster image (top host row = last stored row).
RasterImage* RasterOf(const HostImage& image) {
    // Channel counts other than 1 give an RGB raster, so callers pass images of 1 or 3 channels;
    // the row copy below moves width * channels bytes. The caller owns the result and destroys it.
    RasterImage* raster = CreateRasterImage(image.channels == 1 ? kModeGray : kModeRgb, image.width,
                                            image.height, 2835, 2835);
    if (raster == nullptr) return nullptr;
    for (int32_t y = 0; y < image.height; ++y) {
        std::memcpy(PixelAddress(raster, 0, image.height - 1 - y), image.Row(y),
                    static_cast<size_t>(image.width * image.channels));
    }
    return raster;
}

// Starts at the last stored row, which is the top of the picture, and takes only width * channels
// bytes of each row, so padding never enters the comparison with a host image's packed pixels.
std::vector<uint8_t> TopDownPixels(const RasterImage& raster, int32_t channels) {
    std::vector<uint8_t> out;
    for (int32_t y = raster.height - 1; y >= 0; --y) {
        const uint8_t* row = PixelAddress(&raster, 0, y);
        out.insert(out.end(), row, row + raster.width * channels);
    }
    return out;
}

// The process id keeps test processes running side by side from sharing a file. Within one process
// the same name gives the same path, so each test removes its file when done.
std::string TempPicture(const std::string& name) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "tessera-pattern";
    std::filesystem::create_directories(dir);
    return (dir / (name + "-" + std::to_string(getpid()) + ".bmp")).string();
}

// Also sets uneven offsets of opposite sign, so a route that swapped the axes or flipped the sign
// of one would place the pattern elsewhere.
PatternParams BlockOf(int32_t kind) {
    return PatternBlockFor(kWidth, kHeight, [&](PatternParams& b) {
        b.symmetryKind = kind;
        b.blendPercent = 60;
        b.offsetFractionX = 0.13;
        b.offsetFractionY = -0.21;
        // A patch off the centre, not square, so that a mirrored or turned reading shows.
        b.patchFractions[0] = 17.0 / kHeight;
        // The fractions run top, left, bottom, right: rows 17 to 45 and columns 29 to 62, a patch
        // 33 wide and 28 high.
        b.patchFractions[1] = 29.0 / kWidth;
        b.patchFractions[2] = 45.0 / kHeight;
        b.patchFractions[3] = 62.0 / kWidth;
    });
}

class RowOrder : public ::testing::TestWithParam<int32_t> {};

// The host run sets the expected pixels, and the two other routes are compared with it rather than
// with each other, so a failure names the route that strayed.
TEST_P(RowOrder, HostImagePictureFileAndPreviewAgree) {
    const int32_t kind = GetParam();
    for (int32_t channels : {1, 3}) {
        const HostImage image = MakeHostImage(kWidth, kHeight, channels, 31);
        const int16_t mode = ModeOfChannels(channels);
        const PatternParams block = BlockOf(kind);

        ScriptedHost host(262);
        const RunRecord whole = RunPattern(host, image, block, PatternRun(mode));
        ASSERT_TRUE(whole.Succeeded()) << kind;
        const std::vector<uint8_t> expected = whole.output.PackedPixels();
        // If the fill left the image as it was, three agreeing routes would prove nothing.
        ASSERT_NE(expected, image.PackedPixels());

        // The same image as the picture file the patch is taken from.
        RasterImage* raster = RasterOf(image);
        ASSERT_NE(raster, nullptr);
        const std::string path = TempPicture("row-order-" + std::to_string(channels));
        ASSERT_EQ(SaveBitmapFile(nullptr, raster, path.c_str()), kBitmapOk);
        PatternParams fileBlock = block;
        fileBlock.source = kPatternSourceFile;
        std::snprintf(fileBlock.picturePath, sizeof fileBlock.picturePath, "%s", path.c_str());
        // Width comes before height here, unlike in the patch fractions. The part covers the full
        // picture, so the patch fractions pick the same pixels as in the host image.
        fileBlock.filePartRect[2] = kWidth;
        fileBlock.filePartRect[3] = kHeight;
        ScriptedHost fileHost(262);
        const RunRecord file = RunPattern(fileHost, image, fileBlock, PatternRun(mode));
        ASSERT_TRUE(file.Succeeded()) << kind;
        // A run that could not use the file would fall back to the host's image and give the same
        // pixels here, so the kept source is what proves the file was read.
        EXPECT_EQ(fileHost.Block<PatternParams>()->source, kPatternSourceFile);
        EXPECT_TRUE(file.output.PackedPixels() == expected) << "picture file, kind " << kind;
        std::filesystem::remove(path);

        // The dialog's path: the preview image as canvas, composited at zoom 1.
        ASSERT_TRUE(SetUpPatternEffect(block, kWidth, kHeight, kWidth, kHeight));
        // Needs the effect set up just before. The tile is not handed back but stays in the
        // engine's shared state, where the compositing step below finds it.
        ASSERT_EQ(RenderPatternTile(CanvasFromImage(*raster, 0, 0), kProgressNone, kWidth, kHeight,
                                    block),
                  0);
        // The raster stays the untouched source while the composite goes into this copy of equal
        // size.
        RasterImage* result = DuplicateRasterImage(raster);
        ASSERT_NE(result, nullptr);
        ASSERT_EQ(CompositePatternPreview(raster, result, 1.0), 0);
        EXPECT_TRUE(TopDownPixels(*result, channels) == expected) << "preview, kind " << kind;
        // The shared state is released before the next channel count sets up its own effect.
        ReleasePatternState();
        DestroyRasterImage(result);
        DestroyRasterImage(raster);
    }
}

// The upper end of Range is left out, so this covers kinds 1 to 17.
INSTANTIATE_TEST_SUITE_P(Kinds, RowOrder, ::testing::Range(1, 18),
                         [](const ::testing::TestParamInfo<int32_t>& param) {
                             return "Kind" + std::to_string(param.param);
                         });

TEST(PictureSource, AMissingPictureTurnsTheSourceIntoTheWholeImage) {
    const HostImage image = MakeHostImage(kWidth, kHeight, 3, 31);
    PatternParams block = BlockOf(8);
    ScriptedHost reference(262);
    const RunRecord whole = RunPattern(reference, image, block, PatternRun(kHostModeRgb));
    // Changed only after the reference run, so both runs share all other settings.
    block.source = kPatternSourceFile;
    std::snprintf(block.picturePath, sizeof block.picturePath, "%s",
                  TempPicture("never-written").c_str());
    ScriptedHost host(262);
    const RunRecord run = RunPattern(host, image, block, PatternRun(kHostModeRgb));
    ASSERT_TRUE(run.Succeeded());
    // The fallback is written into the kept block as well, so a later run from it starts with the
    // image as its source.
    EXPECT_EQ(host.Block<PatternParams>()->source, kPatternSourceImage);
    EXPECT_TRUE(run.output.PackedPixels() == whole.output.PackedPixels());
}

TEST(PictureSource, ADamagedPictureIsRefusedWithItsMessageAndNothingWritten) {
    const HostImage image = MakeHostImage(kWidth, kHeight, 3, 31);
    const std::string path = TempPicture("damaged");
    {
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        // The text begins with the BM signature of bitmap files, so a check of the signature alone
        // would let it through.
        const char bytes[] = "BM this is not a bitmap at all";
        std::fwrite(bytes, 1, sizeof bytes, f);
        std::fclose(f);
    }
    PatternParams block = BlockOf(3);
    block.source = kPatternSourceFile;
    std::snprintf(block.picturePath, sizeof block.picturePath, "%s", path.c_str());
    ScriptedHost host(262);
    // Clears boxes and beeps recorded earlier, since exactly one of each is expected below.
    plat::DriverReset();
    const RunRecord run = RunPattern(host, image, block, PatternRun(kHostModeRgb));
    EXPECT_EQ(run.startResult, -30103);
    // The error box says why, with a beep.
    const auto boxes = plat::DriverRecordsOf(plat::RecordKind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("cannot be read"), std::string::npos) << boxes[0].text;
    EXPECT_EQ(plat::DriverRecordsOf(plat::RecordKind::Beep).size(), 1u);
    EXPECT_TRUE(run.continueResults.empty());
    EXPECT_TRUE(run.output.PackedPixels() == image.PackedPixels());
    // The block keeps its source: the picture may be mended.
    EXPECT_EQ(host.Block<PatternParams>()->source, kPatternSourceFile);
    std::filesystem::remove(path);
}

TEST(PictureSource, APictureSmallerThanTheMinimumIsRefused) {
    const HostImage image = MakeHostImage(kWidth, kHeight, 3, 31);
    // The picture is 40 wide and 60 high, while the host image of 110 x 84 is large enough, so the
    // refusal can only come from the picture.
    RasterImage* small = RasterOf(MakeHostImage(40, 60, 3, 2));
    const std::string path = TempPicture("small");
    ASSERT_EQ(SaveBitmapFile(nullptr, small, path.c_str()), kBitmapOk);
    DestroyRasterImage(small);
    PatternParams block = BlockOf(3);
    block.source = kPatternSourceFile;
    std::snprintf(block.picturePath, sizeof block.picturePath, "%s", path.c_str());
    ScriptedHost host(262);
    const RunRecord run = RunPattern(host, image, block, PatternRun(kHostModeRgb));
    EXPECT_NE(run.startResult, 0);
    EXPECT_TRUE(run.output.PackedPixels() == image.PackedPixels());
    std::filesystem::remove(path);
}

TEST(PictureSource, FourChannelHostsTakeThePictureInTheirOwnStorage) {
    // A four-channel host stores its pixels complemented; the picture is complemented to
    // match, so a flat picture of value v gives the host value 255 - v.
    const HostImage image = MakeHostImage(kWidth, kHeight, 4, 31);
    // The picture has three channels although the host has four. As it is flat, the kind and patch
    // position do not matter: 40 becomes 255 - 40 = 215 wherever the pixel is taken from.
    RasterImage* flat = RasterOf(MakeFlatImage(kWidth, kHeight, 3, 40));
    const std::string path = TempPicture("flat");
    ASSERT_EQ(SaveBitmapFile(nullptr, flat, path.c_str()), kBitmapOk);
    DestroyRasterImage(flat);
    PatternParams block = BlockOf(7);
    block.source = kPatternSourceFile;
    std::snprintf(block.picturePath, sizeof block.picturePath, "%s", path.c_str());
    ScriptedHost host(262);
    const RunRecord run = RunPattern(host, image, block, PatternRun(kHostModeFourChannel));
    ASSERT_TRUE(run.Succeeded());
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            const uint8_t* p = run.output.Pixel(x, y);
            ASSERT_EQ(p[0], 215);
            ASSERT_EQ(p[1], 215);
            ASSERT_EQ(p[2], 215);
        }
    }
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace tessera::testing
