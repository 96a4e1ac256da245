// Seam cross-fades of the right isosceles triangle kinds 2, 9 and 11. The triangle is x <= y
// with rows from the bottom: its legs are the left column and the top row, its hypotenuse the
// diagonal from the lower-left to the upper-right corner.
#include <cmath>

#include "patternfill/kinds/graded_edge_mask.h"
#include "patternfill/kinds/kind_job.h"
#include "patternfill/kinds/seam_blend.h"

namespace tessera {

namespace {

// The mask's start point: the triangle's in-centre, (1 - 1/sqrt 2, 1/sqrt 2) of the legs, the
// point farthest from all three sides.
constexpr double kInCentreX = 0.29289321881;
constexpr double kInCentreY = 0.70710678119;
// Column offset of the diagonal at a row centre: the diagonal x = y crosses row r at r + 1/2.
constexpr double kDiagonalOffset = 0.5;
// Kind 11's band along the hypotenuse: n steps across the diagonal span n * sqrt 2 columns,
// rounded to the nearest column.
constexpr double kHypotenuseBandFactor = 1.41421356237;
constexpr double kHypotenuseBandOffset = 0.5;
// Kind 9's edge rows: rows from the bottom at whose centre an edge starts.
constexpr double kRowStartOffset = 0.5;
constexpr int32_t kMaskSpare = 6;

struct TriangleMask {
    GradedEdgeMask mask;
    int32_t pad;
    bool Build(int32_t s, int32_t n, int32_t corner) {
        pad = n + kMaskSpare;
        const MaskPoint outline[3] = {{0, 0}, {0, corner}, {corner, corner}};
        const int32_t sx = static_cast<int32_t>(s * kInCentreX) + pad;
        const int32_t sy = pad + static_cast<int32_t>(s * kInCentreY);
        return BuildGradedEdgeMask(&mask, s + pad, -pad, -pad, s + pad, outline, 3, n, sx, sy);
    }
    ~TriangleMask() { FreeGradedEdgeMask(&mask); }
};

IntMap Map(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f) {
    return IntMap{a, b, c, d, e, f};
}

}  // namespace

int32_t BlendTriangleSeamsCm(const KindJob& job, int32_t s, int32_t n) {
    if (n <= 0 || 2 * n > s) return kKindDone;
    TriangleMask tm;
    if (!tm.Build(s, n, s)) return kKindDone;
    EdgeBuckets buckets;
    if (!AllocEdgeBuckets(&buckets, s)) return kKindNoMemory;
    ScanEdgePool pool;
    AddToBucket(&buckets, 0, NewScanEdge(pool, kDiagonalOffset, 1, n, 1));
    AddToBucket(&buckets, n, NewScanEdge(pool, n, 0, s - 2 * n, 2));
    AddToBucket(&buckets, n, NewScanEdge(pool, n + kDiagonalOffset, 1, s - 2 * n, 3));
    AddToBucket(&buckets, s - n, NewScanEdge(pool, n, 0, n, 4));
    AddToBucket(&buckets, s - n, NewScanEdge(pool, s - n, 0, n, 5));
    AddToBucket(&buckets, s - n, NewScanEdge(pool, s - n + kDiagonalOffset, 1, n, 6));

    // The left leg meets the top leg through the diagonal mirror: (x, y) -> (y, x + s) reaches
    // above the top leg, (y - s, x) left of the left leg; the bottom and top-right corners
    // meet the diagonal neighbours.
    const IntMap acrossTop = Map(0, 1, 1, 0, 0, s);
    const IntMap acrossLeft = Map(0, 1, 1, 0, -s, 0);
    SeamRegion regions[7];
    regions[1].count = 2;
    regions[1].maps[0] = Map(1, 0, 0, 1, s, s);
    regions[1].maps[1] = acrossTop;
    regions[2].count = 1;
    regions[2].maps[0] = acrossTop;
    regions[4].count = 2;
    regions[4].maps[0] = acrossTop;
    regions[4].maps[1] = acrossLeft;
    regions[5].count = 1;
    regions[5].maps[0] = acrossLeft;
    regions[6].count = 2;
    regions[6].maps[0] = acrossLeft;
    regions[6].maps[1] = Map(1, 0, 0, 1, -s, -s);
    const SeamBlendTarget target{job.source, job.dest, &tm.mask};
    BlendRegionSpans(target, &buckets, s, regions, 7);
    FreeEdgeBuckets(&buckets);
    return kKindDone;
}

int32_t BlendTriangleSeamsCmm(const KindJob& job, int32_t s, int32_t n) {
    if (n <= 0) return kKindDone;
    TriangleMask tm;
    if (!tm.Build(s, n, s)) return kKindDone;
    const int32_t band =
        static_cast<int32_t>(std::floor(n * kHypotenuseBandFactor - kHypotenuseBandOffset)) + 1;
    EdgeBuckets buckets;
    if (!AllocEdgeBuckets(&buckets, s)) return kKindNoMemory;
    ScanEdgePool pool;
    AddToBucket(&buckets, 0, NewScanEdge(pool, kDiagonalOffset, 1, s, 2));
    if (band < s) AddToBucket(&buckets, band, NewScanEdge(pool, kDiagonalOffset, 1, s - band, 1));
    SeamRegion regions[3];
    regions[2].count = 1;
    regions[2].maps[0] = Map(-1, 0, 0, -1, s - 1, s - 1);
    const SeamBlendTarget target{job.source, job.dest, &tm.mask};
    BlendRegionSpans(target, &buckets, s, regions, 3);
    FreeEdgeBuckets(&buckets);
    return kKindDone;
}

int32_t BlendTriangleSeamsP4g(const KindJob& job, int32_t s, int32_t n) {
    if (n <= 0 || n + 2 >= s) return kKindDone;
    TriangleMask tm;
    if (!tm.Build(s, n, s - 1)) return kKindDone;
    EdgeBuckets buckets;
    if (!AllocEdgeBuckets(&buckets, s)) return kKindNoMemory;
    ScanEdgePool pool;
    const int32_t rowsAll = static_cast<int32_t>(std::floor(s - kRowStartOffset)) + 1;
    const int32_t bandRow = static_cast<int32_t>(std::floor(n + 2 - kRowStartOffset)) + 1;
    AddToBucket(&buckets, 0, NewScanEdge(pool, kDiagonalOffset, 1, rowsAll, 0));
    AddToBucket(&buckets, bandRow, NewScanEdge(pool, n + 2, 0, rowsAll - bandRow, 0));
    // The top band meets the left band of the quarter-turned copy, and the left band the top.
    HalfPlaneRegion regions[2];
    regions[0].testCount = 1;
    regions[0].tests[0] = {0, -1, s - n - 2};
    regions[0].map = Map(0, 1, -1, 0, -s, s - 1);
    regions[1].testCount = 1;
    regions[1].tests[0] = {1, 0, -(n + 2)};
    regions[1].map = Map(0, -1, 1, 0, s - 1, s);
    const SeamBlendTarget target{job.source, job.dest, &tm.mask};
    BlendHalfPlaneRegions(target, &buckets, s, regions, 2);
    FreeEdgeBuckets(&buckets);
    return kKindDone;
}

}  // namespace tessera
