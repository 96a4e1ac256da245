/*
 * Checks shapes, lines, text, clipping, palettes and saved context state by drawing on small
 * canvases. Results are mostly compared as text pictures, in which only pixels of exactly the ink
 * colour show as '#'; other colours need a separate GetPixel. Created pens and brushes are
 * selected, used, replaced by the old or a stock object and only then deleted. The display depth
 * is shared beyond a single canvas, so the test that lowers it also sets it to 32 again.
 */
#include <gtest/gtest.h>

#include "gfx_fixture.h"
#include "platform/gfx/gdi.h"
#include "platform/gfx/surface.h"

namespace tessera::plat {
namespace {

using testing::MemoryCanvas;
constexpr COLORREF kInk = RGB(255, 0, 0);

TEST(GfxDraw, RectangleFramesWithThePenAndFillsWithTheBrush) {
    MemoryCanvas c(6, 5);
    c.Fill(RGB(255, 255, 255));
    // Width 0 still draws a line one pixel wide.
    HPEN pen = CreatePen(PS_SOLID, 0, kInk);
    HGDIOBJ oldPen = SelectObject(c.dc, pen);
    HGDIOBJ oldBrush = SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
    // The right and bottom edges are exclusive, so 0, 0, 5, 4 covers columns 0 to 4 and rows 0 to
    // 3.
    Rectangle(c.dc, 0, 0, 5, 4);
    EXPECT_EQ(c.Picture(6, 5, kInk),
              "#####.\n"
              "#...#.\n"
              "#...#.\n"
              "#####.\n"
              "......\n");
    // The picture shows '.' for anything but ink, so the black interior has to be checked
    // separately from the white around it.
    EXPECT_EQ(GetPixel(c.dc, 2, 2), RGB(0, 0, 0));
    SelectObject(c.dc, oldPen);
    SelectObject(c.dc, oldBrush);
    DeleteObject(pen);
}

TEST(GfxDraw, LinesLeaveOutTheEndPointAndXorErasesThemselves) {
    MemoryCanvas c(5, 5);
    // The background must be black for the XOR step: red over red gives 0, which is the background
    // again.
    c.Fill(RGB(0, 0, 0));
    HPEN pen = CreatePen(PS_SOLID, 1, kInk);
    SelectObject(c.dc, pen);
    MoveToEx(c.dc, 0, 0, nullptr);
    // The end point (4, 4) is not drawn, so the diagonal stops at (3, 3).
    LineTo(c.dc, 4, 4);
    EXPECT_EQ(c.Picture(5, 5, kInk),
              "#....\n"
              ".#...\n"
              "..#..\n"
              "...#.\n"
              ".....\n");
    // The second pass has to visit exactly the same pixels as the first; a single one more or less
    // would stay visible as ink.
    SetROP2(c.dc, R2_XORPEN);
    MoveToEx(c.dc, 0, 0, nullptr);
    LineTo(c.dc, 4, 4);
    EXPECT_EQ(c.Picture(5, 5, kInk), ".....\n.....\n.....\n.....\n.....\n");
    SelectObject(c.dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
}

TEST(GfxDraw, PenStylesRepeatTheirPatternsAlongALine) {
    // Fourteen pixels are enough to see each pattern repeat. PS_DASH is 6 on, 2 off; PS_DASHDOT is
    // 6 on, 2 off, 1 on, 3 off, so its second round begins at column 12.
    const struct {
        int style;
        const char* picture;
    } cases[] = {
        {PS_SOLID, "##############\n"},
        {PS_DOT, "#.#.#.#.#.#.#.\n"},
        {PS_DASH, "######..######\n"},
        {PS_DASHDOT, "######..#...##\n"},
    };
    for (const auto& c : cases) {
        MemoryCanvas canvas(14, 1);
        canvas.Fill(RGB(0, 0, 0));
        HPEN pen = CreatePen(c.style, 1, kInk);
        HGDIOBJ old = SelectObject(canvas.dc, pen);
        MoveToEx(canvas.dc, 0, 0, nullptr);
        // The end point is left out, so going to x = 14 draws columns 0 to 13, the full width.
        LineTo(canvas.dc, 14, 0);
        EXPECT_EQ(canvas.Picture(14, 1, kInk), c.picture) << c.style;
        SelectObject(canvas.dc, old);
        DeleteObject(pen);
    }
}

TEST(GfxDraw, ClipRegionLimitsFills) {
    MemoryCanvas c(4, 4);
    c.Fill(RGB(0, 0, 0));
    // The region excludes its right and bottom edges and so covers columns and rows 1 to 2. The
    // fill asks for the whole canvas, and only that 2 x 2 block may change.
    HRGN clip = CreateRectRgn(1, 1, 3, 3);
    SelectClipRgn(c.dc, clip);
    HBRUSH red = CreateSolidBrush(kInk);
    RECT all{0, 0, 4, 4};
    FillRect(c.dc, &all, red);
    EXPECT_EQ(c.Picture(4, 4, kInk), "....\n.##.\n.##.\n....\n");
    SelectClipRgn(c.dc, nullptr);
    DeleteObject(clip);
    DeleteObject(red);
}

TEST(GfxDraw, FocusRectangleDrawnTwiceLeavesNoTrace) {
    MemoryCanvas c(8, 6);
    c.Fill(RGB(10, 20, 30));
    RECT r{1, 1, 7, 5};
    DrawFocusRect(c.dc, &r);
    // Shows that the first call really drew something. Without this, a function that does nothing
    // would pass the loop below.
    EXPECT_NE(GetPixel(c.dc, 1, 1), RGB(10, 20, 30));
    DrawFocusRect(c.dc, &r);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(GetPixel(c.dc, x, y), RGB(10, 20, 30));
}

TEST(GfxDraw, TextUsesTheBuiltInFont) {
    MemoryCanvas c(12, 10);
    c.Fill(RGB(255, 255, 255));
    SetTextColor(c.dc, kInk);
    SetBkMode(c.dc, TRANSPARENT);
    // The capital fills five columns of its cell and rows 1 to 7; the sixth column is the gap
    // before the next character.
    TextOut(c.dc, 0, 0, "T", 1);
    EXPECT_EQ(c.Picture(6, 10, kInk),
              "......\n"
              "#####.\n"
              "..#...\n"
              "..#...\n"
              "..#...\n"
              "..#...\n"
              "..#...\n"
              "..#...\n"
              "......\n"
              "......\n");
    SIZE size;
    GetTextExtentPoint32(c.dc, "abc", 3, &size);
    // Each character advances by one full cell, with nothing added between or after them.
    EXPECT_EQ(size.cx, 3 * kFontCellWidth);
    RECT r{0, 0, 100, 0};
    // DT_CALCRECT measures instead of drawing. The length -1 means the text ends at its null
    // character, the result is the height of both lines, and the rectangle's right edge shrinks
    // from 100 to the wider line's three cells.
    EXPECT_EQ(DrawText(c.dc, "one\ntwo", -1, &r, DT_CALCRECT), 2 * kFontCellHeight);
    EXPECT_EQ(r.right, 3 * kFontCellWidth);
}

// g, j, p, q and y reach below the base line into the cell's two lowest rows; other
// letters stop at it.
TEST(GfxDraw, DescendersReachBelowTheBaseLine) {
    MemoryCanvas c(12, 10);
    c.Fill(RGB(255, 255, 255));
    SetTextColor(c.dc, kInk);
    SetBkMode(c.dc, TRANSPARENT);
    // Both letters end their bowls on row 7; only the p continues, into rows 8 and 9.
    TextOut(c.dc, 0, 0, "pa", 2);
    EXPECT_EQ(c.Picture(12, 10, kInk),
              "............\n"
              "............\n"
              "............\n"
              "####...###..\n"
              "#...#.....#.\n"
              "#...#..####.\n"
              "#...#.#...#.\n"
              "####...####.\n"
              "#...........\n"
              "#...........\n");
    for (const char* letter : {"g", "j", "p", "q", "y"}) {
        MemoryCanvas d(6, 10);
        d.Fill(RGB(255, 255, 255));
        SetTextColor(d.dc, kInk);
        SetBkMode(d.dc, TRANSPARENT);
        TextOut(d.dc, 0, 0, letter, 1);
        const std::string picture = d.Picture(6, 10, kInk);
        // A picture row is six characters and a newline, so the last 7 characters are the cell's
        // lowest row. A letter with a descender must have ink there.
        EXPECT_NE(picture.substr(picture.size() - 7), "......\n") << letter << "\n" << picture;
    }
}

TEST(GfxDraw, LowDisplayDepthsReduceColours) {
    // This setting outlives the canvas, so it is put back to 32 further down, before the 16-bit
    // check.
    SetDisplayDepth(8);
    MemoryCanvas screenLike(2, 1, 8);
    SetPixel(screenLike.dc, 0, 0, RGB(250, 3, 2));
    EXPECT_EQ(GetPixel(screenLike.dc, 0, 0), RGB(255, 0, 0)) << "nearest fixed colour";
    // A realised palette entry becomes available exactly.
    struct {
        LOGPALETTE header;
        PALETTEENTRY more[1];
    } description{};
    description.header.palVersion = 0x300;
    description.header.palNumEntries = 1;
    description.header.palPalEntry[0] = PALETTEENTRY{250, 3, 2, 0};
    HPALETTE palette = CreatePalette(&description.header);
    // The palette has to be selected before it is realised; realising reports how many entries
    // were mapped, here 1.
    HPALETTE old = SelectPalette(screenLike.dc, palette, FALSE);
    EXPECT_EQ(RealizePalette(screenLike.dc), 1u);
    // PALETTEINDEX(0) names entry 0 of the selected palette instead of giving a colour. The pixel
    // now reads back as 250, 3, 2, where the direct colour was rounded to 255, 0, 0.
    SetPixel(screenLike.dc, 1, 0, PALETTEINDEX(0));
    EXPECT_EQ(GetPixel(screenLike.dc, 1, 0), RGB(250, 3, 2));
    EXPECT_NE(GetDeviceCaps(screenLike.dc, RASTERCAPS) & RC_PALETTE, 0);
    // The old palette goes back in first, so the created one is no longer in use when it is
    // deleted.
    SelectPalette(screenLike.dc, old, FALSE);
    DeleteObject(palette);
    SetDisplayDepth(32);
    MemoryCanvas sixteen(1, 1, 16);
    // Worked through for each channel: 0x13 >> 3 is 2, giving 0x10 with nothing to repeat below;
    // 0x27 >> 3 is 4, giving 0x20 | 1 = 0x21; 0xFF keeps its five ones and fills up to 0xFF.
    SetPixel(sixteen.dc, 0, 0, RGB(0x13, 0x27, 0xFF));
    // 5 bits per channel, the top bits repeated below.
    EXPECT_EQ(GetPixel(sixteen.dc, 0, 0), RGB(0x10, 0x21, 0xFF));
}

}  // namespace
}  // namespace tessera::plat

namespace tessera::plat {
namespace {

using testing::MemoryCanvas;

TEST(GfxDrawMore, FarAwayLinesDrawOnlyTheirVisiblePart) {
    MemoryCanvas c(5, 3);
    c.Fill(RGB(0, 0, 0));
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    SelectObject(c.dc, pen);
    // The line is 4,000,000,000 pixels long, more than a signed 32-bit difference can hold, and
    // only five of them are visible.
    MoveToEx(c.dc, -2000000000, 1, nullptr);
    LineTo(c.dc, 2000000000, 1);
    EXPECT_EQ(c.Picture(5, 3, RGB(255, 0, 0)), ".....\n#####\n.....\n");
    SelectObject(c.dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
}

TEST(GfxDrawMore, FramedRegionAndPolygonPictures) {
    MemoryCanvas c(6, 6);
    c.Fill(RGB(0, 0, 0));
    HRGN r = CreateRectRgn(0, 0, 5, 5);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // The one-pixel frame lies inside the region, whose last column and row are 4.
    FrameRgn(c.dc, r, red, 1, 1);
    EXPECT_EQ(c.Picture(6, 6, RGB(255, 0, 0)),
              "#####.\n"
              "#...#.\n"
              "#...#.\n"
              "#...#.\n"
              "#####.\n"
              "......\n");
    // Clears the frame so that the second picture shows the polygon alone.
    c.Fill(RGB(0, 0, 0));
    SelectObject(c.dc, red);
    // Without an outline, the picture shows only which pixels the fill rule picks.
    SelectObject(c.dc, GetStockObject(NULL_PEN));
    // On row 0 the centre line y = 0.5 meets the edges at x = 2.5 and 3.5. Column 2 has its centre
    // on the left edge and is in; column 3 has its centre on the right edge and is out.
    const POINT diamond[] = {{3, 0}, {6, 3}, {3, 6}, {0, 3}};
    Polygon(c.dc, diamond, 4);
    // Pixels whose centres lie inside; a span includes its left edge, not its right.
    EXPECT_EQ(c.Picture(6, 6, RGB(255, 0, 0)),
              "..#...\n"
              ".###..\n"
              "#####.\n"
              "#####.\n"
              ".###..\n"
              "..#...\n");
    // Stock objects take the places of the created brush and the null pen, which leaves the red
    // brush free to be deleted.
    SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
    SelectObject(c.dc, GetStockObject(BLACK_PEN));
    DeleteObject(red);
    DeleteObject(r);
}

TEST(GfxDrawMore, SavedStateComesBackWithItsObjects) {
    MemoryCanvas c(2, 2);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    SetBkColor(c.dc, RGB(1, 2, 3));
    // Everything changed after this point, the brush, background colour and window origin, must be
    // undone by the restore.
    const int level = SaveDC(c.dc);
    SelectObject(c.dc, red);
    SetBkColor(c.dc, RGB(9, 9, 9));
    SetWindowOrgEx(c.dc, 1, 1, nullptr);
    EXPECT_TRUE(RestoreDC(c.dc, level));
    EXPECT_EQ(GetBkColor(c.dc), RGB(1, 2, 3));
    // The white stock brush is what a new context starts with, and nothing else was selected
    // before the save.
    EXPECT_EQ(GetCurrentObject(c.dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    EXPECT_TRUE(DeleteObject(red)) << "no longer selected after the restore";
    // -1 means the most recent saved state. The restore above used up the only one, so nothing is
    // left.
    EXPECT_FALSE(RestoreDC(c.dc, -1));
    // With the origin still at (1, 1), logical (0, 0) would map to (-1, -1), outside the bitmap,
    // and the pixel could not be read back.
    SetPixel(c.dc, 0, 0, RGB(7, 7, 7));
    EXPECT_EQ(GetPixel(c.dc, 0, 0), RGB(7, 7, 7)) << "the origin was restored too";
}

TEST(GfxDrawMore, CentredTextSitsInTheMiddle) {
    MemoryCanvas c(30, 14);
    c.Fill(RGB(255, 255, 255));
    SetTextColor(c.dc, RGB(0, 0, 0));
    SetBkMode(c.dc, TRANSPARENT);
    RECT r{0, 0, 30, 14};
    // The cell is 6 x 10, so centring gives x = (30 - 6) / 2 = 12 and y = (14 - 10) / 2 = 2. The
    // bar is then at 12 + 2 = 14, and glyph rows 1 and 7 are its ends.
    DrawText(c.dc, "I", 1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // 'I' is a vertical bar in the glyph's third column: cell at x = 12, y = 2.
    EXPECT_EQ(GetPixel(c.dc, 14, 2 + 1), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(c.dc, 14, 2 + 7), RGB(0, 0, 0));
    // Column 11 is just left of the cell and must keep the background.
    EXPECT_EQ(GetPixel(c.dc, 11, 5), RGB(255, 255, 255));
}

}  // namespace
}  // namespace tessera::plat
