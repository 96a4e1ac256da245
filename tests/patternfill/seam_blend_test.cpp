// The shared seam cross-fade: equal weights give the plain mean, zero weights give black, and
// half-plane regions pair every pixel of a span with its own partner.
#include "patternfill/kinds/seam_blend.h"

#include <gtest/gtest.h>

#include <vector>

namespace tessera {
namespace {

// A grey source of 40 x 20 whose value is the column, a destination of the same size, and a
// mask whose level is 3 inside columns 0 .. 19 and 3 again beyond (uniform weights).
struct Fixture {
    std::vector<uint8_t> src = std::vector<uint8_t>(40 * 20);
    std::vector<uint8_t> dst = std::vector<uint8_t>(40 * 20, 7);
    std::vector<uint8_t> maskBytes = std::vector<uint8_t>(40 * 20, 3);
    GradedEdgeMask mask;
    SeamBlendTarget target;
    Fixture() {
        for (int32_t y = 0; y < 20; ++y)
            for (int32_t x = 0; x < 40; ++x) src[y * 40 + x] = static_cast<uint8_t>(x);
        mask.bytes = maskBytes.data();
        mask.stride = 40;
        mask.width = 40;
        mask.height = 20;
        target.source = MakeKindView(src.data(), 40, 1, 0, 0, 40, 20, false);
        target.dest = MakeKindView(dst.data(), 40, 1, 0, 0, 40, 20, false);
        target.mask = &mask;
    }
    uint8_t D(int32_t x, int32_t y) const { return dst[y * 40 + x]; }
};

TEST(SeamBlend, EqualWeightsGiveThePlainMean) {
    Fixture f;
    const int32_t qx[] = {20};
    const int32_t qy[] = {5};
    BlendPixelInt(f.target, 4, 5, qx, qy, 1);
    EXPECT_EQ(f.D(4, 5), (4 + 20) / 2);
    // A partner where the mask is 0 is not read: the pixel keeps its own value.
    f.maskBytes[5 * 40 + 30] = 0;
    const int32_t qx2[] = {30};
    BlendPixelInt(f.target, 6, 5, qx2, qy, 1);
    EXPECT_EQ(f.D(6, 5), 6);
    // Without any weight at all the pixel becomes 0.
    f.maskBytes[5 * 40 + 8] = 0;
    BlendPixelInt(f.target, 8, 5, qx2, qy, 1);
    EXPECT_EQ(f.D(8, 5), 0);
    // A weighted partner outside the delivered source is read at its nearest pixel.
    f.target.source.width = 30;
    const int32_t far[] = {35};
    BlendPixelInt(f.target, 2, 5, far, qy, 1);
    EXPECT_EQ(f.D(2, 5), (2 + 29) / 2);
}

TEST(SeamBlend, HalfPlaneSpansPairEachPixelWithItsOwnPartner) {
    Fixture f;
    EdgeBuckets buckets;
    ASSERT_TRUE(AllocEdgeBuckets(&buckets, 3));
    ScanEdgePool pool;
    AddToBucket(&buckets, 0, NewScanEdge(pool, 12.5, 0, 3, 0));
    HalfPlaneRegion region;
    region.map = IntMap{1, 0, 0, 1, 20, 0};  // (x + 20, y)
    BlendHalfPlaneRegions(f.target, &buckets, 3, &region, 1);
    FreeEdgeBuckets(&buckets);
    // The edge at 12.5 ends the span at column 12, the last centre left of it.
    for (int32_t x = 0; x <= 12; ++x) EXPECT_EQ(f.D(x, 1), (x + x + 20) / 2) << x;
    EXPECT_EQ(f.D(13, 1), 7);  // right of the last edge: not written
}

TEST(SeamBlend, RegionSpansFollowTheirEdges) {
    Fixture f;
    EdgeBuckets buckets;
    ASSERT_TRUE(AllocEdgeBuckets(&buckets, 4));
    ScanEdgePool pool;
    // Region 1 (copied) up to the diagonal x = r + 1/2 ... region 2 (mixed) up to column 9.
    AddToBucket(&buckets, 0, NewScanEdge(pool, 0.5, 1, 4, 1));
    AddToBucket(&buckets, 0, NewScanEdge(pool, 10, 0, 4, 2));
    SeamRegion regions[3];
    regions[2].count = 1;
    regions[2].maps[0] = IntMap{1, 0, 0, 1, 20, 0};
    BlendRegionSpans(f.target, &buckets, 4, regions, 3);
    FreeEdgeBuckets(&buckets);
    for (int32_t r = 0; r < 4; ++r) {
        for (int32_t x = 0; x <= r; ++x) EXPECT_EQ(f.D(x, r), x);
        for (int32_t x = r + 1; x <= 9; ++x) EXPECT_EQ(f.D(x, r), (2 * x + 20) / 2);
        EXPECT_EQ(f.D(10, r), 7);
    }
}

}  // namespace
}  // namespace tessera
