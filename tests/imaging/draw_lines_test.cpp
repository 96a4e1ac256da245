/*
 * Checks which pixels a drawn line covers and how clipping, mapping, opacity, a region mask and an
 * alpha plane change them. A test builds a paint state and a small image, draws, compares the
 * image with a text picture, a reference line from the helpers or single pixel values, and then
 * destroys both objects. Text pictures list the highest y first, so the row for y = 0 is the last
 * string. The drawing calls report 1 even when the line misses the image, and 0 for the bad
 * arguments tried here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "draw/lines.h"
#include "draw/pixels.h"
#include "draw_test_util.h"
#include "imaging/mapping.h"
#include "imaging_test_util.h"

namespace tessera {
namespace {

using testing::ClearedImage;
using testing::GreyState;
using testing::Picture;
using testing::Rows;
using DrawLinesTest = testing::LeakCheck;

// Compares two point lists regardless of order. Both are taken by value, so sorting leaves the
// caller's lists alone. Duplicates are kept, so a point listed twice on one side only makes the
// lists differ.
bool SamePoints(std::vector<PixelPoint> a, std::vector<PixelPoint> b) {
    auto less = [](const PixelPoint& p, const PixelPoint& q) {
        return p.y != q.y ? p.y < q.y : p.x < q.x;
    };
    std::sort(a.begin(), a.end(), less);
    std::sort(b.begin(), b.end(), less);
    // The size test has to come first: this form of std::equal reads as many elements from b as a
    // has.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](const PixelPoint& p, const PixelPoint& q) {
               return p.x == q.x && p.y == q.y;
           });
}

// From (0, 0) to (10, 3) the rows get runs of 2, 3, 4 and 2 pixels. At x = 5 the exact height is
// 1.5, a tie that goes to row 2, and swapping the ends must not move it to row 1.
TEST_F(DrawLinesTest, SlopedLineRunsAndReverse) {
    const char* expected[] = {".........##", ".....####..", "..###......", "##........."};
    for (int reverse = 0; reverse < 2; ++reverse) {
        PaintState* s = GreyState(255, 0);
        RasterImage* image = ClearedImage(kModeGray, 11, 4);
        PixelPoint a{0, 0}, b{10, 3};
        if (reverse != 0) std::swap(a, b);
        EXPECT_EQ(DrawLine(s, image, &a, &b), 1);
        EXPECT_EQ(Picture(image), Rows({expected[0], expected[1], expected[2], expected[3]}))
            << reverse;
        // Drawing leaves the current position at the second end, so after the swap this expects 0
        // instead of 10.
        EXPECT_EQ(s->currentPosition.x, b.x);
        DestroyRasterImage(image);
        DestroyPaintState(s);
    }
}

// The listed ends all lie 10 steps from the centre along the longer axis, so each line must have
// 11 pixels.
TEST_F(DrawLinesTest, EightOctantsFromTheCentre) {
    // Every octant (and the axes and diagonals between them) from the centre of a 21 x 21 image.
    const PixelPoint ends[] = {{20, 13}, {17, 20}, {3, 20},  {0, 14},  {0, 6},  {4, 0},
                               {16, 0},  {20, 7},  {20, 10}, {10, 20}, {0, 10}, {10, 0},
                               {20, 20}, {0, 20},  {0, 0},   {20, 0}};
    for (const PixelPoint& end : ends) {
        PaintState* s = GreyState(200, 0);
        RasterImage* image = ClearedImage(kModeGray, 21, 21);
        const PixelPoint centre{10, 10};
        ASSERT_EQ(DrawLine(s, image, &centre, &end), 1);
        const auto painted = testing::SetPixels(image);
        EXPECT_TRUE(SamePoints(painted, testing::ReferenceLine(centre, end, 0, 0)))
            << end.x << "," << end.y;
        // 8-connected, both ends painted, every pixel the pen's grey.
        for (const PixelPoint& p : painted) EXPECT_EQ(ReadPixelValue(image, p.x, p.y), 200u);
        EXPECT_NE(ReadPixelValue(image, end.x, end.y), 0u);
        EXPECT_NE(ReadPixelValue(image, 10, 10), 0u);
        const int32_t major = std::max(std::abs(end.x - 10), std::abs(end.y - 10));
        // One pixel per step along the longer axis, plus the starting pixel. A gap or a doubled
        // step would change this count.
        EXPECT_EQ(static_cast<int32_t>(painted.size()), major + 1);
        DestroyRasterImage(image);
        DestroyPaintState(s);
    }
}

// Both ends stay inside the 40 x 40 image, so this compares pure stepping with the reference and
// involves no clipping.
TEST_F(DrawLinesTest, SegmentsMatchThePlainSliceStepping) {
    testing::TestRandom random(7);
    PaintState* s = GreyState(255, 0);
    RasterImage* image = ClearedImage(kModeGray, 40, 40);
    const ColorValue white = MakeGrayColor(255);
    for (int trial = 0; trial < 3000; ++trial) {
        // The image is shared by all trials, and without this the pixels of earlier segments would
        // be counted as part of the current one.
        FillImageBytes(image, 0);
        const PixelPoint a{random.Below(40), random.Below(40)},
            b{random.Below(40), random.Below(40)};
        // Each flag, 0 or 1, is passed alike to the drawing call and to the reference, so the four
        // combinations of skipped ends get compared.
        const int32_t s0 = random.Below(2), s1 = random.Below(2);
        ASSERT_EQ(DrawLineSegment(s, image, &a, &b, s0, s1, &white), 1);
        ASSERT_TRUE(SamePoints(testing::SetPixels(image), testing::ReferenceLine(a, b, s0, s1)))
            << a.x << "," << a.y << " - " << b.x << "," << b.y << " skips " << s0 << s1;
    }
    DestroyRasterImage(image);
    DestroyPaintState(s);
}

TEST_F(DrawLinesTest, ClippedLinesPaintTheWindowOfTheWholeLine) {
    // A line drawn into a small image equals the same window of the line drawn whole.
    testing::TestRandom random(11);
    PaintState* s = GreyState(255, 0);
    RasterImage* whole = ClearedImage(kModeGray, 120, 120);
    RasterImage* window = ClearedImage(kModeGray, 30, 20);
    const ColorValue white = MakeGrayColor(255);
    for (int trial = 0; trial < 1500; ++trial) {
        FillImageBytes(whole, 0);
        FillImageBytes(window, 0);
        const PixelPoint a{random.Below(120), random.Below(120)},
            b{random.Below(120), random.Below(120)};
        DrawLineSegment(s, whole, &a, &b, 0, 0, &white);
        // Window pixel (x, y) stands for pixel (x + 45, y + 50) of the large image, so the ends
        // shift by the same amounts: (0, 0) becomes (-45, -50). Clipping must keep the rounding of
        // the unclipped line, or pixels near the window's border would move by one.
        const PixelPoint wa{a.x - 45, a.y - 50}, wb{b.x - 45, b.y - 50};
        ASSERT_EQ(DrawLineSegment(s, window, &wa, &wb, 0, 0, &white), 1);
        for (int32_t y = 0; y < 20; ++y) {
            for (int32_t x = 0; x < 30; ++x) {
                ASSERT_EQ(ReadPixelValue(window, x, y), ReadPixelValue(whole, x + 45, y + 50))
                    << a.x << "," << a.y << " - " << b.x << "," << b.y;
            }
        }
    }
    DestroyRasterImage(whole);
    DestroyRasterImage(window);
    DestroyPaintState(s);
}

// The extreme ends are up to 2^32 - 1 apart, which does not fit in 32 signed bits and is far too
// many steps to walk one by one. The third case still crosses the image: at y = 0 its x is about
// 29.5.
TEST_F(DrawLinesTest, FarEndsAreSteppedOnlyWhereVisible) {
    PaintState* s = GreyState(255, 0);
    RasterImage* image = ClearedImage(kModeGray, 64, 64);
    const ColorValue white = MakeGrayColor(255);
    // Through the image from far outside on both sides, in both majors; and a diagonal that
    // starts off the image (it used to stop at its first pixel outside).
    const PixelPoint cases[][2] = {{{INT32_MIN, -5}, {INT32_MAX, 70}},
                                   {{-3, INT32_MIN}, {60, INT32_MAX}},
                                   {{INT32_MAX, INT32_MIN}, {-INT32_MAX + 60, INT32_MAX}},
                                   {{-5, -5}, {70, 70}}};
    for (const auto& c : cases) {
        FillImageBytes(image, 0);
        ASSERT_EQ(DrawLineSegment(s, image, &c[0], &c[1], 0, 0, &white), 1);
        EXPECT_FALSE(testing::SetPixels(image).empty());
    }
    // These two checks read what the last case left behind, the diagonal from (-5, -5) to (70,
    // 70), so that case has to stay last.
    EXPECT_EQ(ReadPixelValue(image, 0, 0), 255u);
    EXPECT_EQ(ReadPixelValue(image, 63, 63), 255u);
    // Wholly outside: success, nothing painted.
    FillImageBytes(image, 0);
    // x runs only from -100 to -2, so no point of this line reaches column 0 although its y range
    // spans the image.
    const PixelPoint o0{-100, -100}, o1{-2, 500};
    EXPECT_EQ(DrawLineSegment(s, image, &o0, &o1, 0, 0, &white), 1);
    EXPECT_TRUE(testing::SetPixels(image).empty());
    DestroyRasterImage(image);
    DestroyPaintState(s);
}

TEST_F(DrawLinesTest, PolylinePaintsEachJointOnceAndNotTheLastPoint) {
    // XOR on a 1-bit image: a pixel painted twice would come out clear.
    PaintState* s = CreatePaintState();
    const ColorValue white = MakeBitColor(1);
    SetPenColor(nullptr, s, &white);
    SetDrawOperation(s, kDrawXor);
    RasterImage* image = ClearedImage(kModeBit, 8, 5);
    // The first segment covers (0, 0) to (4, 4) and the second adds (5, 3) and (6, 2), seven
    // pixels in all. The joint (4, 4) stays set, and the final point (7, 1) stays clear.
    const PixelPoint points[] = {{0, 0}, {4, 4}, {7, 1}};
    EXPECT_EQ(DrawPolyline(s, image, points, 3), 1);
    EXPECT_EQ(Picture(image), Rows({"....#...", "...#.#..", "..#...#.", ".#......", "#......."}));
    // A single point makes no segment and is refused, as is a null point list.
    EXPECT_EQ(DrawPolyline(s, image, points, 1), 0);
    EXPECT_EQ(DrawPolyline(s, image, nullptr, 3), 0);
    DestroyRasterImage(image);
    DestroyPaintState(s);
}

TEST_F(DrawLinesTest, PointLineAndMappedCoordinates) {
    PaintState* s = GreyState(9, 0);
    RasterImage* image = ClearedImage(kModeGray, 6, 6);
    const PixelPoint p{2, 3};
    // A line whose ends coincide still paints its one pixel.
    EXPECT_EQ(DrawLine(s, image, &p, &p), 1);
    EXPECT_EQ(testing::SetPixels(image).size(), 1u);
    EXPECT_EQ(ReadPixelValue(image, 2, 3), 9u);
    // A mapping that turns y over: logical (0, 0) - (5, 0) lands on device row 5.
    FillImageBytes(image, 0);
    SetMappingExtents(s, 1, 1, 1, -1);
    // With the y extent negated and the origin at row 5, device y is 5 minus logical y. Row 5 is
    // the first string of the picture.
    const PixelPoint origin{0, 5};
    SetViewportOrigin(nullptr, s, &origin);
    const PixelPoint a{0, 0}, b{5, 0};
    EXPECT_EQ(DrawLine(s, image, &a, &b), 1);
    EXPECT_EQ(Picture(image), Rows({"######", "......", "......", "......", "......", "......"}));
    EXPECT_EQ(DrawLineTo(nullptr, image, &b), 0);
    EXPECT_EQ(DrawLineTo(s, nullptr, &b), 0);
    DestroyRasterImage(image);
    DestroyPaintState(s);
}

TEST_F(DrawLinesTest, OpacityRegionAndAlphaApply) {
    PaintState* s = GreyState(200, 0);
    RasterImage* image = CreateRasterImage(kModeGray, 8, 2, 0, 0);
    FillImageBytes(image, 100);
    SetPaintOpacity(s, 128);
    const PixelPoint a{0, 0}, b{7, 0};
    DrawLine(s, image, &a, &b);
    // Integer arithmetic: (12700 + 25600) / 255 gives 150.
    EXPECT_EQ(ReadPixelValue(image, 3, 0), (100u * 127 + 200 * 128) / 255);
    // Full opacity is restored so that the region check below sees plain 200 and not a blend.
    SetPaintOpacity(s, 255);
    // A region of columns 2..4 on row 1 only.
    RegionMask* mask = CreateRegionMask(8, 2);
    // A run is a first column and a length, so {2, 3} covers columns 2, 3 and 4. Row 0 has a count
    // of 0 and therefore a null run pointer.
    const RegionRun run{2, 3};
    const RegionRun* rowRuns[2] = {nullptr, &run};
    const int32_t counts[2] = {0, 1};
    ASSERT_EQ(SetRegionRows(mask, rowRuns, counts), 1);
    SetImageRegionMask(image, mask);
    const PixelPoint c{0, 1}, d{7, 1};
    DrawLine(s, image, &c, &d);
    for (int32_t x = 0; x < 8; ++x) {
        EXPECT_EQ(ReadPixelValue(image, x, 1), x >= 2 && x <= 4 ? 200u : 100u) << x;
    }
    // An alpha plane of 0 leaves the pixel; 255 paints fully.
    BytePlane* plane = CreateBytePlane(8, 2);
    FillBytePlane(plane, 0);
    // One row further plus 3 is column 3 of row 1, the only place where the plane lets paint
    // through.
    plane->data[plane->rowBytes + 3] = 255;
    SetImageAlphaPlane(image, plane);
    const ColorValue ten = MakeGrayColor(10);
    SetPenColor(nullptr, s, &ten);
    DrawLine(s, image, &c, &d);
    // The region mask is still attached. Column 2 lies inside it but has alpha 0, so it keeps the
    // 200 of the previous line, while column 3 passes both and takes the new pen.
    EXPECT_EQ(ReadPixelValue(image, 2, 1), 200u);
    EXPECT_EQ(ReadPixelValue(image, 3, 1), 10u);
    DestroyRasterImage(image);
    DestroyPaintState(s);
}

TEST_F(DrawLinesTest, EveryImageModeTakesThePen) {
    struct Case {
        int32_t mode;
        int32_t bits;
    } cases[] = {{kModeRgb, 24},    {kModeQuad, 32},   {kModeGray, 8},   {kModeBit, 1},
                 {kModeIndexed, 8}, {kModeIndexed, 4}, {kModeIndexed, 1}};
    for (const Case& c : cases) {
        ColorTable* table = nullptr;
        RasterImage* image;
        if (c.mode == kModeIndexed) {
            table = CreateColorTable(kTableCustom, c.bits == 1 ? 2 : 16);
            for (int32_t i = 0; i < table->count; ++i)
                SetColorTableEntry(table, i, i * 16, 0, 255 - i * 16);
            // The ramp above has 0 as its middle component throughout, so this entry is the only
            // white. It sits at index 1, which even a 1-bit image can hold, and differs from the
            // background value 0.
            SetColorTableEntry(table, 1, 255, 255, 255);
            image = CreateIndexedImage(table, 9, 3, c.bits, 1, 0, 0);
        } else {
            // Nine columns make a 1-bit row run into a second byte and a 4-bit row end halfway
            // through one.
            image = CreateRasterImage(c.mode, 9, 3, 0, 0);
        }
        ASSERT_NE(image, nullptr);
        FillImageBytes(image, 0);
        PaintState* s = CreatePaintState();
        const ColorValue white = MakeBgrColor(255, 255, 255);
        SetPenColor(nullptr, s, &white);
        const PixelPoint a{0, 1}, b{8, 1};
        EXPECT_EQ(DrawLine(s, image, &a, &b), 1);
        for (int32_t x = 0; x < 9; ++x) {
            ColorValue got{};
            ASSERT_EQ(GetPixelColor(&got, image, x, 1), 1);
            ColorValue bgr{};
            // Pixels come back in a form that depends on the image mode, so they are converted to
            // BGR before the components are compared.
            ConvertColor(&bgr, kColorKindBgr, &got);
            EXPECT_EQ(bgr.components[0], 255) << c.mode << "/" << c.bits << " x " << x;
            EXPECT_EQ(bgr.components[2], 255) << c.mode << "/" << c.bits << " x " << x;
            EXPECT_EQ(ReadPixelValue(image, x, 0), 0u);
        }
        DestroyRasterImage(image);
        // The table is released only after the image that uses it. For the modes without a table
        // the pointer is still null here.
        FreeColorTable(table);
        DestroyPaintState(s);
    }
}

}  // namespace
}  // namespace tessera
