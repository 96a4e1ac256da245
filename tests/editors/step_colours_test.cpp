// The steps of a step sequence make their engines with the host's colours as the run does:
// inverted in host mode 4, where the host keeps its pixels inverted.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "editors/steps/step_support.h"
#include "tessera/host_api.h"

namespace tessera {
namespace {

constexpr uint8_t kForeground[4] = {40, 90, 200, 10};

// One pixel of an edge-outline step (effect type 21, filled with the foreground colour) over
// a flat image.
std::vector<uint8_t> OutlinedPixel(int32_t channels, int16_t hostMode) {
    constexpr int32_t kWidth = 12;
    constexpr int32_t kHeight = 9;
    std::vector<uint8_t> source(static_cast<size_t>(kWidth * kHeight * channels), 128);
    std::vector<uint8_t> destination(source.size(), 0);
    const ptrdiff_t stride = kWidth * channels;
    StepPair pair{{destination.data(), stride, kWidth, kHeight, channels},
                  {source.data(), stride, kWidth, kHeight, channels}};
    HostFilterRecord record{};
    record.channelCount = static_cast<int16_t>(channels);
    record.hostImageMode = hostMode;
    std::memcpy(record.foregroundColor, kForeground, sizeof kForeground);
    const EffectStep step{21, 1, 2, 1, 50, 0, 0.0, nullptr, false};
    EXPECT_EQ(RunEffectStep(pair, step, &record, StepProgress{nullptr, nullptr, 0, 1}), kStepDone);
    const uint8_t* pixel = destination.data() + 4 * stride + 5 * channels;
    return {pixel, pixel + channels};
}

TEST(StepColours, TheForegroundIsInvertedInHostModeFourOnly) {
    const std::vector<uint8_t> rgb = OutlinedPixel(3, kHostModeRgb);
    const std::vector<uint8_t> four = OutlinedPixel(4, kHostModeFourChannel);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(rgb[i], kForeground[2 - i]) << i;
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(four[i], 255 - kForeground[i]) << i;
}

}  // namespace
}  // namespace tessera
