// Device-independent bitmap output: packed rows of 1, 4, 8, 24 or 32 bits with a colour
// table, bottom-up or top-down, drawn scaled (StretchDIBits) or as a band of rows
// (SetDIBitsToDevice). The description is checked before any pixel is read: bit count,
// colour table size, compression and the byte size of the rows, computed in 64 bits.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/gfx/gdi_internal.h"

namespace tessera::plat {
namespace {

struct DibView {
    int32_t width = 0;
    int32_t height = 0;  // always positive
    bool topDown = false;
    int32_t bitCount = 0;
    int64_t rowBytes = 0;
    std::vector<uint32_t> colors;  // 0x00RRGGBB
};

bool DescribeDib(const DcData& dc, const BITMAPINFO* info, UINT usage, DibView* out) {
    if (info == nullptr) return false;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biPlanes != 1 || h.biWidth <= 0 ||
        h.biHeight == 0 || h.biHeight == INT32_MIN || h.biCompression != BI_RGB) {
        return false;
    }
    const int32_t bits = h.biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return false;
    if (h.biWidth > kMaxSurfaceSide * 4 || std::abs(h.biHeight) > kMaxSurfaceSide * 4) return false;
    out->width = h.biWidth;
    out->height = std::abs(h.biHeight);
    out->topDown = h.biHeight < 0;
    out->bitCount = bits;
    out->rowBytes = ((static_cast<int64_t>(h.biWidth) * bits + 31) / 32) * 4;
    out->colors.clear();
    if (bits <= 8) {
        const uint32_t maxColors = 1u << bits;
        const uint32_t count = h.biClrUsed == 0 ? maxColors : h.biClrUsed;
        if (count > maxColors) return false;
        const auto* table = reinterpret_cast<const uint8_t*>(info) + h.biSize;
        for (uint32_t i = 0; i < count; ++i) {
            if (usage == DIB_PAL_COLORS) {
                WORD index = 0;
                std::memcpy(&index, table + 2 * i, 2);
                out->colors.push_back(ResolveColor(dc, PALETTEINDEX(index)));
            } else {
                RGBQUAD q;
                std::memcpy(&q, table + 4 * i, 4);
                out->colors.push_back((static_cast<uint32_t>(q.rgbRed) << 16) |
                                      (static_cast<uint32_t>(q.rgbGreen) << 8) | q.rgbBlue);
            }
        }
        // Indices past the table show as its first colour (black without a table).
        if (out->colors.empty()) out->colors.push_back(0);
    }
    return true;
}

uint32_t DibPixel(const DibView& v, const uint8_t* row, int32_t x) {
    switch (v.bitCount) {
        case 1: {
            const uint32_t i = (row[x >> 3] >> (7 - (x & 7))) & 1u;
            return i < v.colors.size() ? v.colors[i] : v.colors[0];
        }
        case 4: {
            const uint32_t i = (x & 1) ? (row[x >> 1] & 0x0Fu) : (row[x >> 1] >> 4);
            return i < v.colors.size() ? v.colors[i] : v.colors[0];
        }
        case 8: {
            const uint32_t i = row[x];
            return i < v.colors.size() ? v.colors[i] : v.colors[0];
        }
        case 24: {
            const uint8_t* p = row + static_cast<ptrdiff_t>(x) * 3;
            return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                   (static_cast<uint32_t>(p[2]) << 16);
        }
        default: {
            const uint8_t* p = row + static_cast<ptrdiff_t>(x) * 4;
            return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                   (static_cast<uint32_t>(p[2]) << 16);
        }
    }
}

// Draws the picture's rectangle (xs, ys, sw, sh) in origin coordinates onto the surface
// rectangle at (x, y) of size (w, h); rows outside [firstRow, firstRow + rowCount) of the
// buffer are not available and are left alone.
void DrawDib(DcData& d, const DibView& v, const uint8_t* bits, int64_t firstRow, int64_t rowCount,
             int x, int y, int w, int h, int xs, int ys, int sw, int sh, DWORD rop) {
    if (w == 0 || h == 0 || sw == 0 || sh == 0) return;
    const POINT origin = ToSurface(d, x, y);
    const auto cut = [](int size) {
        return static_cast<int32_t>(std::min(std::abs(int64_t{size}), int64_t{1} << 29));
    };
    const int32_t aw = cut(w), ah = cut(h);
    const int32_t asw = cut(sw), ash = cut(sh);
    RECT target{origin.x, origin.y, origin.x + aw, origin.y + ah};
    RECT clipped;
    if (!IntersectRect(&clipped, &target, &d.clipBox)) return;
    uint32_t pattern = 0;
    if (const GdiObject* brush = LookupObject(d.brush, GdiKind::Brush); BrushPaints(brush)) {
        pattern = ResolveColor(d, brush->color);
    }
    // The visually top row of the source rectangle, in origin coordinates.
    for (int32_t ty = clipped.top; ty < clipped.bottom; ++ty) {
        int32_t oy = ty - origin.y;
        if ((h < 0) != (sh < 0)) oy = ah - 1 - oy;
        const int64_t offset = ((2 * int64_t{oy} + 1) * ash) / (2 * int64_t{ah});
        // Row in origin coordinates: bottom-up pictures count upwards from the bottom, so
        // the top of the rectangle is its highest row number.
        const int64_t originRow =
            v.topDown ? ys + offset : static_cast<int64_t>(ys) + ash - 1 - offset;
        if (originRow < 0 || originRow >= v.height) continue;
        if (originRow < firstRow || originRow >= firstRow + rowCount) continue;
        // Rows in memory: origin row 0 is the first stored row in both layouts.
        const uint8_t* row = bits + (originRow - firstRow) * v.rowBytes;
        for (int32_t tx = clipped.left; tx < clipped.right; ++tx) {
            int32_t ox = tx - origin.x;
            if ((w < 0) != (sw < 0)) ox = aw - 1 - ox;
            const int64_t sxo = ((2 * int64_t{ox} + 1) * asw) / (2 * int64_t{aw});
            const int64_t sxPos = xs + sxo;
            if (sxPos < 0 || sxPos >= v.width) continue;
            if (d.hasClipRegion &&
                !RegionContains(d.clipRegion, tx - d.deviceOrigin.x, ty - d.deviceOrigin.y)) {
                continue;
            }
            const uint32_t src = DibPixel(v, row, static_cast<int32_t>(sxPos));
            const uint32_t dest = SurfacePixel(*d.surface, tx, ty);
            StoreSurfacePixel(d.surface, tx, ty, ApplyRop3(rop, pattern, src, dest));
        }
    }
}

}  // namespace

int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                  int srcWidth, int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage,
                  DWORD rop) {
    DcData* d = LookupDc(dc);
    DibView v;
    if (d == nullptr || bits == nullptr || !DescribeDib(*d, info, usage, &v)) return 0;
    DrawDib(*d, v, static_cast<const uint8_t*>(bits), 0, v.height, xDest, yDest, destWidth,
            destHeight, xSrc, ySrc, srcWidth, srcHeight, rop);
    return v.height;
}

int SetDIBitsToDevice(HDC dc, int xDest, int yDest, DWORD width, DWORD height, int xSrc, int ySrc,
                      UINT startScan, UINT scanCount, const void* bits, const BITMAPINFO* info,
                      UINT usage) {
    DcData* d = LookupDc(dc);
    DibView v;
    if (d == nullptr || bits == nullptr || !DescribeDib(*d, info, usage, &v)) return 0;
    if (width > static_cast<DWORD>(kMaxSurfaceSide) * 4 ||
        height > static_cast<DWORD>(kMaxSurfaceSide) * 4) {
        return 0;
    }
    const int64_t first = startScan;
    const int64_t count = std::min<int64_t>(scanCount, v.height - first);
    if (count <= 0) return 0;
    const int w = static_cast<int>(width), h = static_cast<int>(height);
    DrawDib(*d, v, static_cast<const uint8_t*>(bits), first, count, xDest, yDest, w, h, xSrc, ySrc,
            w, h, SRCCOPY);
    return static_cast<int>(count);
}

}  // namespace tessera::plat
