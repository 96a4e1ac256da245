// Helpers shared by the tests of the warp, lighting and lens flare editors: a host whose
// block was made by the library and then edited, and pixel comparisons.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "support/scripted_host.h"

namespace tessera::testing {

inline int16_t ModeOfChannels(int32_t channels) {
    return channels == 1 ? kHostModeGrey : channels == 4 ? kHostModeFourChannel : kHostModeRgb;
}

inline RunOptions OptionsFor(int32_t channels) {
    RunOptions o;
    o.hostMode = ModeOfChannels(channels);
    return o;
}

// Lets the library make the filter's block for an image of `channels` channels, so that a
// test can edit it before the run.
template <typename T>
T* MakeBlock(ScriptedHost& host, int32_t channels) {
    host.record().channelCount = static_cast<int16_t>(channels);
    host.record().hostImageMode = ModeOfChannels(channels);
    EXPECT_EQ(host.Call(kSelectorParameters), 0);
    host.Call(kSelectorFinish);
    return host.Block<T>();
}

// The image equals the original except that the last column and row repeat the ones before
// them (the resampler's rounding at the far edges).
inline void ExpectIdentityWithinEdgeRounding(const HostImage& out, const HostImage& in) {
    for (int32_t y = 0; y < in.height; ++y) {
        for (int32_t x = 0; x < in.width; ++x) {
            const int32_t sx = std::min(x, in.width - 2);
            const int32_t sy = std::min(y, in.height - 2);
            for (int32_t c = 0; c < in.channels; ++c) {
                ASSERT_EQ(out.Pixel(x, y)[c], in.Pixel(sx, sy)[c])
                    << "at " << x << ", " << y << " channel " << c;
            }
        }
    }
}

inline int64_t DifferingBytes(const HostImage& a, const HostImage& b) {
    const auto pa = a.PackedPixels();
    const auto pb = b.PackedPixels();
    int64_t n = 0;
    for (size_t i = 0; i < pa.size(); ++i) n += pa[i] != pb[i] ? 1 : 0;
    return n;
}

}  // namespace tessera::testing
