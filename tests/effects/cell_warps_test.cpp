// Properties and exact values of the warp cells: spherize, twirl, pinch, wave, ripple and the
// polar mosaic.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/effects/cell_fixtures.h"

namespace tessera::celltest {
namespace {

// Centre and radii are the halved sides, with radii of at least 1 so that a side of 1 does not
// divide by zero. The bound is strict: in 36 x 24 the pixel (0, 12) has nx = -18 / 18 = -1, the
// sum is exactly 1, and it counts as outside.
bool InsideEllipse(int32_t x, int32_t y, int32_t w, int32_t h) {
    const double nx = (x - w / 2) / static_cast<double>(std::max(w / 2, 1));
    const double ny = (y - h / 2) / static_cast<double>(std::max(h / 2, 1));
    return nx * nx + ny * ny < 1.0;
}

TEST(WarpIdentities, AmountsOfZeroChangeNothing) {
    // Only the amount that drives the effect is zero. Angles, wavelengths and the second wave stay
    // set in several cases, to show that they do nothing by themselves.
    const std::pair<const char*, CellParams> cases[] = {
        {"spherize", Cell(103, 0, 0, 0, 0)},
        {"spherize rows", Cell(103, 1, 0, 0, 0)},
        {"spherize columns", Cell(103, 2, 0, 0, 0)},
        {"twirl of 0 degrees", Cell(104, 0, 0, 0, 0)},
        {"twirl of 0 degrees, whatever the other amounts", Cell(104, 0, 77, 0, 50)},
        {"pinch", Cell(105, 0, 0, 0, 0)},
        {"wave rows of amplitude 0", Cell(111, 0, 0, 12, 0)},
        {"wave columns of amplitude 0", Cell(111, 1, 0, 12, 0, 1.0)},
        {"wave at 37 degrees of amplitude 0", Cell(111, 2, 37, 12, 0, 1.0)},
        {"ripple of amplitude 0", Cell(113, 0, 50, 10, 0)},
        {"polar mosaic mix 0", Cell(100, 1, 0, 20, 5)},
    };
    for (int32_t n : {1, 3, 4}) {
        // The odd sides, the square and the width of 1, whose half is 0, each have to come back
        // byte for byte.
        for (const auto& [w, h] : {std::pair{33, 21}, std::pair{40, 40}, std::pair{1, 7}}) {
            const GuardedImage src = Picture(w, h, n, static_cast<uint32_t>(w + n));
            for (const auto& [name, p] : cases) {
                EXPECT_TRUE(Apply(p, src).SamePixels(src)) << name << " " << w << "x" << h;
            }
        }
    }
}

TEST(Spherize, PixelsOutsideTheEllipseAndTheCentreAreCopied) {
    const GuardedImage src = Picture(36, 24, 3, 21);
    // The three types share the rule that only pixels inside the ellipse move. For type 104 the
    // amount is an angle in degrees, so it is tripled to run from -300 to 300.
    for (int32_t type : {103, 104, 105}) {
        for (int32_t amount : {-100, -40, 60, 100}) {
            const GuardedImage out =
                Apply(Cell(type, 0, 0, type == 104 ? amount * 3 : amount, 0), src);
            for (int32_t y = 0; y < 24; ++y) {
                for (int32_t x = 0; x < 36; ++x) {
                    if (InsideEllipse(x, y, 36, 24)) continue;
                    ASSERT_EQ(std::memcmp(out.Pixel(x, y), src.Pixel(x, y), 3), 0)
                        << type << " " << amount << " " << x << "," << y;
                }
            }
            // Only the spherize is held to an unmoved centre pixel here.
            if (type == 103) {
                EXPECT_EQ(std::memcmp(out.Pixel(18, 12), src.Pixel(18, 12), 3), 0);
            }
            // Without this an effect that copied the whole picture would pass the checks above.
            EXPECT_GT(out.DifferingPixels(src), 0) << type << " " << amount;
        }
    }
}

TEST(Spherize, TheBulgeSamplesNearerTheCentreThroughTheTable) {
    // A block whose pixels record their own column and row.
    GuardedImage src(40, 40, 3);
    // With coordinates as colours, each output pixel names the source pixel it was taken from.
    // This works because the sides stay below 256.
    src.Fill([](int32_t x, int32_t y, int32_t c) { return c == 0 ? x : (c == 1 ? y : 0); });
    const GuardedImage out = Apply(Cell(103, 0, 0, 100, 0), src);
    // At (30, 20): nx = 0.5, r2 = 0.25, entry 25 of the bulge table is 0.6667.
    EXPECT_EQ(out.At(30, 20, 0), 20 + static_cast<int32_t>(10 * 0.6667));
    // The pixel lies on the centre row, so its vertical distance is 0 and no scale can move it.
    EXPECT_EQ(out.At(30, 20, 1), 20);
    // The bulge took 10 x 0.6667 = 6.67, cut to 6, so column 26, nearer the centre. The pinch
    // takes 10 x 1.2071 = 12.07, cut to 12, so column 32, farther out.
    const GuardedImage pinch = Apply(Cell(103, 0, 0, -50, 0), src);
    // Half the pinch entry 25 (1.4142): g = 1 + 0.5 x 0.4142.
    EXPECT_EQ(pinch.At(30, 20, 0), 20 + static_cast<int32_t>(10 * (1 + 0.5 * 0.4142)));
}

TEST(Spherize, OneAxisModesMoveOnlyTheirAxis) {
    GuardedImage src(30, 20, 3);
    src.Fill([](int32_t x, int32_t y, int32_t c) { return c == 0 ? x : (c == 1 ? y : 0); });
    // Mode 1 moves rows and mode 2 moves columns. The amounts have opposite signs, so both the
    // bulge and the pinch table are used.
    const GuardedImage rows = Apply(Cell(103, 1, 0, 80, 0), src);
    const GuardedImage columns = Apply(Cell(103, 2, 0, -80, 0), src);
    for (int32_t y = 0; y < 20; ++y) {
        for (int32_t x = 0; x < 30; ++x) {
            EXPECT_EQ(rows.At(x, y, 0), x);
            // The row that is sampled depends on y alone, so each output row has to agree with its
            // own first pixel; the columns are checked the same way against their top pixel.
            EXPECT_EQ(rows.At(x, y, 1), rows.At(0, y, 1));
            EXPECT_EQ(columns.At(x, y, 1), y);
            EXPECT_EQ(columns.At(x, y, 0), columns.At(x, 0, 0));
        }
    }
    EXPECT_GT(rows.DifferingPixels(src), 0);
    EXPECT_GT(columns.DifferingPixels(src), 0);
}

TEST(Twirl, TurnsTheCentreByTheFullAngle) {
    GuardedImage src(41, 41, 3);
    src.Fill([](int32_t x, int32_t y, int32_t c) { return c == 0 ? x : (c == 1 ? y : 0); });
    // 180 degrees: near the centre the source lies on the opposite side.
    const GuardedImage out = Apply(Cell(104, 0, 0, 180, 0), src);
    // One pixel right of the centre (20, 20), a half turn leads to one pixel left of it, (19, 20).
    // The tolerance of 1 allows for the cut to whole pixels.
    EXPECT_NEAR(out.At(21, 20, 0), 19, 1);
    EXPECT_NEAR(out.At(21, 20, 1), 20, 1);
    // Opposite angles turn opposite ways.
    const GuardedImage left = Apply(Cell(104, 0, 0, 90, 0), src);
    const GuardedImage right = Apply(Cell(104, 0, 0, -90, 0), src);
    // Compares the two vertical shifts with each other, so the test holds them to be mirrored
    // without fixing which sign turns which way.
    EXPECT_NEAR(left.At(25, 20, 1) - 20, 20 - right.At(25, 20, 1), 1);
}

TEST(Pinch, InwardAndOutwardMoveOppositeWays) {
    GuardedImage src(41, 41, 3);
    src.Fill([](int32_t x, int32_t y, int32_t c) { return c == 0 ? x : (c == 1 ? y : 0); });
    const GuardedImage in = Apply(Cell(105, 0, 0, -100, 0), src);
    const GuardedImage out = Apply(Cell(105, 0, 0, 100, 0), src);
    // x = 32: dx = 12, r = 0.6, sin^2(0.3 pi) = 0.6545: negative X + (7 - 12), positive
    // X + (4 - 12).
    EXPECT_EQ(in.At(32, 20, 0), 27);
    // The weights 0.6545 and 0.3455 add up to 1. Cut to whole pixels, 12 x 0.6545 = 7.85 gives the
    // 7 and 12 x 0.3455 = 4.15 gives the 4, so the columns are 32 - 5 = 27 and 32 - 8 = 24.
    EXPECT_EQ(out.At(32, 20, 0), 24);
    // x = 24: dx = 4, r = 0.2, sin^2(0.1 pi) = 0.0955: negative X + (0 - 4), positive X + (3 - 4).
    EXPECT_EQ(in.At(24, 20, 0), 20);
    // Here 4 x 0.9045 = 3.62 is cut to 3, so the column is 24 - 1 = 23, while 4 x 0.0955 = 0.38
    // was cut to 0 and led to the centre itself.
    EXPECT_EQ(out.At(24, 20, 0), 23);
}

TEST(Wave, RowsMoveSidewaysAsWholes) {
    GuardedImage src(30, 16, 3);
    src.Fill([](int32_t x, int32_t y, int32_t c) { return c == 0 ? x : (c == 1 ? y : 0); });
    const GuardedImage out = Apply(Cell(111, 0, 0, 8, 5), src);
    for (int32_t y = 0; y < 16; ++y) {
        // P = -Y; q = int(5 sin((P mod 8) 2 pi / 8)); rows move by q.
        const int32_t q = static_cast<int32_t>(5 * std::sin((-y % 8) * 2 * M_PI / 8));
        // The remainder keeps the sign of -y. Row 1 gives 5 sin(-45 degrees) = -3.54, cut toward
        // zero to q = -3: pixel 10 shows column 7, and pixels 0 to 3 all show column 0 because
        // samples stop at the edge.
        for (int32_t x = 0; x < 30; ++x) {
            const int32_t sx = std::clamp(x + q, 0, 29);
            EXPECT_EQ(out.At(x, y, 0), sx) << x << "," << y;
            EXPECT_EQ(out.At(x, y, 1), y);
        }
    }
    const GuardedImage columns = Apply(Cell(111, 1, 0, 8, 5), src);
    for (int32_t x = 0; x < 30; ++x) {
        // Columns use X without the minus sign, so column 1 moves by +3 where row 1 moved by -3.
        const int32_t q = static_cast<int32_t>(5 * std::sin((x % 8) * 2 * M_PI / 8));
        for (int32_t y = 0; y < 16; ++y) {
            EXPECT_EQ(columns.At(x, y, 1), std::clamp(y + q, 0, 15)) << x << "," << y;
            EXPECT_EQ(columns.At(x, y, 0), x);
        }
    }
}

TEST(Wave, TheSecondWaveAddsAShorterOne) {
    const GuardedImage src = Picture(30, 20, 1, 22);
    const GuardedImage one = Apply(Cell(111, 0, 0, 10, 6), src);
    const GuardedImage two = Apply(Cell(111, 0, 0, 10, 6, 1.0), src);
    EXPECT_FALSE(one.SamePixels(two));
    // A wavelength of 1 has no second wave (its length would be 0).
    EXPECT_TRUE(
        Apply(Cell(111, 0, 0, 1, 6), src).SamePixels(Apply(Cell(111, 0, 0, 1, 6, 1.0), src)));
}

TEST(Ripple, TurnsRingsAroundTheCentre) {
    GuardedImage src(41, 41, 3);
    src.Fill([](int32_t x, int32_t y, int32_t c) { return c == 0 ? x : (c == 1 ? y : 0); });
    const GuardedImage out = Apply(Cell(113, 0, 0, 12, 100), src);
    EXPECT_GT(out.DifferingPixels(src), 0);
    // The centre stays, and every sample lies on (about) the same ring as its pixel.
    EXPECT_EQ(out.At(20, 20, 0), 20);
    // Stays two pixels away from the border, where limited samples would leave their ring.
    for (int32_t y = 2; y < 39; ++y) {
        for (int32_t x = 2; x < 39; ++x) {
            const double r = std::hypot(x - 20, y - 20);
            if (r > 18) continue;  // samples beyond the block are limited to its edge
            const double rs = std::hypot(out.At(x, y, 0) - 20, out.At(x, y, 1) - 20);
            // Cutting both coordinates to whole pixels can shift a sample by just under 1.42
            // pixels, which the tolerance of 1.5 covers.
            EXPECT_NEAR(rs, r, 1.5) << x << "," << y;
        }
    }
}

TEST(PolarMosaic, FullMixTakesEachCellsSample) {
    GuardedImage src(30, 24, 3);
    src.FillPicture(23);
    const GuardedImage out = Apply(Cell(100, 1, 100, 45, 6), src);
    // The cells are sectors of 45 degrees crossed with rings 6 pixels wide, and the mix of 100
    // leaves nothing of the original pixel.
    const double w = 45 * M_PI / 180;
    for (int32_t y = 0; y < 24; ++y) {
        for (int32_t x = 0; x < 30; ++x) {
            const int32_t dx = x - 15;
            const int32_t dy = y - 12;
            const auto r = static_cast<int32_t>(std::sqrt(dx * dx + dy * dy));
            // Floor, not a cut toward zero, so negative angles go down to the start of their
            // sector: -21.8 degrees becomes -45, not 0.
            const double theta0 = w * std::floor(std::atan2(dy, dx) / w);
            // An integer division finds the ring's inner radius, so every pixel nearer than 6
            // takes the centre's colour.
            const double radius = 6 * (r / 6);
            const int32_t sx =
                std::clamp(15 + static_cast<int32_t>(std::cos(theta0) * radius), 0, 29);
            const int32_t sy =
                std::clamp(12 + static_cast<int32_t>(std::sin(theta0) * radius), 0, 23);
            // For (25, 8): dx = 10, dy = -4, r = 10, the angle -21.8 goes to -45 and the radius to
            // 6. Both offsets of 4.24 are cut to 4, so the source is (19, 8).
            ASSERT_EQ(std::memcmp(out.Pixel(x, y), src.Pixel(sx, sy), 3), 0) << x << "," << y;
        }
    }
}

}  // namespace
}  // namespace tessera::celltest
