// Filter 275 through the host: the unturned image comes back, turned images show the
// background around them, and failures leave nothing behind.
#include <gtest/gtest.h>

#include <algorithm>

#include "editors/corners/corner_params.h"
#include "editors/editors_api.h"
#include "filters/filter_instance_record.h"
#include "platform/memory.h"
#include "rotate_support.h"

namespace tessera::testing {
namespace {

constexpr int32_t kRotate = 275;

TEST(RotateRun, UnturnedImageComesBack) {
    for (int32_t channels : {1, 3, 4}) {
        // Both ways of placing the face have to give the pixels back unchanged, with no rounding
        // at the edges.
        for (int32_t fit : {0, 1}) {
            ScriptedHost host(kRotate);
            auto* p = MakeBlock<RotateParams>(host, channels);
            ASSERT_NE(p, nullptr);
            p->fitToFrame = fit;
            const HostImage in = MakeHostImage(37, 23, channels, 5);
            const RunRecord run = host.Run(in, OptionsFor(channels));
            ASSERT_TRUE(run.Succeeded()) << channels;
            EXPECT_EQ(run.output.PackedPixels(), in.PackedPixels()) << channels << fit;
        }
    }
}

TEST(RotateRun, AlmostUnturnedImageIsWarpedWithinTheEdgeRounding) {
    ScriptedHost host(kRotate);
    MakeBlock<RotateParams>(host, 3);
    // A view turned by a hundredth of a degree: warped, not copied.
    host.Call(kSelectorParameters);
    auto* instanceWord = &host.instanceWord();
    ASSERT_NE(*instanceWord, 0);
    const HostImage in = MakeHostImage(30, 20, 3, 2);
    RunOptions o = OptionsFor(3);
    // Run must not call the parameters step again, as that could replace the prepared instance.
    // The angle is set in its view only, and the block still describes an unturned image.
    o.runParameters = false;
    SetRotationY(&reinterpret_cast<FilterInstance*>(*instanceWord)->rotationView, 0.01f);
    const RunRecord run = host.Run(in, o);
    ASSERT_TRUE(run.Succeeded());
    // At least one byte has to change, which proves that the pixels went through the warp and were
    // not simply copied.
    EXPECT_GT(DifferingBytes(run.output, in), 0);
    // A margin of two pixels or more is left out, because at the rim the warp mixes in background.
    // Inside, interpolation may be off by 2 levels.
    for (int32_t y = 2; y < 17; ++y) {
        for (int32_t x = 2; x < 27; ++x) {
            ASSERT_NEAR(run.output.Pixel(x, y)[1], in.Pixel(x, y)[1], 2) << x << ", " << y;
        }
    }
}

TEST(RotateRun, TurnedImageShowsTheBackground) {
    for (int32_t channels : {1, 3, 4}) {
        ScriptedHost host(kRotate);
        auto* p = MakeBlock<RotateParams>(host, channels);
        p->angleY = 45;
        p->angleX = 20;
        const HostImage in = MakeFlatImage(40, 30, channels, 100);
        RunOptions o = OptionsFor(channels);
        // Four different values tell the channels apart. With three channels the order is
        // reversed, so byte 0 is the third value, 30; with four it is kept but inverted, giving
        // 255 - 10 = 245 first and 255 - 40 = 215 last.
        o.background[0] = 10;
        o.background[1] = 20;
        o.background[2] = 30;
        o.background[3] = 40;
        const RunRecord run = host.Run(in, o);
        ASSERT_TRUE(run.Succeeded()) << channels;
        // A corner of the frame lies outside the turned face: the background, inverted for
        // four-channel pixels, in the host's byte order.
        const uint8_t* corner = run.output.Pixel(0, 0);
        if (channels == 1) {
            EXPECT_EQ(corner[0], 10);
        }
        if (channels == 3) {
            EXPECT_EQ(corner[0], 30);
            EXPECT_EQ(corner[2], 10);
        }
        if (channels == 4) {
            EXPECT_EQ(corner[0], 255 - 10);
            EXPECT_EQ(corner[3], 255 - 40);
        }
        // The image is flat, so interpolating between its pixels still gives exactly 100.
        EXPECT_EQ(run.output.Pixel(20, 15)[0], 100) << "the middle of the face";
    }
}

TEST(RotateRun, AbortAndMemoryFailuresLeaveNothing) {
    const HostImage in = MakeHostImage(30, 20, 3);
    {
        ScriptedHost host(kRotate);
        MakeBlock<RotateParams>(host, 3)->angleY = 30;
        RunOptions o = OptionsFor(3);
        // The host asks to stop at its second abort check, after the warp has been set up.
        o.abortAtCall = 2;
        const RunRecord run = host.Run(in, o);
        EXPECT_NE(run.ContinueFailure(), 0);
        // The failed warp is reported as progress (-1, 100).
        EXPECT_NE(std::find(run.progress.begin(), run.progress.end(),
                            std::pair<int32_t, int32_t>{-1, 100}),
                  run.progress.end());
    }
    for (int64_t n = 1; n <= 12; ++n) {
        const int64_t live = memtest::LiveBlocks();
        {
            // The host lives in an inner scope, so that its block and instance are gone before the
            // live blocks are counted. The failure is armed after MakeBlock, whose allocations
            // therefore do not count towards n, and disarmed before the checks. Success is not
            // asserted, since that depends on which allocation fails; only the guards and the
            // balance must hold.
            ScriptedHost host(kRotate);
            MakeBlock<RotateParams>(host, 3)->angleY = 30;
            memtest::FailAllocationAfter(n);
            const RunRecord run = host.Run(in, OptionsFor(3));
            memtest::FailAllocationAfter(0);
            EXPECT_TRUE(run.guardsIntact);
        }
        EXPECT_EQ(memtest::LiveBlocks(), live) << n;
    }
}

}  // namespace
}  // namespace tessera::testing
