// Filters 234 (colour variations) and 238 (tone variations) through the host protocol: the
// row run equals the engines applied to the whole image in the same order.
#include <gtest/gtest.h>

#include <vector>

#include "effects/effects_api.h"
#include "platform/memory.h"
#include "shell/params/blocks.h"
#include "tests/support/scripted_host.h"

namespace tessera::testing {
namespace {

// The first six values differ from one another and have both signs, so a field read from the wrong
// place is likely to change the pixels. Index i lies at byte 8 + 4 * i, as index 3 at +20 shows.
// Everything not set here is zero.
VariationParams VariationBlock(int32_t filterId) {
    VariationParams block{};
    block.filterId = filterId;
    block.commandKind = kKindVariation;
    block.values[0] = 25;   // +8 saturation
    block.values[1] = -15;  // +12 contrast
    block.values[2] = 10;   // +16 step
    block.values[3] = 20;   // +20 shiftA
    block.values[4] = -10;  // +24 shiftB
    block.values[5] = 0;    // +28 shiftC
    block.values[6] = 50;
    for (int32_t i = 7; i <= 10; ++i) block.values[i] = 1;  // options
    return block;
}

// Owns its pixels with no padding between rows: 33 pixels of 3 bytes give a stride of 99. Copying
// a Plane copies the pixels, which is how Expected gets output buffers of the right size.
struct Plane {
    int32_t width, height, bytes;
    std::vector<uint8_t> data;
    uint8_t* First() { return data.data(); }
    ptrdiff_t Stride() const { return width * bytes; }
};

Plane FromHost(const HostImage& image) {
    return {image.width, image.height, image.channels, image.PackedPixels()};
}

// Builds the reference with one call per engine over the whole image. Colour needs a single tone
// table pass; tone chains up to three passes, each reading the result of the one before. The
// checks are EXPECT because ASSERT cannot be used in a function that returns a value.
Plane Expected(int32_t filterId, const HostImage& input, int32_t pixelMode,
               const VariationParams& b) {
    Plane in = FromHost(input);
    Plane out = in;
    const int32_t* v = b.values;
    if (filterId == 234) {
        EXPECT_EQ(ApplyToneTable(in.First(), in.width, in.height, out.First(), in.Stride(),
                                 out.Stride(), pixelMode, v[3], v[4], v[5], v[7], v[8], v[9], v[10],
                                 231, nullptr, nullptr),
                  0);
        return out;
    }
    Plane mid = in;
    EXPECT_EQ(
        ApplyToneTable(in.First(), in.width, in.height, mid.First(), in.Stride(), mid.Stride(),
                       pixelMode, v[3], v[4], v[5], v[7], v[8], v[9], v[10], 227, nullptr, nullptr),
        0);
    // The second pass puts 0 where the first had values[3], and the contrast, -15, where the first
    // had values[4]. It reads mid, so the contrast works on pixels already shifted by 20.
    Plane next = in;
    EXPECT_EQ(
        ApplyToneTable(mid.First(), in.width, in.height, next.First(), in.Stride(), next.Stride(),
                       pixelMode, 0, v[1], v[5], v[7], v[8], v[9], v[10], 227, nullptr, nullptr),
        0);
    // Saturation applies to three-byte pixels only.
    if (pixelMode != 3) return next;
    EXPECT_EQ(
        AdjustHueSaturationLightness(next.First(), in.width, in.height, out.First(), in.Stride(),
                                     out.Stride(), pixelMode, 0, v[0], 0, nullptr, nullptr),
        0);
    return out;
}

TEST(VariationRun, RowsEqualTheEnginesOverTheWholeImage) {
    for (int32_t filterId : {234, 238}) {
        for (int16_t mode : {kHostModeGrey, kHostModeRgb, kHostModeFourChannel}) {
            const int32_t channels = mode == kHostModeGrey ? 1 : mode == kHostModeRgb ? 3 : 4;
            const VariationParams block = VariationBlock(filterId);
            ScriptedHost host(filterId);
            // The kept block takes the place of a dialog: with runParameters off, the run gets its
            // values from here.
            host.KeepBlock(&block, sizeof block);
            const HostImage input = MakeHostImage(33, 21, channels, 11);
            RunOptions options;
            options.runParameters = false;
            options.hostMode = mode;
            const RunRecord run = host.Run(input, options);
            ASSERT_TRUE(run.Succeeded()) << filterId << " " << mode;
            EXPECT_TRUE(run.guardsIntact);
            EXPECT_FALSE(run.requestOutsideImage);
            const std::vector<uint8_t> output = run.output.PackedPixels();
            EXPECT_NE(output, input.PackedPixels()) << filterId << " " << mode;
            const int32_t pixelMode = mode == kHostModeFourChannel ? 4 : channels;
            EXPECT_EQ(output, Expected(filterId, input, pixelMode, block).data)
                << filterId << " " << mode;
            // The delivered source is only read.
            EXPECT_EQ(input.PackedPixels(), MakeHostImage(33, 21, channels, 11).PackedPixels());
        }
    }
}

TEST(VariationRun, PartialTargetAbortAndShortMemory) {
    for (int32_t filterId : {234, 238}) {
        const VariationParams block = VariationBlock(filterId);
        const HostImage input = MakeHostImage(20, 16, 3, 4);
        {
            ScriptedHost host(filterId);
            host.KeepBlock(&block, sizeof block);
            RunOptions options;
            options.runParameters = false;
            options.wholeImage = false;
            // The first and third numbers are the row bounds, the end being exclusive: rows 2 to 9
            // are in the target. Rows 0, 1 and 10 to 15 must come out as they went in, over all 20
            // * 3 = 60 bytes.
            options.target = HostRect{2, 3, 10, 12};
            const RunRecord run = host.Run(input, options);
            ASSERT_TRUE(run.Succeeded());
            EXPECT_TRUE(run.guardsIntact);
            for (int32_t y = 0; y < 16; ++y) {
                const bool inside = y >= 2 && y < 10;
                if (!inside) {
                    EXPECT_EQ(std::vector<uint8_t>(run.output.Row(y), run.output.Row(y) + 60),
                              std::vector<uint8_t>(input.Row(y), input.Row(y) + 60))
                        << y;
                }
            }
        }
        // Counted after the first host has gone out of scope. The aborted run and the short-memory
        // runs below also destroy their hosts before the final count, so one comparison covers all
        // of them.
        const int64_t live = memtest::LiveBlocks();
        {
            ScriptedHost host(filterId);
            host.KeepBlock(&block, sizeof block);
            RunOptions options;
            options.runParameters = false;
            options.abortAtCall = 4;
            const RunRecord run = host.Run(input, options);
            EXPECT_FALSE(run.Succeeded());
            EXPECT_TRUE(run.guardsIntact);
        }
        for (int64_t n = 1; n <= 12; ++n) {
            ScriptedHost host(filterId);
            host.KeepBlock(&block, sizeof block);
            RunOptions options;
            options.runParameters = false;
            // Armed after the host is set up, so the failure falls within the run, and disarmed
            // right after it, so that the checks and the clean-up can allocate again. Success is
            // not asserted; intact guards and the block count are what must hold for each n.
            memtest::FailAllocationAfter(n);
            const RunRecord run = host.Run(input, options);
            memtest::FailAllocationAfter(0);
            EXPECT_TRUE(run.guardsIntact);
        }
        EXPECT_EQ(memtest::LiveBlocks(), live);
    }
}

}  // namespace
}  // namespace tessera::testing
