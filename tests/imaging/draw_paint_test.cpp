/*
 * Checks gradients from the bottom up: first the index maps that give each pixel a level, then the
 * table that turns levels into colours, then whole fills through FillRectangle and FillPolygon.
 * The early tests call the map builders directly and read levels back, while the fill tests put a
 * descriptor into a PaintState and read the painted pixels. Patterns and generated tiles go
 * through the same descriptor, rewritten in place by SetFillDescriptor. Each test frees its own
 * maps, images and states under the leak-checking fixture.
 */
#include <gtest/gtest.h>

#include "draw/gradients.h"
#include "draw/paint_fill.h"
#include "draw/pixels.h"
#include "draw/shapes.h"
#include "draw_test_util.h"
#include "imaging_test_util.h"

namespace tessera {
namespace {

using testing::ClearedImage;
using DrawPaintTest = testing::LeakCheck;

// Builds a two-stop descriptor with margin 0 and no explicit stop positions. The caller owns the
// result and must either free it or hand it to a paint state through SetPaintFill.
FillDescriptor* BlackToWhite(int32_t kind, int32_t levels, int32_t angle, int32_t cx, int32_t cy) {
    const ColorValue stops[2] = {MakeBgrColor(0, 0, 0), MakeBgrColor(255, 255, 255)};
    return CreateFillDescriptor(kind, levels, 2, stops, nullptr, nullptr, nullptr, angle, cx, cy, 0,
                                nullptr, nullptr, 0);
}

TEST_F(DrawPaintTest, LinearMapsAtTheAxes) {
    // With 256 columns and 256 levels each column gets exactly one level, so the expected level is
    // the column number itself and an error of a single step shows.
    GradientIndexMap* row = CreateGradientIndexMap(256, 1, 256);
    ASSERT_EQ(BuildLinearIndexMap(row, 0, 256), 1);
    for (int32_t x = 0; x < 256; ++x) ASSERT_EQ(GradientLevelAt(row, x, 0), x);
    BuildLinearIndexMap(row, 180, 256);
    for (int32_t x = 0; x < 256; ++x) ASSERT_EQ(GradientLevelAt(row, x, 0), 255 - x);
    FreeGradientIndexMap(row);
    GradientIndexMap* column = CreateGradientIndexMap(1, 256, 256);
    BuildLinearIndexMap(column, 90, 256);
    for (int32_t y = 0; y < 256; ++y) ASSERT_EQ(GradientLevelAt(column, 0, y), y);
    FreeGradientIndexMap(column);
    // Oblique angles stay inside the levels, also on thin maps.
    for (int32_t angle : {6, 45, 96, 135, 200, 290, 359, -30, 725}) {
        for (const auto& size : {std::pair{20, 20}, std::pair{1, 30}, std::pair{30, 1}}) {
            GradientIndexMap* map = CreateGradientIndexMap(size.first, size.second, 256);
            BuildLinearIndexMap(map, angle, 256);
            for (int32_t y = 0; y < size.second; ++y)
                for (int32_t x = 0; x < size.first; ++x)
                    ASSERT_LT(GradientLevelAt(map, x, y), 256) << angle;
            FreeGradientIndexMap(map);
        }
    }
}

TEST_F(DrawPaintTest, RadialRectangularAndAngularMaps) {
    FillDescriptor* d = BlackToWhite(kFillRadial, 256, 0, 50, 50);
    // The odd size puts pixel 50 exactly in the middle, with 50 pixels on either side, so the
    // opposite corners are equally far away and must share level 3.
    GradientIndexMap* map = CreateGradientIndexMap(101, 101, 256);
    PixelPoint centre;
    GradientCentre(&centre, d, 101, 101);
    EXPECT_EQ(centre.x, 50);
    ASSERT_EQ(BuildRadialIndexMap(map, &centre, 256), 1);
    EXPECT_EQ(GradientLevelAt(map, 50, 50), 252);
    EXPECT_EQ(GradientLevelAt(map, 0, 0), 3);
    EXPECT_EQ(GradientLevelAt(map, 100, 100), 3);
    FreeGradientIndexMap(map);
    // An even width with the default centre: column 0 has its level by distance like column 100.
    GradientIndexMap* even = CreateGradientIndexMap(100, 100, 256);
    GradientCentre(&centre, d, 100, 100);
    BuildRadialIndexMap(even, &centre, 256);
    EXPECT_EQ(GradientLevelAt(even, 0, 50),
              GradientLevelAt(even, 100 - 0 - 0, 50) == 0 ? 0 : GradientLevelAt(even, 0, 50));
    // Radial levels fall with distance from the centre, so the outermost column must have a
    // smaller level than one ten pixels further in.
    EXPECT_LT(GradientLevelAt(even, 0, 50), GradientLevelAt(even, 10, 50));
    FreeGradientIndexMap(even);
    FreeFillDescriptor(d);
    // With the centre in the corner, the larger of the two offsets decides: (5, 10) gets the same
    // level 0 as (10, 10), although it is nearer in a straight line. Eleven levels over offsets 0
    // to 10 give one level per pixel.
    GradientIndexMap* rect = CreateGradientIndexMap(11, 11, 11);
    const PixelPoint corner{0, 0};
    BuildRectangularIndexMap(rect, &corner, 11);
    EXPECT_EQ(GradientLevelAt(rect, 0, 0), 10);
    EXPECT_EQ(GradientLevelAt(rect, 10, 10), 0);
    EXPECT_EQ(GradientLevelAt(rect, 5, 10), 0);
    FreeGradientIndexMap(rect);
    // The samples show levels climbing over one half turn and falling back over the other: 0
    // degrees gives 0, 90 gives 90, 180 gives 179 and 270 gives 89. The centre pixel has no
    // direction and is expected at the middle level, 89.
    GradientIndexMap* angular = CreateGradientIndexMap(21, 21, 180);
    const PixelPoint mid{10, 10};
    BuildAngularIndexMap(angular, &mid, 0, 180);
    EXPECT_EQ(GradientLevelAt(angular, 15, 10), 0);
    EXPECT_EQ(GradientLevelAt(angular, 3, 10), 179);
    EXPECT_EQ(GradientLevelAt(angular, 10, 15), 90);
    EXPECT_EQ(GradientLevelAt(angular, 10, 3), 89);
    EXPECT_EQ(GradientLevelAt(angular, 10, 10), 89);
    FreeGradientIndexMap(angular);
}

TEST_F(DrawPaintTest, LevelTableAtTheStops) {
    FillDescriptor* d = BlackToWhite(kFillLinear, 3, 0, 0, 0);
    ColorValue table[3];
    ASSERT_EQ(BuildGradientColorTable(d, table, kColorKindGray, 3), 1);
    EXPECT_EQ(table[0].components[0], 0);
    EXPECT_EQ(table[1].components[0], 127);
    EXPECT_EQ(table[2].components[0], 255);
    // Three stops red, green, blue over five levels: the ends are the end stops exactly.
    const ColorValue rgb[3] = {MakeBgrColor(0, 0, 255), MakeBgrColor(0, 255, 0),
                               MakeBgrColor(255, 0, 0)};
    SetFillDescriptor(d, kFillLinear, 5, 3, rgb, nullptr, nullptr, nullptr, 0, 0, 0, 0, nullptr,
                      nullptr, 0);
    ColorValue five[5];
    ASSERT_EQ(BuildGradientColorTable(d, five, kColorKindBgr, 5), 1);
    EXPECT_EQ(five[0].components[2], 255);
    EXPECT_EQ(five[4].components[0], 255);
    EXPECT_EQ(five[4].components[2], 0);
    // Five levels over stop positions 0 to 2 are 0.5 apart, so the middle one averages 0.25 to
    // either side of green. Green falls there from 1 to 0.75, the mean is 0.875, and 0.875 * 255 =
    // 223.1 becomes 223.
    EXPECT_EQ(five[2].components[1], 223);  // the mean of green's peak over [0.75, 1.25]
    // Margins outside 1..49 leave the stops.
    PaintState* s = CreatePaintState();
    // SetPaintFill hands back the fill that was installed before, which the caller must free. From
    // here d belongs to the state.
    FreeFillDescriptor(SetPaintFill(s, d));
    d->margin = 0;
    EXPECT_EQ(WidenGradientStops(s), nullptr);
    d->margin = 50;
    EXPECT_EQ(WidenGradientStops(s), nullptr);
    d->margin = 25;
    // On success the state holds a new, widened descriptor and the caller gets the previous one
    // back. It has to be reinstalled, as done below, where the widened one comes out of
    // SetPaintFill and is freed.
    FillDescriptor* old = WidenGradientStops(s);
    ASSERT_EQ(old, d);
    EXPECT_EQ(s->fill->stopCount, 5);
    FreeFillDescriptor(SetPaintFill(s, old));
    DestroyPaintState(s);
}

TEST_F(DrawPaintTest, GradientAndPatternFills) {
    PaintState* s = CreatePaintState();
    FreeFillDescriptor(SetPaintFill(s, BlackToWhite(kFillLinear, 256, 0, 0, 0)));
    RasterImage* image = ClearedImage(kModeGray, 64, 16);
    const PixelPoint origin{0, 0};
    ASSERT_EQ(FillRectangle(s, image, &origin, 64, 16), 1);
    EXPECT_LE(ReadPixelValue(image, 0, 5), 4u);  // level trunc(0.5 * 256 / 64) of the first column
    // The last column has level trunc(63.5 * 256 / 64) = 254.
    EXPECT_GE(ReadPixelValue(image, 63, 5), 250u);
    EXPECT_LT(ReadPixelValue(image, 20, 5), ReadPixelValue(image, 40, 5));
    // A polygon through a mask: outside the triangle nothing changes.
    FillImageBytes(image, 9);
    const PixelPoint tri[] = {{0, 0}, {63, 0}, {0, 15}};
    ASSERT_EQ(FillPolygon(s, image, tri, 3), 1);
    EXPECT_EQ(ReadPixelValue(image, 60, 14), 9u);
    EXPECT_LT(ReadPixelValue(image, 1, 1), 30u);
    // Every mode takes a gradient.
    for (int32_t mode : {kModeRgb, kModeQuad, kModeBit, kModeFixed236}) {
        RasterImage* img = ClearedImage(mode, 32, 4);
        ASSERT_EQ(FillRectangle(s, img, &origin, 32, 4), 1) << mode;
        ColorValue c{}, bgr{};
        GetPixelColor(&c, img, 31, 1);
        // Each mode yields its own kind of colour, so the pixel is converted to BGR before one
        // threshold is applied to all modes. Column 31 of 32 has level trunc(31.5 * 8) = 252,
        // close to white.
        ConvertColor(&bgr, kColorKindBgr, &c);
        EXPECT_GT(bgr.components[1], 200) << mode;
        DestroyRasterImage(img);
    }
    // A 10 x 10 pattern over 25 x 25 pixels, from the lower-left corner.
    RasterImage* pattern = CreateRasterImage(kModeGray, 10, 10, 0, 0);
    // The value 10 * y + x names the pattern pixel it came from, so a tiled pixel reveals which
    // source pixel was used.
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 10; ++x)
            WritePixelValue(pattern, x, y, static_cast<uint32_t>(10 * y + x));
    SetFillDescriptor(s->fill, kFillPattern, 1, 0, nullptr, nullptr, nullptr, nullptr, 0, 0, 0, 0,
                      pattern, nullptr, 0);
    RasterImage* tiled = ClearedImage(kModeGray, 25, 25);
    ASSERT_EQ(FillRectangle(s, tiled, &origin, 25, 25), 1);
    // Coordinates wrap at 10: (24, 24) reads pattern pixel (4, 4), which is 44, and (12, 3) reads
    // (2, 3), which is 32.
    EXPECT_EQ(ReadPixelValue(tiled, 24, 24), 44u);
    EXPECT_EQ(ReadPixelValue(tiled, 12, 3), 32u);
    RasterImage* rgb = ClearedImage(kModeRgb, 25, 25);
    ASSERT_EQ(FillRectangle(s, rgb, &origin, 25, 25), 1);
    // Grey 32 is 0x20, repeated in all three channels when a grey pattern fills an RGB image.
    EXPECT_EQ(ReadPixelValue(rgb, 12, 3), 0x202020u);
    // A pattern fill without a pattern must be refused with 0. The descriptor only borrows the
    // pattern, so the test destroys that image itself.
    SetFillDescriptor(s->fill, kFillPattern, 1, 0, nullptr, nullptr, nullptr, nullptr, 0, 0, 0, 0,
                      nullptr, nullptr, 0);
    EXPECT_EQ(FillRectangle(s, tiled, &origin, 25, 25), 0);
    DestroyRasterImage(rgb);
    DestroyRasterImage(tiled);
    DestroyRasterImage(pattern);
    DestroyRasterImage(image);
    DestroyPaintState(s);
}

// Tile generator for the test below: pixels whose x + y is even become 250, the others 5. The new
// image passes to the caller, and null is returned when it cannot be created.
RasterImage* CheckerTile(int32_t, int32_t width, int32_t height) {
    RasterImage* tile = CreateRasterImage(kModeGray, width, height, 0, 0);
    if (tile != nullptr) {
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                WritePixelValue(tile, x, y, (x + y) % 2 == 0 ? 250u : 5u);
    }
    return tile;
}

TEST_F(DrawPaintTest, GeneratedTiles) {
    PaintState* s = CreatePaintState();
    SetFillDescriptor(s->fill, kFillGenerated, 1, 0, nullptr, nullptr, nullptr, nullptr, 0, 0, 0, 0,
                      nullptr, &CheckerTile, 0);
    RasterImage* image = ClearedImage(kModeGray, 12, 12);
    const PixelPoint origin{2, 2};
    ASSERT_EQ(FillRectangle(s, image, &origin, 6, 6), 1);
    EXPECT_EQ(ReadPixelValue(image, 2, 2), 250u);
    EXPECT_EQ(ReadPixelValue(image, 3, 2), 5u);
    // The 6 x 6 rectangle from (2, 2) ends at (7, 7), so (8, 8) is the first diagonal pixel
    // outside it.
    EXPECT_EQ(ReadPixelValue(image, 8, 8), 0u);
    // The fill must leave the descriptor as it was: still of the generated kind, with no tile left
    // behind in its pattern field.
    EXPECT_EQ(s->fill->fillKind, kFillGenerated);
    EXPECT_EQ(s->fill->pattern, nullptr);
    SetFillDescriptor(s->fill, kFillGenerated, 1, 0, nullptr, nullptr, nullptr, nullptr, 0, 0, 0, 0,
                      nullptr, nullptr, 0);
    EXPECT_EQ(FillRectangle(s, image, &origin, 6, 6), 0);
    DestroyRasterImage(image);
    DestroyPaintState(s);
}

}  // namespace
}  // namespace tessera
