// Allocation failure at every allocation of a run: each step answers with its failure code and
// nothing leaks.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/memory.h"
#include "support/scripted_host.h"

namespace tessera::testing {
namespace {

class FailEveryAllocation : public ::testing::TestWithParam<int32_t> {};

TEST_P(FailEveryAllocation, RunFailsCleanly) {
    const int32_t id = GetParam();
    const HostImage image = MakeHostImage(19, 11, 3, 7);
    // Count the allocations of a whole run first.
    int64_t allocations = 0;
    {
        ScriptedHost host(id);
        const int64_t before = memtest::AllocationCount();
        host.Run(image);
        allocations = memtest::AllocationCount() - before;
    }
    ASSERT_GT(allocations, 0);
    for (int64_t failAt = 1; failAt <= allocations; ++failAt) {
        const int64_t live = memtest::LiveBlocks();
        {
            ScriptedHost host(id);
            memtest::FailAllocationAfter(failAt);
            const RunRecord run = host.Run(image);
            memtest::FailAllocationAfter(0);
            EXPECT_TRUE(run.parametersResult == 0 || run.parametersResult == 1) << failAt;
            // The pattern fill refuses this small target at prepare, and again at start.
            const bool refusedSmall = id == 262 && run.prepareResult == 1 && run.startResult == 1;
            EXPECT_TRUE(run.startResult == 0 || run.startResult == -108 ||
                        run.startResult == -30100 || refusedSmall)
                << "start answered " << run.startResult << " at allocation " << failAt;
            EXPECT_TRUE(run.guardsIntact) << failAt;
            EXPECT_EQ(host.instanceWord(), 0) << failAt;
        }
        EXPECT_EQ(memtest::LiveBlocks(), live) << "leak when allocation " << failAt << " failed";
    }
}

// A row filter, a window filter, a band filter, a whole-target filter, a step list and the
// filters whose blocks need more set-up.
INSTANTIATE_TEST_SUITE_P(Shapes, FailEveryAllocation,
                         ::testing::Values(236, 200, 225, 239, 221, 216, 257, 262, 261, 275),
                         [](const ::testing::TestParamInfo<int32_t>& param) {
                             return "Filter" + std::to_string(param.param);
                         });

}  // namespace
}  // namespace tessera::testing

namespace tessera::testing {
namespace {

TEST(FailEveryAllocation, KeptStepListSurvivesEveryFailure) {
    std::vector<uint8_t> stored(40 + 3 * 24, 0);
    const int32_t head[10] = {216, 17, 0, 1, 50, 50, 50, 0, 0, 3};
    std::memcpy(stored.data(), head, sizeof head);
    for (int i = 0; i < 3; ++i) {
        const int32_t step[6] = {203 + i, 10, 20, 0, 0, 0};
        std::memcpy(stored.data() + 40 + 24 * i, step, sizeof step);
    }
    for (int64_t failAt = 1; failAt <= 16; ++failAt) {
        const int64_t live = memtest::LiveBlocks();
        {
            ScriptedHost host(216);
            host.KeepBlock(stored.data(), static_cast<uint32_t>(stored.size()));
            memtest::FailAllocationAfter(failAt);
            const int16_t result = host.Call(kSelectorParameters);
            memtest::FailAllocationAfter(0);
            ASSERT_NE(host.handle(), nullptr);
            if (result == 0) {
                // The dialog starts with an empty list, and OK stores it.
                EXPECT_EQ(host.handle()->size, 40u) << failAt;
                host.Call(kSelectorFinish);
            } else {
                EXPECT_EQ(std::memcmp(host.handle()->data, stored.data(), stored.size()), 0)
                    << "the kept list is lost when allocation " << failAt << " fails";
            }
        }
        EXPECT_EQ(memtest::LiveBlocks(), live) << "leak when allocation " << failAt << " failed";
    }
}

}  // namespace
}  // namespace tessera::testing
