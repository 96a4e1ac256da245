// Exact values and properties of the cell effects that need no geometry: mosaic, jitter,
// vignette, mirror and reduced tiles, streaks, soften and tint, random tiles, offset,
// de-interlace and curve displacement.
#include <gtest/gtest.h>

#include "effects/cells/cell_frame.h"
#include "platform/random.h"
#include "tests/effects/cell_fixtures.h"

namespace tessera::celltest {
namespace {

// Clamps a coordinate to 0..n - 1, the way the expected values below treat samples that fall off
// the image: Limit(-3, 40) is 0 and Limit(41, 40) is 39. For n = 1 every input gives 0.
int32_t Limit(int64_t v, int32_t n) {
    return v < 1 ? 0 : (v > n - 1 ? n - 1 : static_cast<int32_t>(v));
}

// Settings that must give the source back unchanged.
TEST(CellIdentities, SettingsThatChangeNothing) {
    // Each entry brings its routine's arithmetic down to a plain copy. Jitter cells of one pixel,
    // for example, give an offset of r % 1 - 0 = 0 whatever is drawn, and the wrapped offsets are
    // whole multiples of the 31 x 19 picture below (93 = 3 * 31, 57 = 3 * 19), so changing the
    // picture size means changing these entries too.
    const std::pair<const char*, CellParams> cases[] = {
        {"mosaic mix 0", Cell(100, 0, 0, 7, 5)},
        {"mosaic cells of one pixel", Cell(100, 0, 100, 1, 1)},
        {"jitter within one pixel", Cell(101, 0, 0, 1, 1)},
        {"mirror tiles of one pixel", Cell(106, 0, 0, 1, 1)},
        {"reduced tiles of one pixel", Cell(108, 0, 0, 1, 1)},
        {"soften and tint 0", Cell(110, 0, 0, 0, 0)},
        {"random tiles amount 0 over the source", Cell(112, 3, 0, 5, 4)},
        {"random tiles amount 0 over black", Cell(112, 0, 0, 5, 4)},
        {"offset 0", Cell(115, 0, 0, 0, 0)},
        {"offset by 100 percent wrapped", Cell(115, 0, 0, 100, -100, 1.0)},
        {"offset by the size in pixels wrapped", Cell(115, 0, 0, 31, -19)},
        {"offset by three sizes wrapped", Cell(115, 0, 0, 93, 57)},
    };
    // 31 x 19 is no multiple of the 5 x 4 random tiles, so the cut-off tiles at the right and
    // bottom edges are checked as well.
    for (int32_t n : {1, 3, 4}) {
        const GuardedImage src = Picture(31, 19, n, 3);
        for (const auto& [name, p] : cases) {
            EXPECT_TRUE(Apply(p, src).SamePixels(src)) << name << " on " << n << " channels";
        }
    }
}

// The displacement formula in the CurveDisplace test shows why 128 is neutral: a flat curve has no
// slope, so h = -128 and h + 128 = 0, which makes the offset 0 whatever the strength. The
// parameters hold only a pointer to the curves, so the array has to outlive the Apply call.
TEST(CellIdentities, AFlatCurveAt128LeavesTheImage) {
    uint8_t curves[1024];
    std::memset(curves, 128, sizeof curves);
    const GuardedImage src = Picture(17, 13, 3);
    for (int32_t mode = 0; mode <= 2; ++mode) {
        for (double option : {0.0, 1.0}) {
            CellParams p = Cell(117, mode, 0, 100, 0, option);
            p.data = curves;
            EXPECT_TRUE(Apply(p, src).SamePixels(src)) << mode << " " << option;
        }
    }
}

TEST(Mosaic, CellsAreFlatAroundTheCentre) {
    const GuardedImage src = Picture(40, 30, 3, 5);
    const GuardedImage out = Apply(Cell(100, 0, 100, 6, 4), src);
    // Every pixel shows its cell's sample pixel; cells touching the centre lines are 2d - 1
    // wide.
    const int32_t cx = 20;
    const int32_t cy = 15;
    for (int32_t y = 0; y < 30; ++y) {
        for (int32_t x = 0; x < 40; ++x) {
            // Integer division truncates toward zero, so the cell grid is symmetric about the
            // centre and not aligned to the left edge. Columns 15 to 25 all have quotient 0 and
            // sample column 20, while x = 14 gives -6 / 6 = -1 and samples column 14.
            const int32_t sx = Limit(cx + 6 * ((x - cx) / 6), 40);
            const int32_t sy = Limit(cy + 4 * ((y - cy) / 4), 30);
            ASSERT_EQ(std::memcmp(out.Pixel(x, y), src.Pixel(sx, sy), 3), 0) << x << "," << y;
        }
    }
    // Row 16 lies in the central cell row, since (16 - 15) / 4 = 0. Columns 15 to 25 are the full
    // 2 * 6 - 1 = 11 columns of the centre cell.
    for (int32_t x = 15; x <= 25; ++x) {
        EXPECT_EQ(std::memcmp(out.Pixel(x, 16), out.Pixel(20, 16), 3), 0) << x;
    }
    // Column 14 is the first one outside the centre cell, which pins the cell's left border. The
    // check relies on the picture having different pixels at the two samples.
    EXPECT_NE(std::memcmp(out.Pixel(14, 16), out.Pixel(20, 16), 3), 0);
}

TEST(Mosaic, MixBlendsTowardTheSample) {
    const GuardedImage src = Picture(20, 10, 1, 6);
    const GuardedImage out = Apply(Cell(100, 0, 30, 4, 3), src);
    for (int32_t y = 0; y < 10; ++y) {
        for (int32_t x = 0; x < 20; ++x) {
            const int32_t sx = Limit(10 + 4 * ((x - 10) / 4), 20);
            const int32_t sy = Limit(5 + 3 * ((y - 5) / 3), 10);
            // The mix is a percentage, and the weighted sum is divided once at the end with the
            // fraction dropped: a sample of 200 over a pixel of 101 gives (6000 + 7070) / 100 =
            // 130.
            EXPECT_EQ(out.At(x, y, 0), (30 * src.At(sx, sy, 0) + 70 * src.At(x, y, 0)) / 100);
        }
    }
}

TEST(Jitter, CopiesFromWithinTheCellWithTheSeededSequence) {
    const GuardedImage src = Picture(9, 5, 3, 7);
    const GuardedImage out = Apply(Cell(101, 0, 0, 4, 3), src);
    // Restarts the sequence after the effect has run, so the loop below replays the draws that the
    // effect made. Pixels must be visited row by row, with two draws each, or all later
    // expectations shift.
    SeedRandom(kCellRandomSeed);
    for (int32_t y = 0; y < 5; ++y) {
        for (int32_t x = 0; x < 9; ++x) {
            // The two draws are separate statements because their order matters: the first moves
            // x, the second y. Inside one expression C++ would not fix which call runs first.
            const int32_t rx = NextRandom();
            const int32_t ry = NextRandom();
            const int32_t sx = Limit(x + rx % 4 - 2, 9);
            const int32_t sy = Limit(y + ry % 3 - 1, 5);
            EXPECT_EQ(std::memcmp(out.Pixel(x, y), src.Pixel(sx, sy), 3), 0) << x << "," << y;
        }
    }
}

TEST(Vignette, SizeAndSoftnessZeroCutsAtTheEllipse) {
    for (int32_t n : {1, 3, 4}) {
        const GuardedImage src = Picture(30, 20, n, 8);
        for (int32_t mode = 0; mode <= 2; ++mode) {
            const GuardedImage out = Apply(Cell(102, mode, 0, 0, 0), src);
            const uint8_t host[4] = {10, 20, 30, 40};
            const uint8_t black = n == 4 ? 255 : 0;
            for (int32_t y = 0; y < 20; ++y) {
                for (int32_t x = 0; x < 30; ++x) {
                    const double dx = x - 15;
                    const double dy = y - 10;
                    // The half axes are 15 and 10, half the picture's width and height, and the
                    // ellipse's own line counts as outside: at x = 0, y = 10 the sum is exactly
                    // 225 / 225 = 1, so the fill is expected.
                    const bool inside = dx * dx / 225.0 + dy * dy / 100.0 < 1.0;
                    for (int32_t c = 0; c < n; ++c) {
                        // Four-channel pixels hold black as 255 and white as 0, the reverse of the
                        // grey and three-channel ones. Mode 2 takes the foreground colour instead,
                        // with its first three bytes reversed for three channels, so channel 0
                        // gets 30 there but 10 on grey.
                        uint8_t fill = mode == 0 ? black : static_cast<uint8_t>(255 - black);
                        if (mode == 2) fill = host[n == 3 ? 2 - c : c];
                        EXPECT_EQ(out.At(x, y, c), inside ? src.At(x, y, c) : fill)
                            << n << " " << mode << " " << x << "," << y;
                    }
                }
            }
        }
    }
}

TEST(Vignette, TheCentreStaysAndTheBorderFadesTowardTheFill) {
    GuardedImage src(41, 31, 3);
    // A flat picture makes any fall in value the work of the vignette alone, which is what lets
    // the row check compare neighbouring outputs.
    src.Fill([](int32_t, int32_t, int32_t) { return 200; });
    for (int32_t softness : {1, 50, 100}) {
        const GuardedImage out = Apply(Cell(102, 0, 0, 10, softness), src);
        EXPECT_EQ(std::memcmp(out.Pixel(20, 15), src.Pixel(20, 15), 3), 0) << softness;
        // Along the row through the centre the value never rises toward the edge.
        for (int32_t x = 21; x < 41; ++x) EXPECT_LE(out.At(x, 15, 0), out.At(x - 1, 15, 0));
        // The corner lies outside the ellipse at each softness tested, so it must have reached the
        // black fill completely.
        EXPECT_EQ(out.At(0, 0, 0), 0) << softness;
    }
}

TEST(MirrorTiles, ExactSourceRowsAndColumns) {
    const GuardedImage src = Picture(12, 9, 1, 9);
    const GuardedImage out = Apply(Cell(106, 0, 0, 4, 3), src);
    auto mirror = [](int32_t v, int32_t cell, int32_t size) {
        // Within a tile the source position advances two pixels per output pixel, and a position
        // off the image is moved back by one cell. With cells of 4 on 12 columns, v = 0 gives -2
        // and then 2, v = 1 gives 0, and v = 11 gives 12 and then 8.
        int32_t s = v + v % cell - cell / 2;
        if (s < 0)
            s += cell;
        else if (s > size - 1)
            s -= cell;
        return Limit(s, size);
    };
    for (int32_t y = 0; y < 9; ++y)
        for (int32_t x = 0; x < 12; ++x)
            EXPECT_EQ(out.At(x, y, 0), src.At(mirror(x, 4, 12), mirror(y, 3, 9), 0));
}

// Cells of 3 x 2 keep every third column and every second row, so one copy is 12 / 3 = 4 columns
// by 9 / 2 = 4 rows, rounded down. Output row 8 starts the third copy and shows source row 0
// again.
TEST(ReducedTiles, RepeatsTheReducedImage) {
    const GuardedImage src = Picture(12, 9, 3, 10);
    const GuardedImage out = Apply(Cell(108, 0, 0, 3, 2), src);
    for (int32_t y = 0; y < 9; ++y)
        for (int32_t x = 0; x < 12; ++x)
            EXPECT_EQ(std::memcmp(out.Pixel(x, y), src.Pixel(3 * (x % 4), 2 * (y % 4)), 3), 0);
}

TEST(HorizontalStreaks, BrightPixelsSmearRight) {
    GuardedImage src(6, 1, 1);
    const uint8_t row[6] = {200, 10, 10, 10, 250, 0};
    std::memcpy(src.Row(0), row, 6);
    // s = 60: ((30 + 50) q + (50 - 30) p) / 100; threshold 25 - 20 / 2 = 15.
    const GuardedImage out = Apply(Cell(107, 0, 0, 60, 20), src);
    // Each smeared value uses the finished output to its left, so the streak decays along the row:
    // (80 * 200 + 20 * 10) / 100 = 162, then 131, then 106. The 250 is brighter than the 106
    // before it and stays, then starts a new streak: 80 * 250 / 100 = 200.
    const uint8_t expected[6] = {200, 162, 131, 106, 250, 200};
    for (int32_t x = 0; x < 6; ++x) EXPECT_EQ(out.At(x, 0, 0), expected[x]) << x;
}

TEST(VerticalStreaks, TheBottomRowStaysAndStreaksFollowTheSign) {
    const GuardedImage src = Picture(16, 12, 3, 11);
    const GuardedImage up = Apply(Cell(109, 0, 0, 100, 50), src);
    // 48 bytes are the 16 pixels of three channels, without the row's padding.
    EXPECT_EQ(std::memcmp(up.Row(11), src.Row(11), 48), 0);
    EXPECT_GT(up.DifferingPixels(src), 0);
    // With f = 0 only a draw of 0 (one in 51) may streak a pixel whose sum is negative.
    GuardedImage flat(16, 12, 3);
    flat.Fill([](int32_t, int32_t, int32_t) { return 90; });
    EXPECT_TRUE(Apply(Cell(109, 0, 0, 100, 0), flat).SamePixels(flat));
}

TEST(SoftenTint, ConstantImagesAndTheFullTint) {
    GuardedImage src(7, 5, 3);
    src.Fill([](int32_t, int32_t, int32_t c) { return 60 + 40 * c; });
    // The mean of equal values is that value, so full softening with no tint must not introduce
    // any rounding error.
    EXPECT_TRUE(Apply(Cell(110, 0, 0, 0, 100), src).SamePixels(src));
    // At a tint of 100 nothing of the source remains, so the softening strength of 37 must not
    // show in the result.
    const GuardedImage tinted = Apply(Cell(110, 0, 0, 100, 37), src);
    for (int32_t y = 0; y < 5; ++y) {
        for (int32_t x = 0; x < 7; ++x) {
            // Three-channel colours are stored blue first.
            EXPECT_EQ(tinted.At(x, y, 0), 30);
            EXPECT_EQ(tinted.At(x, y, 1), 20);
            EXPECT_EQ(tinted.At(x, y, 2), 10);
        }
    }
}

// The window is 3 x 3 with the centre counted twice, hence the divisor 10. At (1, 0) the bright
// pixel below counts once, 100 / 10 = 10; a missing row above that was mirrored from row 1 would
// count it twice and give 20.
TEST(SoftenTint, CentreWeightedMeanWithRowEndsAsTheirOwnNeighbours) {
    GuardedImage src(3, 3, 1);
    const uint8_t v[9] = {0, 0, 0, 0, 100, 0, 0, 0, 0};
    src.Fill([&](int32_t x, int32_t y, int32_t) { return v[y * 3 + x]; });
    const GuardedImage out = Apply(Cell(110, 0, 0, 0, 100), src);
    EXPECT_EQ(out.At(1, 1, 0), 20);  // (0 + 200) / 10
    EXPECT_EQ(out.At(0, 0, 0), 10);  // the corner's window holds the centre once
    EXPECT_EQ(out.At(1, 0, 0), 10);
}

TEST(RandomTiles, TilesMoveRightAndDownByPartOfTheirSize) {
    const GuardedImage src = Picture(24, 16, 1, 12);
    const GuardedImage out = Apply(Cell(112, 0, 100, 6, 4), src);
    // Every written pixel is a source pixel from at most one tile up and to the left.
    for (int32_t y = 0; y < 16; ++y) {
        for (int32_t x = 0; x < 24; ++x) {
            // Mode 0 leaves black where no tile lands. A zero over a zero source pixel needs no
            // exception, as the search below then finds that pixel itself.
            if (out.At(x, y, 0) == 0 && src.At(x, y, 0) != 0) continue;  // background
            bool found = false;
            // The move is random, so the test looks for the value anywhere in the reachable
            // window, both ends included, instead of predicting the source position.
            for (int32_t sy = std::max(0, y - 4); sy <= y && !found; ++sy)
                for (int32_t sx = std::max(0, x - 6); sx <= x && !found; ++sx)
                    found = src.At(sx, sy, 0) == out.At(x, y, 0);
            EXPECT_TRUE(found) << x << "," << y;
        }
    }
    // An untouched copy would pass the search above, since each pixel would match itself; this
    // rules it out.
    EXPECT_GT(out.DifferingPixels(src), 0);
}

TEST(RandomTiles, BackgroundsByMode) {
    for (int32_t n : {1, 3, 4}) {
        GuardedImage src(5, 4, n);
        src.Fill([](int32_t, int32_t, int32_t) { return 77; });
        // A tile of the whole block moved by the largest amount leaves the first column and
        // row to the background in most draws; check the background on pixels not covered.
        const uint8_t white = n == 4 ? 0 : 255;
        const uint8_t black = static_cast<uint8_t>(255 - white);
        // Indexed by mode. Mode 3 shows the source (77) and mode 4 its inverse, 255 - 77 = 178.
        // The 0 for mode 2 is replaced in the loop by the foreground byte of the channel.
        const uint8_t expected[] = {black, white, 0, 77, 178};
        for (int32_t mode = 0; mode <= 4; ++mode) {
            const GuardedImage out = Apply(Cell(112, mode, 200, 5, 4), src);
            for (int32_t y = 0; y < 4; ++y) {
                for (int32_t x = 0; x < 5; ++x) {
                    for (int32_t c = 0; c < n; ++c) {
                        const uint8_t v = out.At(x, y, c);
                        uint8_t bg = expected[mode];
                        if (mode == 2) bg = CellParams{}.foreground[n == 3 ? 2 - c : c];
                        // Where the tile lands depends on the draws, so both tile and background
                        // are accepted at each pixel. In mode 3 the two are equal, so the whole
                        // block must stay 77.
                        EXPECT_TRUE(v == 77 || v == bg) << mode << " " << int(v);
                    }
                }
            }
        }
    }
}

TEST(Offset, ShiftsWithWrapEdgeOrFill) {
    const GuardedImage src = Picture(10, 6, 3, 13);
    for (int32_t mode = 0; mode <= 2; ++mode) {
        const GuardedImage out = Apply(Cell(115, mode, 0, 3, -2), src);
        for (int32_t y = 0; y < 6; ++y) {
            for (int32_t x = 0; x < 10; ++x) {
                int32_t sx = x + 3;
                int32_t sy = y - 2;
                // With offsets of 3 and -2 the source position can leave the image only at the
                // right and at the top, so two comparisons are enough.
                const bool outside = sx > 9 || sy < 0;
                if (mode == 0) {
                    sx %= 10;
                    // The remainder of a negative number is negative in C++, so the height is
                    // added first: row 0 gives (-2 + 6) % 6 = 4.
                    sy = (sy + 6) % 6;
                } else {
                    sx = Limit(sx, 10);
                    sy = Limit(sy, 6);
                }
                // The default foreground 10, 20, 30 in the stored channel order of three-channel
                // pixels.
                const uint8_t fill[3] = {30, 20, 10};
                const uint8_t* expected = mode == 2 && outside ? fill : src.Pixel(sx, sy);
                EXPECT_EQ(std::memcmp(out.Pixel(x, y), expected, 3), 0)
                    << mode << " " << x << "," << y;
            }
        }
    }
    // Percent: 50 % of 10 columns is 5.
    const GuardedImage half = Apply(Cell(115, 0, 0, 50, 0, 1.0), src);
    EXPECT_EQ(std::memcmp(half.Pixel(0, 0), src.Pixel(5, 0), 3), 0);
}

TEST(Offset, OffsetsBeyondTheImageStayInside) {
    const GuardedImage src = Picture(4, 3, 1, 14);
    // 4 * 7 + 1 is seven full widths plus one column. -(3 * 5 + 2) is -17, which wraps to +1 on
    // three rows, so the expected source is (x + 1, y + 1).
    const GuardedImage wrapped = Apply(Cell(115, 0, 0, 4 * 7 + 1, -(3 * 5 + 2)), src);
    // Each position is clamped to the last column and the first row, so the whole output is the
    // top right pixel.
    const GuardedImage edge = Apply(Cell(115, 1, 0, 1000, -1000), src);
    for (int32_t y = 0; y < 3; ++y) {
        for (int32_t x = 0; x < 4; ++x) {
            EXPECT_EQ(wrapped.At(x, y, 0), src.At((x + 1) % 4, (y + 1) % 3, 0));
            EXPECT_EQ(edge.At(x, y, 0), src.At(3, 0, 0));
        }
    }
}

TEST(Deinterlace, ModesReplaceEvenOrOddRows) {
    GuardedImage src(2, 5, 1);
    // The tens digit names the row and the units digit the column, so an output value tells which
    // source row it came from.
    src.Fill([](int32_t x, int32_t y, int32_t) { return 10 * y + x; });
    const GuardedImage copyEven = Apply(Cell(116, 0, 0, 0, 0), src);
    const GuardedImage averageEven = Apply(Cell(116, 1, 0, 0, 0), src);
    const GuardedImage copyOdd = Apply(Cell(116, 2, 0, 0, 0), src);
    const GuardedImage averageOdd = Apply(Cell(116, 3, 0, 0, 0), src);
    // A replaced row takes the row above it; row 0 has none and takes row 1. The averaging modes
    // use the rows on both sides, (10 + 30) / 2 = 20 for row 2, and at the ends the single
    // neighbour, so row 4 becomes 30.
    const int32_t copyEvenRows[5] = {1, 1, 1, 3, 3};
    const int32_t averageEvenValues[5] = {10, 10, 20, 30, 30};
    const int32_t copyOddRows[5] = {0, 0, 2, 2, 4};
    const int32_t averageOddValues[5] = {0, 10, 20, 30, 40};
    for (int32_t y = 0; y < 5; ++y) {
        EXPECT_EQ(copyEven.At(1, y, 0), 10 * copyEvenRows[y] + 1) << y;
        EXPECT_EQ(averageEven.At(0, y, 0), averageEvenValues[y]) << y;
        EXPECT_EQ(copyOdd.At(0, y, 0), 10 * copyOddRows[y]) << y;
        EXPECT_EQ(averageOdd.At(0, y, 0), averageOddValues[y]) << y;
    }
}

// A single row has no neighbour to copy or average, so each mode must fall back to the row itself.
TEST(Deinterlace, OneRowImagesCopyTheRow) {
    const GuardedImage src = Picture(9, 1, 3, 15);
    for (int32_t mode = 0; mode <= 3; ++mode) {
        EXPECT_TRUE(Apply(Cell(116, mode, 0, 0, 0), src).SamePixels(src)) << mode;
    }
}

TEST(CurveDisplace, RowsShiftByTheCurveFormula) {
    uint8_t curves[1024] = {};
    for (int32_t i = 0; i < 256; ++i) curves[i] = static_cast<uint8_t>(i < 128 ? 100 : 160);
    const GuardedImage src = Picture(20, 8, 1, 16);
    for (double option : {0.0, 1.0}) {
        CellParams p = Cell(117, 0, 0, 50, 0, option);
        p.data = curves;
        const GuardedImage out = Apply(p, src);
        // n counts the lines that are shifted and size is their length, the distance over which
        // the shift wraps. Option 0 shifts rows sideways, option 1 shifts columns vertically.
        const int32_t n = option == 0.0 ? 8 : 20;
        const int32_t size = option == 0.0 ? 20 : 8;
        for (int32_t k = 0; k < n; ++k) {
            const int32_t u = k * 256 / n;
            // Keeps the slope's second sample inside the 256-byte curve when u is 255.
            const int32_t u1 = std::min(u + 1, 255);
            const int32_t h = ((curves[u] - curves[u1]) * 256) / n - curves[u];
            // In the row case, rows 0 to 3 read 100 from the curve, so h + 128 = 28 and the offset
            // is 20 * 28 * 50 / 25500 = 1. Rows 4 to 7 read 160, giving -32 and an offset of -1,
            // as the division truncates toward zero.
            const int32_t offset = size * (h + 128) * 50 / 25500;
            for (int32_t j = 0; j < size; ++j) {
                const int32_t x = option == 0.0 ? j : k;
                const int32_t y = option == 0.0 ? k : j;
                // Adding the width after the first remainder brings negative positions back
                // inside: x = 0 with an offset of -1 reads column 19.
                const int32_t sx = option == 0.0 ? ((x + offset) % 20 + 20) % 20 : x;
                const int32_t sy = option == 0.0 ? y : ((y + offset) % 8 + 8) % 8;
                EXPECT_EQ(out.At(x, y, 0), src.At(sx, sy, 0)) << option << " " << x << "," << y;
            }
        }
    }
}

}  // namespace
}  // namespace tessera::celltest
