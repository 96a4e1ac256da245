// The texture engine and the packed texture: exact pixels on small textures.
#include "shell/pictures/texture_blend.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "imaging/raster_image.h"
#include "platform/memory.h"
#include "shell/pictures/packed_picture.h"

namespace tessera {
namespace {

// A texture whose pixel (column, row) is given by a function; rows bottom-up as stored.
template <typename F>
PackedPicture* MakeTexture(int32_t width, int32_t height, F pixel) {
    // Kind 1 is the 24-bit image, three bytes a pixel. Packing makes a copy, so the image can be
    // destroyed at once; the caller owns the packed texture and must release it. The result is
    // null when the image cannot be made.
    RasterImage* image = CreateRasterImage(1, width, height, 0, 0);
    if (image == nullptr) return nullptr;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            // Rows are stepped by rowBytes because they are padded: ten pixels take 30 bytes but a
            // row is 32.
            uint8_t* p = image->pixels + y * image->rowBytes + x * 3;
            pixel(x, y, p);
        }
    }
    PackedPicture* packed = PackPicture(image);
    DestroyRasterImage(image);
    return packed;
}

// With every pixel alike, offsets and shifts make no difference, so a result depends on the mode
// and the two percentages alone. The bytes are stored blue, green, red.
PackedPicture* FlatTexture(uint8_t b, uint8_t g, uint8_t r) {
    return MakeTexture(3, 3, [&](int32_t, int32_t, uint8_t* p) {
        p[0] = b;
        p[1] = g;
        p[2] = r;
    });
}

// A tightly packed image buffer: rows follow each other without padding, so the stride handed to
// the blend is width * bytes.
struct Pixels {
    int32_t width;
    int32_t height;
    int32_t bytes;
    std::vector<uint8_t> data;
    Pixels(int32_t w, int32_t h, int32_t n, uint8_t value)
        : width(w), height(h), bytes(n), data(static_cast<size_t>(w * h * n), value) {}
    uint8_t* Row(int32_t i) { return data.data() + i * width * bytes; }
    // Blends over the whole buffer from position 0, 0. The result is 1 when done and 0 when
    // refused or aborted; without a record there is no progress or abort.
    int32_t Blend(const PackedPicture* packed, int32_t mode, const HostFilterRecord* r = nullptr) {
        return BlendTexture(r, data.data(), mode, packed, 0, 0, width, height, width * bytes);
    }
};

TEST(PackedTexture, PacksOnlyTrueColourAndAppliesPercentages) {
    // Compared again at the end, so a block that packing, refusing or releasing leaves behind
    // fails the test.
    const int64_t live = memtest::LiveBlocks();
    EXPECT_EQ(PackPicture(nullptr), nullptr);
    RasterImage* grey = CreateRasterImage(5, 4, 4, 0, 0);
    ASSERT_NE(grey, nullptr);
    EXPECT_EQ(PackPicture(grey), nullptr);
    DestroyRasterImage(grey);

    PackedPicture* packed = MakeTexture(10, 20, [](int32_t x, int32_t y, uint8_t* p) {
        p[0] = static_cast<uint8_t>(x);
        p[1] = static_cast<uint8_t>(y);
        p[2] = 7;
    });
    ASSERT_NE(packed, nullptr);
    EXPECT_EQ(packed->width, 10);
    EXPECT_EQ(packed->height, 20);
    // 10 * 3 = 30 bytes rounded up to a multiple of 4, and 32 * 20 rows make the 640 below.
    EXPECT_EQ(packed->rowBytes, 32);
    EXPECT_EQ(packed->imageBytes, 640);
    EXPECT_EQ(packed->blendPercent, 100);
    EXPECT_EQ(packed->strengthPercent, 100);
    // The OR is 0 only if all four fields are 0.
    EXPECT_EQ(packed->offsetX | packed->offsetY | packed->rowShift | packed->columnShift, 0);
    EXPECT_EQ(packed->pixels[5 * 32 + 4 * 3 + 0], 4);
    EXPECT_EQ(packed->pixels[5 * 32 + 4 * 3 + 1], 5);

    EXPECT_EQ(ScalePackedPicture(packed, 40, 60), 1);
    EXPECT_EQ(packed->blendPercent, 40);
    EXPECT_EQ(packed->strengthPercent, 60);
    EXPECT_EQ(ScalePackedPicture(packed, 300, -5), 1);  // kept values are held in range
    EXPECT_EQ(packed->blendPercent, 100);
    EXPECT_EQ(packed->strengthPercent, 0);
    SetTextureOffset(packed, 50, 25);
    // Offsets are kept in pixels: 50 % of the width 10 and 25 % of the height 20 are both 5.
    EXPECT_EQ(packed->offsetX, 5);
    EXPECT_EQ(packed->offsetY, 5);
    SetTextureOffset(packed, -35, 99);
    // -35 % of 10 is -3.5 and 99 % of 20 is 19.8. Both are cut towards zero, and a negative offset
    // is kept as it is.
    EXPECT_EQ(packed->offsetX, -3);
    EXPECT_EQ(packed->offsetY, 19);
    SetTextureShift(packed, 30, 15);
    // The row shift is measured in columns, 30 % of the width 10, and the column shift in rows, 15
    // % of the height 20. The two must not be swapped.
    EXPECT_EQ(packed->rowShift, 3);
    EXPECT_EQ(packed->columnShift, 3);
    EXPECT_EQ(ScalePackedPicture(nullptr, 1, 1), 0);
    SetTextureOffset(nullptr, 1, 1);
    SetTextureShift(nullptr, 1, 1);
    EXPECT_EQ(ReleasePackedPicture(packed), 1);
    EXPECT_EQ(ReleasePackedPicture(nullptr), 1);
    EXPECT_EQ(memtest::LiveBlocks(), live);
}

// Only the first `bytes` entries of expected are compared; the rest are filler.
struct BlendCase {
    int32_t mode;
    int32_t bytes;
    uint16_t blend;
    uint16_t strength;
    uint8_t texture[3];
    uint8_t image;
    uint8_t expected[4];
};

TEST(TextureBlend, ExactPixelsByModeAndPercentages) {
    // A byte becomes (m * w + c * (32 - w)) >> 5, with m the texture's largest byte and w its
    // weight. At strength 0 white gives (255 * 16 + 100 * 16) >> 5 = 177. In the last case the
    // blended value is 255, and the two halves are cut separately: 127 + 0 for the first bytes,
    // 127 + 127 = 254 for the third.
    const BlendCase cases[] = {
        // Full strength: a white texture pulls all the way to white.
        {1, 3, 100, 100, {255, 255, 255}, 100, {255, 255, 255, 0}},
        // Strength 0: threshold 16, weight 32 - 16 for white.
        {1, 3, 100, 0, {255, 255, 255}, 100, {177, 177, 177, 0}},
        // Strength 0: brightness 127 has weight 16, which the threshold cancels.
        {1, 3, 100, 0, {127, 0, 3}, 100, {100, 100, 100, 0}},
        // Black texture: weight 0, the image stays.
        {5, 1, 100, 100, {0, 0, 0}, 77, {77, 0, 0, 0}},
        // Blend 0 gives the texture itself (24-bit), its first byte (grey) and the
        // complement to its largest byte in reverse order (four bytes, the fourth blended).
        {1, 3, 0, 100, {10, 200, 30}, 50, {10, 200, 30, 0}},
        {5, 1, 0, 100, {10, 200, 30}, 50, {10, 0, 0, 0}},
        {3, 4, 0, 100, {10, 200, 30}, 50, {170, 0, 190, 167}},
        // Half and half: c' (c + m weights) then the integer mix.
        {1, 3, 50, 100, {0, 0, 255}, 0, {127, 127, 254, 0}},
    };
    for (const BlendCase& c : cases) {
        PackedPicture* packed = FlatTexture(c.texture[0], c.texture[1], c.texture[2]);
        ASSERT_NE(packed, nullptr);
        ScalePackedPicture(packed, c.blend, c.strength);
        Pixels image(2, 2, c.bytes, c.image);
        ASSERT_EQ(image.Blend(packed, c.mode), 1);
        for (int32_t k = 0; k < c.bytes; ++k) {
            // Looks at the second pixel, so the step from one pixel to the next is tested too.
            EXPECT_EQ(image.data[static_cast<size_t>(c.bytes + k)], c.expected[k])
                << "mode " << c.mode << " blend " << c.blend << " strength " << c.strength
                << " byte " << k;
        }
        ReleasePackedPicture(packed);
    }
}

// Texture row r, column c: bytes (10 r, c, 250); with blend 0 the four-byte result shows
// 250 - c in byte 1 and 250 - 10 r in byte 2, the 24-bit result the texture bytes.
PackedPicture* IndexTexture(int32_t width, int32_t height) {
    // 10 * y must stay at or below 250, so a texture may have at most 26 rows. Byte 2 is then the
    // largest byte of the pixel, which the four-byte complement is taken from.
    return MakeTexture(width, height, [](int32_t x, int32_t y, uint8_t* p) {
        p[0] = static_cast<uint8_t>(10 * y);
        p[1] = static_cast<uint8_t>(x);
        p[2] = 250;
    });
}

TEST(TextureBlend, ColumnShiftAdvancesTheRowAtEachRepeat) {
    for (int32_t mode : {1, 3}) {
        const int32_t bytes = mode == 1 ? 3 : 4;
        PackedPicture* packed = IndexTexture(2, 10);
        ASSERT_NE(packed, nullptr);
        ScalePackedPicture(packed, 0, 100);
        SetTextureShift(packed, 0, 30);  // 3 rows
        Pixels image(10, 1, bytes, 0);
        ASSERT_EQ(image.Blend(packed, mode), 1);
        for (int32_t x = 0; x < 10; ++x) {
            const uint8_t* p = image.data.data() + x * bytes;
            // The texture is two columns wide, so each second pixel starts a repeat and moves
            // three rows down: pixels 0-1 read row 0, 2-3 row 3, 4-5 row 6, 6-7 row 9 and 8-9 row
            // 12, which wraps to 2.
            const int32_t row = (x / 2) * 3 % 10;
            const int32_t column = x % 2;
            if (mode == 1) {
                EXPECT_EQ(p[0], 10 * row) << x;
                EXPECT_EQ(p[1], column) << x;
            } else {
                // Four-byte pixels hold the complement in reverse order, so the row, stored in
                // byte 0, comes out in byte 2.
                EXPECT_EQ(p[2], 250 - 10 * row) << x;
                EXPECT_EQ(p[1], 250 - column) << x;
            }
        }
        ReleasePackedPicture(packed);
    }
}

TEST(TextureBlend, OffsetsAndRowShiftPlaceEachBand) {
    PackedPicture* packed = IndexTexture(4, 2);
    ASSERT_NE(packed, nullptr);
    ScalePackedPicture(packed, 0, 100);
    SetTextureOffset(packed, 25, 50);  // column 1, row 1
    SetTextureShift(packed, 50, 0);    // two columns per band
    // The band shift is kept between calls, so an earlier blend could move the first band unless
    // it is cleared.
    ClearTextureCache(nullptr);
    Pixels image(1, 6, 3, 0);
    ASSERT_EQ(image.Blend(packed, 1), 1);
    // Row 0 starts at texture row 1, band 0; the texture row wraps after it, so rows 1-2
    // are band 1 and rows 3-4 band 2, row 5 band 3; each band moves two columns on.
    const int32_t expectedRow[] = {1, 0, 1, 0, 1, 0};
    // The column is (1 + 2 * band) % 4: 1 for band 0, 3 for band 1, 5 wrapped to 1 for band 2, and
    // 3 again for band 3.
    const int32_t expectedColumn[] = {1, 3, 3, 1, 1, 3};
    for (int32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(image.Row(i)[0], 10 * expectedRow[i]) << i;
        EXPECT_EQ(image.Row(i)[1], expectedColumn[i]) << i;
    }
    // The shift carries on into the next call until the cache is cleared.
    Pixels again(1, 1, 3, 0);
    ASSERT_EQ(again.Blend(packed, 1), 1);
    EXPECT_EQ(again.Row(0)[1], 1);
    ClearTextureCache(nullptr);
    ASSERT_EQ(again.Blend(packed, 1), 1);
    EXPECT_EQ(again.Row(0)[1], 1);
    ReleasePackedPicture(packed);
}

TEST(TextureBlend, PlacementsOfAnySizeStayInsideTheTexture) {
    PackedPicture* packed = IndexTexture(3, 5);
    ASSERT_NE(packed, nullptr);
    ScalePackedPicture(packed, 0, 100);
    // The extremes would overflow 32 bits if multiplied by the texture size, or give a negative
    // index if only the remainder were taken.
    SetTextureOffset(packed, INT32_MAX, INT32_MIN);
    SetTextureShift(packed, INT32_MIN, INT32_MAX);
    ClearTextureCache(nullptr);
    Pixels image(17, 13, 3, 0);
    ASSERT_EQ(image.Blend(packed, 1), 1);
    // With blend 0 the output is the texture's own bytes: 250, rows up to 10 * 4 = 40 and columns
    // up to 2. Another value must have come from outside the pixels.
    for (uint8_t v : image.data) EXPECT_TRUE(v == 250 || v <= 40);
    ReleasePackedPicture(packed);
}

int32_t g_abortCalls = 0;
// Both answers are non-zero, yet only 0x101 may stop the blend. The caller must not test the whole
// integer; the upper bits carry no abort.
int32_t AbortAtSecond() {
    return ++g_abortCalls == 2 ? 0x101 : 0x100;
}
std::vector<std::pair<int32_t, int32_t>> g_progress;
void RecordProgress(int32_t done, int32_t total) {
    g_progress.emplace_back(done, total);
}

TEST(TextureBlend, ReportsProgressAndStopsAfterTheRowInProgress) {
    PackedPicture* packed = FlatTexture(255, 255, 255);
    ASSERT_NE(packed, nullptr);
    HostFilterRecord record{};
    record.abortCheck = AbortAtSecond;
    record.progressReport = RecordProgress;
    g_abortCalls = 0;
    g_progress.clear();
    Pixels image(2, 4, 1, 9);
    EXPECT_EQ(image.Blend(packed, 5, &record), 0);
    EXPECT_EQ(g_abortCalls, 2);
    // One report of {-1, 1} comes before the rows, then one per row. The abort check follows the
    // row's work: the first lets row 0 pass, and the second ends the blend after row 1, so rows 2
    // and 3 stay at 9.
    const std::vector<std::pair<int32_t, int32_t>> progress = {{-1, 1}, {0, 4}, {1, 4}};
    EXPECT_EQ(g_progress, progress);
    EXPECT_EQ(image.Row(1)[0], 255);  // the abort comes after its row
    EXPECT_EQ(image.Row(2)[0], 9);
    ReleasePackedPicture(packed);
}

TEST(TextureBlend, RefusesWhatItCannotBlend) {
    PackedPicture* packed = FlatTexture(1, 2, 3);
    ASSERT_NE(packed, nullptr);
    Pixels image(2, 2, 4, 5);
    // The modes that blend in these tests are 1, 3 and 5. A refusal must come before the first
    // write, which the loop below checks on every byte.
    for (int32_t mode : {0, 2, 4, 6, 10}) EXPECT_EQ(image.Blend(packed, mode), 0) << mode;
    EXPECT_EQ(image.Blend(nullptr, 1), 0);
    for (uint8_t v : image.data) EXPECT_EQ(v, 5);
    EXPECT_EQ(RenderTexture(nullptr, nullptr, nullptr, packed), 0);
    RasterImage* bits = CreateRasterImage(6, 8, 8, 0, 0);
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(RenderTexture(nullptr, nullptr, bits, packed), 0);
    DestroyRasterImage(bits);
    RasterImage* colour = CreateRasterImage(1, 4, 4, 0, 0);
    ASSERT_NE(colour, nullptr);
    // The blend reads the pixels it changes, so they are given a known value first.
    std::memset(colour->pixels, 0, static_cast<size_t>(colour->imageBytes));
    EXPECT_EQ(RenderTexture(nullptr, nullptr, colour, nullptr), 0);
    // The same call with a 24-bit image and a texture succeeds, which shows that the null first
    // two arguments were not the reason for the refusals above.
    EXPECT_EQ(RenderTexture(nullptr, nullptr, colour, packed), 1);
    DestroyRasterImage(colour);
    ReleasePackedPicture(packed);
}

}  // namespace
}  // namespace tessera
