// The vector 2:1 reductions of three-byte rows against the plain rows: seeded rows of every
// width up to a few vectors, from unaligned starts, on every instruction set this machine can
// execute.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/random.h"
#include "support/fast_targets.h"
#include "transfer/resample.h"
#include "transfer/support.h"

namespace tessera {
namespace {

TEST(HalvingFastRows, NearestAndSmoothHalvesMatchThePlainRows) {
    SeedRandom(2);
    for (int32_t outCount = 1; outCount <= 200; outCount += 1 + outCount / 16) {
        const int32_t offset = NextRandom() % 7;  // unaligned starts
        std::vector<uint8_t> in(static_cast<size_t>(offset + 6 * outCount));
        for (auto& v : in) v = static_cast<uint8_t>(NextRandom() & 0xFF);
        const uint8_t* row = in.data() + offset;
        for (const bool smooth : {false, true}) {
            testing::ForEachFastTarget(
                [&] {
                    std::vector<uint8_t> out(static_cast<size_t>(3 * outCount + 5), 0x5A);
                    if (smooth) {
                        ShrinkRow24(nullptr, out.data() + 1, outCount, row, 2 * outCount);
                    } else {
                        StretchRow24(out.data() + 1, row, outCount, 2 * outCount);
                    }
                    return out;
                },
                [&](const std::vector<uint8_t>& plain, const std::vector<uint8_t>& fast,
                    const std::string& target) {
                    EXPECT_EQ(fast, plain)
                        << (smooth ? "smooth " : "nearest ") << outCount << " on " << target;
                });
        }
    }
}

}  // namespace
}  // namespace tessera
