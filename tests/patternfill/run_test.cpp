// The pattern fill through the host protocol: the rectangle and square kinds fill the target
// with the pattern their tables describe, on grey, RGB and four-channel images, whole and
// partial targets; runs repeat exactly; the polygon kinds refuse cleanly until they exist.
#include <gtest/gtest.h>

#include "pattern_fixture.h"
#include "patternfill/pattern_params.h"
#include "platform/memory.h"
#include "platform/ui/driver.h"

namespace tessera::testing {
namespace {

// Drives filter 262 through whole host runs and checks the output against a separate model of the
// rectangle and square kinds, which maps a canvas or tile position back to the patch pixel it
// should show. A typical test builds a parameter block for the target's size, hands it to
// RunPattern with a fresh host, and compares the output pixel by pixel. Further tests cover seams,
// repeated runs from a kept block, blend modes, refusal, abort, progress counts and failing
// allocations, where the rule is that an unsuccessful run leaves the image as it was.
constexpr int32_t kWidth = 120;
constexpr int32_t kHeight = 90;

// A patch of 24 x 18 at (30, 20) of a canvas of width x height.
void SetPatch(PatternParams& b, int32_t width, int32_t height, int32_t x0 = 30, int32_t y0 = 20,
              int32_t w = 24, int32_t h = 18) {
    // The block holds the patch as fractions of the canvas, in the order top, left, bottom, right.
    // On a 120 x 90 canvas the default patch gives 20/90, 30/120, 38/90 and 54/120, and the engine
    // has to get back to exactly those pixels for the model to match.
    b.patchFractions[0] = static_cast<double>(y0) / height;
    b.patchFractions[1] = static_cast<double>(x0) / width;
    b.patchFractions[2] = static_cast<double>(y0 + h) / height;
    b.patchFractions[3] = static_cast<double>(x0 + w) / width;
    b.patchFractions[4] = 0.0;
}

struct Case {
    int32_t kind;
    int32_t channels;
    bool whole;
};

// Test names may hold only letters, digits and underscores and must be unique, so all three fields
// go in, as in Kind8_3ch_partial.
std::string Name(const ::testing::TestParamInfo<Case>& param) {
    return "Kind" + std::to_string(param.param.kind) + "_" + std::to_string(param.param.channels) +
           "ch_" + (param.param.whole ? "whole" : "partial");
}

std::vector<Case> AllCases() {
    std::vector<Case> cases;
    for (int32_t kind : kRectKinds) {
        for (int32_t channels : {1, 3, 4}) {
            for (bool whole : {true, false}) cases.push_back({kind, channels, whole});
        }
    }
    return cases;
}

class RectKindRun : public ::testing::TestWithParam<Case> {};

// The expected pixel comes from the model and the input image, never from another run, so a
// mistake common to all runs would still show.
TEST_P(RectKindRun, FillsTheTargetWithThePatternOfTheKind) {
    const Case c = GetParam();
    const HostImage image = MakeHostImage(kWidth, kHeight, c.channels, 11);
    RunOptions options = PatternRun(ModeOfChannels(c.channels));
    HostRect target{0, 0, kHeight, kWidth};
    if (!c.whole) {
        // Order top, left, bottom, right: 70 rows by 95 columns. The patch ends at column 54 and
        // row 38 of the target, so it still fits.
        target = HostRect{10, 15, 80, 110};
        options.wholeImage = false;
        options.target = target;
    }
    const int32_t cw = target.right - target.left;
    const int32_t ch = target.bottom - target.top;
    // Sized to the target and not to the image, because the patch fractions are relative to the
    // target.
    const PatternParams block = PatternBlockFor(cw, ch, [&](PatternParams& b) {
        b.symmetryKind = c.kind;
        SetPatch(b, cw, ch);
    });
    ScriptedHost host(262);
    const RunRecord run = RunPattern(host, image, block, options);
    ASSERT_TRUE(run.Succeeded()) << run.startResult << " " << run.ContinueFailure();
    ASSERT_TRUE(run.guardsIntact);
    ASSERT_FALSE(run.requestOutsideImage);
    // One render pass, then one continue call per row.
    EXPECT_EQ(run.continueResults.size(), static_cast<size_t>(ch + 1));
    const int32_t w = 24;
    const int32_t h = c.kind == 8 ? 18 : 18;
    // Kind 8 needs a square and takes the patch height as its side, so the model gets 18 x 18 at
    // the same left and top instead of 24 x 18.
    const int32_t pw = c.kind == 8 ? 18 : w;
    int32_t mismatches = 0;
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            const bool inside =
                x >= target.left && x < target.right && y >= target.top && y < target.bottom;
            // Outside the target the input must come through unchanged, so that is the default
            // expectation.
            const uint8_t* expected = image.Pixel(x, y);
            if (inside) {
                // The model works in target coordinates: the target's corner is subtracted going
                // in and added back to find the source pixel in the image.
                const PatchPoint p =
                    ModelCanvasSource(c.kind, x - target.left, y - target.top, 30, 20, pw, h);
                expected = image.Pixel(target.left + p.x, target.top + p.y);
            }
            if (std::memcmp(run.output.Pixel(x, y), expected, static_cast<size_t>(c.channels)) !=
                0) {
                // Reports the first three bad pixels only; the total is checked after the loop.
                if (++mismatches < 4) ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, RectKindRun, ::testing::ValuesIn(AllCases()), Name);

// With the seams cross-faded, the copies still keep the kind's mirror and turn relations pixel
// for pixel, the output repeats with the tile, and only the bands near the patch edges move.
class RectKindSeams : public ::testing::TestWithParam<int32_t> {};

// Runs each kind without and with full blending. The blended output is compared with itself for
// repetition and for the copy relations, and with the plain one to see where the blending reached.
TEST_P(RectKindSeams, CopiesKeepTheirRelationsAndOnlyTheBandsChange) {
    const int32_t kind = GetParam();
    const HostImage image = MakeHostImage(kWidth, kHeight, 3, 5);
    const int32_t s = 18;
    const int32_t w = kind == 8 ? s : 24;
    const int32_t h = 18;
    int32_t tw = 0;
    int32_t th = 0;
    ModelTileSize(kind, w, h, &tw, &th);
    // A new host for each percent keeps the block of one run out of the other.
    const auto runWith = [&](int32_t percent) {
        ScriptedHost host(262);
        const PatternParams block = PatternBlockFor(kWidth, kHeight, [&](PatternParams& b) {
            b.symmetryKind = kind;
            b.blendPercent = percent;
            SetPatch(b, kWidth, kHeight);
        });
        RunRecord run = RunPattern(host, image, block, PatternRun(kHostModeRgb));
        EXPECT_TRUE(run.Succeeded());
        return run.output;
    };
    const HostImage plain = runWith(0);
    const HostImage blended = runWith(100);
    // The widest band a patch allows at 100 percent: min(24, 18) / 2 - 1 = 8 pixels, and also 18 /
    // 2 - 1 = 8 for the square. Kind 7 does not blend at all.
    const int32_t m = kind == 7 ? 0 : (std::min(w, h) / 2 - 1);
    // The patch fills the bottom rows of the tile, so a taller tile starts above the patch. With h
    // = 18 and th = 36 its top is at canvas row 20 + 18 - 36 = 2.
    const int32_t originY = 20 + h - th;
    int32_t changedInBands = 0;
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            // Repeats with the tile size.
            if (x + tw < kWidth) {
                EXPECT_EQ(std::memcmp(blended.Pixel(x, y), blended.Pixel(x + tw, y), 3), 0);
            }
            if (y + th < kHeight) {
                EXPECT_EQ(std::memcmp(blended.Pixel(x, y), blended.Pixel(x, y + th), 3), 0);
            }
            // Every tile pixel is the (blended) patch pixel the table names.
            const int32_t X = Mod(x - 30, tw);
            // Tile rows count upwards and canvas rows downwards. With th = 36 and originY = 2, the
            // patch's last canvas row 37 becomes tile row 0.
            const int32_t Y = th - 1 - Mod(y - originY, th);
            const PatchPoint p = ModelTileToPatch(kind, X, Y, w, h);
            const int32_t px = 30 + p.x;
            const int32_t py = 20 + h - 1 - p.y;
            ASSERT_EQ(std::memcmp(blended.Pixel(x, y), blended.Pixel(px, py), 3), 0)
                << x << ", " << y;
            // Within the patch, pixels at least m from every edge keep their value.
            const int32_t dx = std::min(p.x, w - 1 - p.x);
            // Distances to the nearest patch edge, counted from 0. With m = 8 a pixel at p.x = 8
            // is beyond the side bands, and one at p.x = 7 lies inside.
            const int32_t dy = std::min(p.y, h - 1 - p.y);
            const bool differs = std::memcmp(blended.Pixel(x, y), plain.Pixel(x, y), 3) != 0;
            if (dx >= m && dy >= m) {
                EXPECT_FALSE(differs) << x << ", " << y;
            } else if (differs) {
                // A band pixel may blend to its old value, so changes are counted, not demanded of
                // each pixel.
                ++changedInBands;
            }
        }
    }
    if (m > 0) {
        EXPECT_GT(changedInBands, 0);
    } else {
        EXPECT_EQ(std::memcmp(blended.bytes.data(), plain.bytes.data(), plain.bytes.size()), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, RectKindSeams, ::testing::ValuesIn(kRectKinds),
                         [](const ::testing::TestParamInfo<int32_t>& param) {
                             return "Kind" + std::to_string(param.param);
                         });

TEST(PatternFillRun, FlatImageStaysFlatWithinOneLevelInTheSeamBands) {
    for (int32_t kind : kRectKinds) {
        const HostImage image = MakeFlatImage(kWidth, kHeight, 3, 200);
        ScriptedHost host(262);
        const PatternParams block = PatternBlockFor(kWidth, kHeight, [&](PatternParams& b) {
            b.symmetryKind = kind;
            b.blendPercent = 100;
            SetPatch(b, kWidth, kHeight);
        });
        const RunRecord run = RunPattern(host, image, block, PatternRun(kHostModeRgb));
        ASSERT_TRUE(run.Succeeded()) << kind;
        for (uint8_t v : run.output.PackedPixels()) {
            // A seam pixel is the sum of two weighted values with the fraction cut off. Weights of
            // 4/7 and 3/7 rounded down to 16 bits are 37449 and 28086, together 65535 and not
            // 65536, so 200 comes out as 199.
            ASSERT_TRUE(v == 200 || v == 199) << "kind " << kind << " value " << int{v};
        }
    }
}

TEST(PatternFillRun, RepeatRunsPlaceThePatternAtTheSamePlace) {
    // Two runs without the dialog, the second from the first's written-back block.
    const HostImage image = MakeHostImage(kWidth, kHeight, 3, 3);
    ScriptedHost host(262);
    const PatternParams block = PatternBlockFor(kWidth, kHeight, [&](PatternParams& b) {
        b.symmetryKind = 6;
        b.offsetFractionX = 0.3;
        b.offsetFractionY = 0.45;
        SetPatch(b, kWidth, kHeight);
    });
    const RunRecord first = RunPattern(host, image, block, PatternRun(kHostModeRgb));
    ASSERT_TRUE(first.Succeeded());
    const auto* kept = host.Block<PatternParams>();
    ASSERT_NE(kept, nullptr);
    // The patch fractions are exactly as they were.
    EXPECT_EQ(std::memcmp(kept->patchFractions, block.patchFractions, sizeof block.patchFractions),
              0);
    const RunRecord second = host.Run(image, PatternRun(kHostModeRgb));
    ASSERT_TRUE(second.Succeeded());
    EXPECT_TRUE(first.output.PackedPixels() == second.output.PackedPixels());
    // A third run catches a drift that only shows after the block has been written back twice.
    const RunRecord third = host.Run(image, PatternRun(kHostModeRgb));
    EXPECT_TRUE(first.output.PackedPixels() == third.output.PackedPixels());
}

TEST(PatternFillRun, EveryBlendModeAndOpacityRunsOnEveryHostMode) {
    for (int32_t channels : {1, 3, 4}) {
        const HostImage image = MakeHostImage(64, 56, channels, 9);
        for (int32_t mode = 1; mode <= 9; ++mode) {
            for (int32_t opacity : {100, 60, 1}) {
                ScriptedHost host(262);
                const PatternParams block = PatternBlockFor(64, 56, [&](PatternParams& b) {
                    b.blendMode = mode;
                    b.opacity = opacity;
                    b.blendPercent = 50;
                });
                const RunRecord run =
                    RunPattern(host, image, block, PatternRun(ModeOfChannels(channels)));
                ASSERT_TRUE(run.Succeeded()) << channels << " " << mode << " " << opacity;
                ASSERT_TRUE(run.guardsIntact);
                // The non-separable modes leave grey rows as delivered.
                const bool keeps = channels == 1 && mode >= 4 && mode <= 7;
                // Works in both directions: a grey image must stay unchanged in modes 4 to 7, and
                // each other combination must change at least one byte, even at opacity 1.
                EXPECT_EQ(run.output.PackedPixels() == image.PackedPixels(), keeps)
                    << channels << " " << mode << " " << opacity;
            }
        }
    }
}

// Only checks that the runs succeed, stay within bounds and change the image; the rectangle model
// has no say over the polygon layouts.
TEST(PatternFillRun, PolygonKindsRunThroughTheSameEngine) {
    for (int32_t channels : {1, 3, 4}) {
        const HostImage image = MakeHostImage(96, 80, channels, 4);
        for (int32_t kind : kPolygonKinds) {
            ScriptedHost host(262);
            const PatternParams block = PatternBlockFor(96, 80, [&](PatternParams& b) {
                b.symmetryKind = kind;
                b.blendPercent = 50;
            });
            const RunRecord run =
                RunPattern(host, image, block, PatternRun(ModeOfChannels(channels)));
            ASSERT_TRUE(run.Succeeded()) << kind << " " << run.startResult;
            EXPECT_TRUE(run.guardsIntact) << kind;
            EXPECT_FALSE(run.requestOutsideImage) << kind;
            EXPECT_FALSE(run.output.PackedPixels() == image.PackedPixels()) << kind;
        }
    }
}

TEST(PatternFillRun, TooSmallTargetIsRefusedAtPrepare) {
    ScriptedHost host(262);
    // Only the width is at fault here: 80 rows are accepted in the polygon test above, and a width
    // of 64 runs in other tests.
    const HostImage image = MakeHostImage(49, 80, 3, 4);
    const RunRecord run =
        RunPattern(host, image, PatternBlockFor(49, 80), PatternRun(kHostModeRgb));
    EXPECT_EQ(run.prepareResult, 1);
    // A host that starts anyway is refused again, and nothing is written.
    EXPECT_EQ(run.startResult, 1);
    EXPECT_TRUE(run.continueResults.empty());
    EXPECT_TRUE(run.output.PackedPixels() == image.PackedPixels());
}

TEST(PatternFillRun, AbortWhileTheTileIsBuiltEndsTheRunWithNothingWritten) {
    const HostImage image = MakeHostImage(64, 56, 3, 4);
    ScriptedHost host(262);
    RunOptions options = PatternRun(kHostModeRgb);
    // The third abort check falls in the first continue call, which builds the tile before any row
    // is composited, so the image is still untouched.
    options.abortAtCall = 3;
    const RunRecord run = RunPattern(host, image, PatternBlockFor(64, 56), options);
    ASSERT_FALSE(run.continueResults.empty());
    EXPECT_EQ(run.continueResults.front(), 1);
    EXPECT_TRUE(run.output.PackedPixels() == image.PackedPixels());
}

TEST(PatternFillRun, ProgressCoversTheTileAndTheRowsOnOneScale) {
    const HostImage image = MakeHostImage(64, 56, 3, 4);
    ScriptedHost host(262);
    const RunRecord run =
        RunPattern(host, image, PatternBlockFor(64, 56), PatternRun(kHostModeRgb));
    ASSERT_TRUE(run.Succeeded());
    // Default kind 8, patch side 56 / 3 = 18: 18 rows built, then 56 composited.
    int32_t reports = 0;
    for (const auto& [done, total] : run.progress) {
        // Tile rows count from 0 to 17 and composited rows from 18 to 73, so the last report
        // equals the total of 73 and there are 74 reports. Reports with another total belong to
        // other work and are passed over.
        if (total == 18 - 1 + 56) {
            EXPECT_EQ(done, reports);
            ++reports;
        }
    }
    EXPECT_EQ(reports, 18 + 56);
}

TEST(PatternFillRun, AllocationFailureAtEveryAllocationLeaksNothing) {
    const HostImage image = MakeHostImage(64, 56, 3, 7);
    const PatternParams block =
        PatternBlockFor(64, 56, [](PatternParams& b) { b.blendPercent = 60; });
    int64_t allocations = 0;
    {
        ScriptedHost host(262);
        // Read after the host is built, so the host's own setup stays out of the count.
        const int64_t before = memtest::AllocationCount();
        ASSERT_TRUE(RunPattern(host, image, block, PatternRun(kHostModeRgb)).Succeeded());
        allocations = memtest::AllocationCount() - before;
    }
    // The state's records, the effect, the input area, the stage and the tile at least.
    EXPECT_GE(allocations, 7);
    for (int64_t failAt = 1; failAt <= allocations; ++failAt) {
        const int64_t live = memtest::LiveBlocks();
        {
            ScriptedHost host(262);
            // The block is stored directly, before the failure is armed, so that the countdown
            // begins with the run itself.
            host.KeepBlock(&block, sizeof block);
            memtest::FailAllocationAfter(failAt);
            const RunRecord run = host.Run(image, PatternRun(kHostModeRgb));
            memtest::FailAllocationAfter(0);
            EXPECT_TRUE(run.guardsIntact) << failAt;
            if (!run.Succeeded()) {
                // A run may get by without one of its allocations, so only the runs that report
                // failure must leave the image unchanged.
                EXPECT_TRUE(run.output.PackedPixels() == image.PackedPixels()) << failAt;
            }
        }
        // Compared after the host's scope has ended, when the block it kept has been released too.
        EXPECT_EQ(memtest::LiveBlocks(), live) << "leak when allocation " << failAt << " failed";
    }
}

}  // namespace
}  // namespace tessera::testing
