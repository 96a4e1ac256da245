// Clipping of the two rectangles of a transfer, equal and scaled.
#include "transfer/clip.h"

#include <gtest/gtest.h>

#include "tests/transfer/fixtures.h"

namespace tessera::testing {
namespace {

bool Same(const PixelRect& a, const PixelRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

struct EqualCase {
    int32_t dx, dy, w, h, sx, sy;
    int32_t result;
    PixelRect dst, src;
};

TEST(Clip, EqualSizesTable) {
    // Destination 20 x 10, source 16 x 8.
    const EqualCase cases[] = {
        {2, 1, 5, 3, 4, 2, 1, {2, 3, 6, 1}, {4, 4, 8, 2}},
        {-3, 0, 8, 2, 5, 0, 1, {0, 1, 4, 0}, {8, 1, 12, 0}},   // left cut moves the source right
        {0, -2, 4, 5, 0, 0, 1, {0, 2, 3, 0}, {0, 4, 3, 2}},    // bottom cut moves the source up
        {17, 8, 6, 6, 0, 0, 1, {17, 9, 19, 8}, {0, 1, 2, 0}},  // right and top cuts
        {0, 0, 10, 4, -4, 0, 1, {4, 3, 9, 0}, {0, 3, 5, 0}},   // source left cut moves the
                                                               // destination
        {0, 0, 4, 4, 14, 6, 1, {0, 1, 1, 0}, {14, 7, 15, 6}},  // source right and top cuts
        {25, 0, 4, 4, 0, 0, 0, {}, {}},                        // wholly outside the destination
        {0, 0, 4, 4, 20, 0, 0, {}, {}},                        // wholly outside the source
        {0, 0, 0, 4, 0, 0, 0, {}, {}},                         // empty
    };
    ImagePtr dst = MakeImage(kModeGray, 20, 10);
    ImagePtr src = MakeImage(kModeGray, 16, 8);
    for (const EqualCase& c : cases) {
        PixelRect d{}, s{};
        const int32_t r = ClipTransferPlacement(dst.get(), c.dx, c.dy, c.w, c.h, &d, src.get(),
                                                c.sx, c.sy, c.w, c.h, &s);
        ASSERT_EQ(r, c.result) << c.dx << "," << c.dy;
        if (r != 0) {
            EXPECT_TRUE(Same(d, c.dst))
                << d.left << " " << d.top << " " << d.right << " " << d.bottom;
            EXPECT_TRUE(Same(s, c.src))
                << s.left << " " << s.top << " " << s.right << " " << s.bottom;
        }
    }
}

TEST(Clip, ClipTransferRectsWritesSourceFirst) {
    const PixelRect dstBounds{0, 9, 9, 0}, srcBounds{0, 9, 9, 0};
    PixelRect first{}, second{};
    ASSERT_EQ(ClipTransferRects(&dstBounds, 1, 2, 3, 3, &srcBounds, 5, 6, &first, &second), 1);
    EXPECT_TRUE(Same(first, PixelRect{5, 8, 7, 6}));
    EXPECT_TRUE(Same(second, PixelRect{1, 4, 3, 2}));
}

TEST(Clip, BoundsAwayFromTheOriginMoveByTheLoss) {
    // Bounds starting at 5: a destination at 2 loses 3 columns, so the source moves right by 3.
    const PixelRect dstBounds{5, 9, 9, 0}, srcBounds{0, 9, 19, 0};
    PixelRect s{}, d{};
    ASSERT_EQ(ClipTransferRects(&dstBounds, 2, 0, 6, 1, &srcBounds, 10, 0, &s, &d), 1);
    EXPECT_EQ(d.left, 5);
    EXPECT_EQ(s.left, 13);
    EXPECT_EQ(s.right - s.left, d.right - d.left);
}

TEST(Clip, ScaledLeftCutCarriesTheScale) {
    ImagePtr dst = MakeImage(kModeGray, 30, 10);
    ImagePtr src = MakeImage(kModeGray, 60, 10);
    PixelRect d{}, s{};
    // sw = 2 * dw, dx = -3: the destination starts at 0 with dw - 3 columns, the source at sx + 6.
    ASSERT_EQ(ClipTransferPlacement(dst.get(), -3, 0, 10, 5, &d, src.get(), 4, 0, 20, 5, &s), 1);
    EXPECT_EQ(d.left, 0);
    EXPECT_EQ(d.right - d.left + 1, 7);
    EXPECT_EQ(s.left, 10);
    EXPECT_EQ(s.right - s.left + 1, 14);
}

TEST(Clip, ScaledSourceLeftCutDividesByTheScale) {
    ImagePtr dst = MakeImage(kModeGray, 30, 10);
    ImagePtr src = MakeImage(kModeGray, 60, 10);
    PixelRect d{}, s{};
    // sx = -5 with scaleX = 2: the destination's left moves right by 2 and loses 2, the source
    // loses 5.
    ASSERT_EQ(ClipTransferPlacement(dst.get(), 1, 0, 10, 5, &d, src.get(), -5, 0, 20, 5, &s), 1);
    EXPECT_EQ(d.left, 3);
    EXPECT_EQ(d.right - d.left + 1, 8);
    EXPECT_EQ(s.left, 0);
    EXPECT_EQ(s.right - s.left + 1, 15);
}

TEST(Clip, ScaledRefusesNonPositiveSizesAndNulls) {
    ImagePtr dst = MakeImage(kModeGray, 8, 8);
    ImagePtr src = MakeImage(kModeGray, 8, 8);
    PixelRect d{}, s{};
    EXPECT_EQ(ClipScaledRects(dst.get(), 0, 0, 0, 4, src.get(), 0, 0, 4, 4, &s, &d), 0);
    EXPECT_EQ(ClipScaledRects(dst.get(), 0, 0, 4, 4, src.get(), 0, 0, 4, -1, &s, &d), 0);
    EXPECT_EQ(ClipTransferPlacement(nullptr, 0, 0, 4, 4, &d, src.get(), 0, 0, 4, 4, &s), 0);
    EXPECT_EQ(ClipTransferPlacement(dst.get(), 0, 0, 4, 4, &d, nullptr, 0, 0, 4, 4, &s), 0);
}

TEST(Clip, HugeCoordinatesAreRefusedCleanly) {
    ImagePtr dst = MakeImage(kModeGray, 8, 8);
    ImagePtr src = MakeImage(kModeGray, 8, 8);
    PixelRect d{}, s{};
    EXPECT_EQ(ClipTransferPlacement(dst.get(), INT32_MAX - 2, 0, INT32_MAX, 4, &d, src.get(), 0, 0,
                                    INT32_MAX, 4, &s),
              0);
    EXPECT_EQ(ClipTransferPlacement(dst.get(), INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, &d,
                                    src.get(), 0, 0, INT32_MAX, INT32_MAX, &s),
              0);
    EXPECT_EQ(ClipTransferPlacement(dst.get(), 0, 0, INT32_MAX, INT32_MAX, &d, src.get(), 0, 0,
                                    INT32_MAX, INT32_MAX, &s),
              1);
    EXPECT_TRUE(Same(d, PixelRect{0, 7, 7, 0}));
}

}  // namespace
}  // namespace tessera::testing
