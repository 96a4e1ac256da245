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

inline int64_t DifferingBytes(const HostImage& a, const HostImage& b) {
    const auto pa = a.PackedPixels();
    const auto pb = b.PackedPixels();
    int64_t n = 0;
    for (size_t i = 0; i < pa.size(); ++i) n += pa[i] != pb[i] ? 1 : 0;
    return n;
}

}  // namespace tessera::testing
