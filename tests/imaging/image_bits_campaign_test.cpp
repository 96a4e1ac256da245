// Seeded random campaign: rectangles written through SetImageBits and read through
// GetImageBits, with and without a region mask, against a pixel-by-pixel model.
#include <gtest/gtest.h>

#include <vector>

#include "imaging/image_bits.h"
#include "imaging/raster_image.h"
#include "imaging_test_util.h"

namespace tessera {
namespace {

using ImageBitsCampaign = testing::LeakCheck;

// Checks bit-level image copies against expectations worked out one pixel at a time. Each round
// fills an image with random bytes, records its pixels, writes a random rectangle that may hang
// over the edges, then reads the same rectangle back. BufferPixel decodes buffers independently of
// the copy code: for 1 and 4 bits the leftmost pixel sits in the high bits, and whole-byte pixels
// have their lowest byte first, so bytes 0x10, 0x20, 0x30 become 0x302010. The pixels must be
// recorded before the write, since they are the expected values wherever nothing is copied.
uint32_t BufferPixel(const std::vector<uint8_t>& buffer, ptrdiff_t rowBytes, int32_t bpp, int32_t i,
                     int32_t j) {
    const uint8_t* row = buffer.data() + j * rowBytes;
    const int64_t bit = int64_t{i} * bpp;
    switch (bpp) {
        case 1:
            return (row[bit >> 3] >> (7 - (bit & 7))) & 1u;
        case 4:
            return (bit & 7) == 0 ? uint32_t{row[bit >> 3]} >> 4 : row[bit >> 3] & 0x0Fu;
        default: {
            uint32_t v = 0;
            for (int32_t k = bpp / 8 - 1; k >= 0; --k) v = (v << 8) | row[(bit >> 3) + k];
            return v;
        }
    }
}

TEST_F(ImageBitsCampaign, MatchesThePixelModel) {
    ColorTable* table = CreateColorTable(kTableGrayRamp, 0);
    const struct {
        int32_t mode, bits;
    } modes[] = {{kModeRgb, 24}, {kModeQuad, 32},   {kModeGray, 8},
                 {kModeBit, 1},  {kModeFixed16, 4}, {kModeIndexed, 8}};
    // The fixed seed makes the rounds repeat exactly, so the round number in a failure message
    // identifies the case. Adding or moving a draw changes the data of the rounds after it.
    testing::TestRandom random(99);
    for (int round = 0; round < 300; ++round) {
        const auto& m = modes[round % 6];
        const int32_t width = 1 + random.Below(40);
        const int32_t height = 1 + random.Below(6);
        RasterImage* image = m.mode == kModeIndexed
                                 ? CreateIndexedImage(table, width, height, 8, 1, 0, 0)
                                 : CreateRasterImage(m.mode, width, height, 0, 0);
        ASSERT_NE(image, nullptr);
        for (int32_t i = 0; i < image->imageBytes; ++i) image->pixels[i] = random.Byte();
        std::vector<uint32_t> before;
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) before.push_back(ReadPixelValue(image, x, y));
        }
        const bool withRegion = random.Below(2) == 1;
        if (withRegion) {
            image->regionMask = CreateRegionMask(width, height);
            std::vector<std::vector<RegionRun>> runs(static_cast<size_t>(height));
            std::vector<const RegionRun*> rows;
            std::vector<int32_t> counts;
            for (auto& row : runs) {
                // Runs are a start and a length, drawn in no order, so they may overlap or pass
                // the right edge, and a row may have none. A row must be complete before its data
                // pointer is stored, because growing the vector can move its elements.
                for (int32_t k = random.Below(4); k > 0; --k) {
                    row.push_back(RegionRun{random.Below(width), 1 + random.Below(width)});
                }
                rows.push_back(row.data());
                counts.push_back(static_cast<int32_t>(row.size()));
            }
            ASSERT_EQ(SetRegionRows(image->regionMask, rows.data(), counts.data()), 1);
        }
        // The left edge falls between -8 and width + 1 and the top between -3 and height, so some
        // rectangles miss the image altogether.
        const int32_t rx = random.Below(width + 10) - 8;
        const int32_t ry = random.Below(height + 4) - 3;
        const int32_t rw = 1 + random.Below(width + 6);
        const int32_t rh = 1 + random.Below(height + 3);
        // Half of the rounds add four spare bytes per row, which shows that the write steps by the
        // given stride and not by the packed row size.
        const auto rowBytes = static_cast<ptrdiff_t>(RowBytesFor(rw, m.bits)) + 4 * random.Below(2);
        std::vector<uint8_t> buffer(static_cast<size_t>(rowBytes * rh));
        for (uint8_t& b : buffer) b = random.Byte();
        ASSERT_EQ(SetImageBits(image, rx, ry, rw, rh, rowBytes, buffer.data(), 1), 1);
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                uint32_t expected = before[static_cast<size_t>(y * width + x)];
                const bool inRect = x >= rx && x < rx + rw && y >= ry && y < ry + rh;
                // Without a region the mask is null, and the model then needs RegionContainsPoint
                // to answer true for the point.
                if (inRect && RegionContainsPoint(image->regionMask, x, y)) {
                    // Buffer places count from the unclipped rectangle: with rx = -3, image column
                    // 0 comes from buffer column 3.
                    expected = BufferPixel(buffer, rowBytes, m.bits, x - rx, y - ry);
                }
                ASSERT_EQ(ReadPixelValue(image, x, y), expected)
                    << "round " << round << " mode " << m.mode << " at " << x << "," << y;
            }
        }
        // Reading back delivers the image's pixels at the same buffer places.
        const auto readRowBytes = static_cast<ptrdiff_t>(RowBytesFor(rw, m.bits));
        // The zero fill matters: places outside the image are not written by the read, so they
        // must still be 0 below.
        std::vector<uint8_t> read(static_cast<size_t>(readRowBytes * rh), 0);
        ASSERT_EQ(GetImageBits(image, rx, ry, rw, rh, read.data()), 1);
        for (int32_t j = 0; j < rh; ++j) {
            for (int32_t i = 0; i < rw; ++i) {
                const int32_t x = rx + i;
                const int32_t y = ry + j;
                if (x < 0 || y < 0 || x >= width || y >= height) {
                    ASSERT_EQ(BufferPixel(read, readRowBytes, m.bits, i, j), 0u);
                } else {
                    ASSERT_EQ(BufferPixel(read, readRowBytes, m.bits, i, j),
                              ReadPixelValue(image, x, y))
                        << "round " << round << " mode " << m.mode;
                }
            }
        }
        DestroyRasterImage(image);
    }
    FreeColorTable(table);
}

}  // namespace
}  // namespace tessera
