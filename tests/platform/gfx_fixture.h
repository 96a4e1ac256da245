// A small memory context over a 32-bit bitmap, and text pictures of its pixels.
#pragma once

#include <string>

#include "platform/gfx/gdi.h"

namespace tessera::plat::testing {

struct MemoryCanvas {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
    MemoryCanvas(int width, int height, int bits = 32) {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateBitmap(width, height, 1, static_cast<UINT>(bits), nullptr);
        previous = SelectObject(dc, bitmap);
    }
    ~MemoryCanvas() {
        SelectObject(dc, previous);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    MemoryCanvas(const MemoryCanvas&) = delete;
    MemoryCanvas& operator=(const MemoryCanvas&) = delete;

    void Fill(COLORREF color) {
        HBRUSH brush = CreateSolidBrush(color);
        RECT all{0, 0, 1 << 14, 1 << 14};
        FillRect(dc, &all, brush);
        DeleteObject(brush);
    }
    // One character per pixel: '#' where the pixel equals ink, '.' elsewhere; rows end
    // with '\n'.
    std::string Picture(int width, int height, COLORREF ink) const {
        std::string out;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) out.push_back(GetPixel(dc, x, y) == ink ? '#' : '.');
            out.push_back('\n');
        }
        return out;
    }
};

}  // namespace tessera::plat::testing
