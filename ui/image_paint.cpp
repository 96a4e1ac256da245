/*
 * Builds a bitmap header and, for depths up to 8 bits, a colour table in a temporary block, then
 * passes both with the image's own pixels to StretchDIBits, which resizes and draws in one call.
 */
#include "ui/image_paint.h"

#include <cstring>
#include <vector>

#include "imaging/raster_image.h"
#include "platform/gfx/gdi.h"

namespace tessera {

bool PaintImage(plat::HDC dc, const RasterImage* image, int32_t dx, int32_t dy, int32_t dw,
                int32_t dh, int32_t sx, int32_t sy, int32_t sw, int32_t sh) {
    if (dc == nullptr || image == nullptr || image->pixels == nullptr || dw <= 0 || dh <= 0 ||
        sw <= 0 || sh <= 0) {
        return false;
    }
    // Header and up to 256 colours in one block, as the bitmap format lays them out.
    std::vector<uint8_t> block(sizeof(plat::BITMAPINFOHEADER) + 256 * sizeof(plat::RGBQUAD));
    plat::BITMAPINFOHEADER header{};
    header.biWidth = image->width;
    header.biHeight = image->height;
    header.biBitCount = static_cast<plat::WORD>(image->bitsPerPixel);
    auto* colours = reinterpret_cast<plat::RGBQUAD*>(block.data() + sizeof header);
    plat::DWORD used = 0;
    if (image->bitsPerPixel <= 8) {
        const int32_t n = 1 << image->bitsPerPixel;
        for (int32_t i = 0; i < n; ++i) {
            plat::RGBQUAD& q = colours[i];
            if (image->colorTable != nullptr && i < image->colorTable->count) {
                // Table entries are three packed bytes, blue first. The fourth byte of each
                // RGBQUAD stays zero because the vector starts zeroed.
                const uint8_t* e = image->colorTable->entries + 3 * i;
                q.rgbBlue = e[0];
                q.rgbGreen = e[1];
                q.rgbRed = e[2];
            } else {
                // An index without a table entry gets its place on a gray ramp: at 4 bits n is 16,
                // so index 5 becomes 5 * 255 / 15 = 85.
                const auto v = static_cast<plat::BYTE>(n > 1 ? i * 255 / (n - 1) : 0);
                q.rgbBlue = q.rgbGreen = q.rgbRed = v;
            }
        }
        used = static_cast<plat::DWORD>(n);
    }
    // Zero for deeper images, whose pixels hold their colours directly.
    header.biClrUsed = used;
    std::memcpy(block.data(), &header, sizeof header);
    return plat::StretchDIBits(dc, dx, dy, dw, dh, sx, sy, sw, sh, image->pixels,
                               reinterpret_cast<const plat::BITMAPINFO*>(block.data()),
                               plat::DIB_RGB_COLORS, plat::SRCCOPY) != 0;
}

}  // namespace tessera
