/*
 * Draws polygons, rectangles and single pixels into small images and compares the pixels with
 * hand-made pictures, geometric tests or a second drawing of the same shape. A paint state carries
 * the fill descriptor, opacity and draw operation into each polygon fill, and the image may add a
 * region mask that limits where paint lands. Results are read back with ReadPixelValue, Picture or
 * SetPixels, so images are cleared or given known contents before drawing. Images and paint states
 * are created and destroyed in pairs within each test.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "draw/pixels.h"
#include "draw/scan_fill.h"
#include "draw/shapes.h"
#include "draw_test_util.h"
#include "imaging_test_util.h"
#include "transfer/support.h"

namespace tessera {
namespace {

using testing::ClearedImage;
using testing::GreyState;
using testing::Picture;
using testing::Rows;
using DrawFillTest = testing::LeakCheck;

// The outline does not cross itself, so both fill rules must agree on each pixel.
TEST_F(DrawFillTest, TriangleIsTheSameUnderBothRulesAndLeavesItsApex) {
    for (int32_t rule : {0, 1}) {
        PaintState* s = GreyState(0, 77, rule);
        RasterImage* image = ClearedImage(kModeGray, 12, 12);
        const PixelPoint tri[] = {{0, 0}, {10, 0}, {0, 10}};
        ASSERT_EQ(FillPolygon(s, image, tri, 3), 1);
        for (int32_t y = 0; y < 12; ++y) {
            for (int32_t x = 0; x < 12; ++x) {
                // The slanted edge is x + y = 10 and belongs to the fill: (10, 0) and (1, 9) are
                // painted. The apex (0, 10) also satisfies the sum but stays clear, because it is
                // the upper end of both edges that meet there.
                const bool inside = x + y <= 10 && !(x == 0 && y == 10);
                EXPECT_EQ(ReadPixelValue(image, x, y), inside ? 77u : 0u)
                    << rule << " " << x << "," << y;
            }
        }
        DestroyRasterImage(image);
        DestroyPaintState(s);
    }
}

TEST_F(DrawFillTest, SmallPolygonPicture) {
    PaintState* s = GreyState(0, 1);
    RasterImage* image = ClearedImage(kModeBit, 10, 6);
    const ColorValue white = MakeBitColor(1);
    // Replaces the grey fill with a 1-bit colour to suit the 1-bit image. The last argument is the
    // fill rule.
    SetFillDescriptor(s->fill, kFillSolid, 1, 1, &white, nullptr, nullptr, nullptr, 0, 0, 0, 0,
                      nullptr, nullptr, 0);
    const PixelPoint quad[] = {{1, 0}, {8, 1}, {6, 5}, {2, 4}};
    ASSERT_EQ(FillPolygon(s, image, quad, 4), 1);
    // Flat edges paint their runs (the upper end's row without a crossing), steep ones their
    // pixels short of the upper end; the spans run from each left crossing to the right one.
    EXPECT_EQ(Picture(image), Rows({"....###...", "..#####...", "..######..", "..######..",
                                    ".########.", ".####....."}));
    DestroyRasterImage(image);
    DestroyPaintState(s);
}

TEST_F(DrawFillTest, StarCentreByFillRule) {
    PixelPoint star[5];
    for (int i = 0; i < 5; ++i) {
        // Each step turns by 4/5 of pi, or 144 degrees, so it skips one corner of the pentagon.
        // The edges then cross each other and run twice around the centre.
        const double a = M_PI / 2 + i * 4 * M_PI / 5;
        star[i] = {static_cast<int32_t>(std::lround(20 + 18 * std::cos(a))),
                   static_cast<int32_t>(std::lround(20 + 18 * std::sin(a)))};
    }
    for (int32_t rule : {0, 1}) {
        PaintState* s = GreyState(0, 255, rule);
        RasterImage* image = ClearedImage(kModeGray, 41, 41);
        ASSERT_EQ(FillPolygon(s, image, star, 5), 1);
        // The centre has winding number 2. Rule 1 fills any nonzero winding and paints it; rule 0
        // fills odd crossing counts only and leaves it clear.
        EXPECT_EQ(ReadPixelValue(image, 20, 20), rule == 1 ? 255u : 0u) << rule;
        // The points of the star are filled either way.
        EXPECT_EQ(ReadPixelValue(image, 20, 33), 255u);
        DestroyRasterImage(image);
        DestroyPaintState(s);
    }
}

TEST_F(DrawFillTest, PolygonsWithHoles) {
    // Outer square and an inner square, drawn as two polygons of one fill.
    const PixelPoint same[] = {{0, 0}, {19, 0}, {19, 19}, {0, 19},
                               {5, 5}, {14, 5}, {14, 14}, {5, 14}};
    // The inner square runs the opposite way round, so its winding cancels that of the outer one:
    // 1 - 1 = 0 in the middle.
    const PixelPoint reversed[] = {{0, 0}, {19, 0}, {19, 19}, {0, 19},
                                   {5, 5}, {5, 14}, {14, 14}, {14, 5}};
    // Splits the eight points into two closed polygons of four. Without the split, an edge would
    // join the outer square to the inner one.
    const int32_t counts[] = {4, 4};
    struct Case {
        const PixelPoint* points;
        // With both squares in the same direction the middle has winding 2, so only rule 1 fills
        // it. With the inner one reversed it is a hole under either rule.
        int32_t rule;
        bool holeFilled;
    } cases[] = {{same, 0, false}, {same, 1, true}, {reversed, 1, false}, {reversed, 0, false}};
    for (const Case& c : cases) {
        PaintState* s = GreyState(0, 50, c.rule);
        RasterImage* image = ClearedImage(kModeGray, 20, 20);
        ASSERT_EQ(ScanFillPolygon(s, image, c.points, 8, counts, c.rule), 1);
        EXPECT_EQ(ReadPixelValue(image, 10, 10), c.holeFilled ? 50u : 0u) << c.rule;
        // Column 2 lies between the outer edge at 0 and the inner edge at 5, so it is painted in
        // all four cases.
        EXPECT_EQ(ReadPixelValue(image, 2, 10), 50u);
        DestroyRasterImage(image);
        DestroyPaintState(s);
    }
}

TEST_F(DrawFillTest, EveryInsidePixelGetsTheFillGrey) {
    // Random convex polygons: pixels clearly inside get exactly the grey, nothing else appears.
    testing::TestRandom random(3);
    PaintState* s = GreyState(0, 201);
    RasterImage* image = ClearedImage(kModeGray, 64, 64);
    for (int trial = 0; trial < 200; ++trial) {
        FillImageBytes(image, 0);
        // Three to eight corners. With a centre between 20 and 43 and a radius up to 34, many
        // polygons also reach past the image, so clipping is exercised too.
        const int n = 3 + random.Below(6);
        const double cx = 20 + random.Below(24), cy = 20 + random.Below(24),
                     r = 5 + random.Below(30);
        std::vector<PixelPoint> pts;
        for (int i = 0; i < n; ++i) {
            // Angles grow steadily, so the corners run in one direction and the cross product
            // below is positive on the inner side of each edge.
            const double a = 2 * M_PI * i / n + 0.3;
            pts.push_back({static_cast<int32_t>(std::lround(cx + r * std::cos(a))),
                           static_cast<int32_t>(std::lround(cy + r * std::sin(a)))});
        }
        ASSERT_EQ(FillPolygon(s, image, pts.data(), n), 1);
        for (int32_t y = 0; y < 64; ++y) {
            for (int32_t x = 0; x < 64; ++x) {
                const uint32_t v = ReadPixelValue(image, x, y);
                // Covers pixels near the edges as well: whether or not they are painted, no
                // blended or stray value may appear.
                ASSERT_TRUE(v == 0 || v == 201);
                // Inside every edge by more than a pixel.
                bool inside = true;
                for (int i = 0; i < n; ++i) {
                    const PixelPoint& a = pts[static_cast<size_t>(i)];
                    const PixelPoint& b = pts[static_cast<size_t>((i + 1) % n)];
                    const double ex = b.x - a.x, ey = b.y - a.y;
                    const double cross = ex * (y - a.y) - ey * (x - a.x);
                    // The cross product divided by the edge length is the distance from the edge.
                    // For an edge of length 10 it must exceed 15, which is 1.5 pixels; the margin
                    // leaves out pixels whose coverage depends on rounding.
                    inside = inside && cross > 1.5 * std::sqrt(ex * ex + ey * ey);
                }
                if (inside) {
                    ASSERT_EQ(v, 201u) << trial << " " << x << "," << y;
                }
            }
        }
    }
    DestroyRasterImage(image);
    DestroyPaintState(s);
}

// Clipping must not change the shape: a small image has to show exactly what the large one shows
// at the same place.
TEST_F(DrawFillTest, ClippedFillsPaintTheWindowOfTheWholeFill) {
    testing::TestRandom random(17);
    RasterImage* whole = ClearedImage(kModeGray, 120, 120);
    RasterImage* window = ClearedImage(kModeGray, 30, 20);
    for (int trial = 0; trial < 400; ++trial) {
        PaintState* s = GreyState(0, 255, random.Below(2));
        FillImageBytes(whole, 0);
        FillImageBytes(window, 0);
        std::vector<PixelPoint> pts, shifted;
        for (int i = 0, n = 3 + random.Below(6); i < n; ++i) {
            pts.push_back({random.Below(120), random.Below(120)});
            // Moves the polygon so that (45, 50) of the large image becomes (0, 0) of the window.
            // Corners left of or below that point get negative coordinates.
            shifted.push_back({pts.back().x - 45, pts.back().y - 50});
        }
        const auto n = static_cast<int32_t>(pts.size());
        FillPolygon(s, whole, pts.data(), n);
        ASSERT_EQ(FillPolygon(s, window, shifted.data(), n), 1);
        for (int32_t y = 0; y < 20; ++y) {
            for (int32_t x = 0; x < 30; ++x) {
                // The window's last pixel (29, 19) matches (74, 69), so the compared area lies
                // well within the large image.
                ASSERT_EQ(ReadPixelValue(window, x, y), ReadPixelValue(whole, x + 45, y + 50))
                    << trial;
            }
        }
        DestroyPaintState(s);
    }
    DestroyRasterImage(whole);
    DestroyRasterImage(window);
}

TEST_F(DrawFillTest, DegenerateAndRepeatedPoints) {
    PaintState* s = GreyState(0, 9);
    RasterImage* image = ClearedImage(kModeGray, 8, 8);
    const PixelPoint square[] = {{1, 1}, {6, 1}, {6, 6}, {1, 6}, {1, 1}};
    // Zero points is a valid fill that paints nothing and returns 1, while a negative count, null
    // points or a null state returns 0.
    EXPECT_EQ(FillPolygon(s, image, square, 0), 1);
    EXPECT_EQ(FillPolygon(s, image, square, -1), 0);
    EXPECT_EQ(FillPolygon(s, image, nullptr, 3), 0);
    EXPECT_EQ(FillPolygon(nullptr, image, square, 3), 0);
    EXPECT_TRUE(testing::SetPixels(image).empty());
    ASSERT_EQ(FillPolygon(s, image, square, 5), 1);
    // Repeating the first point at the end must make no difference: the outline is closed anyway,
    // so five points and four give the same picture.
    const std::string closed = Picture(image);
    FillImageBytes(image, 0);
    ASSERT_EQ(FillPolygon(s, image, square, 4), 1);
    EXPECT_EQ(Picture(image), closed);
    // One point is a pixel, two a line, three in a row a line too.
    FillImageBytes(image, 0);
    EXPECT_EQ(FillPolygon(s, image, square, 1), 1);
    EXPECT_EQ(testing::SetPixels(image).size(), 1u);
    FillImageBytes(image, 0);
    EXPECT_EQ(FillPolygon(s, image, square, 2), 1);
    // The line from (1, 1) to (6, 1) includes both ends. It shows up second from the bottom
    // because row 0 is the last line.
    EXPECT_EQ(Picture(image), Rows({"........", "........", "........", "........", "........",
                                    "........", ".######.", "........"}));
    FillImageBytes(image, 0);
    const PixelPoint row[] = {{0, 3}, {4, 3}, {7, 3}};
    EXPECT_EQ(FillPolygon(s, image, row, 3), 1);
    // The points share row 3 and reach from column 0 to 7, hence eight pixels, with the middle
    // point adding none.
    EXPECT_EQ(testing::SetPixels(image).size(), 8u);
    DestroyRasterImage(image);
    DestroyPaintState(s);
}

TEST_F(DrawFillTest, FarAndHugePolygonsAreClipped) {
    PaintState* s = GreyState(0, 5);
    RasterImage* image = ClearedImage(kModeGray, 64, 64);
    // The width is INT32_MAX - INT32_MIN, which does not fit in 32 bits, so edge arithmetic needs
    // a wider type. The triangle encloses the whole image, and each pixel must be painted.
    const PixelPoint huge[] = {{INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MIN}, {0, INT32_MAX}};
    ASSERT_EQ(FillPolygon(s, image, huge, 3), 1);
    EXPECT_EQ(testing::SetPixels(image).size(), 64u * 64u);
    FillImageBytes(image, 0);
    // All x values are negative, so nothing can reach the image. That still counts as success, not
    // as an error.
    const PixelPoint away[] = {{-1000000, -5}, {-10, -900000}, {-500, -500}};
    ASSERT_EQ(FillPolygon(s, image, away, 3), 1);
    EXPECT_TRUE(testing::SetPixels(image).empty());
    // A comb whose one row holds more crossings than a pool block.
    std::vector<PixelPoint> comb;
    // Each pass adds one tooth: up at column 2i, across, and down at column 2i + 1. A row such as
    // 20 is therefore crossed 6000 times, although only 64 columns are visible.
    for (int32_t i = 0; i < 3000; ++i) {
        comb.push_back({2 * i, 0});
        comb.push_back({2 * i, 40});
        comb.push_back({2 * i + 1, 40});
        comb.push_back({2 * i + 1, 0});
    }
    // Closes the comb below the image with a back running along row -10.
    comb.push_back({6000, -10});
    comb.push_back({0, -10});
    FillImageBytes(image, 0);
    ASSERT_EQ(FillPolygon(s, image, comb.data(), static_cast<int32_t>(comb.size())), 1);
    // Column 10 is the left side of tooth 5.
    EXPECT_EQ(ReadPixelValue(image, 10, 20), 5u);
    DestroyRasterImage(image);
    DestroyPaintState(s);
}

TEST_F(DrawFillTest, RegionOpacityAndOperations) {
    PaintState* s = GreyState(0, 200);
    RasterImage* image = CreateRasterImage(kModeGray, 10, 4, 0, 0);
    FillImageBytes(image, 100);
    RegionMask* mask = CreateRegionMask(10, 4);
    const RegionRun run{0, 5};
    // The four rows share one run, which takes in column 3 but not column 7.
    const RegionRun* rowRuns[4] = {&run, &run, &run, &run};
    const int32_t counts[4] = {1, 1, 1, 1};
    ASSERT_EQ(SetRegionRows(mask, rowRuns, counts), 1);
    SetImageRegionMask(image, mask);
    SetPaintOpacity(s, 128);
    const PixelPoint square[] = {{0, 0}, {9, 0}, {9, 3}, {0, 3}};
    ASSERT_EQ(FillPolygon(s, image, square, 4), 1);
    // At opacity 128 a single pass gives (100 * 127 + 200 * 128) / 255 = 38300 / 255, cut to 150.
    const uint32_t once = (100u * 127 + 200 * 128) / 255;
    const uint32_t twice =
        (once * 127 + 200 * 128) / 255;  // the left edge is painted by edge and span
    // A second pass over 150 gives 44650 / 255, cut to 175. Were edge pixels painted once only,
    // this column would read 150 like the rest.
    EXPECT_EQ(ReadPixelValue(image, 0, 1), twice);
    EXPECT_EQ(ReadPixelValue(image, 3, 1), once);
    EXPECT_EQ(ReadPixelValue(image, 7, 1), 100u);
    // Detaches the mask before freeing it, so the image is not left pointing at freed memory.
    SetImageRegionMask(image, nullptr);
    FreeRegionMask(mask);
    // XOR with white on a 1-bit image inverts the inside.
    RasterImage* bits = ClearedImage(kModeBit, 8, 3);
    PaintState* x = CreatePaintState();
    const ColorValue white = MakeBitColor(1);
    SetFillDescriptor(x->fill, kFillSolid, 1, 1, &white, nullptr, nullptr, nullptr, 0, 0, 0, 0,
                      nullptr, nullptr, 0);
    SetDrawOperation(x, kDrawXor);
    const PixelPoint box[] = {{2, 0}, {5, 0}, {5, 1}, {2, 1}};
    FillPolygon(x, bits, box, 4);
    // An even number of XOR writes would bring the bit back to 0, so a 1 here means the pixel was
    // not painted twice.
    EXPECT_EQ(ReadPixelValue(bits, 3, 1), 1u);
    EXPECT_EQ(ReadPixelValue(bits, 1, 1), 0u);
    DestroyRasterImage(bits);
    DestroyPaintState(x);
    DestroyRasterImage(image);
    DestroyPaintState(s);
}

TEST_F(DrawFillTest, RegionCampaignAgainstThePlainPixelPath) {
    // Random polygons into images with random region masks, at random opacity and operation,
    // against the same drawing without the mask kept only where the mask holds, and with the
    // pixel operations' plain per-pixel path.
    testing::TestRandom random(21);
    for (int trial = 0; trial < 60; ++trial) {
        const int32_t w = 5 + random.Below(40), h = 5 + random.Below(40);
        std::vector<std::vector<RegionRun>> runs(static_cast<size_t>(h));
        std::vector<const RegionRun*> rowRuns(static_cast<size_t>(h));
        std::vector<int32_t> counts(static_cast<size_t>(h));
        for (int32_t y = 0; y < h; ++y) {
            // A row gets zero to three runs, which may overlap or come in any order. A row without
            // runs has a count of 0.
            const int n = random.Below(4);
            for (int i = 0; i < n; ++i)
                runs[static_cast<size_t>(y)].push_back({random.Below(w), 1 + random.Below(w)});
            // The pointer is taken after the row is complete, since a later push_back could move
            // the vector's storage.
            rowRuns[static_cast<size_t>(y)] = runs[static_cast<size_t>(y)].data();
            counts[static_cast<size_t>(y)] = n;
        }
        RegionMask* mask = CreateRegionMask(w, h);
        ASSERT_EQ(SetRegionRows(mask, rowRuns.data(), counts.data()), 1);
        RasterImage* masked = CreateRasterImage(kModeRgb, w, h, 0, 0);
        RasterImage* plain = CreateRasterImage(kModeRgb, w, h, 0, 0);
        RasterImage* generic = CreateRasterImage(kModeRgb, w, h, 0, 0);
        for (int32_t i = 0; i < masked->imageBytes; ++i) {
            // All three images start from the same random bytes, so any later difference comes
            // from the drawing alone.
            masked->pixels[i] = plain->pixels[i] = generic->pixels[i] = random.Byte();
        }
        PaintState* s = CreatePaintState();
        const ColorValue c = MakeBgrColor(random.Byte(), random.Byte(), random.Byte());
        SetFillDescriptor(s->fill, kFillSolid, 1, 1, &c, nullptr, nullptr, nullptr, 0, 0, 0, 0,
                          nullptr, nullptr, random.Below(2));
        // About half the trials are fully opaque; the others take any byte, including 0.
        SetPaintOpacity(s, random.Below(2) == 0 ? 255 : random.Byte());
        SetDrawOperation(s, 1 + random.Below(4));
        std::vector<PixelPoint> pts;
        // Corners range from -5 to w + 4 and h + 4, so polygons often cross the image border.
        for (int i = 0, n = 3 + random.Below(5); i < n; ++i)
            pts.push_back({random.Below(w + 10) - 5, random.Below(h + 10) - 5});
        const auto n = static_cast<int32_t>(pts.size());
        SetImageRegionMask(masked, mask);
        FillPolygon(s, masked, pts.data(), n);
        FillPolygon(s, plain, pts.data(), n);
        // Two images must not share one mask, because each mask goes away with the image it is
        // attached to. The clone gives this image its own.
        SetImageRegionMask(generic, CloneRegionMask(mask));
        // The switch is not tied to an image or paint state. Its old value is put back right after
        // the fill, with no assertion between that could leave the test early and keep it set.
        const bool was = SetGenericPixelOps(true);
        FillPolygon(s, generic, pts.data(), n);
        SetGenericPixelOps(was);
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                const uint32_t got = ReadPixelValue(masked, x, y);
                // The two paths must agree on every pixel, whether the mask holds there or not.
                // The unmasked image can serve as reference only where the mask holds.
                ASSERT_EQ(ReadPixelValue(generic, x, y), got) << trial;
                if (RegionContainsPoint(mask, x, y) != 0) {
                    ASSERT_EQ(got, ReadPixelValue(plain, x, y)) << trial << " " << x << "," << y;
                }
            }
        }
        // This must follow the comparison, which still reads the mask attached to this image.
        DestroyRasterImage(masked);
        DestroyRasterImage(plain);
        DestroyRasterImage(generic);
        DestroyPaintState(s);
    }
}

TEST_F(DrawFillTest, OutlineKindAndOtherModes) {
    PaintState* s = GreyState(255, 0);
    // Without a fill the polygon is drawn as an outline in the line grey of the state, here 255,
    // and the inside keeps its zeros.
    SetFillDescriptor(s->fill, kFillNone, 1, 0, nullptr, nullptr, nullptr, nullptr, 0, 0, 0, 0,
                      nullptr, nullptr, 0);
    RasterImage* image = ClearedImage(kModeGray, 6, 5);
    const PixelPoint square[] = {{0, 0}, {5, 0}, {5, 4}, {0, 4}};
    ASSERT_EQ(FillPolygon(s, image, square, 4), 1);
    EXPECT_EQ(Picture(image), Rows({"######", "#....#", "#....#", "#....#", "######"}));
    DestroyRasterImage(image);
    DestroyPaintState(s);
    for (int32_t mode : {kModeRgb, kModeQuad, kModeGray, kModeBit, kModeFixed236, kModeFixed16}) {
        PaintState* p = CreatePaintState();
        // The fill is given as BGR white in every mode, so each format has to convert it to its
        // own kind of pixel.
        const ColorValue white = MakeBgrColor(255, 255, 255);
        SetFillDescriptor(p->fill, kFillSolid, 1, 1, &white, nullptr, nullptr, nullptr, 0, 0, 0, 0,
                          nullptr, nullptr, 0);
        RasterImage* img = ClearedImage(mode, 7, 7);
        ASSERT_NE(img, nullptr);
        const PixelPoint tri[] = {{0, 0}, {6, 0}, {3, 6}};
        ASSERT_EQ(FillPolygon(p, img, tri, 3), 1);
        ColorValue c{}, bgr{};
        // At row 2 the triangle spans columns 1 to 5, so (3, 2) is well inside, while (0, 6) is a
        // corner it never reaches.
        ASSERT_EQ(GetPixelColor(&c, img, 3, 2), 1);
        // Pixels come back in the image's own colour kind. Converting them to BGR lets one
        // comparison serve all modes.
        ConvertColor(&bgr, kColorKindBgr, &c);
        EXPECT_EQ(bgr.components[1], 255) << mode;
        ASSERT_EQ(GetPixelColor(&c, img, 0, 6), 1);
        ConvertColor(&bgr, kColorKindBgr, &c);
        EXPECT_EQ(bgr.components[1], 0) << mode;
        DestroyRasterImage(img);
        DestroyPaintState(p);
    }
}

TEST_F(DrawFillTest, AllocationFailureLeavesNothing) {
    PaintState* s = GreyState(0, 9);
    RasterImage* image = ClearedImage(kModeGray, 32, 32);
    const PixelPoint pts[] = {{0, 0}, {30, 2}, {15, 31}, {3, 20}};
    // The image and the state are made before the sweep, so the callback runs nothing but the
    // fill. It reports success only when FillPolygon returns exactly 1.
    const int32_t used =
        testing::SweepAllocationFailures([&] { return FillPolygon(s, image, pts, 4) == 1; });
    EXPECT_GE(used, 3);
    DestroyRasterImage(image);
    DestroyPaintState(s);
}

TEST_F(DrawFillTest, Rectangles) {
    PaintState* s = GreyState(255, 60);
    RasterImage* image = ClearedImage(kModeGray, 6, 4);
    const PixelPoint origin{1, 1};
    ASSERT_EQ(FillRectangle(s, image, &origin, 4, 2), 1);
    // Width and height count pixels from the origin: 4 by 2 at (1, 1) covers columns 1 to 4 and
    // rows 1 to 2.
    EXPECT_EQ(Picture(image), Rows({"......", ".####.", ".####.", "......"}));
    EXPECT_EQ(ReadPixelValue(image, 2, 2), 60u);
    // Framed: a one-row rectangle is two spans on one row, its sides paint nothing.
    SetFillDescriptor(s->fill, kFillNone, 1, 0, nullptr, nullptr, nullptr, nullptr, 0, 0, 0, 0,
                      nullptr, nullptr, 0);
    FillImageBytes(image, 0);
    // XOR makes double painting visible: the upper and lower spans fall on the same row, and the
    // second undoes the first.
    SetDrawOperation(s, kDrawXor);
    ASSERT_EQ(FillRectangle(s, image, &origin, 4, 1), 1);
    EXPECT_TRUE(testing::SetPixels(image).empty());  // XOR twice
    SetDrawOperation(s, kDrawPaint);
    ASSERT_EQ(FillRectangle(s, image, &origin, 4, 3), 1);
    // The frame covers rows 1 to 3, so the top line of the picture is row 3 and only columns 2 and
    // 3 of row 2 stay clear.
    EXPECT_EQ(Picture(image), Rows({".####.", ".#..#.", ".####.", "......"}));
    // The direct path for plain states on 24-bit, 32-bit and grey images only.
    RasterImage* rgb = ClearedImage(kModeRgb, 3, 3);
    RasterImage* bits = ClearedImage(kModeBit, 3, 3);
    EXPECT_EQ(CanFillDirect(s, rgb), 1);
    EXPECT_EQ(CanFillDirect(s, bits), 0);
    const ColorValue c = MakeBgrColor(1, 2, 3);
    // The rectangle starts outside the image and ends far beyond it, so it is clipped to all nine
    // pixels.
    FillRectangleWithColor(s, rgb, -5, -5, 100, 100, &c);
    // The first component, blue, is the lowest byte of the pixel value: 1, 2, 3 reads as 0x030201.
    EXPECT_EQ(ReadPixelValue(rgb, 2, 2), 0x030201u);
    FillRectangleWithColor(s, bits, 1, 1, INT32_MAX, INT32_MAX, &c);
    EXPECT_EQ(Picture(bits), Rows({"...", "...", "..."}));  // (1, 2, 3) is dark: clear bits
    const ColorValue w = MakeBgrColor(255, 255, 255);
    // 1 + INT32_MAX does not fit in 32 bits, so the far edge must be clipped without wrapping.
    // Columns and rows 1 and 2 are painted, and row 0, the last line, is not.
    FillRectangleWithColor(s, bits, 1, 1, INT32_MAX, INT32_MAX, &w);
    EXPECT_EQ(Picture(bits), Rows({".##", ".##", "..."}));
    DestroyRasterImage(rgb);
    DestroyRasterImage(bits);
    DestroyRasterImage(image);
    DestroyPaintState(s);
}

TEST_F(DrawFillTest, ColoursForImagesAndPointReads) {
    RasterImage* rgb = ClearedImage(kModeRgb, 4, 4);
    const ColorValue bgr = MakeBgrColor(1, 2, 3), grey = MakeGrayColor(40);
    ColorValue out{};
    ASSERT_EQ(ConvertColorForImage(&out, rgb, &bgr), 1);
    // A colour that already has the image's kind comes through unchanged, byte for byte.
    EXPECT_EQ(std::memcmp(&out, &bgr, sizeof out), 0);
    ASSERT_EQ(ConvertColorForImage(&out, rgb, &grey), 1);
    EXPECT_EQ(out.kind, kColorKindBgr);
    // Grey turns into BGR by repeating its level in each component.
    EXPECT_EQ(out.components[0], 40);
    EXPECT_EQ(out.components[2], 40);
    WritePixelValue(rgb, 2, 3, 0x0A0B0C);
    PaintState* s = CreatePaintState();
    ASSERT_EQ(GetPixelAtPoint(&out, s, rgb, 2, 3), 1);
    EXPECT_EQ(out.components[0], 0x0C);
    EXPECT_EQ(s->currentPosition.x, 2);
    // Depends on the call before it, which moved the current position to (2, 3); the same pixel is
    // read again.
    ASSERT_EQ(GetPixelAtCurrentPosition(&out, s, rgb), 1);
    EXPECT_EQ(out.components[2], 0x0A);
    EXPECT_EQ(GetPixelAtCurrentPosition(&out, nullptr, rgb), 0);
    // The failed call also overwrites the result, so the colour read before does not linger.
    EXPECT_EQ(out.kind, kColorKindNone);
    DestroyPaintState(s);
    DestroyRasterImage(rgb);
}

TEST_F(DrawFillTest, SinglePixels) {
    RasterImage* bits = ClearedImage(kModeBit, 8, 1);
    const ColorValue white = MakeBitColor(1), black = MakeBitColor(0);
    EXPECT_EQ(PaintPixel(bits, 3, 0, &white, 255, kDrawXor, 0), 1);
    EXPECT_EQ(ReadPixelValue(bits, 3, 0), 1u);
    // A second XOR with the same colour restores the pixel.
    EXPECT_EQ(PaintPixel(bits, 3, 0, &white, 255, kDrawXor, 0), 1);
    EXPECT_EQ(ReadPixelValue(bits, 3, 0), 0u);
    // Sets the bit first, so that the AND with black has something to clear.
    PaintPixel(bits, 5, 0, &white, 255, kDrawPaint, 0);
    EXPECT_EQ(PaintPixel(bits, 5, 0, &black, 255, kDrawAnd, 0), 1);
    EXPECT_EQ(ReadPixelValue(bits, 5, 0), 0u);
    // Valid columns are 0 to 7, so 8 is the first one outside and the call returns 0.
    EXPECT_EQ(PaintPixel(bits, 8, 0, &white, 255, kDrawPaint, 0), 0);
    EXPECT_EQ(PaintPixel(bits, -1, 0, &white, 255, kDrawPaint, 0), 0);
    RegionMask* mask = CreateRegionMask(8, 1);  // empty rows: nothing inside
    SetImageRegionMask(bits, mask);
    // A pixel that the mask excludes still returns 1, unlike one outside the image, but nothing is
    // written.
    EXPECT_EQ(PaintPixel(bits, 2, 0, &white, 255, kDrawPaint, 0), 1);
    EXPECT_EQ(ReadPixelValue(bits, 2, 0), 0u);
    DestroyRasterImage(bits);
    // Indexed: a set pixel of a 1-bit image reads as entry 1; 4-bit even and odd x.
    ColorTable* two = CreateColorTable(kTableCustom, 2);
    SetColorTableEntry(two, 0, 0, 0, 0);
    SetColorTableEntry(two, 1, 10, 20, 30);
    RasterImage* ib = CreateIndexedImage(two, 8, 1, 1, 1, 0, 0);
    // 0x80 sets only the highest bit of the byte, which is the leftmost pixel.
    FillImageBytes(ib, 0x80);
    ColorValue c{};
    ASSERT_EQ(GetPixelColor(&c, ib, 0, 0), 1);
    EXPECT_EQ(c.kind, kColorKindBgr);
    // The entry was given as red 10, green 20, blue 30, while components run blue first, so red is
    // component 2.
    EXPECT_EQ(c.components[2], 10);
    EXPECT_EQ(c.components[0], 30);
    DestroyRasterImage(ib);
    // The table stays with the test after the image is created, and is freed once the image is
    // gone.
    FreeColorTable(two);
    RasterImage* nib = CreateRasterImage(kModeFixed16, 4, 1, 0, 0);
    FillImageBytes(nib, 0);
    const ColorValue i5 = MakeIndexColor(5), i9 = MakeIndexColor(9);
    PaintPixel(nib, 2, 0, &i5, 255, kDrawPaint, 0);
    PaintPixel(nib, 3, 0, &i9, 255, kDrawPaint, 0);
    // Pixels 2 and 3 share one byte, so writing 9 into the odd one must leave the 5 beside it
    // intact.
    EXPECT_EQ(ReadPixelValue(nib, 2, 0), 5u);
    EXPECT_EQ(ReadPixelValue(nib, 3, 0), 9u);
    DestroyRasterImage(nib);
    // Outside the image: black, 0.
    RasterImage* grey = ClearedImage(kModeGray, 2, 2);
    // Starts from a colour other than black, so the zero below shows that the failed read did
    // write its result.
    c = MakeBgrColor(1, 1, 1);
    EXPECT_EQ(GetPixelColor(&c, grey, 2, 0), 0);
    EXPECT_EQ(c.components[0], 0);
    DestroyRasterImage(grey);
}

}  // namespace
}  // namespace tessera
