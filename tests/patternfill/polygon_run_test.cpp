// Filter 262 runs end to end with every polygon kind through the scripted host: grey, RGB and
// four-channel images, whole image and partial targets, repeating exactly.
#include <gtest/gtest.h>

#include "patternfill/pattern_params.h"
#include "platform/memory.h"
#include "support/scripted_host.h"

namespace tessera {
namespace {

using testing::HostImage;
using testing::MakeHostImage;
using testing::RunOptions;
using testing::RunRecord;
using testing::ScriptedHost;

// Runs filter 262 twice on one scripted host: the first run leaves a parameter block behind, which
// is then edited to a polygon kind and blend percent for the run that counts. One test compares
// two such outcomes from fresh hosts with each other and with the input; the other first counts
// the allocations and then fails them one at a time, comparing the live blocks before and after.
constexpr int32_t kPolygonKinds[] = {1, 2, 9, 10, 11, 13, 14, 15, 16, 17};

// Each call builds its own host, so two calls with equal arguments share no block and their
// outputs can be compared as independent runs. Without a block it returns an empty record, after
// recording a test failure.
RunRecord RunKindOnce(int32_t kind, int32_t percent, const HostImage& image, RunOptions options) {
    ScriptedHost host(262);
    RunOptions first = options;
    host.Run(image, first);  // makes and keeps the block
    auto* block = host.Block<PatternParams>();
    EXPECT_NE(block, nullptr);
    if (!block) return {};
    block->symmetryKind = kind;
    block->blendPercent = percent;
    options.runParameters = false;
    return host.Run(image, options);
}

TEST(PolygonRun, EveryKindChangesTheImageAndRepeats) {
    for (int32_t kind : kPolygonKinds) {
        for (int16_t mode :
             {int16_t{kHostModeGrey}, int16_t{kHostModeRgb}, int16_t{kHostModeFourChannel}}) {
            for (bool whole : {true, false}) {
                const int32_t channels = mode == kHostModeGrey ? 1 : mode == kHostModeRgb ? 3 : 4;
                const HostImage image = MakeHostImage(180, 140, channels, 7);
                RunOptions options;
                options.hostMode = mode;
                options.wholeImage = whole;
                // The order is top, left, bottom, right: 110 rows by 140 columns inside the image
                // of 140 rows by 180 columns.
                options.target = HostRect{20, 30, 130, 170};
                const RunRecord a = RunKindOnce(kind, 40, image, options);
                ASSERT_TRUE(a.Succeeded()) << "kind " << kind << " mode " << mode;
                EXPECT_TRUE(a.guardsIntact);
                EXPECT_FALSE(a.requestOutsideImage);
                EXPECT_NE(a.output.PackedPixels(), image.PackedPixels()) << kind;
                const RunRecord b = RunKindOnce(kind, 40, image, options);
                EXPECT_EQ(a.output.PackedPixels(), b.output.PackedPixels()) << kind;
            }
        }
    }
}

// Every allocation of a faded run may fail (the seam mask, the edge buckets, the engine's
// buffers): the run ends cleanly, writes nothing outside the image and leaks nothing.
TEST(PolygonRun, FailedAllocationsEndCleanly) {
    const HostImage image = MakeHostImage(120, 100, 3, 5);
    for (int32_t kind : {1, 2, 9, 11, 13, 16}) {
        int64_t allocations = 0;
        {
            // The count spans both runs inside RunKindOnce, while only one run is armed below, so
            // the highest failAt values may pass without a failure.
            const int64_t before = memtest::AllocationCount();
            RunKindOnce(kind, 50, image, RunOptions{});
            allocations = memtest::AllocationCount() - before;
        }
        for (int64_t failAt = 1; failAt <= allocations; ++failAt) {
            // Taken before the host exists and compared after it is gone, so the block the host
            // keeps does not count as a leak.
            const int64_t live = memtest::LiveBlocks();
            {
                ScriptedHost host(262);
                host.Run(image);
                auto* block = host.Block<PatternParams>();
                ASSERT_NE(block, nullptr);
                block->symmetryKind = kind;
                block->blendPercent = 50;
                RunOptions options;
                options.runParameters = false;
                // Armed only once the block exists, so the failure falls in the faded run, and
                // disarmed before the host is torn down. The run may succeed or fail; only the
                // guards and the block count are checked.
                memtest::FailAllocationAfter(failAt);
                const RunRecord run = host.Run(image, options);
                memtest::FailAllocationAfter(0);
                EXPECT_TRUE(run.guardsIntact) << kind << " " << failAt;
            }
            EXPECT_EQ(memtest::LiveBlocks(), live) << "kind " << kind << " allocation " << failAt;
        }
    }
}

}  // namespace
}  // namespace tessera
