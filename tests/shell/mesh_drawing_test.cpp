// The mesh editor's drawing arithmetic: Bezier segments stepped in fixed point (exact points
// of a straight piece, a curve followed within a pixel, coordinates beyond 1000 brought into
// range and back) and the hit boxes of the inner grid points.
#include "shell/dialogs/mesh/mesh_drawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "editors/mesh/mesh_params.h"

namespace tessera::testing {
namespace {

struct Segment {
    int32_t x[4];
    int32_t y[4];
};

std::vector<plat::POINT> PointsOf(const Segment& s) {
    return BezierSegmentPoints(s.x[0], s.y[0], s.x[1], s.y[1], s.x[2], s.y[2], s.x[3], s.y[3]);
}

// The distance from p to the exact curve, sampled finely.
double DistanceToCurve(const Segment& s, plat::POINT p) {
    double best = 1e300;
    for (int32_t i = 0; i <= 4000; ++i) {
        const double t = i / 4000.0;
        const double u = 1 - t;
        const double w[4] = {u * u * u, 3 * u * u * t, 3 * u * t * t, t * t * t};
        double x = 0, y = 0;
        for (int32_t k = 0; k < 4; ++k) {
            x += w[k] * s.x[k];
            y += w[k] * s.y[k];
        }
        best = std::min(best, std::hypot(x - p.x, y - p.y));
    }
    return best;
}

TEST(BezierSegment, AStraightPieceStepsInEqualWholePixels) {
    // (|0 - 10| + |10 - 20|) / 5 = 4 steps, raised to the least of 5; the last point twice.
    const std::vector<plat::POINT> points = PointsOf({{0, 10, 20, 30}, {7, 7, 7, 7}});
    const std::vector<std::pair<int32_t, int32_t>> expected = {{0, 7},  {6, 7},  {12, 7}, {18, 7},
                                                               {24, 7}, {30, 7}, {30, 7}};
    ASSERT_EQ(points.size(), expected.size());
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(points[i].x, expected[i].first) << i;
        EXPECT_EQ(points[i].y, expected[i].second) << i;
    }
}

TEST(BezierSegment, CurvesAreFollowedWithinAPixelAtAnyPlace) {
    const Segment cases[] = {
        {{0, 0, 30, 30}, {0, 30, 30, 0}},
        {{5, 60, -20, 90}, {40, 0, 10, 44}},
        // Beyond 1000 the points are brought into 0..1000 and mapped back: the first as the
        // first case, far away.
        {{5000, 5000, 5030, 5030}, {2000, 2030, 2030, 2000}},
        {{1000, 1400, 1100, 1500}, {990, 995, 1010, 1001}},
        {{3000, 3000, 3000, 3000}, {1200, 1210, 1220, 1230}},
    };
    for (const Segment& s : cases) {
        SCOPED_TRACE(s.x[0]);
        const std::vector<plat::POINT> points = PointsOf(s);
        ASSERT_GE(points.size(), 7u);
        EXPECT_EQ(points.front().x, s.x[0]);
        EXPECT_EQ(points.front().y, s.y[0]);
        EXPECT_EQ(points.back().x, s.x[3]) << "the last point exactly";
        EXPECT_EQ(points.back().y, s.y[3]);
        for (const plat::POINT& p : points) {
            EXPECT_LE(DistanceToCurve(s, p), 1.0) << p.x << "," << p.y;
        }
    }
}

TEST(MeshHitBoxes, TheFirstInnerPointWhoseBoxHoldsThePointerIsTaken) {
    float x[kMeshGridNodes], y[kMeshGridNodes];
    struct Case {
        int32_t area;    // the grid is even over area x area pixels
        double scale;    // client pixels per grid pixel
        int32_t px, py;  // the pointer, in client pixels
        bool hit;
        int32_t row, column;
    };
    // Origin (10, 20). Over 40 pixels at scale 2 the inner points are at 30, 50, 70 across and
    // 40, 60, 80 down, each box from 4 before to 3 after; over 12 at scale 1 they are 3 apart
    // and the boxes overlap.
    const Case cases[] = {
        {40, 2.0, 30, 40, true, 1, 1},  {40, 2.0, 26, 36, true, 1, 1},
        {40, 2.0, 33, 43, true, 1, 1},  {40, 2.0, 34, 40, false, 0, 0},
        {40, 2.0, 25, 40, false, 0, 0}, {40, 2.0, 70, 83, true, 3, 3},
        {40, 2.0, 10, 20, false, 0, 0}, {40, 2.0, 50, 100, false, 0, 0},
        {12, 1.0, 15, 25, true, 1, 1},  {12, 1.0, 17, 26, true, 1, 2},
        {12, 1.0, 22, 28, true, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.px) + "," + std::to_string(c.py));
        FillEvenGrid(x, y, 5, 5, c.area, c.area);
        MeshView view;
        view.toClientX = view.toClientY = c.scale;
        view.originX = 10;
        view.originY = 20;
        int32_t row = 0, column = 0;
        EXPECT_EQ(HitMeshPoint(x, y, 5, 5, view, c.px, c.py, &row, &column), c.hit);
        if (c.hit) {
            EXPECT_EQ(row, c.row);
            EXPECT_EQ(column, c.column);
        }
    }
}

}  // namespace
}  // namespace tessera::testing
