// Drawing an image into a window through a view: the render description, snapping to
// cells, the display blocks and strips, and the background around what is drawn.
#include <algorithm>
#include <cstdlib>
#include <numeric>

#include "imaging/mapping.h"
#include "imaging/view/image_view.h"
#include "imaging/view/view_geometry.h"
#include "platform/gfx/gdi.h"

namespace tessera {
namespace {

// Saturates instead of wrapping, so an oversized coordinate stays on its own side of zero and the
// order of two edges cannot flip.
int32_t Clamp32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// A window rectangle kept as a PixelRect: x0..x1 across, y0 (smaller) .. y1 (larger) down.
PixelRect WindowRect(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
    // The larger y goes into top and the smaller into bottom. Passing the rows the other way round
    // would make Empty reject a valid rectangle.
    return PixelRect{Clamp32(x0), Clamp32(y1), Clamp32(x1), Clamp32(y0)};
}

// Edges are inclusive: right equal to left is one pixel wide, and an all-zero rectangle is the
// single pixel (0, 0), not an empty one.
bool Empty(const PixelRect& r) {
    return r.right < r.left || r.top < r.bottom;
}

// Works for image and window rectangles alike, since both keep the larger y in top. Disjoint
// inputs give the one fixed empty rectangle rather than crossed edges.
PixelRect Intersect(const PixelRect& a, const PixelRect& b) {
    PixelRect r{std::max(a.left, b.left), std::min(a.top, b.top), std::min(a.right, b.right),
                std::max(a.bottom, b.bottom)};
    return Empty(r) ? kEmptyPixelRect : r;
}

// The window rectangle whose pixels show image pixels inside imageRect.
PixelRect WindowSpanOf(const RenderDesc* d, const PixelRect& imageRect) {
    // This inverts ImageColumnOf and ImageRowOf. The first window pixel showing an image column is
    // found by rounding up, and the last is one before the first pixel of the next column. With 3
    // window pixels per 2 image pixels and both origins 0, columns 1 to 2 give window 2 to 4. When
    // reducing, the result can be empty: at 1 per 4, no window pixel shows column 1.
    const int64_t xn = d->xNumerator, xd = d->xDenominator;
    const int64_t yn = d->yNumerator, yd = d->yDenominator;
    const int64_t ox = d->windowOrigin.x, oy = d->windowOrigin.y;
    const int64_t ix = d->viewportOrigin.x, iy = d->viewportOrigin.y;
    const int64_t x0 = ox + CeilDiv((imageRect.left - ix) * xn, xd);
    const int64_t x1 = ox + CeilDiv((imageRect.right + 1 - ix) * xn, xd) - 1;
    const int64_t y0 = oy + CeilDiv((iy - imageRect.top) * yn, yd);
    const int64_t y1 = oy + CeilDiv((iy - imageRect.bottom + 1) * yn, yd) - 1;
    return WindowRect(x0, y0, x1, y1);
}

}  // namespace

// Extents lose their sign, since the conversion formulas already turn the y axis over, and a zero
// extent counts as 1, which keeps the later divisions valid. A window extent of 640 over an image
// extent of 480 reduces to 4 over 3. Because the fractions are reduced, equal terms mean 1 over 1,
// so bandMode needs full scale on both axes.
void InitRenderDesc(RenderDesc* desc, const PaintState* paintState, int32_t, int32_t) {
    int32_t wx = 1, wy = 1, vx = 1, vy = 1;
    GetMappingExtents(paintState, &wx, &wy, &vx, &vy);
    auto reduce = [](int64_t window, int64_t image, int32_t* num, int32_t* den) {
        window = std::max<int64_t>(std::llabs(window), 1);
        image = std::max<int64_t>(std::llabs(image), 1);
        const int64_t g = std::gcd(window, image);
        *num = static_cast<int32_t>(window / g);
        *den = static_cast<int32_t>(image / g);
    };
    reduce(wx, vx, &desc->xNumerator, &desc->xDenominator);
    reduce(wy, vy, &desc->yNumerator, &desc->yDenominator);
    desc->bandMode =
        desc->xNumerator == desc->xDenominator && desc->yNumerator == desc->yDenominator ? 1 : 0;
}

// Rounds down, so when the scale is not whole the result can lie one pixel before the first one
// that shows the image pixel: at 3 to 2, column 1 maps to window 1, which still shows column 0.
// WindowSpanOf gives the exact limits.
void RenderDescMapPoint(PixelPoint* out, const RenderDesc* d, int32_t imageX, int32_t imageY) {
    out->x = Clamp32(d->windowOrigin.x +
                     FloorDiv((static_cast<int64_t>(imageX) - d->viewportOrigin.x) * d->xNumerator,
                              d->xDenominator));
    out->y = Clamp32(d->windowOrigin.y +
                     FloorDiv((static_cast<int64_t>(d->viewportOrigin.y) - imageY) * d->yNumerator,
                              d->yDenominator));
}

// Rounding down rather than towards zero matters left of or above the origin: with cells 4 wide,
// the pixel one left of the origin belongs to cell -1, not 0.
void RenderDescPointToCell(PixelPoint* out, const RenderDesc* d, int32_t x, int32_t y) {
    out->x =
        static_cast<int32_t>(FloorDiv(static_cast<int64_t>(x) - d->windowOrigin.x, d->xNumerator));
    out->y =
        static_cast<int32_t>(FloorDiv(static_cast<int64_t>(y) - d->windowOrigin.y, d->yNumerator));
}

// A partly covered cell counts as a whole one: 10 pixels need 3 cells of width 4.
void RenderDescExtentToCells(PixelPoint* out, const RenderDesc* d, int32_t width, int32_t height) {
    out->x = static_cast<int32_t>(CeilDiv(width, d->xNumerator));
    out->y = static_cast<int32_t>(CeilDiv(height, d->yNumerator));
}

void RenderDescMapRect(PixelRect* out, const RenderDesc* d, const PixelRect* r) {
    PixelPoint a{};
    PixelPoint b{};
    // The bottom field holds the smaller window y, so it gives the first cell row, which again
    // ends up in the bottom of the result.
    RenderDescPointToCell(&a, d, r->left, r->bottom);
    RenderDescPointToCell(&b, d, r->right, r->top);
    *out = PixelRect{a.x, b.y, b.x, a.y};
}

// The order matters: the scale words are needed for the extents, and the scale and both origins
// for RenderDescMapPoint. The paint state must therefore have its extents and origins set before
// this call.
void PrepareRenderDesc(const PaintState* paintState, RenderDesc* desc, const PixelRect* sourceRect,
                       int32_t reserved1, int32_t reserved2) {
    *desc = RenderDesc{};
    InitRenderDesc(desc, paintState, reserved1, reserved2);
    const int64_t srcWidth = static_cast<int64_t>(sourceRect->right) - sourceRect->left + 1;
    const int64_t srcHeight = static_cast<int64_t>(sourceRect->top) - sourceRect->bottom + 1;
    // Multiplying before dividing keeps the full extent: 480 image columns at 4 over 3 give 640
    // window pixels. The division drops any fraction, so 2 columns at 1 over 3 give 0 and an empty
    // displayRect.
    const int64_t dw = desc->xNumerator * srcWidth / desc->xDenominator;
    const int64_t dh = desc->yNumerator * srcHeight / desc->yDenominator;
    GetWindowOrigin(&desc->windowOrigin, paintState);
    GetViewportOrigin(&desc->viewportOrigin, paintState);
    desc->imageRect = *sourceRect;
    PixelPoint p{};
    RenderDescMapPoint(&p, desc, sourceRect->left, sourceRect->top);
    desc->displayRect = WindowRect(p.x, p.y, p.x + dw - 1, p.y + dh - 1);
    RenderDescMapRect(&desc->cellRect, desc, &desc->displayRect);
    desc->cellOrigin = PixelPoint{desc->cellRect.left, desc->cellRect.bottom};
    PixelPoint cells{};
    RenderDescExtentToCells(&cells, desc, Clamp32(dw), Clamp32(dh));
    desc->cellFar = PixelPoint{desc->cellOrigin.x + cells.x - 1, desc->cellOrigin.y + cells.y - 1};
}

// Grows the rectangle outwards to cell edges measured from windowOrigin, never inwards. With cells
// 4 wide and origin 0, x 5 and width 6 cover pixels 5 to 10 and become x 4 and width 8. At full
// scale cells are one pixel, and nothing changes.
void SnapToCells(const RenderDesc* desc, int32_t* x, int32_t* y, int32_t* width, int32_t* height) {
    const int64_t nx = desc->xNumerator;
    const int64_t ny = desc->yNumerator;
    const int64_t rx = static_cast<int64_t>(*x) - desc->windowOrigin.x;
    const int64_t ry = static_cast<int64_t>(*y) - desc->windowOrigin.y;
    const int64_t x0 = FloorDiv(rx, nx) * nx;
    const int64_t y0 = FloorDiv(ry, ny) * ny;
    *width = Clamp32(CeilDiv(*width + rx - x0, nx) * nx);
    *height = Clamp32(CeilDiv(*height + ry - y0, ny) * ny);
    *x = Clamp32(x0 + desc->windowOrigin.x);
    *y = Clamp32(y0 + desc->windowOrigin.y);
}

int32_t PrepareDisplayBlocks(DisplayBlocks* blocks, const ImageView* /*view*/,
                             const RenderDesc* desc, int32_t x, int32_t y, int32_t width,
                             int32_t height, const RasterImage* image,
                             const PixelPoint* scrollOrigin) {
    *blocks = DisplayBlocks{};
    const PixelPoint scroll = scrollOrigin != nullptr ? *scrollOrigin : PixelPoint{0, 0};
    blocks->scrollOrigin = scroll;
    blocks->windowOrigin = desc->windowOrigin;
    // On a result of 0 destRect may still be all zeros, which reads as one pixel, so callers must
    // go by the result and not by the rectangle.
    if (width <= 0 || height <= 0) return 0;
    SnapToCells(desc, &x, &y, &width, &height);
    const PixelRect snapped =
        WindowRect(x, y, static_cast<int64_t>(x) + width - 1, static_cast<int64_t>(y) + height - 1);
    // Only image pixels that exist are drawn: the source is clipped to the image (moved by
    // the scroll origin) before the window part is found.
    PixelRect bounds{};
    ImageBoundsRect(&bounds, image);
    OffsetPixelRect(&bounds, scroll.x, scroll.y);
    const PixelRect shown = Intersect(desc->imageRect, bounds);
    if (Empty(shown)) return 0;
    // The snapped request can reach past the picture, so it is cut to displayRect and then to the
    // pixels that show existing image. At full scale, a source of columns 50 to 149 from a
    // 100-column image fills only the first 50 window columns.
    PixelRect dest = Intersect(Intersect(snapped, desc->displayRect), WindowSpanOf(desc, shown));
    if (Empty(dest)) return 0;
    blocks->destRect = dest;
    // The smaller window y shows the higher image row, so dest.bottom supplies the top of the
    // source.
    PixelRect src{ImageColumnOf(desc, dest.left), ImageRowOf(desc, dest.bottom),
                  ImageColumnOf(desc, dest.right), ImageRowOf(desc, dest.top)};

    const int32_t destWidth = dest.right - dest.left + 1;
    const int32_t destHeight = dest.top - dest.bottom + 1;
    if (desc->bandMode != 0) {
        blocks->blockWindowWidth = destWidth;
        blocks->blockImageWidth = src.right - src.left + 1;
        // Each band spans the full width. A height of 37 gives bands of 10 rows, 30 rows in
        // destCells and 7 left for the last strip; a height of 7 makes a single band of 7.
        blocks->blockWindowHeight = blocks->blockImageHeight = std::min(destHeight, kViewBandRows);
        const int32_t bandRows = destHeight / blocks->blockWindowHeight * blocks->blockWindowHeight;
        blocks->destCells =
            WindowRect(dest.left, dest.bottom, dest.right, dest.bottom + bandRows - 1);
        blocks->srcCells = PixelRect{src.left, src.top, src.right, src.top - bandRows + 1};
    } else {
        blocks->blockWindowWidth = desc->xNumerator;
        blocks->blockWindowHeight = desc->yNumerator;
        blocks->blockImageWidth = desc->xDenominator;
        blocks->blockImageHeight = desc->yDenominator;
        // Whole cells inside destRect.
        const int64_t ox = desc->windowOrigin.x, oy = desc->windowOrigin.y;
        const int64_t nx = desc->xNumerator, ny = desc->yNumerator;
        // The start rounds up and the end down, which leaves only cells lying wholly inside. With
        // cells 4 wide, origin 0 and columns 2 to 13, cells 1 to 2 remain, covering columns 4 to
        // 11.
        const int64_t c0 = CeilDiv(dest.left - ox, nx), c1 = FloorDiv(dest.right + 1 - ox, nx) - 1;
        const int64_t r0 = CeilDiv(dest.bottom - oy, ny), r1 = FloorDiv(dest.top + 1 - oy, ny) - 1;
        if (c0 <= c1 && r0 <= r1) {
            blocks->destCells = WindowRect(ox + c0 * nx, oy + r0 * ny, ox + (c1 + 1) * nx - 1,
                                           oy + (r1 + 1) * ny - 1);
            blocks->srcCells = PixelRect{ImageColumnOf(desc, blocks->destCells.left),
                                         ImageRowOf(desc, blocks->destCells.bottom),
                                         ImageColumnOf(desc, blocks->destCells.right),
                                         ImageRowOf(desc, blocks->destCells.top)};
        } else {
            blocks->destCells = kEmptyPixelRect;
            blocks->srcCells = kEmptyPixelRect;
        }
    }
    // Takes the source from scrolled coordinates to the image's own. It has to wait until here
    // because band mode copies src into srcCells, which gets its own shift below; moving src
    // earlier would shift those twice.
    OffsetPixelRect(&src, -scroll.x, -scroll.y);
    blocks->srcRect = src;
    const bool cells = !Empty(blocks->destCells);
    if (cells) OffsetPixelRect(&blocks->srcCells, -scroll.x, -scroll.y);
    const int32_t cellsWidth = cells ? blocks->srcCells.right - blocks->srcCells.left + 1 : 0;
    const int32_t cellsHeight = cells ? blocks->srcCells.top - blocks->srcCells.bottom + 1 : 0;
    blocks->blocksAcross = cellsWidth > 0 ? cellsWidth / blocks->blockImageWidth : 0;
    blocks->blocksDown = cellsHeight > 0 ? cellsHeight / blocks->blockImageHeight : 0;

    // The strips of destRect around the block area, each with its image part.
    const PixelRect& dc = blocks->destCells;
    const PixelRect& sc = blocks->srcCells;
    // Every strip starts as the whole destination and is then cut back to its side of the block
    // area. Without whole blocks, strip 0 stays the entire destination and the others become
    // empty.
    PixelRect ws[4] = {dest, dest, dest, dest};
    PixelRect is[4] = {src, src, src, src};
    if (cells) {
        ws[0].right = dc.left - 1;
        is[0].right = sc.left - 1;
        ws[1].left = dc.right + 1;
        is[1].left = sc.right + 1;
        // The axes run in opposite directions: the window rows before the blocks show the image
        // rows above them, so one rectangle loses its top side and the other its bottom side.
        ws[2].top = dc.bottom - 1;
        is[2].bottom = sc.top + 1;
        ws[3].bottom = dc.top + 1;
        is[3].top = sc.bottom - 1;
        // The side strips cover the rows of the block area only.
        for (int32_t k = 0; k < 2; ++k) {
            ws[k].bottom = dc.bottom;
            ws[k].top = dc.top;
            is[k].top = sc.top;
            is[k].bottom = sc.bottom;
        }
    } else {
        ws[1] = ws[2] = ws[3] = kEmptyPixelRect;
        is[1] = is[2] = is[3] = kEmptyPixelRect;
    }
    for (int32_t k = 0; k < 4; ++k) {
        blocks->stripFlags[k] = Empty(ws[k]) ? 0 : 1;
        blocks->windowStrips[k] = blocks->stripFlags[k] != 0 ? ws[k] : kEmptyPixelRect;
        blocks->imageStrips[k] = blocks->stripFlags[k] != 0 ? is[k] : kEmptyPixelRect;
    }
    return 1;
}

void PaintViewBackground(const ImageView* view, plat::HDC dc, const PixelRect* windowRect,
                         const PixelRect* drawnRect, int32_t drewSomething) {
    if (view == nullptr || windowRect == nullptr || Empty(*windowRect)) return;
    plat::HBRUSH brush = plat::CreateSolidBrush(
        plat::RGB(view->background[2], view->background[1], view->background[0]));
    if (brush == nullptr) return;
    plat::UnrealizeObject(brush);
    // The origin is set before the brush is selected, because GDI applies a new origin to the next
    // brush selected into the context.
    plat::SetBrushOrgEx(dc, 0, 0, nullptr);
    plat::HGDIOBJ previous = plat::SelectObject(dc, brush);
    // Edges are inclusive and empty parts are skipped, so a picture covering the whole window
    // causes no fill. The 64-bit arguments let the callers step one pixel past an edge without
    // overflow.
    auto fill = [&](int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
        if (x1 < x0 || y1 < y0) return;
        plat::PatBlt(dc, Clamp32(x0), Clamp32(y0), Clamp32(x1 - x0 + 1), Clamp32(y1 - y0 + 1),
                     plat::PATCOPY);
    };
    const PixelRect& w = *windowRect;
    // Snapping to cells can carry the drawn rectangle beyond the window, so it is cut to the
    // window before the margins are measured.
    const PixelRect d =
        drewSomething != 0 && drawnRect != nullptr ? Intersect(w, *drawnRect) : kEmptyPixelRect;
    if (Empty(d)) {
        fill(w.left, w.bottom, w.right, w.top);
    } else {
        // The four parts do not overlap. For a window of 0 to 99 both ways with columns 20 to 79
        // and rows 10 to 89 drawn, they are rows 0 to 9, columns 0 to 19 and 80 to 99 beside the
        // picture, and rows 90 to 99.
        fill(w.left, w.bottom, w.right, static_cast<int64_t>(d.bottom) - 1);  // rows before
        fill(w.left, d.bottom, static_cast<int64_t>(d.left) - 1, d.top);      // left
        fill(static_cast<int64_t>(d.right) + 1, d.bottom, w.right, d.top);    // right
        fill(w.left, static_cast<int64_t>(d.top) + 1, w.right, w.top);        // rows after
    }
    // The old brush goes back first, since GDI cannot delete a brush that is still selected into a
    // context.
    plat::SelectObject(dc, previous);
    plat::DeleteObject(brush);
}

// The description must already be filled by PrepareRenderDesc, because its scale words are used as
// divisors.
int32_t RenderImage(ImageView* view, PaintState* paintState, plat::HDC deviceContext, int32_t x,
                    int32_t y, int32_t width, int32_t height, const RasterImage* image,
                    RenderDesc* renderDesc, const PixelPoint* scrollOrigin) {
    if (view == nullptr || image == nullptr || renderDesc == nullptr) return 0;
    const PixelPoint scroll = scrollOrigin != nullptr ? *scrollOrigin : PixelPoint{0, 0};
    const PixelRect windowRect =
        WindowRect(x, y, static_cast<int64_t>(x) + width - 1, static_cast<int64_t>(y) + height - 1);
    DisplayBlocks blocks{};
    const int32_t any =
        PrepareDisplayBlocks(&blocks, view, renderDesc, x, y, width, height, image, &scroll);
    // This comes before the early return so that a window showing no part of the image is still
    // filled; that case counts as success.
    PaintViewBackground(view, deviceContext, &windowRect, &blocks.destRect, any);
    if (any == 0) return 1;
    return ViewDrawImage(view, paintState, deviceContext, image, renderDesc, &blocks);
}

int32_t DrawImageToWindow(ImageView* view, plat::HDC deviceContext, const RasterImage* image,
                          const plat::RECT* windowRect, const PixelRect* sourceRect) {
    if (view == nullptr || image == nullptr || windowRect == nullptr) return 0;
    // Widths are taken in 64 bits, since the distance between two 32-bit edges can exceed 32 bits.
    // The limit checks then make the later narrowing lossless.
    const int64_t w = static_cast<int64_t>(windowRect->right) - windowRect->left + 1;
    const int64_t h = static_cast<int64_t>(windowRect->bottom) - windowRect->top + 1;
    if (w <= 0 || h <= 0 || w > INT32_MAX || h > INT32_MAX) return 1;
    PixelRect source{};
    if (sourceRect != nullptr) {
        source = *sourceRect;
    } else {
        ImageBoundsRect(&source, image);
    }
    const int64_t sw = static_cast<int64_t>(source.right) - source.left + 1;
    const int64_t sh = static_cast<int64_t>(source.top) - source.bottom + 1;
    if (sw <= 0 || sh <= 0 || sw > INT32_MAX || sh > INT32_MAX) {
        // Nothing of the image is asked for: the window shows the background.
        const PixelRect whole =
            WindowRect(windowRect->left, windowRect->top, windowRect->right, windowRect->bottom);
        PaintViewBackground(view, deviceContext, &whole, nullptr, 0);
        return 1;
    }
    PaintState* paintState = CreatePaintState();
    if (paintState == nullptr) return 0;
    // The extents are the full window and source sizes, so the scale fills the window exactly and
    // displayRect comes out equal to it. The minus sign reflects image rows growing upward.
    SetMappingExtents(paintState, static_cast<int32_t>(w), static_cast<int32_t>(h),
                      static_cast<int32_t>(sw), -static_cast<int32_t>(sh));
    // These two points are the same corner, the upper left, seen in the window and in the image,
    // and the whole mapping is anchored there.
    const PixelPoint windowOrigin{windowRect->left, windowRect->top};
    const PixelPoint viewportOrigin{source.left, source.top};
    SetWindowOrigin(nullptr, paintState, &windowOrigin);
    SetViewportOrigin(nullptr, paintState, &viewportOrigin);
    RenderDesc desc{};
    PrepareRenderDesc(paintState, &desc, &source, 0, 0);
    const int32_t result =
        RenderImage(view, paintState, deviceContext, windowRect->left, windowRect->top,
                    static_cast<int32_t>(w), static_cast<int32_t>(h), image, &desc, nullptr);
    DestroyPaintState(paintState);
    return result;
}

}  // namespace tessera
