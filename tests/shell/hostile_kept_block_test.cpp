// Kept blocks whose values lie far outside their ranges: every slider filter runs its start
// and continue steps from them without overflow (the sanitizer build stops on any), ending
// with a result and writing nothing outside the result area.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "shell/params/blocks.h"
#include "support/scripted_host.h"

namespace tessera::testing {
namespace {

TEST(HostileKeptBlock, SliderFiltersRunFromExtremeValues) {
    constexpr int32_t kHuge = 0x7FFFFFFF;
    constexpr int32_t kLow = -0x7FFFFFFF - 1;
    const HostImage image = MakeHostImage(9, 7, 3, 4);
    for (int32_t id = 200; id <= 225; ++id) {
        for (const int32_t value : {kHuge, kLow}) {
            SCOPED_TRACE(::testing::Message() << "filter " << id << ", value " << value);
            SliderParams block{};
            block.filterId = id;
            block.commandKind = kKindSlider;
            block.windowRows = value;
            block.mode = value;
            block.radius = value;
            block.amountA = block.amountB = block.amountC = block.amountD = value;
            block.option = value;
            block.flagA = block.flagB = block.flagC = value;
            block.direction = value;
            ScriptedHost host(id);
            host.KeepBlock(&block, sizeof block);
            RunOptions options;
            options.runParameters = false;
            options.maxContinueCalls = 4096;
            const RunRecord run = host.Run(image, options);
            EXPECT_TRUE(run.guardsIntact);
            EXPECT_FALSE(run.requestOutsideImage);
        }
    }
}

// A kept block too short to name its filter goes through every step without being read past
// its end (the sanitizer build stops on any such read).
TEST(HostileKeptBlock, ShortBlocksAreNeverReadPastTheirEnd) {
    const HostImage image = MakeHostImage(5, 4, 3, 2);
    for (const int32_t id : AllFilterIds()) {
        for (const uint32_t size : {1u, 3u, 7u}) {
            SCOPED_TRACE(::testing::Message() << "filter " << id << ", " << size << " bytes");
            const std::vector<uint8_t> block(size, 0xFF);
            ScriptedHost host(id);
            host.KeepBlock(block.data(), size);
            RunOptions options;
            options.runParameters = false;
            options.maxContinueCalls = 4096;
            const RunRecord run = host.Run(image, options);
            EXPECT_TRUE(run.guardsIntact);
        }
    }
}

}  // namespace
}  // namespace tessera::testing
