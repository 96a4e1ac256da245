// Raster images of the imaging layer: mode, size, depth, padded row stride, resolution,
// colour table, pixels (rows stored bottom-up), optional alpha plane and region mask.
//
// Pixel layout: row y starts at pixels + y * rowBytes (row 0 is the bottom row and the first
// in memory); rowBytes is the row's byte count rounded up to a multiple of 4. Three-byte
// pixels are blue, green, red. In 1-bit rows pixel x is bit x % 8 of byte x / 8, counted
// from the most significant bit, and a set bit is white; in 4-bit rows even x is the high
// nibble.
#pragma once

#include <cstddef>
#include <cstdint>

#include "imaging/byte_plane.h"
#include "imaging/color_table.h"
#include "imaging/region.h"

namespace tessera {

// Image modes. 8 and 9 are accepted by the constructors only: they make a mode-10 image of
// 8 bits over a new fixed 236-colour table, or of 4 bits over a new fixed 16-colour table.
inline constexpr int32_t kModeRgb = 1;   // 24-bit, blue, green, red
inline constexpr int32_t kModeQuad = 3;  // 32-bit, the host's four channels
inline constexpr int32_t kModeGray = 5;  // 8-bit grey
inline constexpr int32_t kModeBit = 6;   // 1-bit, MSB first, set = white
inline constexpr int32_t kModeFixed236 = 8;
inline constexpr int32_t kModeFixed16 = 9;
inline constexpr int32_t kModeIndexed = 10;  // 1, 4 or 8 bits over a ColorTable

// Bit 0 of RasterImage::flags: the colour table is borrowed and not freed with the image.
inline constexpr int32_t kImageTableBorrowed = 1;

// The largest pixel block an image may have; larger sizes are refused.
inline constexpr int64_t kMaxImageBytes = 0x7FFFFFFF - 4096;

struct RasterImage {
    int32_t mode;
    int32_t headerTag;  // always 1
    int32_t width;
    int32_t height;
    int32_t planes;  // 1
    int32_t bitsPerPixel;
    int32_t rowBytes;
    int32_t imageBytes;  // rowBytes * height * planes
    int32_t reserved;
    int32_t xResolution;
    int32_t yResolution;
    ColorTable* colorTable;  // null for modes 1, 3, 5, 6
    uint8_t* pixels;         // first byte of row 0
    void* ownedPixelBlock;   // freed with the image when set
    BytePlane* alphaPlane;
    RegionMask* regionMask;
    int32_t flags;
};

// Bytes per stored row, (((width * bitsPerPixel + 7) >> 3) + 3) & ~3, computed in 64 bits;
// -1 for a negative size.
int64_t RowBytesFor(int64_t width, int64_t bitsPerPixel);

// A header over caller-owned pixels. Modes 1, 3, 5, 6; 8 and 9 make and own a fixed table.
// Null for another mode, a size <= 0, a size that overflows, or short memory.
RasterImage* WrapRasterImage(int32_t mode, int32_t width, int32_t height, int32_t xResolution,
                             int32_t yResolution, uint8_t* pixels);
// A mode-10 header over caller-owned pixels; the table is borrowed.
RasterImage* WrapIndexedImage(ColorTable* colorTable, int32_t width, int32_t height,
                              int32_t bitsPerPixel, int32_t planes, int32_t xResolution,
                              int32_t yResolution, uint8_t* pixels);
// Header and (uncleared) pixels in one block. Modes as WrapRasterImage.
RasterImage* CreateRasterImage(int32_t mode, int32_t width, int32_t height, int32_t xResolution,
                               int32_t yResolution);
// Mode 10 with inline pixels; the table is borrowed.
RasterImage* CreateIndexedImage(ColorTable* colorTable, int32_t width, int32_t height,
                                int32_t bitsPerPixel, int32_t planes, int32_t xResolution,
                                int32_t yResolution);
// 0 unless planes is 1 and the table exists; 1 bit needs 1..2 entries, 4 bits 1..16,
// 8 bits 1..256; other depths are accepted.
int32_t ValidPaletteSize(const ColorTable* colorTable, int32_t bitsPerPixel, int32_t planes);

// Frees the image with what it owns; 1, or 0 for null.
int32_t DestroyRasterImage(RasterImage* image);
// A deep copy (an indexed image gets and owns a copy of its table), or null.
RasterImage* DuplicateRasterImage(const RasterImage* image);
// A new image of another size in the manner of `image` (same mode, depth, resolution; an
// indexed image borrows the same table). Null for null or failure.
RasterImage* CreateImageLike(const RasterImage* image, int32_t width, int32_t height);
int32_t DestroyImageLike(RasterImage* image);

// The setters store without freeing or copying; the image owns what it holds when it is
// destroyed. Each returns the previous object, null for a null image.
RegionMask* SetImageRegionMask(RasterImage* image, RegionMask* mask);
RegionMask* GetImageRegionMask(const RasterImage* image);
BytePlane* SetImageAlphaPlane(RasterImage* image, BytePlane* plane);
BytePlane* GetImageAlphaPlane(const RasterImage* image);

// pixels + y * rowBytes + (x * bitsPerPixel) / 8; no checks.
inline uint8_t* PixelAddress(const RasterImage* image, int32_t x, int32_t y) {
    return image->pixels + static_cast<ptrdiff_t>(y) * image->rowBytes +
           (static_cast<ptrdiff_t>(x) * image->bitsPerPixel) / 8;
}
// Sets every pixel byte; 0 for a null image or null pixels, else 1.
int32_t FillImageBytes(RasterImage* image, uint8_t value);

// The raw value of one pixel: the 24-bit B | G << 8 | R << 16, the 32-bit bytes from the
// lowest, the grey byte, the bit (0 or 1), or the table index. 0 outside the image or for
// null; an indexed value is returned as stored, callers check it against the table count.
uint32_t ReadPixelValue(const RasterImage* image, int32_t x, int32_t y);
// Writes a raw value as ReadPixelValue reads it (extra high bits are dropped); 0 outside
// the image or for null, else 1. Region masks and alpha planes are not consulted.
int32_t WritePixelValue(RasterImage* image, int32_t x, int32_t y, uint32_t value);

}  // namespace tessera
