// Image views: images drawn at several scales into memory surfaces and read back, the
// background around a source that leaves the image, bands, display depths and palettes.
#include <gtest/gtest.h>

#include <cstring>

#include "imaging/color_value.h"
#include "imaging/raster_image.h"
#include "imaging/view/image_view.h"
#include "imaging/view/view_geometry.h"
#include "platform/gfx/gdi.h"
#include "platform/gfx/surface.h"
#include "platform/memory.h"

namespace tessera {
namespace {

using plat::COLORREF;

// Numbered images have blue 99 and the backgrounds set in these tests are other colours, so
// finding this value means that nothing was drawn there.
constexpr COLORREF kUntouched = plat::RGB(255, 0, 255);

// A memory surface filled with kUntouched that the tests draw into and read back. The members
// initialise in the order they are declared, which matters: selecting the bitmap needs both dc and
// bitmap to exist. A Canvas is a local of the test body, so its GDI objects are gone before
// TearDown counts them.
struct Canvas {
    plat::HDC dc = plat::CreateCompatibleDC(nullptr);
    plat::HBITMAP bitmap;
    plat::HGDIOBJ previous;
    Canvas(int32_t w, int32_t h, int32_t bits = 32)
        : bitmap(plat::CreateBitmap(w, h, 1, static_cast<plat::UINT>(bits), nullptr)),
          previous(plat::SelectObject(dc, bitmap)) {
        plat::HBRUSH brush = plat::CreateSolidBrush(kUntouched);
        // FillRect leaves out the right and bottom edges, so w and h cover the surface exactly.
        // The window rectangles given to DrawImageToWindow include theirs and end at size - 1.
        plat::RECT all{0, 0, w, h};
        plat::FillRect(dc, &all, brush);
        plat::DeleteObject(brush);
    }
    ~Canvas() {
        // The bitmap must be out of the device context before it is deleted, since GDI does not
        // delete a bitmap that is still selected. The first SelectObject returned the object to
        // put back.
        plat::SelectObject(dc, previous);
        plat::DeleteDC(dc);
        plat::DeleteObject(bitmap);
    }
    // A copy would release the same handles a second time.
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    COLORREF At(int32_t x, int32_t y) const { return plat::GetPixel(dc, x, y); }
};

// An image whose pixel (x, y) has red 40 x + 10, green 30 y + 5, blue 99.
RasterImage* Numbered(int32_t w, int32_t h) {
    RasterImage* image = CreateRasterImage(kModeRgb, w, h, 0, 0);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            // Bytes lie in the order blue, green, red. The cast wraps green from y = 9 on (275
            // becomes 19), but 30 y repeats modulo 256 only after 128 rows, so the rows of the
            // 25-row images still differ.
            uint8_t* p = PixelAddress(image, x, y);
            p[0] = 99;
            p[1] = static_cast<uint8_t>(30 * y + 5);
            p[2] = static_cast<uint8_t>(40 * x + 10);
        }
    return image;
}
// The colour that Numbered gives to pixel (x, y). Beyond y = 8 the green argument exceeds 255, so
// the comparison relies on plat::RGB keeping its low byte, as the cast in Numbered does.
COLORREF ColourOf(int32_t x, int32_t y) {
    return plat::RGB(40 * x + 10, 30 * y + 5, 99);
}

// Sets a known display depth and palette, then counts live GDI objects and memory blocks around
// each test. An ASSERT that fails in a test body skips the destroy calls below it, so a wrong
// pixel can bring leak failures from TearDown with it.
class ViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        plat::SetDisplayDepth(32);
        plat::ResetSystemPalette();
        // The counts are taken after the display is reset, and TearDown resets it again before
        // comparing, so both are read in the same display state.
        gdiObjects_ = plat::LiveGdiObjects();
        blocks_ = memtest::LiveBlocks();
    }
    void TearDown() override {
        plat::SetDisplayDepth(32);
        plat::ResetSystemPalette();
        EXPECT_EQ(plat::LiveGdiObjects(), gdiObjects_);
        EXPECT_EQ(memtest::LiveBlocks(), blocks_);
    }
    int gdiObjects_ = 0;
    int64_t blocks_ = 0;
};

struct ScaleCase {
    int32_t imageW, imageH, windowW, windowH;
};

class ViewScales : public ViewTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(ViewScales, EveryWindowPixelShowsItsImagePixel) {
    const ScaleCase c = GetParam();
    RasterImage* image = Numbered(c.imageW, c.imageH);
    ImageView* view = CreateImageView();
    ASSERT_NE(view, nullptr);
    // The surface is 6 larger than the window each way, leaving a margin of 3 columns left and
    // right, 2 rows above and 4 below, where drawing outside the window would show.
    Canvas canvas(c.windowW + 6, c.windowH + 6);
    const plat::RECT window{3, 2, 3 + c.windowW - 1, 2 + c.windowH - 1};
    ASSERT_EQ(DrawImageToWindow(view, canvas.dc, image, &window, nullptr), 1);
    for (int32_t y = 0; y < c.windowH + 6; ++y) {
        for (int32_t x = 0; x < c.windowW + 6; ++x) {
            const int32_t wx = x - 3, wy = y - 2;
            if (wx < 0 || wy < 0 || wx >= c.windowW || wy >= c.windowH) {
                ASSERT_EQ(canvas.At(x, y), kUntouched) << x << "," << y;
                continue;
            }
            // Scaling picks one image pixel and does not blend: from 5 columns to 7, window column
            // 3 shows 15 / 7 = 2.
            const int32_t ix = wx * c.imageW / c.windowW;
            // Window rows go down while image rows go up, so the scaled row is taken from the top.
            // From 4 rows to 3, window row 2 gives 8 / 3 = 2 and shows image row 3 - 2 = 1.
            const int32_t iy = c.imageH - 1 - wy * c.imageH / c.windowH;
            ASSERT_EQ(canvas.At(x, y), ColourOf(ix, iy)) << "window " << wx << "," << wy;
        }
    }
    EXPECT_EQ(DestroyImageView(view), 1);
    DestroyRasterImage(image);
}

// The cases cover full size, whole-number enlargement, reduction, a mix that widens 5 to 7 while
// lowering 4 to 3, and stretching of the height alone. The 25-row case at full size is tall enough
// to be drawn in several bands.
INSTANTIATE_TEST_SUITE_P(Scales, ViewScales,
                         ::testing::Values(ScaleCase{3, 2, 3, 2}, ScaleCase{3, 2, 6, 4},
                                           ScaleCase{3, 2, 15, 10}, ScaleCase{6, 6, 3, 2},
                                           ScaleCase{5, 4, 7, 3}, ScaleCase{4, 25, 4, 25},
                                           ScaleCase{6, 5, 6, 10}, ScaleCase{1, 1, 9, 9}));

TEST_F(ViewTest, SourceBeyondTheImageShowsTheBackground) {
    RasterImage* image = Numbered(4, 3);
    ImageView* view = CreateImageView();
    // The arguments run blue, green, red, so the same colour reads back as plat::RGB(30, 20, 10).
    const ColorValue grey = MakeBgrColor(10, 20, 30);
    SetViewBackground(view, &grey);
    Canvas canvas(16, 12);
    // Source columns -2 .. 5 and rows 4 down to -1, at twice the size.
    const PixelRect source{-2, 4, 5, -1};
    // Eight source columns and six rows fill 16 by 12 pixels. Window pixel (4, 4) maps to column
    // 0, row 2, the top left of the image; (4, 3) maps to row 3, one above it, and shows the
    // background.
    const plat::RECT window{0, 0, 15, 11};
    ASSERT_EQ(DrawImageToWindow(view, canvas.dc, image, &window, &source), 1);
    for (int32_t y = 0; y < 12; ++y) {
        for (int32_t x = 0; x < 16; ++x) {
            const int32_t ix = -2 + x / 2;
            const int32_t iy = 4 - y / 2;
            const bool inside = ix >= 0 && ix < 4 && iy >= 0 && iy < 3;
            ASSERT_EQ(canvas.At(x, y), inside ? ColourOf(ix, iy) : plat::RGB(30, 20, 10))
                << x << "," << y;
        }
    }
    DestroyImageView(view);
    DestroyRasterImage(image);
}

TEST_F(ViewTest, WholeImageIsTheNullSource) {
    RasterImage* image = Numbered(5, 3);
    ImageView* view = CreateImageView();
    Canvas a(10, 6);
    Canvas b(10, 6);
    const plat::RECT window{0, 0, 9, 5};
    // The inclusive bounds of a 5 by 3 image. The two surfaces are compared only with each other;
    // the scale cases check the colours themselves.
    const PixelRect whole{0, 2, 4, 0};
    ASSERT_EQ(DrawImageToWindow(view, a.dc, image, &window, nullptr), 1);
    ASSERT_EQ(DrawImageToWindow(view, b.dc, image, &window, &whole), 1);
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 10; ++x) ASSERT_EQ(a.At(x, y), b.At(x, y));
    DestroyImageView(view);
    DestroyRasterImage(image);
}

// A description of the image at full size in the window at (0, 0).
RenderDesc FullSize(const RasterImage* image, PaintState* ps) {
    // The negated height turns the upward image rows into downward window rows.
    SetMappingExtents(ps, image->width, image->height, image->width, -image->height);
    const PixelPoint origin{0, 0};
    // Image row 0 goes to window row height - 1, so with 25 rows the bottom row lands on 24 and
    // the top one on 0.
    const PixelPoint top{0, image->height - 1};
    SetWindowOrigin(nullptr, ps, &origin);
    SetViewportOrigin(nullptr, ps, &top);
    RenderDesc desc{};
    PixelRect whole{};
    ImageBoundsRect(&whole, image);
    // The description is worked out from the paint state, so the extents and both origins have to
    // be set before this call.
    PrepareRenderDesc(ps, &desc, &whole, 0, 0);
    return desc;
}

TEST_F(ViewTest, FullScaleGoesInBandsOfTenRows) {
    RasterImage* image = Numbered(6, 25);
    ImageView* view = CreateImageView();
    PaintState* ps = CreatePaintState();
    RenderDesc desc = FullSize(image, ps);
    EXPECT_EQ(desc.bandMode, 1);
    DisplayBlocks blocks{};
    ASSERT_EQ(PrepareDisplayBlocks(&blocks, view, &desc, 0, 0, 6, 25, image, nullptr), 1);
    // 25 rows split into two whole bands of 10 and a rest of 5. The whole bands are counted in
    // blocksDown, and the rest goes to strip 3.
    EXPECT_EQ(blocks.blockWindowHeight, 10);
    EXPECT_EQ(blocks.blocksDown, 2);
    EXPECT_EQ(blocks.blocksAcross, 1);
    // Edges are inclusive, so a height is top - bottom + 1.
    EXPECT_EQ(blocks.destCells.top - blocks.destCells.bottom + 1, 20);
    EXPECT_EQ(blocks.stripFlags[0], 0);
    EXPECT_EQ(blocks.stripFlags[1], 0);
    EXPECT_EQ(blocks.stripFlags[2], 0);
    // The strip's rectangles are looked at only once its flag is known to be set.
    ASSERT_EQ(blocks.stripFlags[3], 1);
    EXPECT_EQ(blocks.windowStrips[3].top - blocks.windowStrips[3].bottom + 1, 5);
    EXPECT_EQ(blocks.imageStrips[3].top - blocks.imageStrips[3].bottom + 1, 5);
    EXPECT_EQ(blocks.imageStrips[3].bottom, 0);  // the last window rows show the bottom rows
    DestroyPaintState(ps);
    DestroyImageView(view);
    DestroyRasterImage(image);
}

TEST_F(ViewTest, WindowOutsideTheDisplayIsAllBackground) {
    RasterImage* image = Numbered(4, 4);
    ImageView* view = CreateImageView();
    const ColorValue white = MakeBgrColor(255, 255, 255);
    SetViewBackground(view, &white);
    PaintState* ps = CreatePaintState();
    RenderDesc desc = FullSize(image, ps);
    Canvas canvas(20, 8);
    // The window is given here as a corner and a size: columns 10 to 14, rows 2 to 4. The 4 by 4
    // image covers only 0 to 3, so the whole window becomes background, and the call still reports
    // success.
    EXPECT_EQ(RenderImage(view, ps, canvas.dc, 10, 2, 5, 3, image, &desc, nullptr), 1);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 20; ++x) {
            const bool window = x >= 10 && x < 15 && y >= 2 && y < 5;
            ASSERT_EQ(canvas.At(x, y), window ? plat::RGB(255, 255, 255) : kUntouched)
                << x << "," << y;
        }
    DestroyPaintState(ps);
    DestroyImageView(view);
    DestroyRasterImage(image);
}

TEST_F(ViewTest, SnapToCellsAlignsOnTheCellGrid) {
    RenderDesc desc{};
    desc.xNumerator = 3;
    desc.yNumerator = 4;
    desc.xDenominator = desc.yDenominator = 1;
    desc.windowOrigin = PixelPoint{1, 2};
    // Cells are 3 by 4 pixels counted from (1, 2). Columns 5 to 8 touch the cells 4 to 6 and 7 to
    // 9; rows 1 to 2 touch -2 to 1 and 2 to 5. The result grows to cover each touched cell.
    // Truncating (1 - 2) / 4 to 0 would start at row 2 and lose row 1.
    int32_t x = 5, y = 1, w = 4, h = 2;
    SnapToCells(&desc, &x, &y, &w, &h);
    EXPECT_EQ(x, 4);   // 1 + 3 * 1
    EXPECT_EQ(y, -2);  // 2 - 4: floor, not truncation
    EXPECT_EQ(w, 6);   // columns 4 .. 9
    EXPECT_EQ(h, 8);   // rows -2 .. 5
}

TEST_F(ViewTest, ColourMappingFollowsTheDisplay) {
    ImageView* view = CreateImageView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->displayDepth, 32);
    EXPECT_EQ(GetViewColorMapping(view), 1);
    ColorMap* before = view->colorMap;
    EXPECT_EQ(SetViewColorMapping(view, 1), 1);
    EXPECT_EQ(view->colorMap, before);  // the same method keeps its map
    EXPECT_EQ(SetViewColorMapping(view, 6), 1);
    EXPECT_EQ(GetViewColorMapping(view), 1);  // method 6 means 1 above 8 bits
    EXPECT_EQ(SetViewColorMapping(view, 9), 0);
    // The refused method 9 must not have replaced anything.
    EXPECT_EQ(GetViewColorMapping(view), 1);  // a failed change keeps the old map
    EXPECT_EQ(GetViewOption1(view), 1);
    EXPECT_EQ(GetViewOption2(view), 1);
    EXPECT_EQ(SetViewOption2(view, 7), view);
    EXPECT_EQ(GetViewOption2(view), 7);
    EXPECT_EQ(GetViewOption1(nullptr), 0);
    EXPECT_EQ(GetViewColorMapping(nullptr), 0);
    DestroyImageView(view);
    EXPECT_EQ(DestroyImageView(nullptr), 0);
}

TEST_F(ViewTest, EightBitDisplayShowsTheCubeColoursExactly) {
    // The view takes its depth and default method from the display when it is created, so the
    // depth has to be set first.
    plat::SetDisplayDepth(8);
    ImageView* view = CreateImageView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->displayDepth, 8);
    ASSERT_NE(view->displayTable, nullptr);
    EXPECT_EQ(view->displayTable->count, 236);
    EXPECT_EQ(GetViewColorMapping(view), 3);
    // The default here is method 3; the exact match below is checked for method 1.
    ASSERT_EQ(SetViewColorMapping(view, 1), 1);
    RasterImage* image = CreateRasterImage(kModeRgb, 6, 6, 0, 0);
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 6; ++x) {
            uint8_t* p = PixelAddress(image, x, y);
            // Steps of 51 give the six levels 0, 51, 102, 153, 204 and 255 in each channel.
            p[0] = static_cast<uint8_t>(51 * x);
            p[1] = static_cast<uint8_t>(51 * y);
            p[2] = static_cast<uint8_t>(51 * ((x + y) % 6));
        }
    Canvas canvas(6, 6, 8);
    const plat::RECT window{0, 0, 5, 5};
    ASSERT_EQ(DrawImageToWindow(view, canvas.dc, image, &window, nullptr), 1);
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 6; ++x) {
            // Window row 0 shows the top image row, 5.
            const uint8_t* p = PixelAddress(image, x, 5 - y);
            ASSERT_EQ(canvas.At(x, y), plat::RGB(p[2], p[1], p[0])) << x << "," << y;
        }
    DestroyRasterImage(image);
    DestroyImageView(view);
}

TEST_F(ViewTest, OneBitDisplayDithersGreyIntoBlackAndWhite) {
    plat::SetDisplayDepth(1);
    ImageView* view = CreateImageView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(GetViewColorMapping(view), 3);
    RasterImage* image = CreateRasterImage(kModeGray, 8, 8, 0, 0);
    FillImageBytes(image, 128);
    // The surface keeps 32 bits although the display has one, so a colour other than black or
    // white would be read back as it is and fail the check.
    Canvas canvas(8, 8);
    const plat::RECT window{0, 0, 7, 7};
    ASSERT_EQ(DrawImageToWindow(view, canvas.dc, image, &window, nullptr), 1);
    int32_t white = 0;
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x) {
            const COLORREF c = canvas.At(x, y);
            ASSERT_TRUE(c == plat::RGB(0, 0, 0) || c == plat::RGB(255, 255, 255));
            // The assertion above leaves only black and white, so any nonzero value is white.
            white += c != 0 ? 1 : 0;
        }
    // Grey 128 of 255 should light about half of the 64 pixels, and 28 to 36 are accepted. A plain
    // threshold would give 0 or 64.
    EXPECT_NEAR(white, 32, 4);
    DestroyRasterImage(image);
    DestroyImageView(view);
}

TEST_F(ViewTest, MissingArgumentsAndEmptyWindows) {
    RasterImage* image = Numbered(2, 2);
    ImageView* view = CreateImageView();
    Canvas canvas(4, 4);
    const plat::RECT window{0, 0, 3, 3};
    EXPECT_EQ(DrawImageToWindow(nullptr, canvas.dc, image, &window, nullptr), 0);
    EXPECT_EQ(DrawImageToWindow(view, canvas.dc, nullptr, &window, nullptr), 0);
    EXPECT_EQ(DrawImageToWindow(view, canvas.dc, image, nullptr, nullptr), 0);
    // Right 1 lies before left 2, so the window is empty; with inclusive edges {2, 2, 2, 2} would
    // still be one pixel. An empty window succeeds without drawing, whereas a missing argument
    // returns 0.
    const plat::RECT empty{2, 2, 1, 3};
    EXPECT_EQ(DrawImageToWindow(view, canvas.dc, image, &empty, nullptr), 1);
    EXPECT_EQ(canvas.At(2, 2), kUntouched);
    DestroyImageView(view);
    DestroyRasterImage(image);
}

TEST_F(ViewTest, ShortMemoryInCreationLeaksNothing) {
    bool made = false;
    // Moves the failure one allocation further each round until creation succeeds, so the failing
    // points before that are passed through in turn. Should creation outgrow the bound of 20, made
    // stays false and the bound must rise.
    for (int64_t n = 1; n < 20 && !made; ++n) {
        memtest::FailAllocationAfter(n);
        ImageView* view = CreateImageView();
        // Zero switches the failure off again, so it cannot hit a later allocation.
        memtest::FailAllocationAfter(0);
        made = view != nullptr;
        // view is null after a failed round, which DestroyImageView accepts. What a failed
        // creation left behind shows in the counts that TearDown compares.
        DestroyImageView(view);
    }
    EXPECT_TRUE(made);
}

}  // namespace
}  // namespace tessera
