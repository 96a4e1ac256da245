/*
 * Draws single copies of a shape onto small canvases and compares the pixels with hand-worked
 * results. DrawingFor ties a Shape and a Canvas together in a ScatterDrawing that holds pointers
 * into both, so the two must outlive it. Draw then sets up an ItemQuad for one item and steps it
 * row by row until the step reports the end. Other tests check the bounds that decide whether a
 * copy is visible, the blending in three pixel formats and the conversion between RGB and HSV.
 */
#include "editors/scatter/scatter_draw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/memory.h"
#include "platform/random.h"

namespace tessera {
namespace {

// A small solid or patterned shape and a grey canvas, with the copy walked row by row as the
// run does.
struct Canvas {
    int32_t width;
    int32_t height;
    // Not derived from the byte count given to the constructor. A colour test must set it before
    // calling DrawingFor and Draw, because the first copies it and the second computes the row
    // stride from it.
    int32_t format = kScatterGrey;
    std::vector<uint8_t> pixels;
    // One byte per column, not per pixel. Its contents carry over from one row to the next and
    // from one copy to the next on the same canvas.
    std::vector<uint8_t> coverage;
    Canvas(int32_t w, int32_t h, int32_t bytes = 1)
        : width(w),
          height(h),
          pixels(static_cast<size_t>(w * h * bytes), 0),
          coverage(static_cast<size_t>(w), 0) {}
};

// bitmap points into block, so a Shape is passed by reference: a plain copy would still point at
// the block of the original.
struct Shape {
    std::vector<uint8_t> block;
    ShapeBitmap bitmap{};
    Shape(int32_t w, int32_t h, uint8_t value) {
        // Rows are padded to a multiple of four bytes: width 10 takes 12, width 2 takes 4. The
        // padding and the spare bytes after the last row stay zero.
        const ptrdiff_t row = (w + 3) / 4 * 4;
        block.assign(static_cast<size_t>(row * h + kShapeSpareBytes), 0);
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) block[static_cast<size_t>(y * row + x)] = value;
        }
        // Filled in only after the block has its final size, since resizing it could move the
        // data.
        bitmap =
            ShapeBitmap{static_cast<int16_t>(w), static_cast<int16_t>(h), 1, row, block.data()};
    }
};

ScatterDrawing DrawingFor(const Shape& shape, Canvas& canvas, bool coverageMode = false) {
    ScatterDrawing d{};
    d.shape = &shape.bitmap;
    // Receives nothing but the drawing, so the shape must be set before this call.
    SetShapeConstants(&d);
    d.imageWidth = canvas.width;
    d.imageHeight = canvas.height;
    d.pixelFormat = canvas.format;
    d.coverageMode = coverageMode;
    d.coverage = canvas.coverage.data();
    return d;
}

// A size of 255 draws the shape at its own size and 128 at about half. The position is the centre
// of the copy, not its corner.
ScatterItem Item(int16_t x, int16_t y, uint8_t size, uint8_t angle, uint8_t grey, uint8_t opacity) {
    ScatterItem item{};
    item.x = x;
    item.y = y;
    item.size = size;
    item.angle = angle;
    item.blue = item.green = item.red = grey;
    item.opacity = opacity;
    return item;
}

// Draws one copy over the canvas, row by row, starting at the canvas top.
void Draw(const ScatterItem& item, const ScatterDrawing& d, Canvas& canvas) {
    ItemQuad quad{};
    SetUpItemQuad(&quad, item, d);
    // A quad whose first row lies beyond its last has nothing to draw, so neither loop runs. When
    // a copy starts above the image, the first loop steps with no row and painting off until row
    // 0. Without it the row pointer computed further down would lie before the buffer.
    bool done = quad.row > quad.lastRow;
    while (!done && quad.row < 0) done = StepItemQuad(&quad, item, d, nullptr, false) != 0;
    const int32_t bytes =
        canvas.format == kScatterGrey ? 1 : (canvas.format == kScatterQuad ? 4 : 3);
    while (!done) {
        // Worked out anew for each step, because StepItemQuad moves quad.row on.
        uint8_t* row =
            canvas.pixels.data() + static_cast<ptrdiff_t>(quad.row) * canvas.width * bytes;
        done = StepItemQuad(&quad, item, d, row, true) != 0;
    }
}

// Reads one byte per pixel, so it suits grey canvases only.
std::string Picture(const Canvas& c) {
    std::string s;
    for (int32_t y = 0; y < c.height; ++y) {
        for (int32_t x = 0; x < c.width; ++x)
            s += c.pixels[static_cast<size_t>(y * c.width + x)] != 0 ? '#' : '.';
        s += '\n';
    }
    return s;
}

TEST(ScatterDraw, UnturnedCopyCoversExactlyItsShapePixels) {
    Shape shape(4, 2, 255);
    Canvas canvas(10, 6);
    const ScatterDrawing d = DrawingFor(shape, canvas);
    // Centred on (5, 3), a 4 by 2 shape starts at column 5 - 2 = 3 and row 3 - 1 = 2.
    Draw(Item(5, 3, 255, 0, 255, 255), d, canvas);
    EXPECT_EQ(Picture(canvas),
              "..........\n"
              "..........\n"
              "...####...\n"
              "...####...\n"
              "..........\n"
              "..........\n");
    // Full coverage stops just short of the colour: a = 254.
    EXPECT_EQ(canvas.pixels[2 * 10 + 3], 253);
}

TEST(ScatterDraw, HalfSizeAndClippedCopies) {
    Shape shape(8, 8, 255);
    {
        Canvas canvas(8, 8);
        // 8 * 128 / 255 is about 4, so columns and rows 2 to 5 are painted.
        Draw(Item(4, 4, 128, 0, 255, 255), DrawingFor(shape, canvas), canvas);
        EXPECT_EQ(
            Picture(canvas),
            "........\n........\n..####..\n..####..\n..####..\n..####..\n........\n........\n");
    }
    {
        // Partly above and left of the image: starts at row 0 and column 0.
        Canvas canvas(6, 6);
        // Unclipped, the copy would span -3 to 4 both ways. Columns and rows 0 to 4 remain.
        Draw(Item(1, 1, 255, 0, 255, 255), DrawingFor(shape, canvas), canvas);
        EXPECT_EQ(Picture(canvas), "#####.\n#####.\n#####.\n#####.\n#####.\n......\n");
    }
}

TEST(ScatterDraw, TurnedCopyStaysInItsBoxAndKeepsItsArea) {
    Shape shape(20, 10, 255);
    for (uint8_t angle : {uint8_t{0}, uint8_t{21}, uint8_t{64}, uint8_t{100}, uint8_t{200}}) {
        Canvas canvas(40, 40);
        const ScatterDrawing d = DrawingFor(shape, canvas);
        ScatterItem item = Item(20, 20, 255, angle, 255, 255);
        // Besides reporting visibility, this call writes item.left and item.top, which the loop
        // over the pixels compares against. It has to come first.
        ASSERT_EQ(ItemBounds(&item, d, 40, 40), 1);
        Draw(item, d, canvas);
        double cx[4];
        double cy[4];
        ItemCorners(item, d, cx, cy);
        int32_t painted = 0;
        for (int32_t y = 0; y < 40; ++y) {
            for (int32_t x = 0; x < 40; ++x) {
                if (canvas.pixels[static_cast<size_t>(y * 40 + x)] == 0) continue;
                ++painted;
                EXPECT_GE(x, item.left);
                EXPECT_GE(y, item.top);
            }
        }
        // The area is 20 * 10 = 200 pixels whatever the turn. The margin of 24 allows for pixels
        // gained or lost along slanted edges.
        EXPECT_NEAR(painted, 200, 200 * 0.12) << "angle byte " << int{angle};
    }
}

TEST(ScatterDraw, BoundsHideCopiesThatMissTheImage) {
    Shape shape(10, 10, 255);
    Canvas canvas(20, 20);
    const ScatterDrawing d = DrawingFor(shape, canvas);
    ScatterItem inside = Item(10, 10, 255, 0, 0, 255);
    EXPECT_EQ(ItemBounds(&inside, d, 20, 20), 1);
    EXPECT_EQ(inside.left, 5);
    EXPECT_EQ(inside.top, 5);
    // The copy is 10 wide, so its left edge is near 35, beyond the image width of 20.
    ScatterItem far = Item(40, 10, 255, 0, 0, 255);
    EXPECT_EQ(ItemBounds(&far, d, 20, 20), 0);
    // At size 100 the copy is about 4 pixels high, so centred on row -8 it ends above row 0.
    ScatterItem above = Item(10, -8, 100, 0, 0, 255);
    EXPECT_EQ(ItemBounds(&above, d, 20, 20), 0);
}

TEST(ScatterDraw, CoverageModeKeepsTheBrighterSample) {
    // Two overlapping copies of one shape and colour: the second changes nothing where its
    // sample is not brighter than the first's.
    Shape shape(4, 4, 200);
    Canvas once(12, 8);
    const ScatterDrawing d1 = DrawingFor(shape, once, true);
    Draw(Item(5, 4, 255, 0, 255, 255), d1, once);
    Canvas twice(12, 8);
    const ScatterDrawing d2 = DrawingFor(shape, twice, true);
    Draw(Item(5, 4, 255, 0, 255, 255), d2, twice);
    // Both copies use the coverage bytes of the same canvas, so the second one meets what the
    // first left there. It spans columns 4 to 7 and the first 3 to 6, which leaves column 7 to the
    // second alone.
    Draw(Item(6, 4, 255, 0, 255, 255), d2, twice);
    for (int32_t y = 0; y < 8; ++y) {
        for (int32_t x = 3; x <= 6; ++x) {
            EXPECT_EQ(twice.pixels[static_cast<size_t>(y * 12 + x)],
                      once.pixels[static_cast<size_t>(y * 12 + x)])
                << x << "," << y;
        }
    }
    EXPECT_NE(twice.pixels[2 * 12 + 7], 0) << "where only the second copy lies it paints";
    // A = (255 * 200 + 128) >> 8 = 199; B = 0 + (199 * 255 + 128 >> 8) = 198;
    // p = 0 + (198 * 200 + 128 >> 8) = 155.
    EXPECT_EQ(once.pixels[2 * 12 + 3], 155);
}

TEST(ScatterDraw, PixelFormatsBlendInLightAmounts) {
    Shape shape(2, 2, 255);
    const ScatterItem item = [] {
        ScatterItem i = Item(2, 2, 255, 0, 0, 255);
        i.blue = 0;
        i.green = 0;
        i.red = 255;
        return i;
    }();
    Canvas bgr(4, 4, 3);
    bgr.format = kScatterBgr;
    for (auto& b : bgr.pixels) b = 100;
    Draw(item, DrawingFor(shape, bgr), bgr);
    Canvas quad(4, 4, 4);
    quad.format = kScatterQuad;
    // 155 is 255 - 100 and the fourth byte, black, is 0, so both canvases start from the same
    // colour in their own notation.
    for (size_t i = 0; i < quad.pixels.size(); ++i) quad.pixels[i] = i % 4 == 3 ? 0 : 155;
    Draw(item, DrawingFor(shape, quad), quad);
    // The 2 by 2 copy centred on (2, 2) starts at pixel (1, 1), the one examined in both formats.
    const uint8_t* p = &bgr.pixels[(1 * 4 + 1) * 3];
    EXPECT_LT(p[0], 100);
    EXPECT_GT(p[2], 100);
    const uint8_t* q = &quad.pixels[(1 * 4 + 1) * 4];
    // Inverted: cyan goes down with red up; magenta and yellow go up; no black is added.
    EXPECT_EQ(q[0], 255 - p[2]);
    EXPECT_EQ(q[1], 255 - p[1]);
    EXPECT_EQ(q[2], 255 - p[0]);
    EXPECT_EQ(q[3], 0);
    uint8_t sampled[3];
    SampleRowColour(&quad.pixels[(1 * 4 + 1) * 4], 0, kScatterQuad, sampled);
    // Sampling turns the inverted bytes back into blue, green, red order: sampled[0] is 255 -
    // q[2], which equals p[0].
    EXPECT_EQ(sampled[0], p[0]);
    EXPECT_EQ(sampled[2], p[2]);
}

TEST(ScatterDraw, ColourModel) {
    // Hue is a fraction of a whole turn, so green lies at 1/3 and blue at 2/3. Greys and black
    // have no hue and must report 0 for both hue and saturation.
    const struct {
        uint8_t bgr[3];
        double h, s, v;
    } cases[] = {{{0, 0, 255}, 0.0, 1.0, 1.0},
                 {{0, 255, 0}, 1.0 / 3, 1.0, 1.0},
                 {{255, 0, 0}, 2.0 / 3, 1.0, 1.0},
                 {{255, 0, 255}, 5.0 / 6, 1.0, 1.0},
                 {{128, 128, 128}, 0.0, 0.0, 128 / 255.0},
                 {{0, 0, 0}, 0.0, 0.0, 0.0}};
    for (const auto& c : cases) {
        double h;
        double s;
        double v;
        RgbToHsv(c.bgr, &h, &s, &v);
        EXPECT_NEAR(h, c.h, 1e-9);
        EXPECT_NEAR(s, c.s, 1e-9);
        EXPECT_NEAR(v, c.v, 1e-9);
    }
    SeedRandom(5);
    for (int32_t i = 0; i < 500; ++i) {
        uint8_t bgr[3] = {static_cast<uint8_t>(NextRandom()), static_cast<uint8_t>(NextRandom()),
                          static_cast<uint8_t>(NextRandom())};
        double h;
        double s;
        double v;
        RgbToHsv(bgr, &h, &s, &v);
        uint8_t back[3];
        HsvToRgb(h, s, v, back);
        // Going to HSV and back may cost one step per channel through rounding, not more.
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(back[k], bgr[k], 1) << i;
    }
    uint8_t red[3] = {0, 0, 255};
    ChangeColour(red, -0.5, 0.0, -0.5);  // hue wraps once to cyan, half as bright
    // Hue 0 - 0.5 wraps to 0.5 and value 1 - 0.5 leaves 0.5, which is 127.5 as a byte. The
    // tolerance accepts rounding either way.
    EXPECT_NEAR(red[0], 127, 1);
    EXPECT_NEAR(red[1], 127, 1);
    EXPECT_EQ(red[2], 0);
}

}  // namespace
}  // namespace tessera
