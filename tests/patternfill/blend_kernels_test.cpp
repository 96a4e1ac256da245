// The compositing kernels: the mix weights, the separable and non-separable modes, the pixel
// layouts, and the tile walk of the preview.
#include "patternfill/blend_kernels.h"

#include <gtest/gtest.h>

#include <vector>

#include "patternfill/composite.h"

namespace tessera {
namespace {

struct Row {
    std::vector<uint8_t> tile;
    std::vector<uint8_t> image;
    std::vector<uint8_t> output;
};

// Runs one kernel over count pixels of a one-row tile.
std::vector<uint8_t> RunKernel(int32_t mode, int32_t opacity, int16_t pixelMode,
                               const std::vector<uint8_t>& tile, const std::vector<uint8_t>& image,
                               uint8_t fill = 0xEE, int32_t step = 0, int32_t extra = 0,
                               int32_t count = -1) {
    const int32_t d = MixWeight(opacity);
    const int32_t bpp = pixelMode == 1 ? 1 : pixelMode == 3 ? 3 : 4;
    RowKernelArgs a;
    a.tileBase = tile.data();
    a.tileWidth = static_cast<int32_t>(tile.size()) / bpp;
    a.tileRowBytes = static_cast<ptrdiff_t>(tile.size());
    a.tileMode = pixelMode;
    a.imageMode = pixelMode;
    a.tileBytesPerPixel = bpp;
    a.count = count >= 0 ? count : static_cast<int32_t>(image.size()) / bpp;
    std::vector<uint8_t> output(static_cast<size_t>(a.count * bpp), fill);
    a.output = output.data();
    a.image = image.data();
    a.weight = (mode == kBlendMultiply || mode == kBlendScreen) && d != 0 ? 255 - d : d;
    a.fractionalStep = step;
    a.extraBytes = extra;
    FindRowKernel(mode, d == 0)(a);
    return output;
}

TEST(BlendKernels, MixWeights) {
    EXPECT_EQ(MixWeight(100), 0);
    EXPECT_EQ(MixWeight(99), 2);
    EXPECT_EQ(MixWeight(50), 127);
    EXPECT_EQ(MixWeight(1), 252);
    EXPECT_EQ(FindRowKernel(0, true), nullptr);
    EXPECT_EQ(FindRowKernel(10, false), nullptr);
}

TEST(BlendKernels, SeparableModesByTheirFormulas) {
    const std::vector<uint8_t> p = {200, 50, 128};
    const std::vector<uint8_t> c = {100, 90, 128};
    EXPECT_EQ(RunKernel(kBlendNormal, 100, 3, p, c), p);
    // Opacity 99 already mixes: p + ((2 * (c - p)) >> 8).
    EXPECT_EQ(RunKernel(kBlendNormal, 99, 3, p, c), (std::vector<uint8_t>{199, 50, 128}));
    EXPECT_EQ(RunKernel(kBlendDarken, 100, 3, p, c), (std::vector<uint8_t>{100, 50, 128}));
    EXPECT_EQ(RunKernel(kBlendLighten, 100, 3, p, c), (std::vector<uint8_t>{200, 90, 128}));
    // Darken at partial opacity keeps the image exactly where it is darker.
    const std::vector<uint8_t> darken = RunKernel(kBlendDarken, 30, 3, p, c);
    EXPECT_EQ(darken[0], 100);
    EXPECT_EQ(darken[1], 50 + ((MixWeight(30) * 40) >> 8));
    // Multiply at opacity 50: (100 x (128 x (200 - 256) + 65280)) >> 16 = 88.
    EXPECT_EQ(RunKernel(kBlendMultiply, 50, 1, {200}, {100})[0], 88);
    EXPECT_EQ(RunKernel(kBlendMultiply, 100, 1, {200}, {100})[0], (200 * 100) >> 8);
    EXPECT_NEAR(RunKernel(kBlendMultiply, 1, 1, {200}, {100})[0], 100, 1);
    EXPECT_EQ(RunKernel(kBlendScreen, 100, 1, {100}, {50})[0], 50 + ((205 * 100) >> 8));
}

TEST(BlendKernels, NonSeparableModes) {
    // Luminosity of black over (200, 10, 30): Lum 0 clips low to black.
    const Rgb low = BlendNonSeparable(kBlendLuminosity, {0, 0, 0}, {200, 10, 30});
    EXPECT_EQ(low.r, 0);
    EXPECT_EQ(low.g, 0);
    EXPECT_EQ(low.b, 0);
    // Colour of pure red over white clips high to white.
    const Rgb high = BlendNonSeparable(kBlendColour, {255, 0, 0}, {255, 255, 255});
    EXPECT_EQ(high.r, 255);
    EXPECT_EQ(high.g, 255);
    EXPECT_EQ(high.b, 255);
    // A grey image keeps its grey under hue and saturation.
    const Rgb hue = BlendNonSeparable(kBlendHue, {255, 0, 0}, {100, 100, 100});
    EXPECT_EQ(hue.r, 100);
    EXPECT_EQ(hue.g, 100);
    EXPECT_EQ(hue.b, 100);
    const Rgb sat = BlendNonSeparable(kBlendSaturation, {255, 0, 0}, {100, 100, 100});
    EXPECT_EQ(sat.g, 100);
    // Luminosity moves the image colour to the tile's lightness.
    const Rgb lum = BlendNonSeparable(kBlendLuminosity, {90, 90, 90}, {120, 60, 60});
    EXPECT_NEAR((77 * lum.r + 151 * lum.g + 28 * lum.b) >> 8, 90, 1);
    EXPECT_GT(lum.r, lum.g);
}

TEST(BlendKernels, PixelLayouts) {
    // Grey rows keep what the host put there under the non-separable modes.
    for (int32_t mode = kBlendHue; mode <= kBlendLuminosity; ++mode) {
        EXPECT_EQ(RunKernel(mode, 100, 1, {10, 200}, {50, 60}), (std::vector<uint8_t>{0xEE, 0xEE}));
    }
    // Four-byte pixels: the non-separable modes leave the fourth byte unwritten.
    const std::vector<uint8_t> out =
        RunKernel(kBlendLuminosity, 100, 4, {10, 20, 30, 40}, {200, 100, 50, 77});
    EXPECT_EQ(out[3], 0xEE);
    // Three-byte pixels hold blue, green, red: red is the third byte.
    const std::vector<uint8_t> bgr = RunKernel(kBlendColour, 100, 3, {0, 0, 255}, {128, 128, 128});
    EXPECT_GT(bgr[2], bgr[0]);
    // Mode 10 skips the first byte of each pixel.
    const std::vector<uint8_t> skip = RunKernel(kBlendNormal, 100, 10, {1, 2, 3, 4}, {9, 9, 9, 9});
    EXPECT_EQ(skip, (std::vector<uint8_t>{0xEE, 2, 3, 4}));
}

TEST(BlendKernels, TheWalkWrapsAtTheTileRowWhateverItsStep) {
    // A tile row of 5 grey pixels, 12 rows of image.
    const std::vector<uint8_t> tile = {0, 1, 2, 3, 4};
    const std::vector<uint8_t> image(12, 100);
    // One tile pixel per image pixel, wrapping.
    EXPECT_EQ(RunKernel(kBlendNormal, 100, 1, tile, image),
              (std::vector<uint8_t>{0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1}));
    // 2.5 pixels per step: one extra pixel and half a pixel through the accumulator.
    EXPECT_EQ(RunKernel(kBlendNormal, 100, 1, tile, image, 0xEE, 50000, 1, 5),
              (std::vector<uint8_t>{0, 2, 0, 2, 0}));
    // Twelve pixels per step over a row of five: every advance stays inside the row.
    EXPECT_EQ(RunKernel(kBlendNormal, 100, 1, tile, image, 0xEE, 0, 11, 4),
              (std::vector<uint8_t>{0, 2, 4, 1}));
    // Three-byte pixels stay whole at 2.5 pixels per step.
    std::vector<uint8_t> rgbTile;
    for (uint8_t i = 0; i < 5; ++i) rgbTile.insert(rgbTile.end(), {i, i, i});
    const std::vector<uint8_t> rgb =
        RunKernel(kBlendNormal, 100, 3, rgbTile, std::vector<uint8_t>(15, 7), 0xEE, 50000, 3, 5);
    for (size_t i = 0; i < rgb.size(); i += 3) {
        EXPECT_EQ(rgb[i], rgb[i + 1]);
        EXPECT_EQ(rgb[i], rgb[i + 2]);
    }
}

}  // namespace
}  // namespace tessera
