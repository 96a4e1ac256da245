// The vector grey rule against the plain one: the values at the ends of every channel's range,
// and seeded pictures of odd widths converted from 24-bit to grey, on every instruction set
// this machine can execute.
#include "imaging/convert/grey_fast_rows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "imaging/color_value.h"
#include "imaging/convert/convert_image.h"
#include "imaging/paint_state.h"
#include "imaging/raster_image.h"
#include "platform/random.h"
#include "support/fast_targets.h"

namespace tessera {
namespace {

TEST(GreyFastRows, EveryCombinationOfEdgeValues) {
    // Twelve values per channel give 12 * 12 * 12 = 1728 pixels.
    const int32_t edges[] = {0, 1, 2, 9, 10, 127, 128, 129, 245, 250, 254, 255};
    std::vector<uint8_t> bgr;
    for (int32_t b : edges)
        for (int32_t g : edges)
            for (int32_t r : edges) {
                bgr.push_back(static_cast<uint8_t>(b));
                bgr.push_back(static_cast<uint8_t>(g));
                bgr.push_back(static_cast<uint8_t>(r));
            }
    const int64_t count = static_cast<int64_t>(bgr.size() / 3);
    testing::ForEachFastTarget(
        [&] {
            std::vector<uint8_t> grey(static_cast<size_t>(count));
            // GreyFromBgrFast returns how many pixels it has converted, which may be fewer than
            // count. The loop continues from there with the plain rule, as a caller has to do for
            // the rest of a row.
            for (auto i = GreyFromBgrFast(bgr.data(), count, grey.data()); i < count; ++i) {
                grey[static_cast<size_t>(i)] =
                    GrayFromBgr(bgr[3 * i], bgr[3 * i + 1], bgr[3 * i + 2]);
            }
            return grey;
        },
        [&](const std::vector<uint8_t>&, const std::vector<uint8_t>& fast, const std::string& t) {
            // The plain run is ignored here. Each value is checked against GrayFromBgr itself, so
            // that an error common to both runs would still be found.
            for (int64_t i = 0; i < count; ++i) {
                ASSERT_EQ(fast[static_cast<size_t>(i)],
                          GrayFromBgr(bgr[3 * i], bgr[3 * i + 1], bgr[3 * i + 2]))
                    << i << " on " << t;
            }
        });
}

TEST(GreyFastRows, PicturesOfOddWidthsConvertAsThePlainRule) {
    SeedRandom(5);
    for (int32_t k = 0; k < 30; ++k) {
        // Widths from 1 to 150 include rows too short for a vector step as well as rows that end
        // in a partial one.
        const int32_t w = 1 + NextRandom() % 150, h = 1 + NextRandom() % 5;
        const int32_t x = NextRandom() % 3, y = NextRandom() % 2;
        // The source is larger by the offsets, so the w x h rectangle starting at (x, y) just
        // fits.
        RasterImage* src = CreateRasterImage(kModeRgb, w + x, h + y, 0, 0);
        ASSERT_NE(src, nullptr);
        for (int64_t i = 0; i < src->imageBytes; ++i) {
            src->pixels[i] = static_cast<uint8_t>(NextRandom() & 0xFF);
        }
        PaintState* ps = CreatePaintState();
        testing::ForEachFastTarget(
            [&] {
                // The offsets are swapped for the target, so that source and target rows often
                // start at different columns. The target is w + y wide and h + x high to match.
                RasterImage* grey = CreateRasterImage(kModeGray, w + y, h + x, 0, 0);
                // Bytes outside the converted rectangle need a known value, because the whole
                // buffer is compared. A write past the end of a row then shows as a difference.
                std::memset(grey->pixels, 0x5A, static_cast<size_t>(grey->imageBytes));
                EXPECT_NE(ConvertImage(ps, grey, y, x, src, x, y, w, h), 0);
                // The bytes are copied out before the image is destroyed, since the comparison
                // runs after this callback has returned.
                std::vector<uint8_t> bytes(grey->pixels, grey->pixels + grey->imageBytes);
                DestroyRasterImage(grey);
                return bytes;
            },
            [&](const std::vector<uint8_t>& plain, const std::vector<uint8_t>& fast,
                const std::string& t) {
                EXPECT_EQ(fast, plain) << w << "x" << h << " at " << x << "," << y << " on " << t;
            });
        DestroyPaintState(ps);
        DestroyRasterImage(src);
    }
}

}  // namespace
}  // namespace tessera
