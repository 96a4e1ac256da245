/*
 * Draws the render state's finished tile into its control and keeps the control's text in step. A
 * refresh message computes the tile's rectangle, stores it in the shared view state and repaints;
 * painting only reads that rectangle, so a new tile or client size needs a refresh first. Messages
 * pass through the handling common to the pattern views before the tile view's own switch, and
 * what is left goes to the control's old procedure.
 */
#include "shell/dialogs/pattern_fill/tile_view.h"

#include <algorithm>
#include <cstdio>

#include "imaging/raster_image.h"
#include "patternfill/engine_state.h"
#include "patternfill/fixed_point.h"
#include "patternfill/pattern_params.h"
#include "platform/ui/window.h"
#include "shell/dialogs/pattern_fill/pattern_views.h"
#include "ui/image_paint.h"

namespace tessera {

using namespace plat;

namespace {

constexpr int kViewIndex = 2;
constexpr int32_t kTileInset = 3;

// The tile to show: the render state's pattern buffer, while the tile is shown.
const PatternBuffer* ShownTile(const PatternParams& block) {
    const PatternRenderState* state = Engine().render;
    if (block.showTile == 0 || state == nullptr) return nullptr;
    const PatternBuffer& tile = state->pattern;
    if (tile.block == nullptr || tile.width <= 0 || tile.rows <= 0) return nullptr;
    return &tile;
}

// The tile's own size when it fits the client area inset by 3, else scaled down with its
// aspect kept; centred.
RECT LayOutTile(const RECT& client, int32_t width, int32_t height) {
    const int32_t areaWidth = client.right - client.left - 2 * kTileInset;
    const int32_t areaHeight = client.bottom - client.top - 2 * kTileInset;
    int32_t w = width;
    int32_t h = height;
    if (areaWidth <= 0 || areaHeight <= 0) return RECT{0, 0, 0, 0};
    // The width is limited first, then the height; the second step can only narrow the tile
    // further, so both limits hold. In a 106 x 56 client the area is 100 x 50: a 200 x 150 tile
    // becomes 100 x 75, then 67 x 50, placed at 19, 3.
    if (w > areaWidth) {
        h = static_cast<int32_t>(static_cast<double>(h) * areaWidth / w + 0.5);
        w = areaWidth;
    }
    if (h > areaHeight) {
        w = static_cast<int32_t>(static_cast<double>(w) * areaHeight / h + 0.5);
        h = areaHeight;
    }
    w = std::max(w, 1);
    h = std::max(h, 1);
    const int32_t left = client.left + (client.right - client.left - w) / 2;
    const int32_t top = client.top + (client.bottom - client.top - h) / 2;
    return RECT{left, top, left + w, top + h};
}

// Every mode other than 1 and 4 counts as RGB; Paint compares the row sizes before it relies on
// the result.
int32_t ImageModeOf(int16_t pixelMode) {
    return pixelMode == 1 ? kModeGray : pixelMode == 4 ? kModeQuad : kModeRgb;
}

void Paint(HWND view, const PatternParams& block) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(view, &ps);
    const RECT client = ClientRectOf(view);
    DrawSunkenFrame(dc, client);
    // The cast is needed because the buffer is locked and its rows are turned in place during
    // drawing.
    PatternBuffer* tile = const_cast<PatternBuffer*>(ShownTile(block));
    const RECT r = PatternViews().tileRect;
    const OutlineBounds shown{r.left, r.top, r.right, r.bottom};
    uint8_t* data = tile != nullptr ? LockPatternBuffer(tile) : nullptr;
    RasterImage* image = data != nullptr
                             ? WrapRasterImage(ImageModeOf(tile->pixelMode), tile->width,
                                               tile->rows, 2835, 2835, data)
                             : nullptr;
    // The tile is stored top row first, an image bottom row first: turned for the drawing.
    if (image != nullptr && image->rowBytes == tile->rowBytes &&
        FlipRowsVertically(data, tile->rowBytes, tile->rows) != 0) {
        PaintFramedPicture(dc, client, shown, image);
        // Turns the rows back, since these are the render state's own pixels and not a copy.
        FlipRowsVertically(data, tile->rowBytes, tile->rows);
    } else {
        // Reached when the tile is hidden or absent, and when locking, wrapping, the row size
        // check or the flip fails.
        PaintFramedPicture(dc, client, OutlineBounds{}, nullptr);
    }
    // The image was made over the locked data, so it goes before the buffer is unlocked.
    if (image != nullptr) DestroyRasterImage(image);
    if (data != nullptr) UnlockPatternBuffer(tile);
    EndPaint(view, &ps);
}

}  // namespace

void UpdateTileViewText(HWND dialog) {
    HWND view = GetDlgItem(dialog, kIdPatternTileView);
    const PatternParams* block = ViewBlock(view);
    if (view == nullptr || block == nullptr) return;
    const PatternBuffer* tile = ShownTile(*block);
    char text[64];
    // Tested apart from the tile, because ShownTile returns null both for a hidden tile and for a
    // missing one. The size printed below is the tile's own, not the fitted one.
    if (block->showTile == 0) {
        std::snprintf(text, sizeof text, "hidden");
    } else if (tile == nullptr) {
        std::snprintf(text, sizeof text, "no tile");
    } else {
        std::snprintf(text, sizeof text, "tile %d x %d", tile->width, tile->rows);
    }
    SetWindowText(view, text);
}

LRESULT TileViewProc(HWND view, UINT message, WPARAM wParam, LPARAM lParam) {
    PatternParams* block = ViewBlock(view);
    if (block == nullptr) return CallOldViewProc(kViewIndex, view, message, wParam, lParam);
    LRESULT common = 0;
    if (CommonViewMessage(view, message, wParam, lParam, &common)) return common;
    switch (message) {
        case WM_INITDIALOG:
            // Empty until the first refresh has laid out a tile.
            PatternViews().tileRect = RECT{0, 0, 0, 0};
            return 0;
        case kViewRefresh: {
            const PatternBuffer* tile = ShownTile(*block);
            // Must be stored before UpdateWindow, which has the pending WM_PAINT handled at once,
            // and Paint reads this rectangle.
            PatternViews().tileRect = tile != nullptr
                                          ? LayOutTile(ClientRectOf(view), tile->width, tile->rows)
                                          : RECT{0, 0, 0, 0};
            UpdateTileViewText(GetParent(view));
            InvalidateRect(view, nullptr, FALSE);
            UpdateWindow(view);
            return 0;
        }
        case WM_PAINT:
            Paint(view, *block);
            return 0;
        default:
            return CallOldViewProc(kViewIndex, view, message, wParam, lParam);
    }
}

}  // namespace tessera
