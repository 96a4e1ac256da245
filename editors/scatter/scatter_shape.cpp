/*
 * Turns grey 8-bit bitmap files into blocks of top-down rows, and draws a soft disc when no file
 * is named. LoadRunShape chooses between the two. A file goes through LoadShapeBitmap, which reads
 * it whole, to LoadShapeFromMemory, which checks the header and leaves the decoding to
 * LoadBitmapFromMemory. Both routes end in a block from AllocShapePixels that the receiver owns
 * and gives back with FreeMemory, as ReleaseRunShape does.
 */
#include "editors/scatter/scatter_shape.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "imaging/bitmap_file.h"
#include "imaging/raster_image.h"
#include "platform/files/files.h"
#include "platform/memory.h"

namespace tessera {
namespace {

constexpr int32_t kLoadFailed = -1;

// Each byte is widened before its shift: as a plain int, a top byte of 128 or more would overflow
// when moved up by 24 bits.
uint32_t ReadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t ReadU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// Rounds the width up to a multiple of four: 5 gives 8, and 8 stays 8.
ptrdiff_t ShapeRowBytes(int32_t width) {
    return (static_cast<ptrdiff_t>(width) + 3) / 4 * 4;
}

uint8_t* AllocShapePixels(int32_t width, int32_t height) {
    const int64_t bytes = static_cast<int64_t>(ShapeRowBytes(width)) * height + kShapeSpareBytes;
    return static_cast<uint8_t*>(AllocMemoryLarge(bytes));
}

// The checks made before the pixels are read: a 40-byte (or longer) header, 8 bits in one
// plane, no compression, a palette of 1..256 entries inside the file, every entry grey.
bool HeaderIsGreyShape(const uint8_t* data, size_t size) {
    // 54 is the 14-byte file header plus the shortest accepted info header, so the fixed fields
    // read below lie inside the data and size - 14 cannot wrap.
    if (size < 54 || ReadU16(data) != 0x4D42) return false;
    const uint32_t headerSize = ReadU32(data + 14);
    if (headerSize < 40 || headerSize > size - 14) return false;
    const uint8_t* h = data + 14;
    const auto width = static_cast<int32_t>(ReadU32(h + 4));
    const auto height = static_cast<int32_t>(ReadU32(h + 8));
    const uint16_t planes = ReadU16(h + 12);
    const uint16_t bits = ReadU16(h + 14);
    const uint32_t compression = ReadU32(h + 16);
    const auto coloursUsed = static_cast<int32_t>(ReadU32(h + 32));
    if (planes != 1 || bits != 8 || compression != 0) return false;
    // A negative height marks a file whose rows are stored top-down and is accepted. The limit of
    // 32767 on both sides is what lets LoadRunShape narrow them to int16_t.
    if (width <= 0 || width > 32767 || height == 0 || height < -32767 || height > 32767) {
        return false;
    }
    const int32_t entries = coloursUsed == 0 ? 256 : coloursUsed;
    // A colour count too large for int32_t has turned negative in the cast above, so the lower
    // bound refuses it.
    if (entries < 0 || entries > 256) return false;
    const uint64_t paletteAt = 14ULL + headerSize;
    if (paletteAt + 4ULL * static_cast<uint64_t>(entries) > size) return false;
    for (int32_t i = 0; i < entries; ++i) {
        const uint8_t* e = data + paletteAt + 4 * static_cast<uint64_t>(i);
        // Only blue, green and red are compared; the entry's fourth byte is ignored.
        if (e[0] != e[1] || e[1] != e[2]) return false;
    }
    return true;
}

// Clears the outputs but frees nothing, so a caller must release its own buffers before returning
// through here.
int32_t Fail(uint8_t** pixels, int32_t* width, int32_t* height) {
    *pixels = nullptr;
    *width = 0;
    *height = 0;
    return kLoadFailed;
}

}  // namespace

int32_t LoadShapeFromMemory(const uint8_t* data, size_t size, uint8_t** pixels, int32_t* width,
                            int32_t* height) {
    if (pixels == nullptr || width == nullptr || height == nullptr) return kLoadFailed;
    if (data == nullptr || !HeaderIsGreyShape(data, size)) return Fail(pixels, width, height);
    // The pixels follow the palette, whatever the file header's pixel offset says.
    auto* copy = static_cast<uint8_t*>(MemAlloc(static_cast<int64_t>(size)));
    if (copy == nullptr) return Fail(pixels, width, height);
    // The offset is patched in a copy because the caller's data is const.
    std::memcpy(copy, data, size);
    const uint32_t coloursUsed = ReadU32(data + 14 + 32);
    // With a 40-byte header and a colour count of 0, which means 256 entries, this is 14 + 40 +
    // 1024 = 1078; with 16 entries it is 118. HeaderIsGreyShape has already bounded both terms.
    const uint32_t pixelsAt = 14 + ReadU32(data + 14) + 4 * (coloursUsed == 0 ? 256 : coloursUsed);
    for (int32_t i = 0; i < 4; ++i) copy[10 + i] = static_cast<uint8_t>(pixelsAt >> (8 * i));
    RasterImage* image = nullptr;
    const int32_t loaded = LoadBitmapFromMemory(copy, size, &image, kHostModeGray);
    MemFree(copy);
    if (loaded != kBitmapOk || image == nullptr) return Fail(pixels, width, height);
    const int32_t w = image->width;
    const int32_t h = image->height;
    // A null block stands for an image that is not 8-bit grey as well as for a failed allocation,
    // so one exit handles both.
    uint8_t* block =
        (image->mode == kModeGray && image->bitsPerPixel == 8) ? AllocShapePixels(w, h) : nullptr;
    if (block == nullptr) {
        DestroyRasterImage(image);
        return Fail(pixels, width, height);
    }
    const ptrdiff_t rowBytes = ShapeRowBytes(w);
    for (int32_t y = 0; y < h; ++y) {
        // The image keeps its rows bottom-up; the shape keeps them top-down.
        std::memcpy(block + y * rowBytes, PixelAddress(image, 0, h - 1 - y),
                    static_cast<size_t>(w));
    }
    DestroyRasterImage(image);
    *pixels = block;
    *width = w;
    *height = h;
    return 0;
}

int32_t LoadShapeBitmap(const char* path, uint8_t** pixels, int32_t* width, int32_t* height) {
    if (pixels == nullptr || width == nullptr || height == nullptr) return kLoadFailed;
    if (path == nullptr || path[0] == 0) return Fail(pixels, width, height);
    // The platform's open refuses anything but a regular file without waiting on it.
    const plat::FileHandle file = plat::OpenFile(path, plat::kOpenRead);
    if (file == plat::kFileError) return Fail(pixels, width, height);
    int32_t result = kLoadFailed;
    const int32_t end = plat::_llseek(file, 0, 2);
    // The end position serves as the file's size; empty and oversized files are refused before any
    // memory is taken, and the position must return to 0 before the read.
    if (end > 0 && end <= kMaxShapeFileBytes && plat::_llseek(file, 0, 0) == 0) {
        auto* data = static_cast<uint8_t*>(MemAlloc(end));
        if (data != nullptr) {
            // A short read counts as a failure, so a partly filled buffer is never decoded.
            if (plat::_lread(file, data, static_cast<uint32_t>(end)) == end) {
                result = LoadShapeFromMemory(data, static_cast<size_t>(end), pixels, width, height);
            }
            MemFree(data);
        }
    }
    plat::_lclose(file);
    // Covers the failures in which LoadShapeFromMemory was not reached and the outputs are still
    // unset.
    if (result != 0) return Fail(pixels, width, height);
    return result;
}

int32_t MakeBuiltInShape(uint8_t** pixels, int32_t* width, int32_t* height) {
    if (pixels == nullptr || width == nullptr || height == nullptr) return kLoadFailed;
    const int32_t side = kBuiltInShapeSide;
    uint8_t* block = AllocShapePixels(side, side);
    if (block == nullptr) return Fail(pixels, width, height);
    const double centre = side / 2.0;
    const double inner = side * 0.36;
    const double outer = side * 0.48;
    for (int32_t y = 0; y < side; ++y) {
        for (int32_t x = 0; x < side; ++x) {
            // The half steps measure from the pixel's middle, which keeps the disc symmetric about
            // the centre at 32.
            const double r = std::hypot(x + 0.5 - centre, y + 0.5 - centre);
            // Full inside radius 23.04, zero from 30.72, and linear between. At x = 59, y = 32 the
            // radius is about 27.5, so t is about 0.419 and the stored level 107.
            double t = r <= inner ? 1.0 : (r >= outer ? 0.0 : (outer - r) / (outer - inner));
            block[y * ShapeRowBytes(side) + x] = static_cast<uint8_t>(t * 255.0 + 0.5);
        }
    }
    *pixels = block;
    *width = side;
    *height = side;
    return 0;
}

int32_t LoadRunShape(ShapeBitmap* shape, const char* path) {
    if (shape == nullptr) return kLoadFailed;
    // The old block is freed first, so the shape must come in either zeroed or holding a block it
    // owns; it also means a failed load leaves the shape empty.
    ReleaseRunShape(shape);
    uint8_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    const int32_t result = (path == nullptr || path[0] == 0)
                               ? MakeBuiltInShape(&pixels, &width, &height)
                               : LoadShapeBitmap(path, &pixels, &width, &height);
    if (result != 0) return result;
    shape->width = static_cast<int16_t>(width);
    shape->height = static_cast<int16_t>(height);
    shape->kind = 1;
    shape->rowBytes = ShapeRowBytes(width);
    // Ownership of the block passes to the shape here.
    shape->pixels = pixels;
    return 0;
}

void ReleaseRunShape(ShapeBitmap* shape) {
    if (shape == nullptr) return;
    // The reset below clears the pointer, so a second release does nothing.
    if (shape->pixels != nullptr) FreeMemory(shape->pixels);
    *shape = ShapeBitmap{0, 0, 0, 0, nullptr};
}

}  // namespace tessera
