/*
 * Tests the life of an image from creation to destruction, and how its pixels are laid out in
 * memory. Images either carry their own pixels or wrap a caller's buffer, and they either own
 * their colour table or borrow it; much of the checking is about who frees what. The leak check
 * around each test turns a forgotten block into a failure, so the order of the destroy calls here
 * is part of what is tested. Pixel access is checked first against known bytes and then by round
 * trips through the buffer copy functions.
 */
#include "imaging/raster_image.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "imaging/image_bits.h"
#include "imaging_test_util.h"

namespace tessera {
namespace {

using RasterImageTest = testing::LeakCheck;

// A row is rounded up to a whole number of 4-byte units. One 24-bit pixel takes 3 bytes and so 4;
// 33 one-bit pixels need 33 bits and so 8 bytes; 4 pixels of 24 bits fill 12 bytes exactly and get
// no padding. Width 0 gives 0.
TEST_F(RasterImageTest, RowBytes) {
    const struct {
        int64_t width, bits, rowBytes;
    } cases[] = {{1, 24, 4}, {10, 1, 4},  {33, 1, 8},  {3, 4, 4}, {9, 4, 8},
                 {5, 8, 8},  {4, 24, 12}, {3, 32, 12}, {0, 8, 0}, {1, 1, 4}};
    for (const auto& c : cases) EXPECT_EQ(RowBytesFor(c.width, c.bits), c.rowBytes);
}

TEST_F(RasterImageTest, CreationInEveryMode) {
    // The two fixed modes do not survive in the image: it reports kModeIndexed, and only the kind
    // of its table tells which one was asked for.
    const struct {
        int32_t mode, width, height;
        int32_t mode2, bits, rowBytes;
        int16_t tableKind;  // 0 = no table
    } cases[] = {
        {kModeRgb, 1, 1, kModeRgb, 24, 4, 0},
        {kModeQuad, 3, 2, kModeQuad, 32, 12, 0},
        {kModeGray, 5, 2, kModeGray, 8, 8, 0},
        {kModeBit, 33, 3, kModeBit, 1, 8, 0},
        {kModeFixed236, 5, 2, kModeIndexed, 8, 8, kTableFixed236},
        {kModeFixed16, 3, 2, kModeIndexed, 4, 4, kTableFixed16},
    };
    for (const auto& c : cases) {
        for (const bool wrap : {false, true}) {
            // The buffer is declared before the image so that a wrapped image never outlives its
            // pixels. 1024 bytes are ample, as the largest case needs 24.
            std::vector<uint8_t> pixels(1024);
            RasterImage* image =
                wrap ? WrapRasterImage(c.mode, c.width, c.height, 72, 96, pixels.data())
                     : CreateRasterImage(c.mode, c.width, c.height, 72, 96);
            ASSERT_NE(image, nullptr) << c.mode;
            EXPECT_EQ(image->mode, c.mode2);
            EXPECT_EQ(image->headerTag, 1);
            EXPECT_EQ(image->width, c.width);
            EXPECT_EQ(image->height, c.height);
            EXPECT_EQ(image->planes, 1);
            EXPECT_EQ(image->bitsPerPixel, c.bits);
            EXPECT_EQ(image->rowBytes, c.rowBytes);
            EXPECT_EQ(image->imageBytes, c.rowBytes * c.height);
            EXPECT_EQ(image->reserved, 0);
            EXPECT_EQ(image->xResolution, 72);
            EXPECT_EQ(image->yResolution, 96);
            EXPECT_EQ(image->ownedPixelBlock, nullptr);
            EXPECT_EQ(image->alphaPlane, nullptr);
            EXPECT_EQ(image->regionMask, nullptr);
            EXPECT_EQ(image->flags, 0);  // a fixed table made here is owned
            if (c.tableKind == 0) {
                EXPECT_EQ(image->colorTable, nullptr);
            } else {
                ASSERT_NE(image->colorTable, nullptr);
                EXPECT_EQ(image->colorTable->kind, c.tableKind);
            }
            if (wrap) {
                EXPECT_EQ(image->pixels, pixels.data());
            } else {
                EXPECT_EQ(reinterpret_cast<uintptr_t>(image->pixels) % 16, 0u);
                // The pixels follow the header in the same block, which is why ownedPixelBlock is
                // null and one allocation is enough for an image without a table.
                EXPECT_GT(image->pixels, reinterpret_cast<uint8_t*>(image));
                EXPECT_EQ(FillImageBytes(image, 0x3C), 1);  // the whole block is writable
            }
            EXPECT_EQ(DestroyRasterImage(image), 1);
        }
    }
}

// An indexed image needs a table, so its mode is refused here, as are mode numbers these functions
// do not support. Sizes must be positive, and the byte counts must fit their 32-bit fields: 100000
// by 100000 at 3 bytes would need about 30 billion. A refusal in the fixed modes must not leave a
// table behind either, which the leak check would show.
TEST_F(RasterImageTest, RefusedModesAndSizes) {
    const struct {
        int32_t mode, width, height;
    } cases[] = {{kModeIndexed, 4, 4},
                 {0, 4, 4},
                 {2, 4, 4},
                 {4, 4, 4},
                 {7, 4, 4},
                 {11, 4, 4},
                 {kModeRgb, 0, 4},
                 {kModeRgb, 4, 0},
                 {kModeGray, -3, 4},
                 {kModeRgb, 100000, 100000},
                 {kModeQuad, INT_MAX, 1},
                 {kModeFixed236, 0, 1},
                 {kModeFixed16, INT_MAX, INT_MAX}};
    uint8_t pixels[16];
    for (const auto& c : cases) {
        EXPECT_EQ(CreateRasterImage(c.mode, c.width, c.height, 0, 0), nullptr) << c.mode;
        EXPECT_EQ(WrapRasterImage(c.mode, c.width, c.height, 0, 0, pixels), nullptr) << c.mode;
    }
}

// A table may have no more entries than the pixel depth can address: 17 entries do not fit 4 bits,
// and 3 do not fit 1 bit. Exactly one plane is accepted. Depth 24 is refused even though 16
// entries would fit, so the depth itself is checked as well.
TEST_F(RasterImageTest, IndexedImagesCheckTheirTable) {
    ColorTable* sixteen = CreateColorTable(kTableCustom, 16);
    ColorTable* seventeen = CreateColorTable(kTableCustom, 17);
    ColorTable* three = CreateColorTable(kTableCustom, 3);
    const struct {
        ColorTable* table;
        int32_t bits, planes;
        bool ok;
    } cases[] = {{sixteen, 4, 1, true},  {seventeen, 4, 1, false}, {sixteen, 4, 2, false},
                 {sixteen, 8, 1, true},  {seventeen, 8, 1, true},  {three, 1, 1, false},
                 {nullptr, 8, 1, false}, {sixteen, 2, 1, false},   {sixteen, 24, 1, false}};
    for (const auto& c : cases) {
        RasterImage* image = CreateIndexedImage(c.table, 9, 3, c.bits, c.planes, 0, 0);
        EXPECT_EQ(image != nullptr, c.ok) << c.bits << "/" << c.planes;
        if (image != nullptr) {
            EXPECT_EQ(image->mode, kModeIndexed);
            // The flag records that the table belongs to the caller. Destroying the image leaves
            // it alone, which lets the same table serve several cases of this loop.
            EXPECT_EQ(image->flags & kImageTableBorrowed, kImageTableBorrowed);
            EXPECT_EQ(image->rowBytes, static_cast<int32_t>(RowBytesFor(9, c.bits)));
        }
        // Refused cases reach this call with a null image, which it accepts.
        DestroyRasterImage(image);
    }
    EXPECT_EQ(ValidPaletteSize(sixteen, 4, 1), 1);
    EXPECT_EQ(ValidPaletteSize(seventeen, 4, 1), 0);
    EXPECT_EQ(ValidPaletteSize(sixteen, 4, 2), 0);
    // The palette check takes a depth of 2, where four entries are possible, so passing it does
    // not by itself mean that an image of that depth can be created.
    EXPECT_EQ(ValidPaletteSize(three, 2, 1), 1);
    EXPECT_EQ(ValidPaletteSize(nullptr, 8, 1), 0);
    // The borrowed table outlives its images and is still usable.
    RasterImage* image = CreateIndexedImage(three, 4, 4, 8, 1, 0, 0);
    ASSERT_NE(image, nullptr);
    DestroyRasterImage(image);
    EXPECT_EQ(SetColorTableEntry(three, 2, 1, 2, 3), 1);
    uint8_t pixels[16] = {};
    RasterImage* wrapped = WrapIndexedImage(three, 4, 4, 8, 1, 0, 0, pixels);
    ASSERT_NE(wrapped, nullptr);
    EXPECT_EQ(wrapped->pixels, pixels);
    DestroyRasterImage(wrapped);
    // The wrapped buffer belongs to the test and can still be read after the image is gone.
    EXPECT_EQ(pixels[0], 0);
    FreeColorTable(sixteen);
    FreeColorTable(seventeen);
    FreeColorTable(three);
}

TEST_F(RasterImageTest, DestroyingAFixedTableImageFreesItsTable) {
    const int64_t before = memtest::LiveBlocks();
    RasterImage* image = CreateRasterImage(kModeFixed236, 8, 8, 0, 0);
    ASSERT_NE(image, nullptr);
    // One block holds the image with its pixels, the other its table.
    EXPECT_EQ(memtest::LiveBlocks(), before + 2);
    // The lookup may add a block that hangs on the table. Destroying the image must release that
    // too, or the count would not return to its starting value.
    NearestColorIndex(image->colorTable, 1, 2, 3);  // gives the table a cache as well
    EXPECT_EQ(DestroyRasterImage(image), 1);
    EXPECT_EQ(memtest::LiveBlocks(), before);
    EXPECT_EQ(DestroyRasterImage(nullptr), 0);
}

// A copy shares no memory with its source: pixels, table, alpha plane and region rows are all
// separate. The copy owns its table even when the source only borrowed one, or wrapped pixels that
// belong to the caller.
TEST_F(RasterImageTest, DuplicatesAreDeep) {
    RasterImage* source = CreateRasterImage(kModeFixed16, 7, 3, 10, 20);
    ASSERT_NE(source, nullptr);
    for (int32_t y = 0; y < 3; ++y) {
        for (int32_t x = 0; x < 7; ++x) WritePixelValue(source, x, y, static_cast<uint32_t>(x + y));
    }
    source->alphaPlane = CreateBytePlane(7, 3);
    FillBytePlane(source->alphaPlane, 99);
    source->regionMask = CreateRegionMask(7, 3);
    RasterImage* copy = DuplicateRasterImage(source);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->mode, kModeIndexed);
    EXPECT_EQ(copy->bitsPerPixel, 4);
    EXPECT_EQ(copy->xResolution, 10);
    EXPECT_EQ(copy->yResolution, 20);
    EXPECT_NE(copy->colorTable, source->colorTable);
    EXPECT_EQ(copy->flags & kImageTableBorrowed, 0);
    EXPECT_EQ(std::memcmp(copy->pixels, source->pixels, static_cast<size_t>(source->imageBytes)),
              0);
    ASSERT_NE(copy->alphaPlane, nullptr);
    EXPECT_NE(copy->alphaPlane, source->alphaPlane);
    EXPECT_EQ(copy->alphaPlane->data[5], 99);
    ASSERT_NE(copy->regionMask, nullptr);
    EXPECT_NE(copy->regionMask->rows, source->regionMask->rows);
    // Each table is freed exactly once, whichever image goes first.
    DestroyRasterImage(source);
    // The source is already destroyed, so reading the count through the copy shows that its table
    // does not depend on it.
    EXPECT_EQ(copy->colorTable->count, 16);
    DestroyRasterImage(copy);

    ColorTable* shared = CreateColorTable(kTableGrayRamp, 0);
    RasterImage* borrowed = CreateIndexedImage(shared, 3, 3, 8, 1, 0, 0);
    RasterImage* dup = DuplicateRasterImage(borrowed);
    ASSERT_NE(dup, nullptr);
    EXPECT_NE(dup->colorTable, shared);
    EXPECT_EQ(dup->flags & kImageTableBorrowed, 0);
    DestroyRasterImage(dup);
    DestroyRasterImage(borrowed);
    // The duplicate freed its own table and the borrowing image freed none, so this is the one
    // place where the shared table is released.
    FreeColorTable(shared);

    // Three grey pixels per row are padded to 4 bytes, so the 12 bytes include one padding byte
    // per row. The comparison below expects those to be copied as well.
    uint8_t pixels[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    RasterImage* wrapped = WrapRasterImage(kModeGray, 3, 3, 0, 0, pixels);
    RasterImage* grey = DuplicateRasterImage(wrapped);
    ASSERT_NE(grey, nullptr);
    EXPECT_NE(grey->pixels, pixels);
    EXPECT_EQ(std::memcmp(grey->pixels, pixels, 12), 0);
    DestroyRasterImage(grey);
    DestroyRasterImage(wrapped);
    EXPECT_EQ(DuplicateRasterImage(nullptr), nullptr);
}

// The new image takes its kind, depth, table and resolution from the model, but its size from the
// arguments. Unlike a duplicate it borrows the very same table, so that table must outlive both
// images.
TEST_F(RasterImageTest, ImagesLikeAnother) {
    ColorTable* table = CreateColorTable(kTableFixed16, 0);
    RasterImage* indexed = CreateIndexedImage(table, 4, 4, 4, 1, 5, 6);
    RasterImage* like = CreateImageLike(indexed, 9, 2);
    ASSERT_NE(like, nullptr);
    EXPECT_EQ(like->mode, kModeIndexed);
    EXPECT_EQ(like->colorTable, table);
    EXPECT_EQ(like->bitsPerPixel, 4);
    EXPECT_EQ(like->width, 9);
    EXPECT_EQ(like->xResolution, 5);
    EXPECT_EQ(DestroyImageLike(like), 1);
    RasterImage* rgb = CreateRasterImage(kModeRgb, 2, 2, 0, 0);
    RasterImage* rgbLike = CreateImageLike(rgb, 3, 3);
    ASSERT_NE(rgbLike, nullptr);
    EXPECT_EQ(rgbLike->mode, kModeRgb);
    DestroyImageLike(rgbLike);
    DestroyRasterImage(rgb);
    DestroyRasterImage(indexed);
    FreeColorTable(table);
    EXPECT_EQ(CreateImageLike(nullptr, 1, 1), nullptr);
}

TEST_F(RasterImageTest, AccessorsTolerateNull) {
    EXPECT_EQ(SetImageRegionMask(nullptr, nullptr), nullptr);
    EXPECT_EQ(GetImageRegionMask(nullptr), nullptr);
    EXPECT_EQ(SetImageAlphaPlane(nullptr, nullptr), nullptr);
    EXPECT_EQ(GetImageAlphaPlane(nullptr), nullptr);
    EXPECT_EQ(FillImageBytes(nullptr, 1), 0);
    // Wrapping a null pixel pointer is allowed and gives a valid image without pixels. Filling it
    // is refused with 0.
    RasterImage* image = WrapRasterImage(kModeGray, 2, 2, 0, 0, nullptr);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(FillImageBytes(image, 1), 0);
    RegionMask* mask = CreateRegionMask(2, 2);
    BytePlane* plane = CreateBytePlane(2, 2);
    EXPECT_EQ(SetImageRegionMask(image, mask), nullptr);
    // The setter returns the mask held before, which here is the same one. It must not free what
    // it replaces, since the pointer is used again right after.
    EXPECT_EQ(SetImageRegionMask(image, mask), mask);
    EXPECT_EQ(GetImageRegionMask(image), mask);
    EXPECT_EQ(SetImageAlphaPlane(image, plane), nullptr);
    EXPECT_EQ(GetImageAlphaPlane(image), plane);
    DestroyRasterImage(image);  // frees the mask and the plane it holds
}

TEST_F(RasterImageTest, PixelLayout) {
    RasterImage* rgb = CreateRasterImage(kModeRgb, 2, 2, 0, 0);
    // Two 24-bit pixels take 6 bytes and so a stride of 8. Pixel (1, 1) starts at byte 8 + 3 and
    // is stored with its lowest byte, blue, first.
    WritePixelValue(rgb, 1, 1, 0x302010);  // red 0x30, green 0x20, blue 0x10
    EXPECT_EQ(PixelAddress(rgb, 1, 1), rgb->pixels + 8 + 3);
    EXPECT_EQ(rgb->pixels[8 + 3], 0x10);
    EXPECT_EQ(rgb->pixels[8 + 4], 0x20);
    EXPECT_EQ(rgb->pixels[8 + 5], 0x30);
    DestroyRasterImage(rgb);

    RasterImage* bits = CreateRasterImage(kModeBit, 10, 2, 0, 0);
    FillImageBytes(bits, 0);
    WritePixelValue(bits, 0, 0, 1);
    // Column 9 lies in the second byte of the row at bit 1 from the left, which is 0x40. Row 1
    // starts at byte 4, so the pixel is in byte 5, and that byte is what PixelAddress points to.
    WritePixelValue(bits, 9, 1, 1);
    EXPECT_EQ(bits->pixels[0], 0x80);
    EXPECT_EQ(bits->pixels[4 + 1], 0x40);
    EXPECT_EQ(PixelAddress(bits, 9, 1), bits->pixels + 5);
    DestroyRasterImage(bits);

    RasterImage* nibbles = CreateRasterImage(kModeFixed16, 3, 1, 0, 0);
    FillImageBytes(nibbles, 0);
    // The first pixel of a byte takes the high four bits, so 0xA and 0x5 make 0xA5. The third
    // pixel opens the next byte, whose low half stays 0.
    WritePixelValue(nibbles, 0, 0, 0xA);
    WritePixelValue(nibbles, 1, 0, 0x5);
    WritePixelValue(nibbles, 2, 0, 0xF);
    EXPECT_EQ(nibbles->pixels[0], 0xA5);
    EXPECT_EQ(nibbles->pixels[1], 0xF0);
    // Column 3 is one past the edge. Reads outside the image give 0 and writes there return 0, so
    // neither touches memory beyond the row.
    EXPECT_EQ(ReadPixelValue(nibbles, 3, 0), 0u);
    EXPECT_EQ(WritePixelValue(nibbles, -1, 0, 1), 0);
    DestroyRasterImage(nibbles);
}

// The mask cuts a random number down to what one pixel of the mode can hold; without it the value
// read back would differ from the value written.
struct ModeCase {
    int32_t mode;
    int32_t bits;  // for indexed images made over a table
    uint32_t valueMask;
};

// Indexed images borrow the given table, so it has to stay alive until they are destroyed. Other
// modes ignore both the table and the depth.
RasterImage* MakeImage(const ModeCase& c, int32_t width, int32_t height, ColorTable* table) {
    if (c.mode == kModeIndexed) return CreateIndexedImage(table, width, height, c.bits, 1, 0, 0);
    return CreateRasterImage(c.mode, width, height, 0, 0);
}

TEST_F(RasterImageTest, PixelsRoundTripInEveryMode) {
    ColorTable* two = CreateColorTable(kTableBlackWhite, 0);
    ColorTable* ramp = CreateColorTable(kTableGrayRamp, 0);
    const struct {
        ModeCase mode;
        ColorTable* table;
    } cases[] = {
        {{kModeRgb, 24, 0xFFFFFF}, nullptr}, {{kModeQuad, 32, 0xFFFFFFFF}, nullptr},
        {{kModeGray, 8, 0xFF}, nullptr},     {{kModeBit, 1, 1}, nullptr},
        {{kModeFixed236, 8, 0xFF}, nullptr}, {{kModeFixed16, 4, 0xF}, nullptr},
        {{kModeIndexed, 1, 1}, two},         {{kModeIndexed, 8, 0xFF}, ramp},
    };
    testing::TestRandom random(17);
    for (const auto& c : cases) {
        // The widths cover a single pixel, rows ending inside a byte, such as 5, 7 and 13 at one
        // bit, and a row of exactly 8.
        for (const int32_t width : {1, 5, 7, 8, 13, 31}) {
            const int32_t height = 4;
            RasterImage* image = MakeImage(c.mode, width, height, c.table);
            ASSERT_NE(image, nullptr);
            std::vector<uint32_t> values(static_cast<size_t>(width * height));
            for (int32_t y = 0; y < height; ++y) {
                for (int32_t x = 0; x < width; ++x) {
                    const uint32_t v = random.Next() & c.mode.valueMask;
                    values[static_cast<size_t>(y * width + x)] = v;
                    ASSERT_EQ(WritePixelValue(image, x, y, v), 1);
                }
            }
            for (int32_t y = 0; y < height; ++y) {
                for (int32_t x = 0; x < width; ++x) {
                    ASSERT_EQ(ReadPixelValue(image, x, y),
                              values[static_cast<size_t>(y * width + x)]);
                }
            }
            // Through a buffer and into a second image of the same kind.
            const auto rowBytes = static_cast<size_t>(RowBytesFor(width, image->bitsPerPixel));
            std::vector<uint8_t> buffer(rowBytes * height, 0xEE);
            ASSERT_EQ(GetImageBits(image, 0, 0, width, height, buffer.data()), 1);
            RasterImage* other = MakeImage(c.mode, width, height, c.table);
            ASSERT_NE(other, nullptr);
            FillImageBytes(other, 0);
            ASSERT_EQ(SetImageBits(other, 0, 0, width, height, static_cast<ptrdiff_t>(rowBytes),
                                   buffer.data(), 1),
                      1);
            for (int32_t y = 0; y < height; ++y) {
                for (int32_t x = 0; x < width; ++x) {
                    ASSERT_EQ(ReadPixelValue(other, x, y),
                              values[static_cast<size_t>(y * width + x)])
                        << "mode " << c.mode.mode << " width " << width << " at " << x << "," << y;
                }
            }
            // A row segment at an odd position keeps the pixels around it.
            if (width >= 5) {
                // Columns 1 to 3 of row 2 are written at columns 3 to 5 of row 1. For 1 and 4 bits
                // this forces a shift within bytes on the way out and in. With width 5 the last
                // column falls outside and is clipped.
                std::vector<uint8_t> row(rowBytes, 0);
                ASSERT_EQ(GetImageBits(image, 1, 2, 3, 1, row.data()), 1);
                FillImageBytes(other, 0);
                // With a single row there is no step to a next one, so a stride of 0 does no harm.
                ASSERT_EQ(SetImageBits(other, 3, 1, 3, 1, 0, row.data(), 1), 1);
                for (int32_t x = 0; x < width; ++x) {
                    // Destination column x holds source column x - 2, so column 3 must show the
                    // value from column 1 of row 2. The columns around it must still be 0 from the
                    // fill.
                    const uint32_t expected =
                        (x >= 3 && x < 6) ? values[static_cast<size_t>(2 * width + x - 2)] : 0;
                    ASSERT_EQ(ReadPixelValue(other, x, 1), expected) << c.mode.mode << " x " << x;
                }
            }
            DestroyRasterImage(other);
            DestroyRasterImage(image);
        }
    }
    // The images that borrowed these tables have been destroyed in the loop, so nothing refers to
    // them any more.
    FreeColorTable(two);
    FreeColorTable(ramp);
}

TEST_F(RasterImageTest, AllocationFailuresLeaveNothing) {
    for (const int32_t mode : {kModeRgb, kModeBit, kModeFixed236, kModeFixed16}) {
        const int32_t allocations = testing::SweepAllocationFailures([mode] {
            RasterImage* image = CreateRasterImage(mode, 6, 5, 0, 0);
            if (image == nullptr) return false;
            DestroyRasterImage(image);
            return true;
        });
        // Plain modes need one block, and the fixed modes a second one for their table. The
        // comparison relies on the numbers of both fixed modes being no lower than kModeFixed236
        // and those of the plain ones tested here being lower.
        EXPECT_EQ(allocations, mode >= kModeFixed236 ? 2 : 1);
        // A 4 by 4 image needs at most 12 bytes per row here, 48 in total. The lambda holds the
        // buffer by reference, and it stays in scope for the whole sweep.
        uint8_t pixels[64];
        testing::SweepAllocationFailures([mode, &pixels] {
            RasterImage* image = WrapRasterImage(mode, 4, 4, 0, 0, pixels);
            if (image == nullptr) return false;
            DestroyRasterImage(image);
            return true;
        });
    }
    // The source is built before the sweep takes its baseline, so its blocks do not count as
    // leaks. It is reused in each run, so a failed duplication has to leave it intact.
    RasterImage* source = CreateRasterImage(kModeFixed236, 6, 5, 0, 0);
    source->alphaPlane = CreateBytePlane(6, 5);
    source->regionMask = CreateRegionMask(6, 5);
    // Each run fails a later step of the copy, and whatever was already duplicated by then must be
    // released again.
    const int32_t allocations = testing::SweepAllocationFailures([source] {
        RasterImage* copy = DuplicateRasterImage(source);
        if (copy == nullptr) return false;
        DestroyRasterImage(copy);
        return true;
    });
    EXPECT_EQ(allocations, 5);  // table, image, plane, mask header, mask rows
    DestroyRasterImage(source);
}

}  // namespace
}  // namespace tessera
