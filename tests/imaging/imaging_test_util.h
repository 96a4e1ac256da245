// Small helpers shared by the imaging tests: a live-block check, a seeded generator and
// allocation-failure sweeps.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "platform/memory.h"

namespace tessera::testing {

// Checks at the end of a test that every block allocated in it was freed.
class LeakCheck : public ::testing::Test {
  protected:
    void SetUp() override {
        memtest::FailAllocationAfter(0);
        baseline_ = memtest::LiveBlocks();
    }
    void TearDown() override {
        memtest::FailAllocationAfter(0);
        EXPECT_EQ(memtest::LiveBlocks(), baseline_) << "blocks leaked";
    }
    int64_t baseline_ = 0;
};

// A small deterministic generator for test data.
class TestRandom {
  public:
    explicit TestRandom(uint32_t seed) : state_(seed) {}
    uint32_t Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }
    int32_t Below(int32_t n) { return static_cast<int32_t>(Next() % static_cast<uint32_t>(n)); }
    uint8_t Byte() { return static_cast<uint8_t>(Next()); }

  private:
    uint32_t state_;
};

// Runs `attempt` with the 1st, 2nd, ... allocation failing until a run needs no failed
// allocation. `attempt` returns true when it succeeded and must release what it made; a
// failed attempt must leave nothing allocated. Returns how many allocations a full run made.
inline int32_t SweepAllocationFailures(const std::function<bool()>& attempt) {
    const int64_t baseline = memtest::LiveBlocks();
    for (int32_t n = 1; n < 200; ++n) {
        memtest::FailAllocationAfter(n);
        const int64_t before = memtest::AllocationCount();
        const bool ok = attempt();
        const int64_t used = memtest::AllocationCount() - before;
        memtest::FailAllocationAfter(0);
        EXPECT_EQ(memtest::LiveBlocks(), baseline) << "leak when allocation " << n << " fails";
        if (used < n) {
            EXPECT_TRUE(ok) << "no allocation failed, yet the call failed";
            return n - 1;
        }
        EXPECT_FALSE(ok) << "allocation " << n << " failed, yet the call reported success";
    }
    ADD_FAILURE() << "the sweep did not end";
    return -1;
}

}  // namespace tessera::testing
