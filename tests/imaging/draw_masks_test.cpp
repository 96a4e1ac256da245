/*
 * Checks the operations that move image data through masks: copying single channels, converting
 * between bit images, region masks and byte planes, painting through a stencil, stamping coverage,
 * and filling antialiased polygons. The tests write small bit or byte patterns straight into
 * memory, run one operation and compare the outcome with a text picture or with computed values.
 * In bit images the highest bit of a byte is the leftmost pixel, and pictures show the highest y
 * first. The polygon test also checks that the paint state comes back unchanged, even when an
 * allocation fails.
 */
#include <gtest/gtest.h>

#include "draw/coverage.h"
#include "draw/masks.h"
#include "draw/pixels.h"
#include "draw/shapes.h"
#include "draw_test_util.h"
#include "imaging_test_util.h"
#include "transfer/transfer_rect.h"

namespace tessera {
namespace {

using testing::ClearedImage;
using testing::Picture;
using testing::Rows;
using DrawMasksTest = testing::LeakCheck;

// Channel values are inverted in both directions. A stored 10 is extracted as 255 - 10 = 245 and
// an untouched 0 as 255, while a grey 55 is inserted as 200.
TEST_F(DrawMasksTest, ChannelsOutAndIn) {
    RasterImage* quad = CreateRasterImage(kModeQuad, 3, 2, 0, 0);
    FillImageBytes(quad, 0);
    PixelAddress(quad, 1, 1)[0] = 10;
    RasterImage* grey = ClearedImage(kModeGray, 3, 2);
    ASSERT_EQ(ExtractChannel(nullptr, grey, 0, 0, 3, 2, quad, 0, 0, 0), 1);
    EXPECT_EQ(ReadPixelValue(grey, 1, 1), 245u);
    EXPECT_EQ(ReadPixelValue(grey, 0, 0), 255u);
    PixelAddress(grey, 2, 0)[0] = 55;
    ASSERT_EQ(InsertChannel(nullptr, quad, 0, 0, 3, 2, grey, 0, 0, 2), 1);
    EXPECT_EQ(PixelAddress(quad, 2, 0)[2], 200);
    // Channel, coordinates and rectangles are checked.
    EXPECT_EQ(ExtractChannel(nullptr, grey, 0, 0, 3, 2, quad, 0, 0, 4), 0);
    EXPECT_EQ(ExtractChannel(nullptr, grey, -1, 0, 3, 2, quad, 0, 0, 0), 0);
    EXPECT_EQ(ExtractChannel(nullptr, grey, 0, 0, 4, 2, quad, 0, 0, 0), 0);
    // Here the modes are the wrong way round, with a four-channel destination and a grey source,
    // and the call is refused.
    EXPECT_EQ(ExtractChannel(nullptr, quad, 0, 0, 3, 2, grey, 0, 0, 0), 0);
    DestroyRasterImage(quad);
    DestroyRasterImage(grey);
}

TEST_F(DrawMasksTest, MasksPlanesAndCombination) {
    RasterImage* bits = ClearedImage(kModeBit, 9, 2);
    PixelAddress(bits, 0, 0)[0] = 0x3C;  // columns 2..5 of row 0
    // 0x81 sets columns 0 and 7 of row 1. Column 8 lives in the second byte and stays clear.
    PixelAddress(bits, 0, 1)[0] = 0x81;
    RegionMask* mask = RegionMaskFromBitImage(bits);
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(RegionContainsPoint(mask, 2, 0), 1);
    EXPECT_EQ(RegionContainsPoint(mask, 6, 0), 0);
    RasterImage* back = BitImageFromRegionMask(mask);
    ASSERT_NE(back, nullptr);
    // A bit image turned into a mask and back must give the same pixels.
    EXPECT_EQ(Picture(back), Picture(bits));
    // AND with a mask of columns 4..8 of both rows.
    RasterImage* other = ClearedImage(kModeBit, 9, 2);
    for (int32_t y = 0; y < 2; ++y) {
        // 0x0F covers columns 4 to 7, and the top bit of the next byte adds column 8.
        PixelAddress(other, 0, y)[0] = 0x0F;
        PixelAddress(other, 0, y)[1] = 0x80;
    }
    RegionMask* right = RegionMaskFromBitImage(other);
    ASSERT_EQ(CombineRegionMasks(mask, 0, 0, 9, 2, right, 0, 0, kTransferAnd), 1);
    RasterImage* combined = BitImageFromRegionMask(mask);
    // Row 0 keeps 4 and 5 out of columns 2 to 5. Row 1 had columns 0 and 7, and only 7 survives.
    EXPECT_EQ(Picture(combined), Rows({".......#.", "....##..."}));
    EXPECT_EQ(CombineRegionMasks(nullptr, 0, 0, 9, 2, right, 0, 0, kTransferAnd), 0);
    RegionMask* again = RegionMaskFromBitImage(back);
    FreeRegionMask(again);
    DestroyRasterImage(combined);
    DestroyRasterImage(other);
    DestroyRasterImage(back);
    FreeRegionMask(right);
    FreeRegionMask(mask);
    EXPECT_EQ(RegionMaskFromBitImage(nullptr), nullptr);
    RasterImage* grey = CreateRasterImage(kModeGray, 5, 2, 0, 0);
    FillImageBytes(grey, 7);
    BytePlane* plane = BytePlaneFromGrayImage(grey);
    ASSERT_NE(plane, nullptr);
    // Rows are padded: 5 pixels take 8 bytes. That makes data[9] the second pixel of row 1, not
    // the last pixel of row 0.
    EXPECT_EQ(plane->rowBytes, 8);
    EXPECT_EQ(plane->data[9], 7);
    RasterImage* wrapped = WrapBytePlaneAsImage(plane);
    ASSERT_NE(wrapped, nullptr);
    // The wrapper shares the plane's memory instead of copying it. Destroying the wrapper must
    // leave that memory alive, which is why the plane is read again afterwards and freed
    // separately.
    EXPECT_EQ(wrapped->pixels, plane->data);
    DestroyRasterImage(wrapped);
    EXPECT_EQ(plane->data[0], 7);
    EXPECT_EQ(BytePlaneFromGrayImage(bits), nullptr);
    FreeBytePlane(plane);
    DestroyRasterImage(grey);
    DestroyRasterImage(bits);
}

TEST_F(DrawMasksTest, StencilPaintsItsSetBits) {
    const uint8_t row = 0x0F;
    const uint8_t* cursor = &row;
    // In 0x0F the first set bit from the left is at column 4. With a null cursor the search
    // returns its starting column.
    EXPECT_EQ(FindBitEdge(&cursor, 0, 8, 1), 4);
    EXPECT_EQ(FindBitEdge(nullptr, 3, 8, 1), 3);
    RasterImage* stencil = ClearedImage(kModeBit, 8, 2);
    // 0xA5 sets columns 0, 2, 5 and 7. Placed at (1, 1), they land on image columns 1, 3, 6 and 8.
    PixelAddress(stencil, 0, 0)[0] = 0xA5;
    PixelAddress(stencil, 0, 1)[0] = 0x3C;
    RasterImage* image = ClearedImage(kModeGray, 10, 3);
    PaintState* s = CreatePaintState();
    const ColorValue grey = MakeGrayColor(200);
    ASSERT_EQ(PaintThroughStencil(s, image, 1, 1, 8, 2, stencil, 0, 0, &grey, 0), 1);
    EXPECT_EQ(Picture(image), Rows({"...####...", ".#.#..#.#.", ".........."}));
    EXPECT_EQ(ReadPixelValue(image, 1, 1), 200u);
    // Half transparent: opacity 127. Off the image on the left, the stencil clipped.
    FillImageBytes(image, 0);
    // The last argument is a transparency in percent, and 50 leaves an opacity of 127. Shifted
    // left by 2, stencil columns 2 and 5 land on columns 0 and 3 with 25400 / 255 = 99, while the
    // clear column 3 lands on column 1.
    ASSERT_EQ(PaintThroughStencil(s, image, -2, 0, 8, 1, stencil, 0, 0, &grey, 50), 1);
    EXPECT_EQ(ReadPixelValue(image, 3, 0), 200u * 127 / 255);
    EXPECT_EQ(ReadPixelValue(image, 0, 0), 200u * 127 / 255);
    EXPECT_EQ(ReadPixelValue(image, 1, 0), 0u);
    // At 100 percent there is nothing to paint and the call returns 0. The next check passes an
    // 8-bit image as the stencil, which is refused too.
    EXPECT_EQ(PaintThroughStencil(s, image, 0, 0, 8, 1, stencil, 0, 0, &grey, 100), 0);
    EXPECT_EQ(PaintThroughStencil(s, image, 0, 0, 8, 1, image, 0, 0, &grey, 0), 0);
    DestroyPaintState(s);
    DestroyRasterImage(image);
    DestroyRasterImage(stencil);
}

TEST_F(DrawMasksTest, CoverageStampsClipAndWeigh) {
    BytePlane* dab = CreateBytePlane(4, 4);
    FillBytePlane(dab, 255);
    // Only the first two pixels of row 0 differ from full coverage: none at column 0 and about
    // half at column 1.
    dab->data[0] = 0;
    dab->data[1] = 128;
    RasterImage* image = ClearedImage(kModeGray, 6, 6);
    PaintState* s = CreatePaintState();
    const ColorValue white = MakeGrayColor(200);
    // Half outside on the left and below: only the inside part, 1.
    ASSERT_EQ(StampCoverage(s, image, -2, -2, 4, 4, dab, 0, 0, &white), 1);
    // Dab columns and rows 2 and 3 are what remains inside. They have full coverage, so the four
    // pixels are painted solid.
    EXPECT_EQ(Picture(image), Rows({"......", "......", "......", "......", "##....", "##...."}));
    // A stamp wholly outside the image returns 0, unlike one that is partly inside.
    EXPECT_EQ(StampCoverage(s, image, 10, 10, 4, 4, dab, 0, 0, &white), 0);
    FillImageBytes(image, 0);
    ASSERT_EQ(StampCoverage(s, image, 0, 0, 4, 4, dab, 0, 0, &white), 1);
    EXPECT_EQ(ReadPixelValue(image, 0, 0), 0u);
    // Over a black background the result is the colour scaled by coverage: 25600 / 255 gives 100.
    EXPECT_EQ(ReadPixelValue(image, 1, 0), 200u * 128 / 255);
    EXPECT_EQ(ReadPixelValue(image, 2, 0), 200u);
    // 8-bit indexed images blend by coverage; 4-bit ones are not stamped.
    RasterImage* indexed = CreateRasterImage(kModeFixed236, 4, 4, 0, 0);
    FillImageBytes(indexed, 0);
    const ColorValue red = MakeBgrColor(0, 0, 255);
    EXPECT_EQ(StampCoverage(s, indexed, 0, 0, 4, 4, dab, 0, 0, &red), 1);
    ColorValue c{};
    GetPixelColor(&c, indexed, 3, 3);
    EXPECT_EQ(c.components[2], 255);
    RasterImage* nibbles = CreateRasterImage(kModeFixed16, 4, 4, 0, 0);
    EXPECT_EQ(StampCoverage(s, nibbles, 0, 0, 4, 4, dab, 0, 0, &red), 0);
    DestroyRasterImage(nibbles);
    DestroyRasterImage(indexed);
    DestroyPaintState(s);
    DestroyRasterImage(image);
    FreeBytePlane(dab);
}

TEST_F(DrawMasksTest, SmoothPolygonCoverage) {
    // The two widths put the box's right side on column 199 and then on column 200.
    for (int32_t width : {200, 201}) {
        PaintState* s = CreatePaintState();
        const ColorValue grey = MakeGrayColor(240);
        SetFillDescriptor(s->fill, kFillSolid, 1, 1, &grey, nullptr, nullptr, nullptr, 0, 0, 0, 0,
                          nullptr, nullptr, 0);
        SetPaintAntiAlias(s, 1);
        RasterImage* image = ClearedImage(kModeGray, 260, 40);
        // A box whose right side runs through the middle of its last column.
        const PixelPoint box[] = {{0, 0}, {width - 1, 0}, {width - 1, 30}, {0, 30}};
        ASSERT_EQ(FillPolygon(s, image, box, 4), 1);
        EXPECT_EQ(ReadPixelValue(image, 10, 10), 240u) << width;
        EXPECT_EQ(ReadPixelValue(image, width + 5, 10), 0u);
        const uint32_t edge = ReadPixelValue(image, width - 1, 10);
        // The side passes through this column, so its coverage is partial and the value must lie
        // strictly between background and full colour.
        EXPECT_GT(edge, 0u);
        EXPECT_LT(edge, 240u);
        // The fill must hand the state back with antialiasing still on and the draw operation as
        // it was.
        EXPECT_EQ(s->antiAlias, 1);
        EXPECT_EQ(s->drawOperation, 1);
        DestroyRasterImage(image);
        DestroyPaintState(s);
    }
    PaintState* s = CreatePaintState();
    const ColorValue grey = MakeGrayColor(240);
    SetFillDescriptor(s->fill, kFillSolid, 1, 1, &grey, nullptr, nullptr, nullptr, 0, 0, 0, 0,
                      nullptr, nullptr, 0);
    SetPaintAntiAlias(s, 1);
    RasterImage* image = ClearedImage(kModeGray, 32, 32);
    // The triangle spans almost the whole 32-bit range and contains the entire image, so even the
    // far corner pixel must have the full colour.
    const PixelPoint far[] = {{INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MIN}, {0, INT32_MAX}};
    ASSERT_EQ(FillPolygon(s, image, far, 3), 1);
    EXPECT_EQ(ReadPixelValue(image, 31, 31), 240u);
    const PixelPoint tri[] = {{2, 2}, {29, 4}, {12, 28}};
    // Any allocation failing leaves nothing behind and the state as it was (the transfer may
    // recover from some failures itself, so success is not asserted either way).
    const int64_t baseline = memtest::LiveBlocks();
    for (int32_t n = 1; n < 40; ++n) {
        memtest::FailAllocationAfter(n);
        FillPolygon(s, image, tri, 3);
        // The failure setting is reset before the checks, so it cannot affect later allocations.
        memtest::FailAllocationAfter(0);
        EXPECT_EQ(memtest::LiveBlocks(), baseline) << n;
        EXPECT_EQ(s->antiAlias, 1);
        EXPECT_EQ(s->opParam, 0);
    }
    DestroyRasterImage(image);
    DestroyPaintState(s);
}

}  // namespace
}  // namespace tessera
