/*
 * Checks that SetUpPictureIo returns 1 with memory available and 0 under each of two forced
 * allocation failures, with the count of live blocks back where it started.
 */
#include "shell/pictures/picture_io.h"

#include <gtest/gtest.h>

#include "platform/memory.h"

namespace tessera {
namespace {

TEST(PictureReader, SetUpSucceedsAndFailsCleanlyWithoutMemory) {
    const int64_t live = memtest::LiveBlocks();
    EXPECT_EQ(SetUpPictureIo(), 1);
    for (int failAt = 1; failAt <= 2; ++failAt) {
        memtest::FailAllocationAfter(failAt);
        EXPECT_EQ(SetUpPictureIo(), 0) << failAt;
    }
    memtest::FailAllocationAfter(0);
    EXPECT_EQ(memtest::LiveBlocks(), live);
}

}  // namespace
}  // namespace tessera
