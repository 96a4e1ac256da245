// The mesh warp run: an unmoved grid gives the image back exactly, a moved grid carries the
// picture with it, the host's source and the stored grid are never changed, and failures
// leave the plain copy behind.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "editors/editors_api.h"
#include "editors/mesh/mesh_params.h"
#include "filters/filter_instance_record.h"
#include "platform/memory.h"
#include "rotate_support.h"

namespace tessera::testing {
namespace {

constexpr int32_t kMesh = 273;

// Rows are kMeshGridPitch apart whatever size the grid has, so a node keeps its index when
// gridColumns changes. The row comes first, unlike the x, y order used for pixels.
int32_t At(int32_t r, int32_t c) {
    return r * kMeshGridPitch + c;
}

// The destination grid as the dialog leaves it for an unmoved mesh: the even grid in pixels
// of the filter rectangle, turned into fractions.
void StoreEvenGrid(MeshWarpParams* p, int32_t w, int32_t h) {
    // FillEvenGrid works in whole pixels, so a column lands on floor(w x c / (columns - 1)) before
    // the division. The fractions are therefore not exactly even: for w = 45 and 7 columns, column
    // 1 is 7/45, not 1/6.
    FillEvenGrid(p->gridX, p->gridY, p->gridColumns, p->gridRows, w, h);
    for (int32_t i = 0; i < kMeshGridNodes; ++i) {
        p->gridX[i] /= static_cast<float>(w);
        p->gridY[i] /= static_cast<float>(h);
    }
}

TEST(MeshRun, UnmovedGridsGiveTheImageBack) {
    for (int32_t channels : {1, 3, 4}) {
        for (bool stored : {false, true}) {
            ScriptedHost host(kMesh);
            auto* p = MakeBlock<MeshWarpParams>(host, channels);
            ASSERT_NE(p, nullptr);
            p->gridColumns = p->gridRows = 7;
            // Without a stored grid the run has to manage with the block as the library made it;
            // both ways must give the same pixels.
            if (stored) StoreEvenGrid(p, 45, 31);
            const HostImage in = MakeHostImage(45, 31, channels, 11);
            const RunRecord run = host.Run(in, OptionsFor(channels));
            ASSERT_TRUE(run.Succeeded()) << channels;
            EXPECT_EQ(run.output.PackedPixels(), in.PackedPixels()) << channels << stored;
        }
    }
}

TEST(MeshRun, AMovedColumnCarriesTheLineAndNothingElseChanges) {
    for (int32_t channels : {1, 3, 4}) {
        ScriptedHost host(kMesh);
        auto* p = MakeBlock<MeshWarpParams>(host, channels);
        // Column 2 stands at floor(41 x 2 / 4) = 20, right on the white line drawn below. Moving
        // it by 6/41 puts it at 26, where the line is then looked for, and pixel 20 must have gone
        // dark.
        StoreEvenGrid(p, 41, 41);  // 5 x 5: nodes every 10 pixels
        // The middle column of inner nodes moves right by 6 pixels.
        for (int32_t r = 1; r <= 3; ++r) p->gridX[At(r, 2)] += 6.0f / 41.0f;
        // The whole block is kept as bytes, so the comparison after the run notices a change in
        // any field. The run needs pixels while the block stores fractions, and a conversion there
        // and back in place could alter the last bits.
        std::vector<uint8_t> kept(sizeof *p);
        std::memcpy(kept.data(), p, sizeof *p);
        HostImage in = MakeFlatImage(41, 41, channels, 0);
        for (int32_t y = 0; y < 41; ++y)
            std::memset(in.Pixel(20, y), 255, static_cast<size_t>(channels));
        const RunRecord run = host.Run(in, OptionsFor(channels));
        ASSERT_TRUE(run.Succeeded()) << channels;
        EXPECT_GT(run.output.Pixel(26, 20)[0], 200) << channels;
        EXPECT_LT(run.output.Pixel(20, 20)[0], 50) << channels;
        EXPECT_EQ(std::memcmp(kept.data(), host.Block<MeshWarpParams>(), sizeof *p), 0)
            << "the stored grid does not drift";
    }
}

// Calls RunMeshWarp without a host. The record points to the handle and the handle to the block
// inside the same object, so a DirectRun must not be copied or moved: the copy would still work on
// the first one's block.
struct DirectRun {
    HostFilterRecord record{};
    TesseraHandleBlock handle{};
    MeshWarpParams block{};
    FilterInstance instance{};

    // The grid itself stays all zero until a test stores one. In the rectangle the height comes
    // before the width, as bottom precedes right.
    DirectRun(int32_t w, int32_t h, int32_t n) {
        block.filterId = kMesh;
        block.commandKind = kKindMeshBlock;
        block.gridColumns = block.gridRows = n;
        handle.data = &block;
        handle.tag = TESSERA_HANDLE_TAG;
        handle.size = sizeof block;
        record.paramHandle = &handle;
        record.channelCount = 3;
        record.hostImageMode = kHostModeRgb;
        record.targetRect = HostRect{0, 0, static_cast<int16_t>(h), static_cast<int16_t>(w)};
    }
    int32_t Run(const HostImage& src, HostImage& dst) {
        return RunMeshWarp(&record, &instance, src.Row(0), dst.Row(0), src.width, src.height,
                           src.stride, dst.stride, 0);
    }
};

TEST(MeshRun, WarpsAPrivateCopyAndFailsBackToThePlainCopy) {
    const HostImage src = MakeHostImage(30, 24, 3, 4);
    const auto original = src.PackedPixels();
    DirectRun d(30, 24, 5);
    StoreEvenGrid(&d.block, 30, 24);
    // The middle node moves down by 0.1 x 24 = 2.4 pixels, enough for the output to differ from
    // the source.
    d.block.gridY[At(2, 2)] += 0.1f;
    HostImage dst = MakeFlatImage(30, 24, 3, 0);
    ASSERT_EQ(d.Run(src, dst), 0);
    EXPECT_EQ(src.PackedPixels(), original) << "the source is never written";
    EXPECT_NE(dst.PackedPixels(), original);
    EXPECT_TRUE(dst.GuardsIntact());
    EXPECT_FLOAT_EQ(d.instance.meshX[At(0, 4)], 30.0f) << "the even source grid";

    // Nodes crossed along a grid row cannot be warped: the result is the plain copy.
    d.block.gridX[At(2, 1)] = 0.9f;
    ASSERT_EQ(d.Run(src, dst), -36);
    EXPECT_EQ(dst.PackedPixels(), original);
}

TEST(MeshRun, ImagesSmallerThanTheGrid) {
    for (auto [w, h] : {std::pair{3, 2}, {1, 1}, {12, 2}}) {
        const HostImage src = MakeHostImage(w, h, 3, 4);
        // Eleven nodes a side on so few pixels lie less than a pixel apart in at least one
        // direction. Either a warp or the refusal -36 is accepted; what matters is that nothing is
        // written outside the image.
        DirectRun d(w, h, 11);
        StoreEvenGrid(&d.block, w, h);
        d.block.gridX[At(5, 5)] += 0.01f;
        HostImage dst = MakeFlatImage(w, h, 3, 0);
        const int32_t rc = d.Run(src, dst);
        EXPECT_TRUE(rc == 0 || rc == -36) << w << "x" << h << ": " << rc;
        EXPECT_TRUE(dst.GuardsIntact());
    }
}

TEST(MeshRun, AbortAndMemoryFailures) {
    const HostImage src = MakeHostImage(40, 30, 3, 4);
    DirectRun d(40, 30, 5);
    StoreEvenGrid(&d.block, 40, 30);
    d.block.gridX[At(2, 2)] += 0.05f;
    int32_t calls = 0;
    // abortCheck is a plain function pointer, so its lambda cannot capture the counter and reaches
    // it through this static pointer instead.
    static int32_t* s_calls = nullptr;
    s_calls = &calls;
    d.record.progressReport = [](int32_t, int32_t) {};
    // The first two calls let the warp go on, and from the third the answer is to abort. As the
    // counter never goes back, the callback is removed before the memory runs below, which would
    // otherwise stop at their first check.
    d.record.abortCheck = []() { return ++*s_calls >= 3 ? 1 : 0; };
    HostImage dst = MakeFlatImage(40, 30, 3, 0);
    EXPECT_EQ(d.Run(src, dst), -99);
    EXPECT_EQ(dst.PackedPixels(), src.PackedPixels()) << "an aborted warp leaves the copy";
    d.record.abortCheck = nullptr;
    // Each round makes a later allocation fail. A result of 0 is accepted because a run may get by
    // without the failed block or finish before the nth request, but the very first failure must
    // give -1. The block count must balance however the run ends.
    for (int64_t n = 1; n <= 20; ++n) {
        const int64_t live = memtest::LiveBlocks();
        memtest::FailAllocationAfter(n);
        const int32_t rc = d.Run(src, dst);
        memtest::FailAllocationAfter(0);
        EXPECT_TRUE(rc == 0 || rc == -1 || rc == -36) << n << ": " << rc;
        if (n == 1) {
            EXPECT_EQ(rc, -1);
        }
        EXPECT_EQ(memtest::LiveBlocks(), live) << n;
    }
}

TEST(MeshGrid, EvenGridsAndNudges) {
    float gx[kMeshGridNodes] = {}, gy[kMeshGridNodes] = {};
    FillEvenGrid(gx, gy, 5, 5, 101, 50);
    EXPECT_EQ(gx[At(0, 1)], 25.0f);  // floor(25.25)
    EXPECT_EQ(gx[At(3, 4)], 101.0f);
    EXPECT_EQ(gy[At(1, 0)], 12.0f);    // floor(12.5)
    // Two pixels over four steps are 0.5 each, and rounding down would give 0, 0, 1, 1, 2 with
    // nodes on top of each other. The even grid must keep the order strictly rising even here.
    FillEvenGrid(gx, gy, 5, 5, 2, 2);  // too small for whole pixels: the nodes stay apart
    for (int32_t c = 0; c + 1 < 5; ++c) EXPECT_LT(gx[At(0, c)], gx[At(0, c + 1)]);

    // Coincident nodes are pulled apart, also where a float step is larger than the nudge.
    for (float base : {10.0f, 1.0e7f}) {
        FillEvenGrid(gx, gy, 5, 5, 100, 100);
        for (float& v : gx) v += base;
        // Three nodes in a row now share one x, so parting the first pair must not leave the
        // second together.
        gx[At(2, 2)] = gx[At(2, 1)];
        gx[At(2, 3)] = gx[At(2, 1)];
        gy[At(3, 2)] = gy[At(2, 2)];
        NudgeCoincidentPoints(gx, gy, 5, 5, 0.01f);
        for (int32_t c = 0; c + 1 < 5; ++c) EXPECT_LT(gx[At(2, c)], gx[At(2, c + 1)]) << base;
        for (int32_t r = 0; r + 1 < 5; ++r) EXPECT_LT(gy[At(r, 2)], gy[At(r + 1, 2)]) << base;
    }
}

TEST(MeshGrid, FractionsAndPixelsOfTheFilterRectangle) {
    DirectRun d(200, 100, 5);
    // One call fills both the block's grid and the instance's mesh, in pixels. Column 2 is then
    // 100 of 200, or 0.5 as a fraction, and row 2 comes back from the fraction as 50 of 100.
    EvenMeshGrid(&d.record, &d.instance, 1);
    EXPECT_EQ(d.block.gridX[At(0, 4)], 200.0f);
    EXPECT_EQ(d.instance.meshY[At(4, 0)], 100.0f);
    MeshGridToFractions(&d.record);
    EXPECT_FLOAT_EQ(d.block.gridX[At(0, 2)], 0.5f);
    MeshGridToPixels(&d.record);
    EXPECT_FLOAT_EQ(d.block.gridY[At(2, 0)], 50.0f);
    d.block.gridColumns = 40;  // held to the largest grid
    EXPECT_EQ(MeshGridColumns(&d.block), 11);
}

// A kept grid counts as one of the block's size only when its frame reaches the far edges
// and nothing lies beyond it; anything else runs as (and becomes) the even grid.
TEST(MeshGrid, AGridOfAnotherSizeBecomesTheEvenGridOfTheBlocksSize) {
    struct Case {
        const char* name;
        int32_t storedSize;  // 0: no grid stored
        int32_t blockSize;
        void (*change)(MeshWarpParams*);
        bool fits;
    };
    const Case cases[] = {
        {"its own size", 7, 7, nullptr, true},
        {"a moved inner point", 7, 7, [](MeshWarpParams* p) { p->gridX[At(3, 3)] += 0.1f; }, true},
        {"a larger size", 5, 7, nullptr, false},
        {"a smaller size", 7, 5, nullptr, false},
        {"never stored", 0, 5, nullptr, false},
        {"a node not a number", 5, 5, [](MeshWarpParams* p) { p->gridY[At(2, 1)] = std::nanf(""); },
         false},
        {"a stray node beyond", 5, 5, [](MeshWarpParams* p) { p->gridX[At(7, 7)] = 0.5f; }, false},
        {"a frame at 0", 5, 5, [](MeshWarpParams* p) { p->gridY[At(4, 2)] = 0.0f; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The grid is stored at its own size first, then altered, and only then is the block's
        // size set, because StoreEvenFractions lays out nodes for the size in the block. A 5 x 5
        // grid read as 7 x 7 thus ends before the far edge, and a 7 x 7 one read as 5 x 5 has
        // nodes beyond it.
        DirectRun d(60, 40, c.storedSize > 0 ? c.storedSize : 5);
        if (c.storedSize > 0) StoreEvenFractions(&d.block, 60, 40);
        if (c.change != nullptr) c.change(&d.block);
        d.block.gridColumns = d.block.gridRows = c.blockSize;
        const MeshWarpParams before = d.block;
        EXPECT_EQ(MeshGridFitsSize(&d.block), c.fits);
        FitMeshGridToSize(&d.record);
        if (c.fits) {
            EXPECT_EQ(std::memcmp(&before, &d.block, sizeof before), 0) << "kept as it was";
            continue;
        }
        // The expected block starts from the state before the fit, so the comparison also shows
        // that the fit changes nothing beyond what StoreEvenFractions writes.
        MeshWarpParams even = before;
        StoreEvenFractions(&even, 60, 40);
        EXPECT_EQ(std::memcmp(&even, &d.block, sizeof even), 0);
        EXPECT_EQ(d.block.gridX[At(1, c.blockSize - 1)], 1.0f);
        // For 5 nodes a side this is 60 / 4 = 15 pixels, or 0.25, and for 7 it is 10 / 60. The
        // division is done in double and rounded once to float, which lets the values be compared
        // exactly.
        EXPECT_EQ(d.block.gridX[At(1, 1)],
                  static_cast<float>(std::floor(60.0 / (c.blockSize - 1)) / 60.0));
        EXPECT_TRUE(MeshGridFitsSize(&d.block));
    }
}

}  // namespace
}  // namespace tessera::testing
