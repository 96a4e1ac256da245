// Memory surfaces: the pixels behind every device context, bitmap and window of the
// graphics stand-in, and the display they imitate (its depth and system palette).
//
// A surface holds 32-bit pixels 0x00RRGGBB (blue, green, red, unused in memory), top row
// first. A surface of 16 bits or fewer keeps the same storage but every stored colour is
// first reduced to what such a surface could hold: 5 bits per channel at 16 bits, the
// nearest entry of the system palette at 8 and 4 bits, black or white at 1 bit. So a
// picture drawn at a low depth looks as it would on such a display, and stays readable.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/gfx_types.h"

namespace tessera::plat {

struct Surface {
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 32;  // 1, 4, 8, 16, 24 or 32
    std::vector<uint32_t> pixels;
};

// Sizes above this many pixels on a side, or of more than 2^28 pixels, are refused.
constexpr int32_t kMaxSurfaceSide = 1 << 15;

// A cleared (black) surface; false when the size is negative or too large.
bool InitSurface(Surface* surface, int32_t width, int32_t height, int32_t depth);

// 0x00RRGGBB pixel from a COLORREF and back.
constexpr uint32_t PixelFromColor(COLORREF c) {
    return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
constexpr COLORREF ColorFromPixel(uint32_t p) {
    return ((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16);
}

// What a surface of this depth would hold of a pixel.
uint32_t ReducePixelToDepth(uint32_t pixel, int32_t depth);

// Writes a pixel (reduced to the surface's depth); points outside are ignored.
void StoreSurfacePixel(Surface* surface, int32_t x, int32_t y, uint32_t pixel);
// Pixel at (x, y), 0 outside.
uint32_t SurfacePixel(const Surface& surface, int32_t x, int32_t y);

// The display: its depth (1, 4, 8, 16, 24 or 32; default 32) applies to window surfaces
// and to bitmaps made compatible with the display. The system palette matters at 8 bits
// and fewer: 16 fixed colours at 4 bits, 20 fixed colours plus the realised entries at 8.
void SetDisplayDepth(int32_t bits);
int32_t GetDisplayDepth();
// The screen size that display contexts report (the window layer keeps it equal to its
// screen metrics); default 1024 x 768.
void SetDisplaySize(int32_t width, int32_t height);
int32_t DisplayWidth();
int32_t DisplayHeight();
// The system palette as it now stands (2, 16 or 256 entries, 0x00RRGGBB).
const std::vector<uint32_t>& SystemPalette();
// Puts colours into the free slots of the system palette (8-bit display); returns how many
// entries were newly placed. Called by RealizePalette.
int32_t RealizeSystemColors(const std::vector<uint32_t>& colors);
// Back to the fixed colours only.
void ResetSystemPalette();

// Saves a surface as a 24-bit bottom-up bitmap file. The file is written to a temporary
// name beside the target and renamed over it, so a failed save leaves an old file intact.
bool SaveSurfaceBitmap(const Surface& surface, const std::string& path);

}  // namespace tessera::plat
