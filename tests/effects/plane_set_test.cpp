// The planes of an interleaved buffer, as the warps hand them to the scanline resampler.
#include <gtest/gtest.h>

#include "effects/kernels/scanline_resampler.h"

namespace tessera {
namespace {

TEST(PlanesOf, EachChannelStartsAtItsByteAndTheRestAreEmpty) {
    uint8_t buffer[16] = {};
    for (const int32_t channels : {1, 3, 4}) {
        const PlaneSet planes = PlanesOf(buffer, channels);
        for (int32_t c = 0; c < 4; ++c) {
            EXPECT_EQ(planes.channel[c], c < channels ? buffer + c : nullptr)
                << channels << " " << c;
        }
        EXPECT_EQ(PlaneChannelCount(planes), channels);
    }
}

}  // namespace
}  // namespace tessera
