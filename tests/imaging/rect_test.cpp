/*
 * Checks the pixel rectangle helpers against hand-worked values. A PixelRect lists left, top,
 * right and bottom; the edges are inclusive and y grows upward, so it holds pixels when left <=
 * right and bottom <= top. The cases call a helper, then look at its return code and at the
 * rectangle it wrote, compared through Same. The last case ties this convention to the bounds of
 * an image.
 */
#include "imaging/rect.h"

#include <gtest/gtest.h>

#include "imaging/raster_image.h"

namespace tessera {
namespace {

bool Same(const PixelRect& a, const PixelRect& b) {
    return EqualPixelRects(&a, &b) != 0;
}

TEST(PixelRectTest, EmptinessFollowsTheUpwardAxis) {
    // {0, 0, 0, 0} is one pixel, not nothing. The row of INT32 limits catches a check by width:
    // right - left would overflow there, so the edges have to be compared directly.
    const struct {
        PixelRect r;
        int32_t empty;
    } cases[] = {
        {{0, 9, 9, 0}, 0}, {{0, 0, 0, 0}, 0}, {{0, -1, -1, 0}, 1},
        {{5, 9, 4, 0}, 1}, {{0, 0, 9, 1}, 1}, {{INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN}, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(IsEmptyPixelRect(&c.r), c.empty);
    EXPECT_EQ(IsEmptyPixelRect(nullptr), 1);
}

TEST(PixelRectTest, IntersectionTable) {
    // An empty input gives {0, -1, -1, 0}, but two non-empty rectangles that miss each other give
    // the raw overlap: left is max(0, 10) = 10 and right is min(9, 19) = 9.
    const struct {
        PixelRect a, b, out;
        int32_t result;
    } cases[] = {
        {{0, 9, 9, 0}, {5, 20, 20, 5}, {5, 9, 9, 5}, 1},
        {{0, 9, 9, 0}, {10, 9, 19, 0}, {10, 9, 9, 0}, 0},  // disjoint: the raw overlap
        {{0, -1, -1, 0}, {0, 9, 9, 0}, {0, -1, -1, 0}, 0},
        {{0, 9, 9, 0}, {3, 2, 1, 5}, {0, -1, -1, 0}, 0},
        {{0, 9, 9, 0}, {0, 9, 9, 0}, {0, 9, 9, 0}, 1},
        {{-5, 0, 0, -5}, {0, 5, 5, 0}, {0, 0, 0, 0}, 1},
    };
    for (const auto& c : cases) {
        PixelRect out{1, 2, 3, 4};
        EXPECT_EQ(IntersectPixelRects(&out, &c.a, &c.b), c.result);
        EXPECT_TRUE(Same(out, c.out));
        EXPECT_EQ(IntersectPixelRects(nullptr, &c.a, &c.b), c.result);
    }
}

TEST(PixelRectTest, UnionKeepsTheNonEmptySide) {
    const PixelRect empty{0, -1, -1, 0};
    const PixelRect a{2, 8, 4, 3};
    const PixelRect b{-1, 5, 1, -2};
    PixelRect out{7, 7, 7, 7};
    // Two empty inputs return 0 and leave out as it was, which the sevens show.
    EXPECT_EQ(UnionPixelRects(&out, &empty, &empty), 0);
    EXPECT_TRUE(Same(out, PixelRect{7, 7, 7, 7}));
    EXPECT_EQ(UnionPixelRects(&out, &empty, &a), 1);
    EXPECT_TRUE(Same(out, a));
    EXPECT_EQ(UnionPixelRects(&out, &b, &empty), 1);
    EXPECT_TRUE(Same(out, b));
    EXPECT_EQ(UnionPixelRects(&out, &a, &b), 1);
    EXPECT_TRUE(Same(out, PixelRect{-1, 8, 4, -2}));
}

TEST(PixelRectTest, NormaliseOffsetInflate) {
    PixelRect r{9, 0, 0, 9};
    NormalisePixelRect(&r, &r);
    EXPECT_TRUE(Same(r, PixelRect{0, 9, 9, 0}));
    EXPECT_EQ(OffsetPixelRect(&r, 3, -2), 1);
    EXPECT_TRUE(Same(r, PixelRect{3, 7, 12, -2}));
    EXPECT_EQ(InflatePixelRect(&r, 1, 2), 1);
    EXPECT_TRUE(Same(r, PixelRect{2, 9, 13, -4}));
    PixelRect s{};
    SetPixelRectValues(&s, 1, 2, 3, 4);
    EXPECT_TRUE(Same(s, PixelRect{1, 2, 3, 4}));
}

TEST(PixelRectTest, BoundingRectOfPoints) {
    PixelRect out{};
    const PixelPoint one[] = {{3, 4}};
    EXPECT_EQ(BoundingRectOfPoints(&out, one, 1), 1);
    EXPECT_TRUE(Same(out, PixelRect{3, 4, 3, 4}));
    const PixelPoint many[] = {{3, 4}, {-2, 9}, {7, -1}, {0, 0}};
    EXPECT_EQ(BoundingRectOfPoints(&out, many, 4), 1);
    EXPECT_TRUE(Same(out, PixelRect{-2, 9, 7, -1}));
    EXPECT_EQ(BoundingRectOfPoints(&out, many, 0), 0);
    EXPECT_EQ(BoundingRectOfPoints(&out, nullptr, 2), 0);
}

TEST(PixelRectTest, ImageBounds) {
    RasterImage* image = CreateRasterImage(kModeGray, 7, 3, 0, 0);
    ASSERT_NE(image, nullptr);
    PixelRect r{};
    ImageBoundsRect(&r, image);
    EXPECT_TRUE(Same(r, PixelRect{0, 2, 6, 0}));
    // r still holds the bounds from above, so this shows that a null image overwrites it with an
    // empty rectangle.
    ImageBoundsRect(&r, nullptr);
    EXPECT_EQ(IsEmptyPixelRect(&r), 1);
    DestroyRasterImage(image);
}

}  // namespace
}  // namespace tessera
