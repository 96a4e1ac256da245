/*
 * Builds brushes from sizes, shapes and colours, then checks the dab bytes they produce and the
 * pixels that stamping leaves in a grey image. The ring tests read the dab directly through DabAt,
 * while the stamping test goes through a paint state that holds the current brush. A brush that is
 * not given to a paint state is freed by the test that made it.
 */
#include <gtest/gtest.h>

#include "draw/brushes.h"
#include "draw_test_util.h"
#include "imaging_test_util.h"

namespace tessera {
namespace {

using testing::ClearedImage;
using DrawBrushesTest = testing::LeakCheck;

// Rows are rowBytes apart, which need not equal the width. The caller must pass a brush that has a
// dab, and x and y within it.
uint8_t DabAt(const BrushDefinition* b, int32_t x, int32_t y) {
    return b->dab->data[y * b->dab->rowBytes + x];
}

TEST_F(DrawBrushesTest, RingsAndLevels) {
    const ColorValue white = MakeGrayColor(255);
    BrushDefinition* one = CreateBrush(1, 0, 100, 0, 0, 100, 1, &white, nullptr);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(one->dab, nullptr);
    EXPECT_EQ(one->dab->width, 1);
    EXPECT_EQ(DabAt(one, 0, 0), 0);  // one ring, at the rim level
    FreeBrush(one);
    // Diameter 9, soft, linear: rings of majors 9, 7, 5, 3 at levels 0, 0, 63, 127.
    BrushDefinition* b = CreateBrush(9, 0, 100, 0, 0, 100, 1, &white, nullptr);
    ASSERT_NE(b->dab, nullptr);
    EXPECT_EQ(DabAt(b, 0, 4), 0);
    EXPECT_EQ(DabAt(b, 1, 4), 0);
    // The ring of major 5 spans columns 2 to 6; the ring of 3 starts at column 3 and also gives
    // the centre its 127.
    EXPECT_EQ(DabAt(b, 2, 4), 63);
    EXPECT_EQ(DabAt(b, 3, 4), 127);
    EXPECT_EQ(DabAt(b, 4, 4), 127);
    EXPECT_EQ(DabAt(b, 0, 0), 0);
    FreeBrush(b);
    // Fully hard: flat at the peak inside the outer ring.
    BrushDefinition* hard = CreateBrush(9, 0, 100, 0, 100, 100, 1, &white, nullptr);
    EXPECT_EQ(DabAt(hard, 4, 4), 255);
    EXPECT_EQ(DabAt(hard, 0, 4), 255);
    FreeBrush(hard);
    // Rectangular rings; a flattened round brush; a rotated one keeps its size.
    BrushDefinition* square = CreateBrush(8, 1, 100, 0, 100, 100, 3, &white, nullptr);
    EXPECT_EQ(DabAt(square, 0, 0), 255);
    FreeBrush(square);
    BrushDefinition* flat = CreateBrush(9, 0, 33, 0, 100, 100, 1, &white, nullptr);
    EXPECT_EQ(DabAt(flat, 4, 4), 255);
    // 33 percent of 9 is about three rows around row 4, so row 0 stays clear.
    EXPECT_EQ(DabAt(flat, 4, 0), 0);
    FreeBrush(flat);
    BrushDefinition* turned = CreateBrush(9, 0, 33, 90, 100, 100, 1, &white, nullptr);
    ASSERT_NE(turned->dab, nullptr);
    EXPECT_EQ(turned->dab->width, 9);
    // After a quarter turn the long axis is vertical, so coverage moves from (0, 4) to (4, 0).
    EXPECT_EQ(DabAt(turned, 4, 0), 255);
    EXPECT_EQ(DabAt(turned, 0, 4), 0);
    FreeBrush(turned);
    // Shape 2 without a plane covers nothing; a huge diameter gets no dab.
    BrushDefinition* empty = CreateBrush(5, 2, 100, 0, 0, 100, 1, &white, nullptr);
    ASSERT_NE(empty->dab, nullptr);
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(DabAt(empty, i, i), 0);
    FreeBrush(empty);
    BrushDefinition* huge = CreateBrush(30000, 0, 100, 0, 0, 100, 1, &white, nullptr);
    EXPECT_EQ(huge->dab, nullptr);
    FreeBrush(huge);
    for (int32_t p : {1, 2, 3}) {
        for (int32_t j = 0; j < 10; ++j) {
            const int32_t level = BrushRingLevel(p, 255, 0, j, 10);
            EXPECT_GE(level, 0);
            EXPECT_LE(level, 255);
        }
    }
    // Halfway through ten rings the level is a quarter of the peak, as with a squared falloff: 200
    // * (5/10)^2 = 50.
    EXPECT_EQ(BrushRingLevel(3, 200, 0, 5, 10), 50);
}

TEST_F(DrawBrushesTest, StampingAndColours) {
    PaintState* s = CreatePaintState();
    RasterImage* image = ClearedImage(kModeGray, 10, 10);
    EXPECT_EQ(StampBrush(s, image, 5, 5), 0);
    const ColorValue grey = MakeGrayColor(180);
    SetPaintBrush(s, CreateBrush(5, 1, 100, 0, 100, 100, 1, &grey, nullptr));
    // A dab of 5 centred on the corner spans -2 to 2, so (2, 2) is painted and (3, 3) lies beyond
    // it.
    ASSERT_EQ(StampBrush(s, image, 0, 0), 1);  // half outside
    EXPECT_EQ(ReadPixelValue(image, 0, 0), 180u);
    EXPECT_EQ(ReadPixelValue(image, 2, 2), 180u);
    EXPECT_EQ(ReadPixelValue(image, 3, 3), 0u);
    ColorValue old{}, got{};
    const ColorValue red = MakeBgrColor(0, 0, 255);
    SetBrushColor(&old, s->brush, &red);
    EXPECT_EQ(old.kind, kColorKindGray);
    GetBrushColor(&got, s->brush);
    EXPECT_EQ(got.components[2], 255);
    // Without a brush the old colour is still written, as the none kind.
    SetBrushColor(&old, nullptr, &red);
    EXPECT_EQ(old.kind, kColorKindNone);
    DestroyRasterImage(image);
    DestroyPaintState(s);
}

}  // namespace
}  // namespace tessera
