/*
 * Checks block transfers, plain, pattern-only and stretched, by drawing on small in-memory
 * canvases and reading single pixels back as COLORREFs. Canvases are filled or set pixel by pixel
 * first, so each expected value follows from known operands. Later tests move from colour
 * arithmetic to edges: clipping, overlap, stale handles, object counts and coordinates near the
 * limits of int. A brush has to leave its context before it can be deleted, which is why tests
 * select another one first.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "gfx_fixture.h"
#include "platform/gfx/gdi.h"

namespace tessera::plat {
namespace {

using testing::MemoryCanvas;

// The operands differ in every byte, so a swapped operand or channel shows up in the result. For
// example kS & kD is 0x020450, while kS & ~kD is 0x103006.
constexpr uint32_t kS = 0x00123456;  // COLORREFs
constexpr uint32_t kD = 0x000F0FF0;
constexpr uint32_t kP = 0x00A05A33;

struct RopCase {
    const char* name;
    DWORD rop;
    uint32_t expected;
};

TEST(GfxBlit, TernaryRasterOperationsGiveExactValues) {
    // Expected values that use a complement are masked to 24 bits, because ~ also sets the top
    // byte, which is zero in an RGB COLORREF. MERGEPAINT, for instance: ~kS gives 0xEDCBA9 in the
    // low bytes, and OR with kD makes 0xEFCFF9.
    const RopCase cases[] = {
        {"SRCCOPY", SRCCOPY, kS},
        {"SRCPAINT", SRCPAINT, kS | kD},
        {"SRCAND", SRCAND, kS & kD},
        {"SRCINVERT", SRCINVERT, kS ^ kD},
        {"SRCERASE", SRCERASE, kS & ~kD & 0xFFFFFF},
        {"NOTSRCCOPY", NOTSRCCOPY, ~kS & 0xFFFFFF},
        {"NOTSRCERASE", NOTSRCERASE, ~(kS | kD) & 0xFFFFFF},
        {"MERGECOPY", MERGECOPY, kP & kS},
        {"MERGEPAINT", MERGEPAINT, (~kS | kD) & 0xFFFFFF},
        {"PATCOPY", PATCOPY, kP},
        {"PATPAINT", PATPAINT, (kP | ~kS | kD) & 0xFFFFFF},
        {"PATINVERT", PATINVERT, kP ^ kD},
        {"DSTINVERT", DSTINVERT, ~kD & 0xFFFFFF},
        {"BLACKNESS", BLACKNESS, 0},
        {"WHITENESS", WHITENESS, 0xFFFFFF},
    };
    MemoryCanvas source(2, 2);
    source.Fill(kS);
    for (const RopCase& c : cases) {
        // Many of the operations read the destination, so each case needs a fresh one filled with
        // kD. The source is only read and can be shared.
        MemoryCanvas dest(3, 3);
        dest.Fill(kD);
        HBRUSH brush = CreateSolidBrush(kP);
        HGDIOBJ old = SelectObject(dest.dc, brush);
        // The 2 x 2 block lands on columns and rows 1 to 2 of the 3 x 3 canvas. Pixels (1, 1) and
        // (2, 2) are its opposite corners, and (0, 0) lies just outside.
        ASSERT_TRUE(BitBlt(dest.dc, 1, 1, 2, 2, source.dc, 0, 0, c.rop)) << c.name;
        EXPECT_EQ(GetPixel(dest.dc, 1, 1), c.expected) << c.name;
        EXPECT_EQ(GetPixel(dest.dc, 2, 2), c.expected) << c.name;
        EXPECT_EQ(GetPixel(dest.dc, 0, 0), kD) << c.name << " wrote outside its rectangle";
        // The brush must be out of the context before DeleteObject, which refuses a selected one.
        SelectObject(dest.dc, old);
        DeleteObject(brush);
    }
}

TEST(GfxBlit, PatBltRefusesSourceOperationsAndInvertsTwiceToIdentity) {
    MemoryCanvas c(4, 4);
    c.Fill(kD);
    // PatBlt has no source context, so an operation that reads a source has to be refused.
    // DSTINVERT needs only the destination: 0x0F0FF0 becomes 0xF0F00F, and a second pass brings
    // the first value back.
    EXPECT_FALSE(PatBlt(c.dc, 0, 0, 4, 4, SRCCOPY));
    EXPECT_TRUE(PatBlt(c.dc, 0, 0, 4, 4, DSTINVERT));
    EXPECT_EQ(GetPixel(c.dc, 3, 3), ~kD & 0xFFFFFF);
    EXPECT_TRUE(PatBlt(c.dc, 0, 0, 4, 4, DSTINVERT));
    EXPECT_EQ(GetPixel(c.dc, 3, 3), kD);
}

TEST(GfxBlit, ClipsAtSurfaceEdgesAndCopiesOverlappingBlocks) {
    MemoryCanvas c(4, 1);
    // Red values 0, 10, 20, 30 make each pixel's origin recognisable after the move.
    for (int x = 0; x < 4; ++x) SetPixel(c.dc, x, 0, RGB(x * 10, 0, 0));
    // Shift right by one within the same surface; the last pixel falls off the edge.
    EXPECT_TRUE(BitBlt(c.dc, 1, 0, 4, 1, c.dc, 0, 0, SRCCOPY));
    // A naive left-to-right copy would read pixels it had already overwritten and spread the first
    // 0 over the whole row. The 10 and 20 in columns 2 and 3 prove that the old values were used;
    // the 30 is lost.
    EXPECT_EQ(GetPixel(c.dc, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(c.dc, 1, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(c.dc, 2, 0), RGB(10, 0, 0));
    EXPECT_EQ(GetPixel(c.dc, 3, 0), RGB(20, 0, 0));
    // Far outside: nothing happens, no failure.
    EXPECT_TRUE(BitBlt(c.dc, -100000, -100000, 50, 50, c.dc, 0, 0, SRCCOPY));
    // Here the destination is visible but the source lies wholly outside its surface. Pixels
    // without a source must stay as they are, so the loop below still expects 0, 0, 10, 20.
    EXPECT_TRUE(BitBlt(c.dc, 0, 0, 50, 50, c.dc, 100000, 100000, SRCCOPY));
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(GetPixel(c.dc, x, 0), RGB(x < 2 ? 0 : (x - 1) * 10, 0, 0)) << x;
    }
}

TEST(GfxBlit, MonochromeSourceTakesTextAndBackgroundColours) {
    // A 1-bit source holds no colours of its own: white pixels take the background colour and
    // black ones the text colour.
    MemoryCanvas mono(2, 1, 1);
    SetPixel(mono.dc, 0, 0, RGB(255, 255, 255));
    SetPixel(mono.dc, 1, 0, RGB(0, 0, 0));
    MemoryCanvas dest(2, 1);
    // Both colours are set on the destination context, since that is where the conversion looks
    // them up.
    SetTextColor(dest.dc, RGB(200, 0, 0));
    SetBkColor(dest.dc, RGB(0, 0, 200));
    BitBlt(dest.dc, 0, 0, 2, 1, mono.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(dest.dc, 0, 0), RGB(0, 0, 200));
    EXPECT_EQ(GetPixel(dest.dc, 1, 0), RGB(200, 0, 0));
}

TEST(GfxBlit, StretchDoublesAndMirrors) {
    MemoryCanvas src(2, 1);
    SetPixel(src.dc, 0, 0, RGB(1, 0, 0));
    SetPixel(src.dc, 1, 0, RGB(2, 0, 0));
    MemoryCanvas dest(4, 1);
    // Two source columns spread over four, so destination column x reads source column x / 2.
    StretchBlt(dest.dc, 0, 0, 4, 1, src.dc, 0, 0, 2, 1, SRCCOPY);
    EXPECT_EQ(GetPixel(dest.dc, 0, 0), RGB(1, 0, 0));
    EXPECT_EQ(GetPixel(dest.dc, 1, 0), RGB(1, 0, 0));
    EXPECT_EQ(GetPixel(dest.dc, 2, 0), RGB(2, 0, 0));
    EXPECT_EQ(GetPixel(dest.dc, 3, 0), RGB(2, 0, 0));
    // A negative source width reverses the column order, giving 2, 1 where the source holds 1, 2.
    StretchBlt(dest.dc, 0, 0, 2, 1, src.dc, 0, 0, -2, 1, SRCCOPY);
    EXPECT_EQ(GetPixel(dest.dc, 0, 0), RGB(2, 0, 0));
    EXPECT_EQ(GetPixel(dest.dc, 1, 0), RGB(1, 0, 0));
}

TEST(GfxBlit, StaleHandlesFailAndNothingLeaks) {
    // Both counts are taken before the inner scope, whose canvas releases its context and bitmap
    // on exit. Equal counts afterwards mean that the canvas and the brush were both given back.
    const int before = LiveGdiObjects();
    const int contexts = LiveDeviceContexts();
    {
        MemoryCanvas c(3, 3);
        HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
        SelectObject(c.dc, brush);
        EXPECT_FALSE(DeleteObject(brush)) << "a selected brush must not be deleted";
        // Selecting a stock brush frees the created one, so the same delete that just failed now
        // succeeds. After that the handle is stale, and both deleting and selecting it must fail.
        SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
        EXPECT_TRUE(DeleteObject(brush));
        EXPECT_FALSE(DeleteObject(brush));
        EXPECT_EQ(SelectObject(c.dc, brush), nullptr);
    }
    EXPECT_EQ(LiveGdiObjects(), before);
    EXPECT_EQ(LiveDeviceContexts(), contexts);
    // This handle never came from a create call. PATCOPY needs no source, so the null source
    // context is not what makes the call fail.
    EXPECT_FALSE(
        BitBlt(reinterpret_cast<HDC>(uintptr_t{0x1234}), 0, 0, 1, 1, nullptr, 0, 0, PATCOPY));
}

}  // namespace
}  // namespace tessera::plat

namespace tessera::plat {
namespace {

TEST(GfxExtremes, HugeAndNegativeCoordinatesNeitherOverflowNorWriteOutside) {
    // The neighbours are created around c and filled with a known colour, so a write that strays
    // into their pixels shows up in their pictures.
    testing::MemoryCanvas before(4, 4);
    testing::MemoryCanvas c(4, 4);
    testing::MemoryCanvas after(4, 4);
    before.Fill(RGB(7, 7, 7));
    after.Fill(RGB(7, 7, 7));
    c.Fill(RGB(1, 1, 1));
    const int lo = INT32_MIN, hi = INT32_MAX;
    // Position plus size leaves the range of int in both calls: lo + lo is -2^32 and hi + hi is
    // 2^32 - 2. Such a rectangle still counts as success.
    EXPECT_TRUE(PatBlt(c.dc, lo, lo, lo, lo, BLACKNESS));
    EXPECT_TRUE(PatBlt(c.dc, hi, hi, hi, hi, BLACKNESS));
    // The source spans lo to lo + hi, which is -1, so it ends before the surface's first column
    // and row.
    EXPECT_TRUE(BitBlt(c.dc, 0, 0, hi, hi, c.dc, lo, lo, SRCCOPY));
    // From here to the origin changes no result is checked. The calls only have to return and
    // leave the neighbouring canvases alone.
    StretchBlt(c.dc, lo, 0, hi, lo, c.dc, 0, 0, lo, hi, SRCCOPY);
    Rectangle(c.dc, lo, lo, hi, hi);
    Ellipse(c.dc, lo, lo, hi, hi);
    // Three character cells starting at hi - 3 run past INT32_MAX.
    TextOut(c.dc, hi - 3, hi - 3, "abc", 3);
    RECT r{lo, lo, hi, hi};
    DrawText(c.dc, "abc", 3, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    MoveToEx(c.dc, lo, lo, nullptr);
    LineTo(c.dc, hi, hi);
    const POINT poly[] = {{lo, lo}, {hi, 0}, {0, hi}};
    Polygon(c.dc, poly, 3);
    BITMAPINFOHEADER h;
    h.biWidth = 1;
    h.biHeight = 1;
    h.biBitCount = 32;
    const uint32_t pixel = 0x00FF00;
    StretchDIBits(c.dc, lo, lo, hi, hi, 0, 0, 1, 1, &pixel, reinterpret_cast<const BITMAPINFO*>(&h),
                  DIB_RGB_COLORS, SRCCOPY);
    // The origins enter every later mapping from logical to device coordinates. With these values
    // hi maps to hi - lo + hi = 6442450942, far beyond 32 bits.
    SetWindowOrgEx(c.dc, lo, lo, nullptr);
    SetViewportOrgEx(c.dc, hi, hi, nullptr);
    SetPixel(c.dc, hi, hi, RGB(2, 2, 2));
    // The surfaces made before and after it are untouched, and the surface itself still
    // draws where it is asked to.
    const std::string untouched = "####\n####\n####\n####\n";
    EXPECT_EQ(before.Picture(4, 4, RGB(7, 7, 7)), untouched);
    EXPECT_EQ(after.Picture(4, 4, RGB(7, 7, 7)), untouched);
    // Origins persist in the context and also affect GetPixel inside Picture, so they go back to
    // zero before the last drawing check. WHITENESS then replaces whatever the extreme calls left
    // on the surface.
    SetWindowOrgEx(c.dc, 0, 0, nullptr);
    SetViewportOrgEx(c.dc, 0, 0, nullptr);
    EXPECT_TRUE(PatBlt(c.dc, 0, 0, 4, 4, WHITENESS));
    EXPECT_TRUE(PatBlt(c.dc, 1, 1, 2, 2, BLACKNESS));
    EXPECT_EQ(c.Picture(4, 4, RGB(0, 0, 0)), "....\n.##.\n.##.\n....\n");
}

}  // namespace
}  // namespace tessera::plat
