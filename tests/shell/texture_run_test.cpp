// Filters 267 (texture overlay) and 270 (image-map displacement) through the host protocol,
// with blocks that name pictures of the test data, broken pictures and remembered paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "imaging/raster_image.h"
#include "platform/memory.h"
#include "shell/params/blocks.h"
#include "shell/pictures/load_picture.h"
#include "shell/pictures/texture_blend.h"
#include "tests/shell/picture_fixtures.h"
#include "tests/support/scripted_host.h"

namespace tessera::testing {
namespace {

// Starts from a zeroed block, so offsets left unset mean no displacement of the texture. Filter
// 267 gets full blend and strength, which ExpectPlainTexture relies on.
PictureParams PictureBlock(int32_t filterId, const std::string& path) {
    PictureParams block{};
    block.filterId = filterId;
    block.commandKind = kKindPicture;
    // A path longer than the field is cut, but the result is terminated either way.
    std::snprintf(block.picturePath, sizeof block.picturePath, "%s", path.c_str());
    if (filterId == 267) {
        block.blendPercent = 100;
        block.strengthPercent = 100;
        block.horizontalPercent = 50;
        block.verticalPercent = 50;
    } else {
        block.horizontalPercent = 10;
        block.verticalPercent = 10;
    }
    return block;
}

// Leaves out the parameters step, so the run depends on the block given to KeepBlock beforehand.
RunOptions NoDialog(int16_t hostMode = kHostModeRgb) {
    RunOptions options;
    options.runParameters = false;
    options.hostMode = hostMode;
    return options;
}

// Each test sees a program directory of its own, so no remembered picture leaks in.
class PictureRun : public ::testing::Test {
  protected:
    // Must be declared before dataDir_, which is built from its path. Members are destroyed in
    // reverse order, so the data directory setting goes first and the folder after it.
    DataFolder folder_;
    ScopedDataDir dataDir_{folder_.path};
};

// The texture over one host pixel with full blend and strength and no shifts, worked out
// directly from the picture: the bottom row of the area meets the texture's first row.
void ExpectPlainTexture(const HostImage& input, const HostImage& output, const RasterImage* picture,
                        int32_t offsetX, int32_t offsetY) {
    const int32_t h = input.height;
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < input.width; ++x) {
            // Host rows run from the top and picture rows from the bottom, hence h - 1 - y. In a
            // 32-row area, y = 31 meets the picture row at offsetY and y = 0 the one 31 rows
            // further on.
            const int32_t row = (offsetY + (h - 1 - y)) % picture->height;
            const int32_t column = (offsetX + x) % picture->width;
            const uint8_t* t = picture->pixels + row * picture->rowBytes + column * 3;
            // Only the largest of the three bytes counts, and it is applied to every channel. The
            // texture acts by brightness, and its colour does not reach the output at full blend.
            const int32_t m = std::max({t[0], t[1], t[2]});
            const int32_t w = kTextureWeights[m];
            for (int32_t k = 0; k < input.channels; ++k) {
                const int32_t c = input.Pixel(x, y)[k];
                // The weights run up to 32, so the shift by 5 brings the sum back to a byte. At
                // weight 32 the input no longer counts, at 0 it stays. A failure here returns from
                // this helper only.
                ASSERT_EQ(output.Pixel(x, y)[k], (m * w + c * (32 - w)) >> 5)
                    << x << "," << y << " byte " << k;
            }
        }
    }
}

TEST_F(PictureRun, TextureIsBlendedIntoTheResultAreaWithTheBlockPlacement) {
    const std::string path = ImagePath("chelsea.bmp");
    // Loaded separately from the run, so the expected pixels come from the picture itself and not
    // from what the filter made of it.
    RasterImage* picture = LoadFilterPicture(path.c_str(), nullptr, nullptr);
    ASSERT_NE(picture, nullptr);
    struct Placement {
        int32_t xPercent, yPercent;
    };
    // The first placement starts at the picture's corner, where swapped offsets would go unseen;
    // the second has different percentages for the two directions.
    for (const Placement p : {Placement{0, 0}, Placement{30, 20}}) {
        PictureParams block = PictureBlock(267, path);
        block.offsets[0] = p.xPercent;
        block.offsets[1] = p.yPercent;
        ScriptedHost host(267);
        host.KeepBlock(&block, sizeof block);
        const HostImage input = MakeHostImage(48, 32, 3, 2026);
        const RunRecord run = host.Run(input, NoDialog());
        ASSERT_TRUE(run.Succeeded()) << run.startResult << " " << run.ContinueFailure();
        EXPECT_TRUE(run.guardsIntact);
        EXPECT_FALSE(run.requestOutsideImage);
        EXPECT_NE(run.output.PackedPixels(), input.PackedPixels());
        // 451 and 300 are the picture's width and height written out, so another picture needs
        // other numbers. The second placement starts at column 30 * 451 / 100 = 135 and row 20 *
        // 300 / 100 = 60. The 48 x 32 area then fits in without wrapping.
        ExpectPlainTexture(input, run.output, picture, p.xPercent * 451 / 100,
                           p.yPercent * 300 / 100);
    }
    DestroyRasterImage(picture);
}

TEST_F(PictureRun, TextureRunsOnEveryHostModeAndOnlyInsideThePartialTarget) {
    const PictureParams block = PictureBlock(267, ImagePath("coffee-grey.bmp"));
    for (int16_t mode : {kHostModeGrey, kHostModeRgb, kHostModeFourChannel}) {
        const int32_t channels = mode == kHostModeGrey ? 1 : mode == kHostModeRgb ? 3 : 4;
        // A new host for each mode, since the kept block and instance belong to one run's setup.
        ScriptedHost host(267);
        host.KeepBlock(&block, sizeof block);
        const HostImage input = MakeHostImage(40, 30, channels, 7);
        RunOptions options = NoDialog(mode);
        options.wholeImage = false;
        options.target = HostRect{5, 6, 25, 30};  // top, left, bottom, right
        const RunRecord run = host.Run(input, options);
        ASSERT_TRUE(run.Succeeded()) << mode;
        EXPECT_TRUE(run.guardsIntact);
        bool insideChanged = false;
        for (int32_t y = 0; y < 30; ++y) {
            for (int32_t x = 0; x < 40; ++x) {
                // The same half-open bounds as the target: rows 5 to 24, columns 6 to 29.
                const bool inside = y >= 5 && y < 25 && x >= 6 && x < 30;
                const bool same = std::memcmp(run.output.Pixel(x, y), input.Pixel(x, y),
                                              static_cast<size_t>(channels)) == 0;
                if (!inside) {
                    ASSERT_TRUE(same) << mode << " " << x << "," << y;
                }
                // One changed pixel is enough. Single pixels may keep their value, where the
                // texture is dark or the blend happens to round back to the input.
                insideChanged = insideChanged || !same;
            }
        }
        EXPECT_TRUE(insideChanged) << mode;
    }
}

// Checks that the displacement has an effect and stays inside its buffers; the exact pixels are
// not worked out here.
TEST_F(PictureRun, ImageMapDisplacesWithTheBlockPicture) {
    const PictureParams block = PictureBlock(270, ImagePath("coffee.bmp"));
    ScriptedHost host(270);
    host.KeepBlock(&block, sizeof block);
    const HostImage input = MakeHostImage(48, 32, 3, 2026);
    const RunRecord run = host.Run(input, NoDialog());
    ASSERT_TRUE(run.Succeeded()) << run.startResult << " " << run.ContinueFailure();
    EXPECT_TRUE(run.guardsIntact);
    EXPECT_NE(run.output.PackedPixels(), input.PackedPixels());
}

TEST_F(PictureRun, RunsWithAndWithoutTheParametersStepAgree) {
    for (int32_t filterId : {267, 270}) {
        PictureParams block = PictureBlock(filterId, ImagePath("chelsea.bmp"));
        // Non-zero offsets make the comparison stricter: if the parameters step reset the
        // placement in the block, the two outputs would differ.
        block.offsets[0] = 10;
        block.offsets[3] = 40;
        const HostImage input = MakeHostImage(36, 28, 3, 12);
        std::vector<uint8_t> outputs[2];
        for (int32_t withParameters = 0; withParameters < 2; ++withParameters) {
            // Both passes start from the same untouched block in a host of their own, so the
            // second cannot profit from an instance or a loaded picture of the first.
            ScriptedHost host(filterId);
            host.KeepBlock(&block, sizeof block);
            RunOptions options = NoDialog();
            options.runParameters = withParameters != 0;
            const RunRecord run = host.Run(input, options);
            ASSERT_TRUE(run.Succeeded()) << filterId << " " << withParameters;
            outputs[withParameters] = run.output.PackedPixels();
        }
        EXPECT_EQ(outputs[0], outputs[1]) << filterId;
    }
}

TEST_F(PictureRun, MissingMalformedOrUnboundedPicturesFailCleanly) {
    { std::ofstream(folder_.Path("broken.bmp"), std::ios::binary) << "BM but nothing else"; }
    PictureParams unbounded = PictureBlock(267, "");
    // Fills the field to its last byte, leaving no terminator. Code that looked for the end of the
    // string without a limit would read on into the fields behind it.
    std::memset(unbounded.picturePath, 'a', sizeof unbounded.picturePath);
    // Besides missing and broken files the list has a directory as the path and an empty path. The
    // empty one fails only because the fixture's data directory holds no remembered picture.
    const PictureParams blocks[] = {
        PictureBlock(267, folder_.Path("missing.bmp")),
        PictureBlock(267, folder_.Path("broken.bmp")),
        PictureBlock(267, folder_.path),
        PictureBlock(267, ""),
        unbounded,
        PictureBlock(270, folder_.Path("missing.bmp")),
        PictureBlock(270, folder_.Path("broken.bmp")),
    };
    for (const PictureParams& block : blocks) {
        // Taken before the host exists and compared after the inner scope has destroyed it, so the
        // host's own blocks do not count as leaks.
        const int64_t live = memtest::LiveBlocks();
        {
            ScriptedHost host(block.filterId);
            host.KeepBlock(&block, sizeof block);
            const HostImage input = MakeHostImage(24, 16, 3, 3);
            const RunRecord run = host.Run(input, NoDialog());
            // The start succeeds even with a bad path. The picture failure is reported by the
            // continue step with result 1, and finishing afterwards must still work.
            EXPECT_EQ(run.startResult, 0);
            EXPECT_EQ(run.ContinueFailure(), 1) << block.filterId;
            EXPECT_TRUE(run.guardsIntact);
            EXPECT_EQ(run.finishResult, 0);
        }
        EXPECT_EQ(memtest::LiveBlocks(), live) << block.filterId;
    }
}

TEST_F(PictureRun, AnEmptyBlockPathUsesTheRememberedPicture) {
    const std::string path = ImagePath("chelsea-indexed8.bmp");
    for (int32_t filterId : {267, 270}) {
        // The path is remembered per filter, so it is written for each id before that filter runs.
        ASSERT_NE(WriteRememberedPicture(filterId, path.c_str()), 0);
        const PictureParams block = PictureBlock(filterId, "");
        ScriptedHost host(filterId);
        host.KeepBlock(&block, sizeof block);
        const HostImage input = MakeHostImage(30, 20, 3, 5);
        const RunRecord run = host.Run(input, NoDialog());
        ASSERT_TRUE(run.Succeeded()) << filterId;
        EXPECT_NE(run.output.PackedPixels(), input.PackedPixels());
        // The path that was found is written back into the host's block, so the block names its
        // picture from then on.
        EXPECT_EQ(std::string(host.Block<PictureParams>()->picturePath), path);
    }
}

TEST_F(PictureRun, AbortAndShortMemoryLeaveNothingBehind) {
    const PictureParams block = PictureBlock(267, ImagePath("chelsea-indexed4.bmp"));
    const HostImage input = MakeHostImage(20, 12, 3, 9);
    {
        const int64_t live = memtest::LiveBlocks();
        {
            ScriptedHost host(267);
            host.KeepBlock(&block, sizeof block);
            RunOptions options = NoDialog();
            // The abort falls into the run after it has begun, when the picture and its packed
            // copy may already be held. The failure code itself is left open and only has to be
            // non-zero.
            options.abortAtCall = 3;
            const RunRecord run = host.Run(input, options);
            EXPECT_NE(run.ContinueFailure(), 0);
            EXPECT_TRUE(run.guardsIntact);
        }
        EXPECT_EQ(memtest::LiveBlocks(), live);
    }
    // Moves the failing allocation one further each time, so a failure is tried at successive
    // points of the run. Whether a given run succeeds is not checked, as that depends on n; what
    // must hold is intact guards and no block left over.
    for (int64_t n = 1; n <= 24; ++n) {
        const int64_t live = memtest::LiveBlocks();
        {
            ScriptedHost host(267);
            host.KeepBlock(&block, sizeof block);
            memtest::FailAllocationAfter(n);
            const RunRecord run = host.Run(input, NoDialog());
            // Switched off right after the run, so that the checks and the next pass's setup do
            // not meet the failure.
            memtest::FailAllocationAfter(0);
            EXPECT_TRUE(run.guardsIntact) << n;
        }
        EXPECT_EQ(memtest::LiveBlocks(), live) << n;
    }
}

}  // namespace
}  // namespace tessera::testing
