// The graded edge mask: levels around squares and triangles, the stride, and picture checks.
#include "patternfill/kinds/graded_edge_mask.h"

#include <gtest/gtest.h>

#include <string>

namespace tessera {
namespace {

std::string Picture(const GradedEdgeMask& m) {
    std::string s;
    for (int32_t y = m.height - 1; y >= 0; --y) {
        for (int32_t x = 0; x < m.width; ++x) {
            const int v = m.bytes[y * m.stride + x];
            s += v == 0 ? '.' : static_cast<char>('0' + v);
        }
        s += '\n';
    }
    return s;
}

TEST(GradedEdgeMask, SquareLevelsFallOutwardAndRiseInward) {
    // A 20 x 20 square, n = 3, area grown by 8 on every side.
    const MaskPoint square[] = {{0, 0}, {0, 20}, {20, 20}, {20, 0}};
    GradedEdgeMask m;
    ASSERT_TRUE(BuildGradedEdgeMask(&m, 28, -8, -8, 28, square, 4, 3, 18, 18));
    EXPECT_EQ(m.stride, 36);
    // Along row 10, from the left: outside 0, then 1, 2, 3, outline 4, inner 5, 6, then 7.
    const int32_t y = 10;
    EXPECT_EQ(m.At(-4, y), 0);
    EXPECT_EQ(m.At(-3, y), 1);
    EXPECT_EQ(m.At(-2, y), 2);
    EXPECT_EQ(m.At(-1, y), 3);
    EXPECT_EQ(m.At(0, y), 4);
    EXPECT_EQ(m.At(1, y), 5);
    EXPECT_EQ(m.At(2, y), 6);
    EXPECT_EQ(m.At(3, y), 7);
    EXPECT_EQ(m.At(10, y), 7);
    // Across the bottom edge, the same ladder.
    EXPECT_EQ(m.At(10, -3), 1);
    EXPECT_EQ(m.At(10, 0), 4);
    EXPECT_EQ(m.At(10, 2), 6);
    // The far edges as drawn (the outline runs on column and row 20).
    EXPECT_EQ(m.At(20, y), 4);
    EXPECT_EQ(m.At(21, y), 3);
    EXPECT_EQ(m.At(18, y), 6);
    EXPECT_EQ(m.At(17, y), 7);
    FreeGradedEdgeMask(&m);
    EXPECT_EQ(m.bytes, nullptr);
}

TEST(GradedEdgeMask, OneLevelHasNoInnerBand) {
    const MaskPoint square[] = {{0, 0}, {0, 12}, {12, 12}, {12, 0}};
    GradedEdgeMask m;
    ASSERT_TRUE(BuildGradedEdgeMask(&m, 18, -6, -6, 18, square, 4, 1, 12, 12));
    EXPECT_EQ(m.stride, 24);
    EXPECT_EQ(m.At(-1, 5), 1);
    EXPECT_EQ(m.At(0, 5), 2);
    EXPECT_EQ(m.At(1, 5), 3);
    EXPECT_EQ(m.At(-2, 5), 0);
    FreeGradedEdgeMask(&m);
}

TEST(GradedEdgeMask, TriangleRingsAreClosed) {
    // Every pixel within the band of a right triangle gets a level that differs from each of
    // its edge neighbours by at most one: the rings are closed and nested.
    const MaskPoint tri[] = {{0, 0}, {0, 40}, {40, 40}};
    const int32_t n = 4;
    GradedEdgeMask m;
    ASSERT_TRUE(BuildGradedEdgeMask(&m, 50, -10, -10, 50, tri, 3, n, 10 + 8, 10 + 30));
    for (int32_t y = 1; y + 1 < m.height; ++y) {
        for (int32_t x = 1; x + 1 < m.width; ++x) {
            const int v = m.bytes[y * m.stride + x];
            const int e = m.bytes[y * m.stride + x + 1];
            const int nn = m.bytes[(y + 1) * m.stride + x];
            ASSERT_LE(std::abs(v - e), 1) << x << "," << y << "\n" << Picture(m);
            ASSERT_LE(std::abs(v - nn), 1) << x << "," << y << "\n" << Picture(m);
        }
    }
    EXPECT_EQ(m.At(0, 20), n + 1);
    EXPECT_EQ(m.At(5, 30), 2 * n + 1);
    FreeGradedEdgeMask(&m);
}

TEST(GradedEdgeMask, RefusesWhatMakesNoMask) {
    const MaskPoint tri[] = {{0, 0}, {0, 4}, {4, 4}};
    GradedEdgeMask m;
    EXPECT_FALSE(BuildGradedEdgeMask(&m, 8, -4, -4, -4, tri, 3, 1, 2, 2));
    EXPECT_FALSE(BuildGradedEdgeMask(&m, 8, -4, -4, 8, tri, 3, 0, 2, 2));
    EXPECT_FALSE(BuildGradedEdgeMask(&m, 8, -4, -4, 8, tri, 3, 128, 2, 2));
    EXPECT_EQ(m.bytes, nullptr);
}

}  // namespace
}  // namespace tessera
