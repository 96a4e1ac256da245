// The image-map displacement on raster images: missing maps, upright reading and stretching.
#include <gtest/gtest.h>

#include <vector>

#include "effects/effects_api.h"
#include "imaging/raster_image.h"
#include "platform/memory.h"

namespace tessera {
namespace {

// The map belongs to the caller, who releases it with DestroyRasterImage.
RasterImage* GreyMap(int32_t width, int32_t height, uint8_t value) {
    RasterImage* map = CreateRasterImage(kModeGray, width, height, 0, 0);
    FillImageBytes(map, value);
    return map;
}

std::vector<uint8_t> Ramp(int32_t width, int32_t height) {
    std::vector<uint8_t> v(static_cast<size_t>(width * height));
    // Rows follow each other without padding, so the stride equals the width. Steps of 7 modulo
    // 256 give different bytes to up to 256 pixels, because 7 and 256 share no factor, and a shift
    // by one pixel is visible.
    for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<uint8_t>(i * 7);
    return v;
}

TEST(ImageMapOnImages, MissingMapIsAFailure) {
    std::vector<uint8_t> src = Ramp(4, 3), dst(12);
    EXPECT_EQ(DisplaceByImageMap(src.data(), dst.data(), 4, 4, 4, 3, 1, 0, 10, 10, 0, nullptr,
                                 nullptr, nullptr),
              -1);
}

TEST(ImageMapOnImages, MidGreyMapMovesNothing) {
    std::vector<uint8_t> src = Ramp(5, 4), dst(20, 0);
    for (int32_t stretch : {0, 1}) {
        RasterImage* map = GreyMap(2, 2, 128);
        // A map value of 128 means no movement, so even scales of 100 percent leave the image as
        // it is, whether the 2 x 2 map is stretched or not.
        ASSERT_EQ(DisplaceByImageMap(src.data(), dst.data(), 5, 5, 5, 4, 1, stretch, 100, 100, 0,
                                     map, nullptr, nullptr),
                  0);
        EXPECT_EQ(dst, src) << stretch;
        DestroyRasterImage(map);
    }
}

TEST(ImageMapOnImages, TheMapIsReadUpright) {
    // Top row of the map light (push right by 1 at scale 1/127), the rest mid grey.
    const int32_t w = 6, h = 3;
    RasterImage* map = GreyMap(w, h, 128);
    // 255 at 1 percent moves by 127 / 100, cut to 1. The light row also pushes upwards, but row 0
    // has nothing above it, so just the sideways step is seen. Read in stored order, the map would
    // move the bottom row instead.
    for (int32_t x = 0; x < w; ++x) *PixelAddress(map, x, h - 1) = 255;  // stored last: top
    std::vector<uint8_t> src = Ramp(w, h), dst(static_cast<size_t>(w * h), 0);
    ASSERT_EQ(DisplaceByImageMap(src.data(), dst.data(), w, w, w, h, 1, 1, 1, 1, 0, map, nullptr,
                                 nullptr),
              0);
    for (int32_t x = 0; x < w; ++x) {
        EXPECT_EQ(dst[static_cast<size_t>(x)], src[static_cast<size_t>(std::min(x + 1, w - 1))])
            << "top row moves";
        EXPECT_EQ(dst[static_cast<size_t>(2 * w + x)], src[static_cast<size_t>(2 * w + x)])
            << "bottom row stays";
    }
    DestroyRasterImage(map);
}

TEST(ImageMapOnImages, StretchFailureIsReportedWithoutLeak) {
    std::vector<uint8_t> src = Ramp(8, 8), dst(64, 0);
    RasterImage* map = GreyMap(2, 2, 100);
    // Counted after the map exists, so its own blocks are part of the baseline.
    const int64_t live = memtest::LiveBlocks();
    for (int failAt = 1; failAt <= 3; ++failAt) {
        memtest::FailAllocationAfter(failAt);
        const int32_t r = DisplaceByImageMap(src.data(), dst.data(), 8, 8, 8, 8, 1, 1, 10, 10, 0,
                                             map, nullptr, nullptr);
        memtest::FailAllocationAfter(0);
        // Success is accepted as well, because the call may finish with fewer than failAt
        // allocations and then not meet the failure.
        EXPECT_TRUE(r == 0 || r == -1) << failAt;
        EXPECT_EQ(memtest::LiveBlocks(), live) << failAt;
    }
    DestroyRasterImage(map);
}

}  // namespace
}  // namespace tessera
