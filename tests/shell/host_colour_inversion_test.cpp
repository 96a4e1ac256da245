// In host mode 4 the host keeps its pixels inverted, so every path that hands the host's
// colours to an engine hands them inverted: a fill with the foreground colour stores 255 - F
// there, and F on the other modes.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "filters/blocks.h"
#include "support/scripted_host.h"

namespace tessera::testing {
namespace {

constexpr uint8_t kForeground[4] = {40, 90, 200, 10};

struct FillCase {
    const char* name;
    int32_t filterId;
    int32_t mode;  // the fill that takes the foreground colour
    int32_t amountA;
    int32_t amountB;
    int32_t x;  // a pixel the fill covers on a flat image
    int32_t y;
};

// Vignette goes through the cell effects' engine, the edge outline through the neighbourhood
// engine; both are made with the host's colours.
constexpr FillCase kCases[] = {
    {"VignetteCorner", 241, 2, 100, 0, 0, 0},
    {"EdgeOutlineFill", 220, 2, 1, 50, 5, 5},
};

std::array<uint8_t, 4> FilledPixel(const FillCase& c, int32_t channels, int16_t hostMode) {
    const HostImage image = MakeFlatImage(24, 18, channels, 128);
    ScriptedHost host(c.filterId);
    RunOptions options;
    options.hostMode = hostMode;
    std::memcpy(options.foreground, kForeground, sizeof kForeground);
    options.afterParameters = [&](TesseraHandleBlock* handle) {
        auto* block = static_cast<SliderParams*>(handle->data);
        block->mode = c.mode;
        block->amountA = c.amountA;
        block->amountB = c.amountB;
    };
    const RunRecord run = host.Run(image, options);
    EXPECT_TRUE(run.Succeeded());
    std::array<uint8_t, 4> pixel{};
    std::memcpy(pixel.data(), run.output.Pixel(c.x, c.y), static_cast<size_t>(channels));
    return pixel;
}

class HostColourInversion : public ::testing::TestWithParam<FillCase> {};

TEST_P(HostColourInversion, TheForegroundFillIsInvertedInHostModeFourOnly) {
    const FillCase& c = GetParam();
    const std::array<uint8_t, 4> rgb = FilledPixel(c, 3, kHostModeRgb);
    const std::array<uint8_t, 4> four = FilledPixel(c, 4, kHostModeFourChannel);
    // Three-byte pixels are blue, green, red, the record's colour red, green, blue; the four
    // channels of mode 4 keep the record's order.
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(rgb[i], kForeground[2 - i]) << i;
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(four[i], 255 - kForeground[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(EveryPath, HostColourInversion, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FillCase>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
}  // namespace tessera::testing
