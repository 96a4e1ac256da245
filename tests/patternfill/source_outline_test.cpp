// The patch outline geometry of the pattern fill dialog: building, hit testing, moving,
// resizing, blend limits and the blend zone.
#include "patternfill/source_outline.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/gfx/gdi.h"

namespace tessera {
namespace {
using namespace plat;

// Checks patch outlines as integer polygons: SourceOutline builds the points for a kind, and later
// calls hit test, move or resize that array or derive a blend zone from it. Outline holds the
// three outputs that are filled together, and Make builds one for most tests from kind, box, shear
// and bounds. A polygon closes by repeating its first point, and a handle is an index into the
// points, with -1 for an unused slot. Points sit on the last pixel inside, while boxes and bounds
// end one past it, which explains the differences of one in the expected numbers.
struct Outline {
    PixelPoint points[kOutlineMaxPoints] = {};
    int32_t handles[kOutlineMaxHandles] = {-1, -1, -1};
    int32_t count = 0;

    // Copies only the first count points, closing point included, so unused slots of the fixed
    // array stay out of comparisons.
    std::vector<std::pair<int32_t, int32_t>> Points() const {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (int32_t i = 0; i < count; ++i) out.emplace_back(points[i].x, points[i].y);
        return out;
    }
};

using Pts = std::vector<std::pair<int32_t, int32_t>>;
// Right and bottom are exclusive: the last column a point may take is 199, the last row 99.
constexpr OutlineBounds kView{0, 0, 200, 100};

Outline Make(int32_t kind, int32_t x, int32_t y, int32_t w, int32_t h, int32_t shear = 0,
             OutlineBounds bounds = kView) {
    Outline o;
    // EXPECT, not ASSERT: gtest's fatal checks return without a value, and this function has to
    // return an Outline.
    EXPECT_EQ(SourceOutline(kind, x, y, w, h, shear, o.points, o.handles, &o.count, bounds), 1);
    return o;
}

TEST(SourceOutline, ShapesByKind) {
    // A 3 x 3 drag gives the minimum 10 less one at the drag origin.
    EXPECT_EQ(Make(3, 20, 30, 3, 3).Points(),
              (Pts{{20, 30}, {20, 39}, {29, 39}, {29, 30}, {20, 30}}));
    // Starting left of the bounds: the far edge stays.
    EXPECT_EQ(Make(4, -5, 10, 40, 20, 0, OutlineBounds{10, 0, 200, 100}).Points(),
              (Pts{{10, 10}, {10, 29}, {34, 29}, {34, 10}, {10, 10}}));
    // A triangle near the bottom shrinks to end on the last row.
    EXPECT_EQ(Make(2, 10, 80, 50, 50).Points(), (Pts{{10, 80}, {10, 99}, {29, 99}, {10, 80}}));
    // Kind 8 takes its height from the width: 31 pixels span 10 .. 40 both ways, and the 5 has no
    // effect.
    EXPECT_EQ(Make(8, 10, 10, 31, 5).Points(),
              (Pts{{10, 10}, {10, 40}, {40, 40}, {40, 10}, {10, 10}}));
    // Shear both ways.
    const Outline right = Make(1, 10, 10, 40, 20, 5);
    // Positive shear moves the top edge right, negative shear the bottom edge. The box stays 10 ..
    // 49, so both horizontal edges shorten from 39 to 34.
    EXPECT_EQ(right.Points(), (Pts{{15, 10}, {10, 29}, {44, 29}, {49, 10}, {15, 10}}));
    EXPECT_EQ(right.handles[0], 1);
    EXPECT_EQ(right.handles[1], 3);
    EXPECT_EQ(right.handles[2], -1);
    EXPECT_EQ(Make(1, 10, 10, 40, 20, -5).Points(),
              (Pts{{10, 10}, {15, 29}, {49, 29}, {44, 10}, {10, 10}}));
    // Rhombus: height W / sqrt 3, top edge 2/3 of the width.
    EXPECT_EQ(Make(13, 0, 0, 61, 10).Points(), (Pts{{0, 0}, {20, 35}, {60, 35}, {40, 0}, {0, 0}}));
    EXPECT_EQ(Make(13, 0, 0, 61, 10).handles[0], 3);
    // Equilateral triangle and kite and half triangle.
    EXPECT_EQ(Make(14, 0, 0, 41, 10).Points(), (Pts{{0, 0}, {20, 34}, {40, 0}, {0, 0}}));
    // The span is 60: height 60 * sqrt 3 / 2 = 51.96 is cut to 51, the bottom edge is 2/3 of 60 =
    // 40, and the tip sits at half height, 25.
    EXPECT_EQ(Make(15, 0, 0, 61, 10).Points(), (Pts{{0, 0}, {0, 51}, {40, 51}, {60, 25}, {0, 0}}));
    EXPECT_EQ(Make(17, 0, 0, 21, 10).Points(), (Pts{{0, 0}, {0, 34}, {20, 34}, {0, 0}}));
    // The full height 40 * sqrt 3 = 69 would pass row 99. It stops at 49 and the width follows as
    // 49 / sqrt 3 = 28, so the angles survive the clipping.
    EXPECT_EQ(Make(17, 0, 50, 41, 10).Points(), (Pts{{0, 50}, {0, 99}, {28, 99}, {0, 50}}));
}

TEST(SourceOutline, KindOutsideRangeWritesNothing) {
    Outline o;
    // A marker value: a refused kind has to return 0 with the caller's count and handles as they
    // were.
    o.count = 77;
    for (int32_t kind : {0, 18, -1}) {
        EXPECT_EQ(SourceOutline(kind, 1, 1, 20, 20, 0, o.points, o.handles, &o.count, kView), 0);
        EXPECT_EQ(o.count, 77);
        EXPECT_EQ(o.handles[0], -1);
    }
}

TEST(SourceOutline, PolygonBoundsAndHitTest) {
    const Outline o = Make(3, 20, 30, 3, 3);
    OutlineBounds box;
    PolygonBounds(o.points, o.count, &box);
    EXPECT_EQ(box.left, 20);
    EXPECT_EQ(box.top, 30);
    EXPECT_EQ(box.right, 30);
    EXPECT_EQ(box.bottom, 40);
    PolygonBounds(o.points, 0, &box);
    EXPECT_EQ(box.right, 0);
    PolygonBounds(nullptr, 3, &box);  // no write, no crash
    PolygonBounds(o.points, 3, nullptr);

    EXPECT_EQ(HitTestOutline({29, 39}, o.points, o.handles, o.count), 2);
    EXPECT_EQ(HitTestOutline({25, 35}, o.points, o.handles, o.count), 2);  // handle over inside
    // The handle at (29, 39) still catches 3 pixels beyond itself and misses at 4, while (25, 35)
    // above shows a reach of 4 towards smaller coordinates.
    EXPECT_EQ(HitTestOutline({32, 42}, o.points, o.handles, o.count), 2);
    EXPECT_EQ(HitTestOutline({33, 39}, o.points, o.handles, o.count), kOutlineMiss);
    // Point 0 is only 2 pixels away, but it is not a handle of this kind, so the inside is
    // reported.
    EXPECT_EQ(HitTestOutline({22, 32}, o.points, o.handles, o.count), kOutlineInside);
    EXPECT_EQ(HitTestOutline({100, 80}, o.points, o.handles, o.count), kOutlineMiss);
}

TEST(SourceOutline, MoveStopsAtBoundsButFollowsTheOtherAxis) {
    Outline o = Make(3, 20, 30, 3, 3);
    PixelPoint delta{200, 5};
    MoveOutline(&delta, o.points, o.count, kView);
    // The delta comes back as the move really made: the box ends at 30, so 200 - 30 = 170 columns
    // remain. The y part is limited separately and stays 5.
    EXPECT_EQ(delta.x, 170);
    EXPECT_EQ(delta.y, 5);
    EXPECT_EQ(o.Points(), (Pts{{190, 35}, {190, 44}, {199, 44}, {199, 35}, {190, 35}}));
    delta = PixelPoint{-500, -500};
    MoveOutline(&delta, o.points, o.count, kView);
    EXPECT_EQ(delta.x, -190);
    EXPECT_EQ(delta.y, -35);
    EXPECT_EQ(o.points[0].x, 0);
    EXPECT_EQ(o.points[0].y, 0);
}

TEST(SourceOutline, ResizeRules) {
    Outline rect = Make(3, 20, 30, 3, 3);
    ResizeOutline(3, {10, 5}, rect.points, rect.handles, &rect.count, 2, kView, false);
    EXPECT_EQ(rect.Points(), (Pts{{20, 30}, {20, 44}, {39, 44}, {39, 30}, {20, 30}}));
    // The corner stops at the minimum size, 20 + 9 = 29, and does not cross over the fixed corner.
    ResizeOutline(3, {-100, -100}, rect.points, rect.handles, &rect.count, 2, kView, false);
    EXPECT_EQ(rect.Points(), (Pts{{20, 30}, {20, 39}, {29, 39}, {29, 30}, {20, 30}}));

    // Kind 1's top-right corner: never shorter than the lean, nor than the minimum.
    Outline sheared = Make(1, 10, 10, 40, 20, 5);
    // Both right corners move together to keep the lean of 5. The top one would land on 49 - 30 =
    // 19, only 4 from its partner at 15, so it stops at 25 and the bottom one at 20.
    ResizeOutline(1, {-30, 0}, sheared.points, sheared.handles, &sheared.count, 3, kView, false);
    EXPECT_EQ(sheared.Points(), (Pts{{15, 10}, {10, 29}, {20, 29}, {25, 10}, {15, 10}}));
    ResizeOutline(1, {500, 0}, sheared.points, sheared.handles, &sheared.count, 3, kView, false);
    EXPECT_EQ(sheared.Points(), (Pts{{15, 10}, {10, 29}, {194, 29}, {199, 10}, {15, 10}}));

    // Kind 1's bottom-left corner: the bottom edge keeps its length and stays inside.
    Outline lean = Make(1, 10, 10, 40, 20, 5);
    // 10 - 20 = -10 is held at column 0, and the bottom-right point follows to 0 + 34.
    ResizeOutline(1, {-20, 0}, lean.points, lean.handles, &lean.count, 1, kView, false);
    EXPECT_EQ(lean.Points(), (Pts{{15, 10}, {0, 29}, {34, 29}, {49, 10}, {15, 10}}));
    ResizeOutline(1, {0, -15}, lean.points, lean.handles, &lean.count, 1, kView, false);
    EXPECT_EQ(lean.Points(), (Pts{{15, 10}, {0, 20}, {34, 20}, {49, 10}, {15, 10}}));
    ResizeOutline(1, {0, 500}, lean.points, lean.handles, &lean.count, 1, kView, false);
    EXPECT_EQ(lean.points[1].y, 99);
    // With Ctrl: rebuilt unsheared from the box with the left edge moved.
    Outline ctrl = Make(1, 10, 10, 40, 20, 5);
    // The box is 10 .. 49 by 10 .. 29. Its left edge goes to 10 + 5 = 15 and its last row to 29 +
    // 3 = 32; the shear is dropped.
    ResizeOutline(1, {5, 3}, ctrl.points, ctrl.handles, &ctrl.count, 1, kView, true);
    EXPECT_EQ(ctrl.Points(), (Pts{{15, 10}, {15, 32}, {49, 32}, {49, 10}, {15, 10}}));
}

TEST(SourceOutline, BlendLimitsAndPixels) {
    // These kinds have no blending: the percentage converts to -1, and the zone call returns 0,
    // sets pixels to 0 and creates no region.
    for (int32_t kind : {7, 10, 14, 17}) {
        EXPECT_EQ(BlendPixelsFromPercent(kind, 50, 60, 60, 0), -1) << kind;
        const Outline o = Make(kind, 20, 20, 40, 40);
        HRGN region = nullptr;
        int32_t percent = 50;
        int32_t pixels = 7;
        EXPECT_EQ(BlendZoneRegion(kind, o.points, o.count, &region, 0, &percent, &pixels, kView),
                  0);
        EXPECT_EQ(pixels, 0);
        EXPECT_EQ(region, nullptr);
    }
    EXPECT_DOUBLE_EQ(MaxBlendWidth(3, 41, 61, 0), 19.5);
    // Half of the limit 19.5 is 9.75, cut to 9.
    EXPECT_EQ(BlendPixelsFromPercent(3, 50, 41, 41, 0), 9);
    EXPECT_DOUBLE_EQ(MaxBlendWidth(2, 40, 40, 0), 10.0);
    EXPECT_DOUBLE_EQ(MaxBlendWidth(8, 40, 40, 0), 19.0);
    EXPECT_DOUBLE_EQ(MaxBlendWidth(1, 40, 20, 0), 10.0);
    EXPECT_DOUBLE_EQ(MaxBlendWidth(1, 40, 40, 40), 14.0);  // leaning sides: narrower band
    EXPECT_GT(MaxBlendWidth(15, 60, 52, 0), 0.0);

    int32_t pixels = 9;
    // Only 5 columns are free left of the box, so the width drops to 5 and the result is the new
    // percentage, 5 / 19.5 = 25.6 cut to 25. When the width already fits, -1 says that nothing
    // changed.
    EXPECT_EQ(ShrinkBlendToBounds(3, &pixels, 0, {5, 20, 46, 61}, {0, 0, 100, 100}), 25);
    EXPECT_EQ(pixels, 5);
    pixels = 9;
    EXPECT_EQ(ShrinkBlendToBounds(3, &pixels, 0, {20, 20, 61, 61}, {0, 0, 100, 100}), -1);
    EXPECT_EQ(pixels, 9);
}

TEST(SourceOutline, BlendZoneGrowsTheOutline) {
    const Outline o = Make(3, 20, 20, 41, 41);  // box 20 .. 61
    HRGN region = nullptr;
    int32_t percent = 50;
    int32_t pixels = 0;
    ASSERT_EQ(BlendZoneRegion(3, o.points, o.count, &region, 0, &percent, &pixels, kView), 1);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(pixels, 9);
    EXPECT_EQ(percent, 50);
    EXPECT_TRUE(PtInRegion(region, 12, 40));
    EXPECT_TRUE(PtInRegion(region, 40, 40));
    EXPECT_FALSE(PtInRegion(region, 9, 40));
    EXPECT_FALSE(PtInRegion(region, 40, 72));
    // Close to the left edge the width and the percentage come down.
    Outline near = Make(3, 4, 20, 41, 41);
    // Percent is input and output: 50 asks for 9 pixels, the 4 free columns allow 4, and 4 / 19.5
    // is written back as 20.
    ASSERT_EQ(BlendZoneRegion(3, near.points, near.count, &region, 0, &percent, &pixels, kView), 1);
    EXPECT_EQ(pixels, 4);
    EXPECT_EQ(percent, 20);
    EXPECT_TRUE(PtInRegion(region, 0, 40));
    DeleteObject(region);

    // A triangle's band follows its hypotenuse.
    const Outline tri = Make(2, 20, 20, 41, 10);  // (20,20) (20,60) (60,60)
    // The old region was just deleted, so its handle must not go into the next call.
    region = nullptr;
    percent = 100;
    ASSERT_EQ(BlendZoneRegion(2, tri.points, tri.count, &region, 0, &percent, &pixels, kView), 1);
    EXPECT_EQ(pixels, 10);
    // The distance to the diagonal is (44 - 36) / sqrt 2 = 5.7, within the 10 pixel band; for (60,
    // 25) it is 24.7.
    EXPECT_TRUE(PtInRegion(region, 44, 36));   // just outside the hypotenuse
    EXPECT_FALSE(PtInRegion(region, 60, 25));  // beyond the band
    DeleteObject(region);
}

}  // namespace
}  // namespace tessera
