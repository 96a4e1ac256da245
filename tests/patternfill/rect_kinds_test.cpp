// The rectangle and square kinds on labelled patches: tile sizes, the copies of each kind,
// progress and abort, and the seam cross-fade's weights.
#include "patternfill/kinds/rect_kinds.h"

#include <gtest/gtest.h>

#include <vector>

#include "pattern_fixture.h"
#include "patternfill/engine_state.h"
#include "patternfill/fixed_point.h"

namespace tessera {
namespace {

using testing::ModelTileSize;
using testing::ModelTileToPatch;
using testing::PatchPoint;

// A grey patch whose pixel (x, y) holds 16 y + x.
std::vector<uint8_t> Labelled(int32_t w, int32_t h) {
    std::vector<uint8_t> p(static_cast<size_t>(w * h));
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x)
            p[static_cast<size_t>(y * w + x)] = static_cast<uint8_t>(16 * y + x);
    }
    return p;
}

TEST(RectKinds, TilesFollowTheCopyTables) {
    for (int32_t kind : testing::kRectKinds) {
        const int32_t w = kind == 8 ? 5 : 6;
        const int32_t h = 5;
        const std::vector<uint8_t> patch = Labelled(w, h);
        int32_t tw = 0;
        int32_t th = 0;
        ModelTileSize(kind, w, h, &tw, &th);
        std::vector<uint8_t> tile(static_cast<size_t>(tw * th), 0xEE);
        ASSERT_EQ(BuildRectTile(kind, w, h, 0, patch.data(), w, kProgressNone, tile.data(), tw, 1),
                  0);
        for (int32_t Y = 0; Y < th; ++Y) {
            for (int32_t X = 0; X < tw; ++X) {
                const PatchPoint p = ModelTileToPatch(kind, X, Y, w, h);
                ASSERT_EQ(tile[static_cast<size_t>(Y * tw + X)], 16 * p.y + p.x)
                    << "kind " << kind << " at " << X << ", " << Y;
            }
        }
    }
}

TEST(RectKinds, EdgeCasesOfTheTables) {
    // A 4 x 3 patch of kind 4: the right half of the 8 x 3 tile is the patch turned half way.
    std::vector<uint8_t> patch = Labelled(4, 3);
    std::vector<uint8_t> tile(24, 0);
    BuildRectTile(4, 4, 3, 0, patch.data(), 4, kProgressNone, tile.data(), 8, 1);
    for (int32_t y = 0; y < 3; ++y) {
        for (int32_t x = 0; x < 4; ++x) {
            EXPECT_EQ(tile[static_cast<size_t>(y * 8 + 4 + x)], 16 * (2 - y) + (3 - x));
        }
    }
    // A 3 x 3 square of kind 8: the quarter right of the patch starts P(0,2), P(0,1), P(0,0).
    patch = Labelled(3, 3);
    tile.assign(36, 0);
    BuildRectTile(8, 3, 3, 0, patch.data(), 3, kProgressNone, tile.data(), 6, 1);
    EXPECT_EQ(tile[3], 16 * 2);
    EXPECT_EQ(tile[4], 16 * 1);
    EXPECT_EQ(tile[5], 0);
    // Four-byte and skipped-first-byte pixels copy their colour bytes only.
    const std::vector<uint8_t> quad = {1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<uint8_t> out(16, 0xEE);
    BuildRectTile(3, 2, 1, 0, quad.data(), 8, kProgressNone, out.data(), 16, 10);
    EXPECT_EQ(out,
              (std::vector<uint8_t>{0xEE, 2, 3, 4, 0xEE, 6, 7, 8, 0xEE, 6, 7, 8, 0xEE, 2, 3, 4}));
}

int32_t g_reports = 0;
int32_t g_lastTotal = 0;
int32_t g_abortAt = 0;
int32_t g_abortCalls = 0;
void CountProgress(int32_t, int32_t total) {
    ++g_reports;
    g_lastTotal = total;
}
int32_t AbortAt() {
    return ++g_abortCalls == g_abortAt ? 1 : 0;
}

TEST(RectKinds, ProgressOnTheRunsScaleAndAbort) {
    HostFilterRecord record{};
    record.progressReport = CountProgress;
    record.abortCheck = AbortAt;
    Engine().record = &record;
    const std::vector<uint8_t> patch = Labelled(10, 30);
    std::vector<uint8_t> tile(20 * 30);
    g_reports = 0;
    g_abortAt = 0;
    EXPECT_EQ(BuildRectTile(3, 10, 30, 200, patch.data(), 10, kProgressHostRun, tile.data(), 20, 1),
              0);
    EXPECT_EQ(g_reports, 30);
    EXPECT_EQ(g_lastTotal, 229);
    g_abortCalls = 0;
    g_abortAt = 5;
    Engine().errorWord = 0;
    EXPECT_EQ(BuildRectTile(3, 10, 30, 200, patch.data(), 10, kProgressHostRun, tile.data(), 20, 1),
              1);
    EXPECT_EQ(Engine().errorWord, 1);
    EXPECT_EQ(Engine().abortFlag, 1);
    Engine().errorWord = 0;
    Engine().abortFlag = 0;
    Engine().record = nullptr;
}

// The blend of a kind-3 patch w x h with margins m, all pixels a except the partners b.
struct SeamCase {
    int32_t w = 12;
    int32_t h = 10;
    int32_t m = 3;
};

TEST(RectSeams, BandWeightsAsFixedPointFractions) {
    const SeamCase c;
    const int32_t sw = c.w + 2 * c.m;
    const int32_t sh = c.h + 2 * c.m;
    std::vector<uint8_t> source(static_cast<size_t>(sw * sh), 0);
    // Patch pixels 210; pixels beyond the edge at row h .. h + m - 1 are 60.
    for (int32_t y = 0; y < sh; ++y) {
        for (int32_t x = 0; x < sw; ++x) {
            const int32_t py = y - c.m;
            source[static_cast<size_t>(y * sw + x)] = py >= c.h ? 60 : 210;
        }
    }
    std::vector<uint8_t> dest(static_cast<size_t>(c.w * c.h), 0xEE);
    BlendRectSeams(3, c.w, c.h, c.m, source.data(), sw, dest.data(), c.w, 1);
    const auto band = [&](int32_t d, int32_t own, int32_t partner) {
        const int32_t b = FixedDiv((c.m + d + 1) * kFixedOne, (2 * c.m + 1) * kFixedOne);
        const int32_t cc = FixedDiv((c.m - d) * kFixedOne, (2 * c.m + 1) * kFixedOne);
        return (FixedMul(b, own * kFixedOne) + FixedMul(cc, partner * kFixedOne)) >> 16;
    };
    // Pixel (5, 0): 4/7 of itself and 3/7 of P(5, h); pixel (5, 2): 6/7 and 1/7 of P(5, h + 2).
    EXPECT_EQ(dest[5], band(0, 210, 60));
    EXPECT_NEAR(dest[5], (4 * 210 + 3 * 60) / 7, 1);
    EXPECT_EQ(dest[2 * c.w + 5], band(2, 210, 60));
    // The inner pixels are plain copies.
    EXPECT_EQ(dest[5 * c.w + 5], 210);
}

TEST(RectSeams, EveryPixelIsWrittenForEveryAllowedWidth) {
    for (int32_t kind : {3, 4, 5, 6, 8, 12}) {
        const int32_t w = kind == 8 ? 14 : 16;
        const int32_t h = 14;
        for (int32_t m = 1; m <= std::min(w, h) / 2 - 1; ++m) {
            const int32_t sw = w + 2 * m;
            const int32_t sh = h + 2 * m;
            std::vector<uint8_t> source(static_cast<size_t>(sw * sh * 3));
            for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i * 7);
            std::vector<uint8_t> a(static_cast<size_t>(w * h * 3), 0x00);
            std::vector<uint8_t> b(static_cast<size_t>(w * h * 3), 0xFF);
            BlendRectSeams(kind, w, h, m, source.data(), sw * 3, a.data(), w * 3, 3);
            BlendRectSeams(kind, w, h, m, source.data(), sw * 3, b.data(), w * 3, 3);
            ASSERT_EQ(a, b) << "kind " << kind << " m " << m;
        }
    }
}

TEST(RectSeams, WidthOneMixesTwoThirdsAndLeavesTheCornersAlone) {
    const int32_t w = 6;
    const int32_t h = 6;
    std::vector<uint8_t> source(8 * 8, 90);
    for (int32_t y = 1; y <= h; ++y) {
        for (int32_t x = 1; x <= w; ++x) source[static_cast<size_t>(y * 8 + x)] = 240;
    }
    std::vector<uint8_t> dest(36, 0);
    BlendRectSeams(4, w, h, 1, source.data(), 8, dest.data(), w, 1);
    const int32_t twoThirds = FixedDiv(2 * kFixedOne, 3 * kFixedOne);
    const int32_t oneThird = FixedDiv(kFixedOne, 3 * kFixedOne);
    const int32_t expected =
        (FixedMul(twoThirds, 240 * kFixedOne) + FixedMul(oneThird, 90 * kFixedOne)) >> 16;
    EXPECT_EQ(dest[3], expected);      // top band
    EXPECT_EQ(dest[3 * w], expected);  // left band
    EXPECT_EQ(dest[0], 240);           // a corner is a plain copy at this width
    EXPECT_EQ(dest[2 * w + 2], 240);   // inner
}

TEST(RectKinds, BlendLimitsAndClamps) {
    TileEffectP4 square;
    square.SetCanvasSize(200, 200);
    square.SetPatchRect(PatchRect{50, 50, 60, 60, 0});
    square.ComputeCellSize();
    square.SetBlendPercent(100);
    EXPECT_EQ(square.blendWidth, 4);
    square.SetBlendPercent(50);
    EXPECT_EQ(square.blendWidth, 2);
    TileEffectPm rect;
    rect.SetCanvasSize(200, 200);
    rect.SetPatchRect(PatchRect{1, 50, 12, 80, 0});
    rect.ComputeCellSize();
    rect.SetBlendPercent(100);
    EXPECT_EQ(rect.blendWidth, 0);  // the patch starts at row 1
    TileEffectPmm pmm;
    pmm.SetCanvasSize(200, 200);
    pmm.SetPatchRect(PatchRect{50, 50, 90, 90, 0});
    pmm.ComputeCellSize();
    pmm.SetBlendPercent(100);
    EXPECT_EQ(pmm.blendWidth, 0);
    // A patch narrower than 10 pixels is widened; one wider than the canvas is cut.
    PatchRect r{20, 30, 25, 35, 0.5};
    rect.ClampSourceRect(&r);
    EXPECT_EQ(r.right - r.left, 10);
    EXPECT_EQ(r.bottom - r.top, 10);
    EXPECT_EQ(r.shearRatio, 0.0);
    PatchRect wide{10, -20, 40, 400, 0};
    rect.ClampSourceRect(&wide);
    EXPECT_EQ(wide.left, 1);
    EXPECT_EQ(wide.right, 199);
}

TEST(RectKinds, ParametersGoToTheBlockAndBack) {
    PatternParams block = testing::PatternBlockFor(300, 200);
    block.patchOriginX = 40;
    block.patchOriginY = 30;
    block.patchWidth = 70;
    block.patchHeight = 50;
    block.blendPixels = 6;
    block.spare = 9;
    TileEffectPmg rect;
    rect.SetCanvasSize(300, 200);
    rect.LoadParams(block);
    PatternParams back{};
    rect.StoreParams(&back);
    EXPECT_EQ(back.symmetryKind, 12);
    EXPECT_EQ(back.patchOriginX, 40);
    EXPECT_EQ(back.patchOriginY, 30);
    EXPECT_EQ(back.patchWidth, 70);
    EXPECT_EQ(back.patchWidthCopy, 70);
    EXPECT_EQ(back.patchHeight, 50);
    EXPECT_EQ(back.blendPixels, 6);
    EXPECT_EQ(back.spare, 9);
    EXPECT_EQ(back.canvasWidth, 300);
    TileEffectP4 square;
    square.LoadParams(block);
    EXPECT_EQ(square.patchSize, 50);  // the square's size is the height field
}

}  // namespace
}  // namespace tessera
