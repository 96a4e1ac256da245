/*
 * Pins down how rectangles of pixels travel between an image and a packed buffer, using small
 * hand-computed cases. The tests cover clipping at the image edges, refused arguments, a region
 * mask that limits writes, and an alpha plane that weights them. Buffers are filled with a marker
 * first, so that bytes which should stay untouched can be told from copied ones. The last test
 * calls the clipping step directly and checks the byte offset and bit phase it produces.
 */
#include "imaging/image_bits.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "imaging/raster_image.h"
#include "imaging_test_util.h"

namespace tessera {
namespace {

using ImageBitsTest = testing::LeakCheck;

// A grey image whose pixel (x, y) is 10 * y + x.
RasterImage* CountingGrey(int32_t width, int32_t height) {
    // Values stay distinct while the width is at most 10, so a misplaced pixel shows up as a wrong
    // number. The 4 by 3 image used below runs from 0 to 23, well away from the markers 0xEE and
    // 0xAB.
    RasterImage* image = CreateRasterImage(kModeGray, width, height, 0, 0);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x)
            WritePixelValue(image, x, y, static_cast<uint32_t>(10 * y + x));
    }
    return image;
}

// Starting at x = -3 leaves three buffer columns empty, so image column 0 lands on bit 3: 0x80 >>
// 3 = 0x10. In row 1 the pixel in column 2 lands on bit 5 and adds 0x04, giving 0x14.
TEST_F(ImageBitsTest, NegativeXMovesTheBitPhase) {
    RasterImage* bits = CreateRasterImage(kModeBit, 8, 2, 0, 0);
    FillImageBytes(bits, 0);
    WritePixelValue(bits, 0, 0, 1);
    WritePixelValue(bits, 0, 1, 1);
    WritePixelValue(bits, 2, 1, 1);
    uint8_t buffer[2 * 4];
    // The read leaves the first three bits of each row alone, so they need a known value before
    // whole bytes can be compared.
    std::memset(buffer, 0, sizeof buffer);
    ASSERT_EQ(GetImageBits(bits, -3, 0, 8, 2, buffer), 1);  // rows of 4 bytes
    EXPECT_EQ(buffer[0], 0x10);                             // column 0 at bit 3
    EXPECT_EQ(buffer[4], 0x14);
    DestroyRasterImage(bits);
}

TEST_F(ImageBitsTest, NegativeYSkipsBufferRows) {
    RasterImage* grey = CountingGrey(4, 3);
    uint8_t buffer[5 * 4];
    std::memset(buffer, 0xEE, sizeof buffer);
    // Five rows from y = -2 put image rows 0 to 2 into buffer rows 2 to 4. The first two buffer
    // rows keep their marker.
    ASSERT_EQ(GetImageBits(grey, 0, -2, 4, 5, buffer), 1);
    EXPECT_EQ(buffer[0], 0xEE);
    EXPECT_EQ(buffer[4], 0xEE);
    EXPECT_EQ(buffer[8], 0);  // image row 0 in buffer row 2
    EXPECT_EQ(buffer[12 + 3], 13);
    EXPECT_EQ(buffer[16 + 1], 21);
    DestroyRasterImage(grey);
}

// Having nothing to copy counts as success, so both calls return 1. The rectangles end just before
// column or row 0, start exactly at the width or height, or have an empty or negative size. The
// last one would overflow 32 bits if x + width were computed without care.
TEST_F(ImageBitsTest, RectanglesOutsideTheImageCopyNothing) {
    RasterImage* grey = CountingGrey(4, 3);
    const struct {
        int32_t x, y, width, height;
    } cases[] = {{-4, 0, 4, 1}, {-9, 0, 4, 1}, {4, 0, 2, 2},  {0, 3, 2, 2},
                 {0, -5, 2, 5}, {1, 1, 0, 3},  {1, 1, 3, -1}, {INT32_MAX - 1, 0, 4, 1}};
    for (const auto& c : cases) {
        uint8_t buffer[64];
        std::memset(buffer, 0xAB, sizeof buffer);
        EXPECT_EQ(GetImageBits(grey, c.x, c.y, c.width, c.height, buffer), 1);
        for (uint8_t b : buffer) ASSERT_EQ(b, 0xAB) << c.x << "," << c.y;
        // The buffer still holds 0xAB here, so a write that went through would show in the pixel
        // check after the loop.
        EXPECT_EQ(SetImageBits(grey, c.x, c.y, c.width, c.height, 4, buffer, 1), 1);
    }
    for (int32_t y = 0; y < 3; ++y) {
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(ReadPixelValue(grey, x, y), static_cast<uint32_t>(10 * y + x));
    }
    DestroyRasterImage(grey);
}

TEST_F(ImageBitsTest, FailuresAndUnknownModes) {
    uint8_t buffer[16] = {};
    RasterImage* grey = CountingGrey(2, 2);
    EXPECT_EQ(GetImageBits(nullptr, 0, 0, 1, 1, buffer), 0);
    EXPECT_EQ(GetImageBits(grey, 0, 0, 1, 1, nullptr), 0);
    EXPECT_EQ(SetImageBits(nullptr, 0, 0, 1, 1, 4, buffer, 1), 0);
    EXPECT_EQ(SetImageBits(grey, 0, 0, 1, 1, 4, nullptr, 1), 0);
    // A mode the copy code does not handle makes both calls return 0 even though the pointers are
    // valid. The real mode is put back so that the image is destroyed as the kind it was created
    // as.
    grey->mode = 4;
    EXPECT_EQ(GetImageBits(grey, 0, 0, 1, 1, buffer), 0);
    EXPECT_EQ(SetImageBits(grey, 0, 0, 1, 1, 4, buffer, 1), 0);
    grey->mode = kModeGray;
    DestroyRasterImage(grey);
}

TEST_F(ImageBitsTest, RegionMaskLimitsTheWrite) {
    RasterImage* grey = CreateRasterImage(kModeGray, 8, 2, 0, 0);
    FillImageBytes(grey, 0);
    grey->regionMask = CreateRegionMask(8, 2);
    // A run is a first column and a length: {1, 2} covers columns 1 and 2, and {5, 1} covers
    // column 5 alone.
    const RegionRun row0[] = {{1, 2}, {5, 1}};
    const RegionRun row1[] = {{0, 8}};
    const RegionRun* rows[] = {row0, row1};
    const int32_t counts[] = {2, 1};
    ASSERT_EQ(SetRegionRows(grey->regionMask, rows, counts), 1);
    uint8_t buffer[2 * 9];
    std::memset(buffer, 7, sizeof buffer);
    // The clip at x = -1 and the mask act together here. The stride of 9 also shows that buffer
    // rows need not be padded to 4 bytes.
    ASSERT_EQ(SetImageBits(grey, -1, 0, 9, 2, 9, buffer, 1), 1);
    const uint32_t expected0[] = {0, 7, 7, 0, 0, 7, 0, 0};
    for (int32_t x = 0; x < 8; ++x) {
        EXPECT_EQ(ReadPixelValue(grey, x, 0), expected0[x]) << x;
        EXPECT_EQ(ReadPixelValue(grey, x, 1), 7u);
    }
    DestroyRasterImage(grey);
}

TEST_F(ImageBitsTest, AlphaPlaneWeightsTypeSeven) {
    RasterImage* grey = CreateRasterImage(kModeGray, 3, 1, 0, 0);
    FillImageBytes(grey, 100);
    grey->alphaPlane = CreateBytePlane(3, 1);
    // Weight 0 keeps the old 100 and weight 255 takes the new 200. At 128 the sum is 38300, and
    // dividing by 255 drops the fraction of 150.2.
    grey->alphaPlane->data[0] = 0;
    grey->alphaPlane->data[1] = 128;
    grey->alphaPlane->data[2] = 255;
    const uint8_t buffer[4] = {200, 200, 200, 0};
    ASSERT_EQ(SetImageBits(grey, 0, 0, 3, 1, 4, buffer, 7), 1);
    EXPECT_EQ(ReadPixelValue(grey, 0, 0), 100u);
    EXPECT_EQ(ReadPixelValue(grey, 1, 0), 150u);  // (100 * 127 + 200 * 128) / 255
    EXPECT_EQ(ReadPixelValue(grey, 2, 0), 200u);
    // Another transfer type ignores the plane.
    FillImageBytes(grey, 100);
    ASSERT_EQ(SetImageBits(grey, 0, 0, 3, 1, 4, buffer, 1), 1);
    EXPECT_EQ(ReadPixelValue(grey, 0, 0), 200u);
    DestroyRasterImage(grey);

    RasterImage* bits = CreateRasterImage(kModeBit, 3, 1, 0, 0);
    FillImageBytes(bits, 0);
    bits->alphaPlane = CreateBytePlane(3, 1);
    // One-bit pixels cannot be mixed, so the weight acts as a threshold: 127 keeps the old 0,
    // while 128 and above take the new bit. The byte 0xE0 sets the first three pixels.
    bits->alphaPlane->data[0] = 127;
    bits->alphaPlane->data[1] = 128;
    bits->alphaPlane->data[2] = 255;
    const uint8_t set[4] = {0xE0, 0, 0, 0};
    ASSERT_EQ(SetImageBits(bits, 0, 0, 3, 1, 4, set, 7), 1);
    EXPECT_EQ(ReadPixelValue(bits, 0, 0), 0u);
    EXPECT_EQ(ReadPixelValue(bits, 1, 0), 1u);
    EXPECT_EQ(ReadPixelValue(bits, 2, 0), 1u);
    DestroyRasterImage(bits);

    RasterImage* indexed = CreateRasterImage(kModeFixed236, 2, 1, 0, 0);
    WritePixelValue(indexed, 0, 0, 0);    // black
    WritePixelValue(indexed, 1, 0, 230);  // an index of the grey ramp part
    indexed->alphaPlane = CreateBytePlane(2, 1);
    // At full weight the buffer's index 215 is stored as it is, whether the pixel held 0 or 230
    // before.
    FillBytePlane(indexed->alphaPlane, 255);
    const uint8_t white[4] = {215, 215, 0, 0};
    ASSERT_EQ(SetImageBits(indexed, 0, 0, 2, 1, 4, white, 7), 1);
    EXPECT_EQ(ReadPixelValue(indexed, 0, 0), 215u);
    EXPECT_EQ(ReadPixelValue(indexed, 1, 0), 215u);
    DestroyRasterImage(indexed);
}

TEST_F(ImageBitsTest, ClipMovesTheBufferPosition) {
    RasterImage* nibbles = CreateRasterImage(kModeFixed16, 6, 4, 0, 0);
    // The position counts bytes and the phase counts leftover bits. Clipping three 4-bit columns
    // skips 12 bits, which is 1 byte and phase 4. Clipping one row and two columns skips a stride
    // of 20 plus 1 byte. A rectangle fully outside keeps its origin but gets size 0 by 0.
    const struct {
        int32_t x, y, width, height;
        int32_t cx, cy, cw, ch;
        ptrdiff_t position;
        int32_t phase;
    } cases[] = {
        {0, 0, 6, 4, 0, 0, 6, 4, 0, 0},        {-3, 0, 6, 4, 0, 0, 3, 4, 1, 4},
        {-2, -1, 9, 9, 0, 0, 6, 4, 1 + 20, 0}, {2, 3, 9, 9, 2, 3, 4, 1, 0, 0},
        {7, 0, 2, 2, 7, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // ClipRectToImage changes its arguments in place, so it works on copies and the case stays
        // intact for comparison.
        int32_t x = c.x, y = c.y, w = c.width, h = c.height;
        ptrdiff_t position = 0;
        int32_t phase = 0;
        ClipRectToImage(&x, &y, &w, &h, &position, &phase, nibbles, 20);
        EXPECT_EQ(x, c.cx);
        EXPECT_EQ(y, c.cy);
        EXPECT_EQ(w, c.cw);
        EXPECT_EQ(h, c.ch);
        EXPECT_EQ(position, c.position);
        EXPECT_EQ(phase, c.phase);
    }
    DestroyRasterImage(nibbles);
}

}  // namespace
}  // namespace tessera
