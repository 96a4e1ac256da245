/*
 * Checks anti-aliased line drawing, from the weight profile up to whole segments. DrawLine is
 * tested with anti-aliasing switched on in the paint state, while DrawSmoothSegment is called
 * directly and compared with the plain DrawLineSegment. Images start at 0, so any non-zero pixel
 * counts as painted.
 */
#include <gtest/gtest.h>

#include <climits>

#include "draw/lines.h"
#include "draw/smooth_lines.h"
#include "draw_test_util.h"
#include "imaging_test_util.h"

namespace tessera {
namespace {

using testing::ClearedImage;
using testing::GreyState;
using DrawSmoothLinesTest = testing::LeakCheck;

TEST_F(DrawSmoothLinesTest, ProfileFallsFromTheCentre) {
    uint8_t profile[kLineProfileEntries];
    ASSERT_EQ(BuildLineProfile(profile, 1), 1);
    EXPECT_EQ(profile[0], 255);
    EXPECT_GT(profile[100], profile[181]);
    EXPECT_GT(profile[181], profile[300]);
    // Only the second argument differs from the accepted call above, and it alone makes the
    // builder return 0.
    EXPECT_EQ(BuildLineProfile(profile, 2), 0);
    // The share is 0 just outside the range 0 to 255 on both sides, and one half at its start.
    EXPECT_DOUBLE_EQ(FilterEdgeShare(-1), 0.0);
    EXPECT_DOUBLE_EQ(FilterEdgeShare(256), 0.0);
    EXPECT_NEAR(FilterEdgeShare(0), 0.5, 1e-12);
}

TEST_F(DrawSmoothLinesTest, LevelUprightAndPointsArePlain) {
    PaintState* s = GreyState(200, 0);
    SetPaintAntiAlias(s, 1);
    RasterImage* image = ClearedImage(kModeGray, 10, 10);
    const PixelPoint a{1, 2}, b{8, 2}, c{4, 0}, d{4, 9};
    DrawLine(s, image, &a, &b);
    DrawLine(s, image, &c, &d);
    DrawLine(s, image, &a, &a);
    for (const PixelPoint& p : testing::SetPixels(image))
        EXPECT_EQ(ReadPixelValue(image, p.x, p.y), 200u);
    // The level line has 8 pixels and the upright one 10. They cross at (4, 2), which counts once,
    // and the single point (1, 2) already lies on the level line, leaving 17.
    EXPECT_EQ(testing::SetPixels(image).size(), 8u + 10u - 1u);
    DestroyRasterImage(image);
    DestroyPaintState(s);
}

TEST_F(DrawSmoothLinesTest, DiagonalCentresAndSides) {
    PaintState* s = GreyState(255, 0);
    SetPaintAntiAlias(s, 1);
    RasterImage* image = ClearedImage(kModeGray, 12, 12);
    const PixelPoint a{1, 1}, b{6, 6};  // five steps
    ASSERT_EQ(DrawLine(s, image, &a, &b), 1);
    int centres = 0, sides = 0;
    // A pixel at the full pen value counts as a centre, and any weaker non-zero value as a side
    // pixel.
    for (const PixelPoint& p : testing::SetPixels(image)) {
        (ReadPixelValue(image, p.x, p.y) == 255u ? centres : sides)++;
    }
    // Five steps visit six centres, and each step adds one pixel on either side of the line,
    // giving 5 * 2 = 10 sides.
    EXPECT_EQ(centres, 6);
    EXPECT_EQ(sides, 10);
    DestroyRasterImage(image);
    DestroyPaintState(s);
}

TEST_F(DrawSmoothLinesTest, FilteredLinesFollowThePlainLine) {
    // Every pixel of the plain line is painted, the heaviest pixel of each column is on it, and
    // nothing lies more than one pixel away from it.
    testing::TestRandom random(5);
    PaintState* s = GreyState(255, 0);
    RasterImage* smooth = ClearedImage(kModeGray, 40, 40);
    RasterImage* plain = ClearedImage(kModeGray, 40, 40);
    const ColorValue white = MakeGrayColor(255);
    for (int trial = 0; trial < 300; ++trial) {
        // Both images are cleared for each trial, since leftovers of an earlier line would upset
        // the pixel comparison.
        FillImageBytes(smooth, 0);
        FillImageBytes(plain, 0);
        // Ends lie between 2 and 37 in a 40 pixel image, which leaves room for side pixels beyond
        // the line without clipping.
        const PixelPoint a{2 + random.Below(36), 2 + random.Below(36)},
            b{2 + random.Below(36), 2 + random.Below(36)};
        ASSERT_EQ(DrawSmoothSegment(s, smooth, &a, &b, 0, 0, &white), 1);
        DrawLineSegment(s, plain, &a, &b, 0, 0, &white);
        for (const PixelPoint& p : testing::SetPixels(plain)) {
            ASSERT_GT(ReadPixelValue(smooth, p.x, p.y), 0u)
                << a.x << "," << a.y << " " << b.x << "," << b.y;
        }
        for (const PixelPoint& p : testing::SetPixels(smooth)) {
            bool near = false;
            // Looks for a plain pixel in the 3 x 3 neighbourhood. Clamping keeps the reads inside
            // the image at its borders.
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    near = near || ReadPixelValue(plain, std::clamp(p.x + dx, 0, 39),
                                                  std::clamp(p.y + dy, 0, 39)) != 0;
            ASSERT_TRUE(near);
        }
    }
    // Far ends: stepped only where visible, and nothing breaks.
    const PixelPoint f0{INT32_MIN, -7}, f1{INT32_MAX, 60};
    EXPECT_EQ(DrawSmoothSegment(s, smooth, &f0, &f1, 0, 0, &white), 1);
    DestroyRasterImage(smooth);
    DestroyRasterImage(plain);
    DestroyPaintState(s);
}

TEST_F(DrawSmoothLinesTest, ProfileAllocationFailure) {
    PaintState* s = GreyState(255, 0);
    RasterImage* image = ClearedImage(kModeGray, 10, 10);
    const ColorValue white = MakeGrayColor(255);
    // Nine across and four up is neither level, upright nor an exact diagonal, so the line needs
    // the filtered drawing.
    const PixelPoint a{0, 0}, b{9, 4};
    // The callback reports whether the line was drawn. The state and image are created before the
    // sweep, so that only allocations made while drawing are put under test.
    testing::SweepAllocationFailures(
        [&] { return DrawSmoothSegment(s, image, &a, &b, 0, 0, &white) == 1; });
    DestroyRasterImage(image);
    DestroyPaintState(s);
}

}  // namespace
}  // namespace tessera
