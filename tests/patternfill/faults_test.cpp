// The sound behaviour where the pattern fill's description goes wrong: the seams pair with
// the side the tile shows, a missing canvas fails, reset frees and forgets, the parallelogram's
// blend limit survives a steep shear, and the stored patch falls back to the middle third.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "pattern_fixture.h"
#include "patternfill/engine_state.h"
#include "patternfill/fixed_point.h"
#include "patternfill/kinds/families.h"
#include "patternfill/kinds/polygon_kind_classes.h"
#include "patternfill/kinds/rect_kinds.h"
#include "patternfill/pattern_fill_api.h"
#include "patternfill/pattern_setup.h"
#include "patternfill/render_pass.h"
#include "patternfill/stored_patch.h"
#include "platform/memory.h"

namespace tessera::testing {
namespace {

// Kind 8's edge at the patch's lowest canvas row meets the quarter-turned copy below it, so
// its band mixes with the image left of the patch, turned: the pixel at distance d above
// that edge, column x, pairs with the canvas pixel d + 1 left of the patch in row
// (lowest row - x). A band read in the other row order would pair with other pixels.
TEST(PatternFaults, SeamsPairWithTheSideTheTileShows) {
    const int32_t width = 120;
    const int32_t height = 90;
    const int32_t x0 = 40;
    const int32_t y0 = 30;
    const int32_t s = 24;
    const HostImage image = MakeHostImage(width, height, 1, 17);
    const PatternParams block = PatternBlockFor(width, height, [&](PatternParams& b) {
        b.symmetryKind = 8;
        b.blendPercent = 100;
        b.patchFractions[0] = static_cast<double>(y0) / height;
        b.patchFractions[1] = static_cast<double>(x0) / width;
        b.patchFractions[2] = static_cast<double>(y0 + s) / height;
        b.patchFractions[3] = static_cast<double>(x0 + s) / width;
    });
    ScriptedHost host(262);
    const RunRecord run = RunPattern(host, image, block, PatternRun(kHostModeGrey));
    ASSERT_TRUE(run.Succeeded());
    const int32_t m = s / 2 - 1;
    const int32_t lowest = y0 + s - 1;
    for (int32_t d = 0; d < m; ++d) {
        for (int32_t x = m; x < s - m; ++x) {
            const int32_t own = image.Pixel(x0 + x, lowest - d)[0];
            const int32_t partner = image.Pixel(x0 - 1 - d, lowest - x)[0];
            const int32_t b = FixedDiv((m + d + 1) * kFixedOne, (2 * m + 1) * kFixedOne);
            const int32_t c = FixedDiv((m - d) * kFixedOne, (2 * m + 1) * kFixedOne);
            const int32_t expected =
                (FixedMul(b, own * kFixedOne) + FixedMul(c, partner * kFixedOne)) >> 16;
            ASSERT_EQ(run.output.Pixel(x0 + x, lowest - d)[0], expected) << d << ", " << x;
        }
    }
}

TEST(PatternFaults, AMissingCanvasFailsTheRenderAndHoldsNoTile) {
    const PatternParams block = PatternBlockFor(80, 60);
    ASSERT_TRUE(SetUpPatternEffect(block, 80, 60, 80, 60));
    EXPECT_EQ(RenderPatternTile(CanvasPixels{}, kProgressNone, 80, 60, block), -108);
    EXPECT_EQ(Engine().render->pattern.allocator, kBufferNone);
    ReleasePatternState();
}

TEST(PatternFaults, ResetFreesWhatARunLeftAndForgetsIt) {
    const int64_t live = memtest::LiveBlocks();
    const PatternParams block = PatternBlockFor(80, 60);
    ASSERT_TRUE(SetUpPatternEffect(block, 80, 60, 80, 60));
    ASSERT_TRUE(Engine().stateExists);
    EXPECT_EQ(ResetPatternFill(nullptr), 0);
    EXPECT_FALSE(Engine().stateExists);
    EXPECT_EQ(Engine().effect, nullptr);
    EXPECT_EQ(memtest::LiveBlocks(), live);
}

TEST(PatternFaults, AStartThatFailsOnTheHostModeLeavesNoState) {
    HostFilterRecord record{};
    PatternParams block = PatternBlockFor(80, 60);
    TesseraHandleBlock handle{&block, TESSERA_HANDLE_TAG, sizeof block};
    record.paramHandle = &handle;
    record.targetRect = HostRect{0, 0, 60, 80};
    record.hostImageMode = 2;
    const int64_t live = memtest::LiveBlocks();
    EXPECT_EQ(StartPatternFill(&record, nullptr), -19);
    FinishPatternFill(&record, nullptr);  // the host's finish forgets the record
    EXPECT_EQ(Engine().record, nullptr);
    EXPECT_EQ(Engine().errorWord, kPatternBadMode);
    EXPECT_FALSE(Engine().stateExists);
    EXPECT_EQ(memtest::LiveBlocks(), live);
    const PatternParams fresh = PatternBlockFor(80, 60);
    EXPECT_EQ(std::memcmp(block.patchFractions, fresh.patchFractions, sizeof block.patchFractions),
              0);
}

TEST(PatternFaults, TheParallelogramLimitSurvivesASteepShear) {
    for (double ratio : {0.5, 150.0, 182.0, 500.0, -300.0}) {
        TileEffectP1 effect;
        effect.SetCanvasSize(4000, 400);
        effect.SetPatchRect(PatchRect{100, 100, 110, 100 + 10 + std::fabs(ratio) * 10 + 10, ratio});
        effect.ComputeCellSize();
        effect.SetBlendPercent(100);
        EXPECT_GE(effect.blendWidth, 0) << ratio;
        EXPECT_LE(effect.blendWidth, kBlendWidthCap) << ratio;
        int32_t x = 0;
        int32_t y = 0;
        effect.GetSeamMargins(&x, &y);
        EXPECT_GE(x, 0) << ratio;
    }
}

TEST(PatternFaults, TheStoredPatchFallsBackToTheMiddleThird) {
    TileEffectPm effect;
    PatternParams block = PatternBlockFor(400, 300);
    block.patchFractions[0] = 0.1;
    block.patchFractions[1] = 0.2;
    block.patchFractions[2] = 0.3;
    block.patchFractions[3] = 0.4;
    // The same shape keeps the stored patch.
    ApplyStoredPatch(block, block.patchFractions, 800, 600, &effect);
    EXPECT_EQ(effect.originX, 160);
    EXPECT_EQ(effect.originY, 60);
    // A canvas of another shape takes the middle third.
    ApplyStoredPatch(block, block.patchFractions, 300, 400, &effect);
    EXPECT_EQ(effect.originX, 100);
    EXPECT_EQ(effect.originY, 133);
    EXPECT_EQ(effect.patchWidth, 100);
    // So do values that are no patch at all.
    for (double bad : {std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::infinity(), -5.0}) {
        double fractions[5] = {0.1, bad, 0.3, 0.4, 0.0};
        ApplyStoredPatch(block, fractions, 800, 600, &effect);
        EXPECT_EQ(effect.originX, 267) << bad;
    }
}

}  // namespace
}  // namespace tessera::testing
