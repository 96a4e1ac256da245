/*
 * Checks the allocation functions and the handles built on them, using test hooks that count live
 * blocks, fill uncleared memory with a pattern and make a chosen allocation fail. The fixture
 * compares the live count before and after each test, so a leak on an error path fails a test that
 * never mentions leaks. The hooks keep their state between calls, so the fixture resets them at
 * the end.
 */
#include "platform/memory.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/handles.h"

namespace tessera {
namespace {

class MemoryTest : public ::testing::Test {
  protected:
    void SetUp() override { liveAtStart_ = memtest::LiveBlocks(); }
    // Injection and poison are switched off before the count is checked, so neither setting
    // reaches the next test even if this one stopped early.
    void TearDown() override {
        memtest::FailAllocationAfter(0);
        memtest::SetPoison(false);
        EXPECT_EQ(memtest::LiveBlocks(), liveAtStart_) << "a block was leaked";
    }
    int64_t liveAtStart_ = 0;
};

TEST_F(MemoryTest, ClearedBlocksAreZeroAndNegativeSizesFail) {
    EXPECT_EQ(AllocMemory(-1), nullptr);
    // With poison on, zeros can only come from clearing, not from memory that happened to be zero.
    memtest::SetPoison(true);
    auto* p = static_cast<uint8_t*>(AllocMemory(16));
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(p[i], 0) << i;
    FreeMemory(p);
    FreeMemory(nullptr);
    void* empty = AllocMemory(0);
    EXPECT_NE(empty, nullptr);
    FreeMemory(empty);
}

TEST_F(MemoryTest, UnclearedBlocksArePoisonedAndReallocKeepsContent) {
    memtest::SetPoison(true);
    auto* p = static_cast<uint8_t*>(MemAlloc(8));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[3], 0xCD);
    std::memcpy(p, "abcdefgh", 8);
    p = static_cast<uint8_t*>(MemRealloc(p, 64));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::memcmp(p, "abcdefgh", 8), 0);
    // A count of 1 makes the very next allocation fail, here the one inside MemRealloc.
    memtest::FailAllocationAfter(1);
    EXPECT_EQ(MemRealloc(p, 128), nullptr);  // the old block stays valid
    EXPECT_EQ(std::memcmp(p, "abcdefgh", 8), 0);
    MemFree(p);
    MemFree(nullptr);
}

TEST_F(MemoryTest, FailureInjectionCountsFromNow) {
    memtest::FailAllocationAfter(2);
    void* a = AllocMemory(4);
    void* b = AllocMemory(4);
    void* c = AllocMemory(4);
    EXPECT_NE(a, nullptr);
    EXPECT_EQ(b, nullptr);
    EXPECT_NE(c, nullptr);
    FreeMemory(a);
    FreeMemory(c);
}

TEST_F(MemoryTest, HandleErrorsFollowTheLastCall) {
    EXPECT_EQ(NewHandle(-5), nullptr);
    DisposeHandle(nullptr);
    EXPECT_EQ(LastMemoryError(), kNullHandle);
    EXPECT_EQ(NewHandle(-5), nullptr);
    EXPECT_EQ(LastMemoryError(), kNullHandle) << "a negative size leaves the error as it was";

    Handle h = NewHandle(56);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(LastMemoryError(), 0);
    EXPECT_EQ(h->size, 56u);
    EXPECT_EQ(h->tag, TESSERA_HANDLE_TAG);
    const auto* data = static_cast<const uint8_t*>(h->data);
    for (int i = 0; i < 56; ++i) EXPECT_EQ(data[i], 0) << i;
    DisposeHandle(h);
    EXPECT_EQ(LastMemoryError(), 0);
}

TEST_F(MemoryTest, HandleAllocationFailureIsMemoryFullWithoutLeak) {
    // A handle takes more than one allocation. With failAt at 2 the first has already succeeded,
    // and the fixture's count shows that it was given back.
    for (int failAt = 1; failAt <= 2; ++failAt) {
        memtest::FailAllocationAfter(failAt);
        EXPECT_EQ(NewHandle(100), nullptr) << failAt;
        EXPECT_EQ(LastMemoryError(), kMemoryFull) << failAt;
    }
}

}  // namespace
}  // namespace tessera
