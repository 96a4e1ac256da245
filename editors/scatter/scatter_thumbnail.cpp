/*
 * Builds the grey palette and the pictures for the shape buttons. MakeShapeThumbnail loads the
 * shape with LoadRunShape, describes its pixels as an 8-bit grey DIB and stretches them into a new
 * bitmap through a temporary memory DC. The shape and the DC are gone by the time it returns; only
 * the bitmap is handed on.
 */
#include "editors/scatter/scatter_thumbnail.h"

#include <cstdlib>
#include <vector>

#include "editors/scatter/scatter_shape.h"
#include "platform/gfx/gdi.h"
#include "platform/memory.h"

namespace tessera {

plat::HPALETTE MakeGreyPalette() {
    // LOGPALETTE already contains one entry, so 255 more make room for 256.
    std::vector<uint8_t> bytes(sizeof(plat::LOGPALETTE) + 255 * sizeof(plat::PALETTEENTRY));
    auto* palette = reinterpret_cast<plat::LOGPALETTE*>(bytes.data());
    palette->palVersion = 0x300;
    palette->palNumEntries = 256;
    for (int i = 0; i < 256; ++i) {
        const auto grey = static_cast<plat::BYTE>(i);
        palette->palPalEntry[i] = plat::PALETTEENTRY{grey, grey, grey, 0};
    }
    return plat::CreatePalette(palette);
}

plat::HBITMAP MakeShapeThumbnail(const plat::RECT* rect, const char* path, plat::HPALETTE palette) {
    if (rect == nullptr) return nullptr;
    const int width = rect->right - rect->left;
    const int height = rect->bottom - rect->top;
    // An empty or inverted rectangle is turned away before the file is read.
    if (width <= 0 || height <= 0) return nullptr;
    // The run's own reader: a file the run cannot draw gets no thumbnail, and the levels shown
    // are the ones it draws.
    ShapeBitmap shape{};
    if (LoadRunShape(&shape, path) != 0 || shape.pixels == nullptr || shape.width <= 0 ||
        shape.height <= 0) {
        ReleaseRunShape(&shape);
        return nullptr;
    }
    // The header is followed directly by 256 colours, one for each value a pixel byte can take;
    // entry i is grey i, so levels pass through unchanged.
    std::vector<uint8_t> info(sizeof(plat::BITMAPINFOHEADER) + 256 * sizeof(plat::RGBQUAD));
    auto* header = reinterpret_cast<plat::BITMAPINFO*>(info.data());
    header->bmiHeader = plat::BITMAPINFOHEADER{};
    header->bmiHeader.biWidth = shape.width;
    header->bmiHeader.biHeight = -shape.height;  // the shape's rows run top to bottom
    header->bmiHeader.biBitCount = 8;
    header->bmiHeader.biClrUsed = 256;
    auto* colours = reinterpret_cast<plat::RGBQUAD*>(info.data() + sizeof(plat::BITMAPINFOHEADER));
    for (int i = 0; i < 256; ++i) {
        const auto grey = static_cast<plat::BYTE>(i);
        colours[i] = plat::RGBQUAD{grey, grey, grey, 0};
    }
    // A bitmap of the screen's kind: full colour.
    plat::HBITMAP bitmap = plat::CreateBitmap(width, height, 1, 32, nullptr);
    plat::HDC memory = plat::CreateCompatibleDC(nullptr);
    bool drawn = false;
    if (bitmap != nullptr && memory != nullptr) {
        plat::HPALETTE oldPalette = nullptr;
        if (palette != nullptr) {
            oldPalette = plat::SelectPalette(memory, palette, plat::FALSE);
            plat::RealizePalette(memory);
        }
        plat::HGDIOBJ oldBitmap = plat::SelectObject(memory, bitmap);
        // Shape rows are padded to four bytes, as DIB rows must be, so the block is passed as it
        // is. A result of 0 means nothing was drawn.
        drawn = plat::StretchDIBits(memory, 0, 0, width, height, 0, 0, shape.width, shape.height,
                                    shape.pixels, header, plat::DIB_RGB_COLORS, plat::SRCCOPY) != 0;
        // The bitmap must leave the DC before the DC is deleted, or the caller would receive one
        // that is still selected. The caller's palette is likewise swapped out and stays the
        // caller's.
        plat::SelectObject(memory, oldBitmap);
        if (oldPalette != nullptr) plat::SelectPalette(memory, oldPalette, plat::FALSE);
    }
    if (memory != nullptr) plat::DeleteDC(memory);
    ReleaseRunShape(&shape);
    // Also reached when the DC could not be made: the blank bitmap is deleted and the caller gets
    // null.
    if (!drawn && bitmap != nullptr) {
        plat::DeleteObject(bitmap);
        bitmap = nullptr;
    }
    return bitmap;
}

}  // namespace tessera
