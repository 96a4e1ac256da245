/*
 * Checks the region calls of the GDI layer by asking which pixels a region contains. Rectangles,
 * polygons and ellipses are built, combined and shifted, then probed point by point or drawn as
 * text and compared with an expected picture. Each test deletes the regions it made. The combining
 * test reuses one destination region, so its steps depend on their order.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/gfx/gdi.h"

namespace tessera::plat {
namespace {

// Samples the region at integer points row by row, starting at (0, 0), so whatever lies outside
// width by height does not show. A 6 by 3 picture has 21 characters, newlines included.
std::string Picture(HRGN region, int width, int height) {
    std::string out;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) out.push_back(PtInRegion(region, x, y) ? '#' : '.');
        out.push_back('\n');
    }
    return out;
}

TEST(GfxRegion, RectangleExcludesRightAndBottomEdges) {
    HRGN r = CreateRectRgn(1, 1, 3, 4);
    EXPECT_TRUE(PtInRegion(r, 1, 1));
    EXPECT_TRUE(PtInRegion(r, 2, 3));
    EXPECT_FALSE(PtInRegion(r, 3, 1));
    EXPECT_FALSE(PtInRegion(r, 1, 4));
    EXPECT_FALSE(PtInRegion(r, 0, 0));
    RECT box;
    EXPECT_EQ(GetRgnBox(r, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 1);
    EXPECT_EQ(box.bottom, 4);
    DeleteObject(r);
}

TEST(GfxRegion, PolygonFollowsTheFillMode) {
    // A five-pointed star drawn in one stroke: the centre is outside under the alternate
    // rule and inside under the winding rule.
    const POINT star[] = {{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}};
    HRGN alternate = CreatePolygonRgn(star, 5, ALTERNATE);
    HRGN winding = CreatePolygonRgn(star, 5, WINDING);
    EXPECT_FALSE(PtInRegion(alternate, 10, 10));
    EXPECT_TRUE(PtInRegion(winding, 10, 10));
    EXPECT_TRUE(PtInRegion(alternate, 10, 3));  // a tip is inside under both
    EXPECT_TRUE(PtInRegion(winding, 10, 3));
    EXPECT_FALSE(PtInRegion(winding, 0, 18));
    DeleteObject(alternate);
    DeleteObject(winding);
}

TEST(GfxRegion, TriangleAndEllipsePictures) {
    // The slanted edge runs along x + y = 6. The centre of pixel (5, 0) is (5.5, 0.5), exactly on
    // that edge, and counts as outside, so row y holds 5 - y cells.
    const POINT triangle[] = {{0, 0}, {6, 0}, {0, 6}};
    HRGN t = CreatePolygonRgn(triangle, 3, ALTERNATE);
    EXPECT_EQ(Picture(t, 6, 6),
              "#####.\n"
              "####..\n"
              "###...\n"
              "##....\n"
              "#.....\n"
              "......\n");
    HRGN e = CreateEllipticRgn(0, 0, 6, 6);
    EXPECT_EQ(Picture(e, 6, 6),
              ".####.\n"
              "######\n"
              "######\n"
              "######\n"
              "######\n"
              ".####.\n");
    DeleteObject(t);
    DeleteObject(e);
}

TEST(GfxRegion, CombineOffsetAndEquality) {
    HRGN a = CreateRectRgn(0, 0, 4, 2);
    HRGN b = CreateRectRgn(2, 1, 6, 3);
    // CombineRgn writes into an existing region, so an empty one is made first.
    HRGN out = CreateRectRgn(0, 0, 0, 0);
    struct Case {
        int mode;
        const char* picture;
        int kind;
    };
    // The sources share only cells 2 and 3 of row 1, which is why the intersection alone is a
    // single rectangle.
    const Case cases[] = {
        {RGN_AND, "......\n..##..\n......\n", SIMPLEREGION},
        {RGN_OR, "####..\n######\n..####\n", COMPLEXREGION},
        {RGN_XOR, "####..\n##..##\n..####\n", COMPLEXREGION},
        {RGN_DIFF, "####..\n##....\n......\n", COMPLEXREGION},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CombineRgn(out, a, b, c.mode), c.kind) << c.mode;
        EXPECT_EQ(Picture(out, 6, 3), c.picture) << c.mode;
    }
    EXPECT_EQ(CombineRgn(out, a, nullptr, RGN_COPY), SIMPLEREGION);
    EXPECT_TRUE(EqualRgn(out, a));
    OffsetRgn(out, 2, 1);
    EXPECT_FALSE(EqualRgn(out, a));
    // Shifted by (2, 1), the copy covers x 2 to 5 and y 1 to 2, so (5, 2) is its last cell.
    EXPECT_TRUE(PtInRegion(out, 5, 2));
    EXPECT_FALSE(PtInRegion(out, 0, 0));
    EXPECT_EQ(CombineRgn(out, a, a, RGN_DIFF), NULLREGION);
    EXPECT_EQ(CombineRgn(out, a, nullptr, RGN_OR), RGN_ERROR);
    for (HRGN r : {a, b, out}) DeleteObject(r);
}

TEST(GfxRegion, HugeCoordinatesAreClampedNotAllocated) {
    HRGN r = CreateRectRgn(-2000000000, -2000000000, 2000000000, 2000000000);
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(PtInRegion(r, 0, 0));
    EXPECT_TRUE(PtInRegion(r, 32767, -32768));
    EXPECT_FALSE(PtInRegion(r, 40000, 0));
    DeleteObject(r);
}

}  // namespace
}  // namespace tessera::plat
