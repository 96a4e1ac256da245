// Bilinear samplers, scan edge lists and seam edge lists.
#include "patternfill/kinds/bilinear_edges.h"

#include <gtest/gtest.h>

#include <vector>

#include "patternfill/fixed_point.h"

namespace tessera {
namespace {

// Checks the pattern fill's geometry from the bottom up: 16.16 fixed-point arithmetic, the
// bilinear samplers built on it, and the linked edge lists that drive scan rows and seam columns.
// The expected numbers include the arithmetic's exact truncation, such as 5 / 5 giving 65535
// instead of 65536, so a more accurate routine would fail. The list tests depend on order: edges
// are linked and sorted before they are stepped, and maps are activated before limits switch them
// off.
TEST(FixedPoint, ValuesTheGeometryReliesOn) {
    EXPECT_EQ(FixedMul(-0x18000, 0x20000), -0x30000);
    EXPECT_EQ(FixedMul(0x8000, 0x8000), 0x4000);
    EXPECT_EQ(FixedDiv(5 << 16, 5 << 16), 65535);
    EXPECT_EQ(FixedDiv(1 << 16, 5 << 16), 13107);
    EXPECT_EQ(FixedSqrt(0x20000), 0x16A00);
    EXPECT_EQ(FixedSqrt(0x10000), 0x10000);
    EXPECT_EQ(FixedSqrt(0x40000000), 0x800000);
    EXPECT_EQ(FixedSqrt(-5), 0);
}

TEST(Samplers, CornersHalvesAndModes) {
    // Two rows of two three-byte pixels; the second row 4 bytes on (no padding).
    const uint8_t px[] = {10, 20, 30, 11, 40, 50, 200, 60, 70, 0, 80, 90};
    // The 7 is a marker: it shows that mode 3 leaves the first output alone and fills the other
    // three.
    uint8_t o0 = 7, o1 = 0, o2 = 0, o3 = 0;
    SampleBilinear(px, 3, 3, 6, &o0, &o1, &o2, &o3, 0, 0);
    EXPECT_EQ(o0, 7);  // untouched by mode 3
    EXPECT_EQ(o1, 10);
    EXPECT_EQ(o2, 20);
    EXPECT_EQ(o3, 30);
    uint8_t g = 0;
    SampleBilinear1(px, 6, 3, &g, 0x8000, 0);
    EXPECT_EQ(g, 11);  // 10.5 rounds up
    // The largest fraction stops just short of the second row: 10 + 190 x 65535 / 65536 is about
    // 199.997, which rounds to 200.
    SampleBilinear1(px, 6, 3, &g, 0, 0xFFFF);
    EXPECT_EQ(g, 200);
    uint8_t a = 0, b = 0, c = 0;
    SampleBilinear3(px, 6, 3, &a, &b, &c, 0x8000, 0x8000);
    // The four corners sum to 221; adding 2 before dividing by 4 rounds to nearest, so 55.25 gives
    // 55.
    EXPECT_EQ(a, (10 + 11 + 200 + 0 + 2) / 4);
    uint8_t q[4] = {};
    SampleBilinear(px, 2, 3, 6, &q[0], &q[1], &q[2], &q[3], 0, 0);
    EXPECT_EQ(q[3], 0);  // unknown modes write nothing
}

TEST(ScanEdges, SortStepAndBuckets) {
    ScanEdgePool pool;
    ScanEdge* a = NewScanEdge(pool, 5.0, 1.0, 1, 1);
    ScanEdge* b = NewScanEdge(pool, 2.0, 0.0, 3, 2);
    ScanEdge* c = NewScanEdge(pool, 9.0, -1.0, 2, 3);
    // Links the edges as x = 5, 9, 2, so the sort has to move the last one to the front.
    a->next = c;
    c->next = b;
    ScanEdge* sorted = SortScanEdges(a);
    ASSERT_EQ(sorted, b);
    ASSERT_EQ(b->next, a);
    ASSERT_EQ(a->next, c);
    ScanEdge* stepped = StepScanEdges(sorted);  // a had one row left
    ASSERT_EQ(stepped, b);
    EXPECT_EQ(b->next, c);
    EXPECT_DOUBLE_EQ(c->x, 8.0);
    // Three steps in all use up even the longest edge, and an emptied list is a null pointer.
    EXPECT_EQ(StepScanEdges(StepScanEdges(stepped)), nullptr);

    EdgeBuckets buckets;
    ASSERT_TRUE(AllocEdgeBuckets(&buckets, 4));
    ScanEdge* d = NewScanEdge(pool, 3.0, 0.0, 2, 4);
    AddToBucket(&buckets, 2, d);
    ScanEdge* e = NewScanEdge(pool, 1.0, 0.0, 2, 5);
    // Bucket 1 holds nothing, so the running list comes back unchanged.
    EXPECT_EQ(AddBucketEdges(&buckets, 1, e), e);
    // Bucket 2 holds d at x = 3, which must land behind e at x = 1: merging keeps the list ordered
    // by x.
    ScanEdge* merged = AddBucketEdges(&buckets, 2, e);
    ASSERT_EQ(merged, e);
    EXPECT_EQ(e->next, d);
    FreeEdgeBuckets(&buckets);
}

TEST(SeamEdges, LimitsSwitchMapsOff) {
    SeamMap maps[4];
    ActivateAllMaps(maps, 4);
    SeamMap* linked = LinkActiveMaps(maps, 4);
    // Linking follows array order, and the last active map ends the list with null.
    for (int i = 0; i < 4; ++i, linked = linked->next) ASSERT_EQ(linked, &maps[i]);
    EXPECT_EQ(linked, nullptr);

    SeamEdge left, limit, right, low;
    left.type = kSeamLeftBoundary;
    left.x = 0;
    limit.type = kSeamLeftLimit;
    limit.x = 5.0;
    limit.idCount = 1;
    limit.ids[0] = 2;
    right.type = kSeamRightBoundary;
    right.x = 10;
    // Linked as x = 0, 10, 5, so sorting must put the limit between the two boundaries.
    left.next = &right;
    right.next = &limit;
    SeamEdge* list = SortSeamEdges(&left);
    ASSERT_EQ(list, &left);
    EXPECT_EQ(left.next, &limit);
    EXPECT_EQ(LastLeftBoundary(list), &left);
    EXPECT_EQ(FirstRightBoundary(list), &right);
    ApplyColumnLimits(list, 3, maps);  // the span from column 4 starts left of the limit
    // Column 3 tests the span from 3 + 1 = 4, still below 5.0; column 4 tests 5, and reaching the
    // limit exactly already switches map 2 off.
    EXPECT_EQ(maps[2].active, 1);
    ApplyColumnLimits(list, 4, maps);  // the span from column 5 starts right of it
    EXPECT_EQ(maps[2].active, 0);

    low.type = kSeamLowerRowLimit;
    low.limit = 3;
    low.idCount = 2;
    low.ids[0] = 0;
    low.ids[1] = 1;
    // Undoes the column limit's effect on map 2, so the row limits start with the maps active.
    ActivateAllMaps(maps, 4);
    ApplyRowLimits(&low, 2, maps);
    EXPECT_EQ(maps[0].active, 1);
    // The limit row itself counts: row 2 leaves both listed maps on, row 3 switches them off.
    ApplyRowLimits(&low, 3, maps);
    EXPECT_EQ(maps[0].active, 0);
    EXPECT_EQ(maps[1].active, 0);
    // Unlike the active mark, a cleared enabled mark survives reactivation, so three maps are
    // linked.
    maps[3].enabled = 0;
    ActivateAllMaps(maps, 4);
    int count = 0;
    for (SeamMap* m = LinkActiveMaps(maps, 4); m; m = m->next) ++count;
    EXPECT_EQ(count, 3);
    AdvanceSeamEdges(list);
}

// The sampler's arithmetic is the engine's FixedMul formula over a grid of corners and fractions.
TEST(Samplers, MatchTheFixedPointFormula) {
    const uint8_t levels[] = {0, 1, 37, 128, 200, 254, 255};
    for (uint8_t a : levels)
        for (uint8_t b : levels)
            for (uint8_t c : levels)
                for (uint8_t d : levels) {
                    const uint8_t px[] = {a, b, c, d};
                    // Sixteen fx and thirteen fy values for each of 7^4 = 2401 corner sets make
                    // 499,408 comparisons.
                    for (int32_t fx = 0; fx <= 0xFFFF; fx += 4099) {
                        for (int32_t fy = 0; fy <= 0xFFFF; fy += 5119) {
                            const int32_t top = a * 65536 + FixedMul(fx, (b - a) * 65536);
                            const int32_t bottom = c * 65536 + FixedMul(fx, (d - c) * 65536);
                            // Adding 0x8000, half of one level, before the shift rounds to
                            // nearest.
                            const auto want = static_cast<uint8_t>(
                                (top + FixedMul(fy, bottom - top) + 0x8000) >> 16);
                            ASSERT_EQ(BilinearChannel(px, 1, 2, fx, fy), want);
                        }
                    }
                }
}

}  // namespace
}  // namespace tessera
