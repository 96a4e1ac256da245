// Raster image records: construction over new or caller-owned pixels, duplication,
// destruction, accessors and raw pixel values.
#include "imaging/raster_image.h"

#include <cstring>
#include <limits>

#include "platform/memory.h"

namespace tessera {
namespace {

// Pixels placed behind the header start on a 16-byte boundary.
constexpr int64_t kHeaderBytes = (static_cast<int64_t>(sizeof(RasterImage)) + 15) & ~int64_t{15};

// The two sizes ComputeLayout derives, already proven to fit the 32-bit fields of the image
// header.
struct Layout {
    int32_t rowBytes;
    int32_t imageBytes;
};

// Every constructor passes through this check before allocating pixels. It works in 64 bits and
// narrows only after the limits hold, and layout is written only on success. A 5 x 2 image at 24
// bits gets rows of 16 bytes and a block of 32 bytes.
bool ComputeLayout(int32_t width, int32_t height, int32_t bitsPerPixel, Layout* layout) {
    if (width <= 0 || height <= 0 || bitsPerPixel <= 0 || bitsPerPixel > 32) return false;
    const int64_t rowBytes = RowBytesFor(width, bitsPerPixel);
    if (rowBytes <= 0 || rowBytes > std::numeric_limits<int32_t>::max()) return false;
    // rowBytes and height each fit 31 bits, so the product cannot overflow 64 bits. The limit test
    // on the next line must come before the casts, or an oversized image would end up with a
    // truncated imageBytes.
    const int64_t imageBytes = rowBytes * height;
    if (imageBytes > kMaxImageBytes) return false;
    layout->rowBytes = static_cast<int32_t>(rowBytes);
    layout->imageBytes = static_cast<int32_t>(imageBytes);
    return true;
}

// Zero marks a mode without a direct pixel format. The indexed mode and both fixed-table modes
// give 0, so callers must deal with the fixed modes before asking here.
int32_t BitsForDirectMode(int32_t mode) {
    switch (mode) {
        case kModeRgb:
            return 24;
        case kModeQuad:
            return 32;
        case kModeGray:
            return 8;
        case kModeBit:
            return 1;
        default:
            return 0;
    }
}

bool IndexedDepth(int32_t bitsPerPixel) {
    return bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8;
}

// Assigns every field of the record, because the block comes straight from MemAlloc and
// DestroyRasterImage later acts on the pointers and flags. A new field in RasterImage needs a line
// here too.
void FillHeader(RasterImage* image, int32_t mode, int32_t width, int32_t height,
                int32_t bitsPerPixel, const Layout& layout, int32_t xResolution,
                int32_t yResolution, ColorTable* table, uint8_t* pixels, int32_t flags) {
    image->mode = mode;
    image->headerTag = 1;
    image->width = width;
    image->height = height;
    image->planes = 1;
    image->bitsPerPixel = bitsPerPixel;
    image->rowBytes = layout.rowBytes;
    image->imageBytes = layout.imageBytes;
    image->reserved = 0;
    image->xResolution = xResolution;
    image->yResolution = yResolution;
    image->colorTable = table;
    image->pixels = pixels;
    image->ownedPixelBlock = nullptr;
    image->alphaPlane = nullptr;
    image->regionMask = nullptr;
    image->flags = flags;
}

// Header alone (wrap) or header and pixels in one block (create).
RasterImage* MakeImage(int32_t mode, int32_t width, int32_t height, int32_t bitsPerPixel,
                       int32_t xResolution, int32_t yResolution, ColorTable* table, int32_t flags,
                       bool inlinePixels, uint8_t* pixels) {
    Layout layout{};
    if (!ComputeLayout(width, height, bitsPerPixel, &layout)) return nullptr;
    // The sum is 64-bit, so adding the header to an image near the size limit does not wrap. A
    // wrapped image allocates the header only and merely points at the caller's pixels.
    const int64_t bytes = kHeaderBytes + (inlinePixels ? layout.imageBytes : 0);
    auto* block = static_cast<uint8_t*>(MemAlloc(bytes));
    if (block == nullptr) return nullptr;
    // The record sits at the very start of the block, so freeing the image pointer later also
    // releases inline pixels.
    auto* image = reinterpret_cast<RasterImage*>(block);
    FillHeader(image, mode, width, height, bitsPerPixel, layout, xResolution, yResolution, table,
               inlinePixels ? block + kHeaderBytes : pixels, flags);
    return image;
}

// Expects one of the two fixed modes. Anything other than kModeFixed236 is taken as the 16-colour
// one, and FixedBitsForMode draws the same line, so table and depth agree.
int32_t FixedKindForMode(int32_t mode) {
    return mode == kModeFixed236 ? kTableFixed236 : kTableFixed16;
}

int32_t FixedBitsForMode(int32_t mode) {
    return mode == kModeFixed236 ? 8 : 4;
}

}  // namespace

// The first step rounds bits up to whole bytes, the second rounds bytes up to a multiple of 4. A
// width of 33 at 1 bit gives 40 >> 3 = 5 bytes, then 8; a width of 5 at 24 bits gives 15 bytes,
// then 16.
int64_t RowBytesFor(int64_t width, int64_t bitsPerPixel) {
    if (width < 0 || bitsPerPixel < 0) return -1;
    return (((width * bitsPerPixel + 7) >> 3) + 3) & ~int64_t{3};
}

int32_t ValidPaletteSize(const ColorTable* colorTable, int32_t bitsPerPixel, int32_t planes) {
    if (planes != 1 || colorTable == nullptr) return 0;
    const int32_t n = colorTable->count;
    switch (bitsPerPixel) {
        case 1:
            return n >= 1 && n <= 2 ? 1 : 0;
        case 4:
            return n >= 1 && n <= 16 ? 1 : 0;
        case 8:
            return n >= 1 && n <= 256 ? 1 : 0;
        default:
            // Says only that no entry limit applies to this depth, not that an indexed image can
            // have it. The indexed constructors therefore test IndexedDepth as well.
            return 1;
    }
}

RasterImage* WrapIndexedImage(ColorTable* colorTable, int32_t width, int32_t height,
                              int32_t bitsPerPixel, int32_t planes, int32_t xResolution,
                              int32_t yResolution, uint8_t* pixels) {
    // Both tests are needed: a depth of 16 passes ValidPaletteSize and is stopped only by
    // IndexedDepth.
    if (ValidPaletteSize(colorTable, bitsPerPixel, planes) == 0 || !IndexedDepth(bitsPerPixel)) {
        return nullptr;
    }
    return MakeImage(kModeIndexed, width, height, bitsPerPixel, xResolution, yResolution,
                     colorTable, kImageTableBorrowed, false, pixels);
}

RasterImage* CreateIndexedImage(ColorTable* colorTable, int32_t width, int32_t height,
                                int32_t bitsPerPixel, int32_t planes, int32_t xResolution,
                                int32_t yResolution) {
    if (ValidPaletteSize(colorTable, bitsPerPixel, planes) == 0 || !IndexedDepth(bitsPerPixel)) {
        return nullptr;
    }
    // The image starts out as a borrower of the table. Callers that hand the table over clear
    // kImageTableBorrowed afterwards, as MakeFixedIndexed and DuplicateRasterImage do.
    return MakeImage(kModeIndexed, width, height, bitsPerPixel, xResolution, yResolution,
                     colorTable, kImageTableBorrowed, true, nullptr);
}

namespace {

RasterImage* MakeFixedIndexed(int32_t mode, int32_t width, int32_t height, int32_t xResolution,
                              int32_t yResolution, bool inlinePixels, uint8_t* pixels) {
    Layout layout{};
    // The computed layout is discarded. The check runs first so that an impossible size is refused
    // before a colour table is made.
    if (!ComputeLayout(width, height, FixedBitsForMode(mode), &layout)) return nullptr;
    ColorTable* table = CreateColorTable(FixedKindForMode(mode), 0);
    if (table == nullptr) return nullptr;
    RasterImage* image = inlinePixels
                             ? CreateIndexedImage(table, width, height, FixedBitsForMode(mode), 1,
                                                  xResolution, yResolution)
                             : WrapIndexedImage(table, width, height, FixedBitsForMode(mode), 1,
                                                xResolution, yResolution, pixels);
    // Until the image exists nobody else holds the new table, so it has to be released here on
    // failure.
    if (image == nullptr) {
        FreeColorTable(table);
        return nullptr;
    }
    image->flags &= ~kImageTableBorrowed;  // the image owns its fixed table
    return image;
}

}  // namespace

RasterImage* WrapRasterImage(int32_t mode, int32_t width, int32_t height, int32_t xResolution,
                             int32_t yResolution, uint8_t* pixels) {
    // The fixed modes must branch off first, since BitsForDirectMode gives 0 for them and they
    // would be refused. kModeIndexed does end in that refusal, because this function has no table
    // argument to pass on.
    if (mode == kModeFixed236 || mode == kModeFixed16) {
        return MakeFixedIndexed(mode, width, height, xResolution, yResolution, false, pixels);
    }
    const int32_t bits = BitsForDirectMode(mode);
    if (bits == 0) return nullptr;
    return MakeImage(mode, width, height, bits, xResolution, yResolution, nullptr, 0, false,
                     pixels);
}

RasterImage* CreateRasterImage(int32_t mode, int32_t width, int32_t height, int32_t xResolution,
                               int32_t yResolution) {
    if (mode == kModeFixed236 || mode == kModeFixed16) {
        return MakeFixedIndexed(mode, width, height, xResolution, yResolution, true, nullptr);
    }
    const int32_t bits = BitsForDirectMode(mode);
    if (bits == 0) return nullptr;
    return MakeImage(mode, width, height, bits, xResolution, yResolution, nullptr, 0, true,
                     nullptr);
}

int32_t DestroyRasterImage(RasterImage* image) {
    if (image == nullptr) return 0;
    // The flag alone decides who frees the table, so code that replaces colorTable must keep the
    // flag in step with it.
    if ((image->flags & kImageTableBorrowed) == 0) FreeColorTable(image->colorTable);
    FreeBytePlane(image->alphaPlane);
    FreeRegionMask(image->regionMask);
    // Pixels passed to a wrap constructor are not freed, since only ownedPixelBlock is released
    // and the constructors leave it null. Inline pixels go with the header in the next call.
    MemFree(image->ownedPixelBlock);
    MemFree(image);
    return 1;
}

// The copy is built through the create functions, so its pixels are inline even when the source
// only wrapped a caller's buffer. Table, pixels, alpha plane and region mask follow in turn, and a
// failure at any step undoes the earlier ones.
RasterImage* DuplicateRasterImage(const RasterImage* image) {
    if (image == nullptr) return nullptr;
    RasterImage* copy = nullptr;
    ColorTable* ownTable = nullptr;
    // An indexed image gets its own table even if the source borrowed one, so the copy does not
    // depend on the lender. A borrowed table on a direct-mode image is left out here and shared
    // further down.
    if (image->colorTable != nullptr &&
        (image->mode == kModeIndexed || (image->flags & kImageTableBorrowed) == 0)) {
        ownTable = CopyColorTable(image->colorTable);
        if (ownTable == nullptr) return nullptr;
    }
    if (image->mode == kModeIndexed) {
        copy = CreateIndexedImage(ownTable, image->width, image->height, image->bitsPerPixel,
                                  image->planes, image->xResolution, image->yResolution);
        // The constructor marked ownTable as borrowed; clearing the bit makes the copy free it.
        if (copy != nullptr) copy->flags &= ~kImageTableBorrowed;
    } else {
        copy = CreateRasterImage(image->mode, image->width, image->height, image->xResolution,
                                 image->yResolution);
        if (copy != nullptr && image->colorTable != nullptr) {
            // A direct-mode image that carries a table keeps it: a borrowed one is borrowed
            // again, an owned one is copied and owned.
            if (ownTable != nullptr) {
                // CreateRasterImage left the table null and the borrowed flag clear, so storing
                // the pointer is enough to pass on ownership.
                copy->colorTable = ownTable;
            } else {
                copy->colorTable = image->colorTable;
                copy->flags |= kImageTableBorrowed;
            }
        }
    }
    // No image took over ownTable on this path, so it must be released separately. After this
    // point DestroyRasterImage covers it.
    if (copy == nullptr) {
        FreeColorTable(ownTable);
        return nullptr;
    }
    // The copy's size was recomputed from width, height and depth. Comparing it with the source's
    // recorded size keeps memcpy within the new block; if they differ, the new pixels stay
    // uninitialised.
    if (image->pixels != nullptr && copy->imageBytes == image->imageBytes) {
        std::memcpy(copy->pixels, image->pixels, static_cast<size_t>(image->imageBytes));
    }
    if (image->alphaPlane != nullptr) {
        copy->alphaPlane = CloneBytePlane(image->alphaPlane);
        if (copy->alphaPlane == nullptr) {
            // Destroying the partial copy also releases a table it owns, while a borrowed one
            // stays with its owner.
            DestroyRasterImage(copy);
            return nullptr;
        }
    }
    if (image->regionMask != nullptr) {
        copy->regionMask = CloneRegionMask(image->regionMask);
        if (copy->regionMask == nullptr) {
            DestroyRasterImage(copy);
            return nullptr;
        }
    }
    return copy;
}

// Takes over the format but not the content: pixels are uninitialised, and alpha plane and region
// mask are not carried over. The table is shared even when the source owns it, so the result must
// not be used after that table is freed.
RasterImage* CreateImageLike(const RasterImage* image, int32_t width, int32_t height) {
    if (image == nullptr) return nullptr;
    if (image->mode == kModeIndexed) {
        return CreateIndexedImage(image->colorTable, width, height, image->bitsPerPixel,
                                  image->planes, image->xResolution, image->yResolution);
    }
    RasterImage* like =
        CreateRasterImage(image->mode, width, height, image->xResolution, image->yResolution);
    if (like != nullptr && image->colorTable != nullptr) {
        like->colorTable = image->colorTable;
        like->flags |= kImageTableBorrowed;
    }
    return like;
}

int32_t DestroyImageLike(RasterImage* image) {
    return DestroyRasterImage(image);
}

// Ownership moves both ways: the image will free the new mask on destruction, and the caller
// becomes responsible for the returned one. Passing null detaches the current mask without freeing
// it.
RegionMask* SetImageRegionMask(RasterImage* image, RegionMask* mask) {
    if (image == nullptr) return nullptr;
    RegionMask* previous = image->regionMask;
    image->regionMask = mask;
    return previous;
}

RegionMask* GetImageRegionMask(const RasterImage* image) {
    return image == nullptr ? nullptr : image->regionMask;
}

// Works like SetImageRegionMask: the caller must release the returned plane, or it is leaked.
BytePlane* SetImageAlphaPlane(RasterImage* image, BytePlane* plane) {
    if (image == nullptr) return nullptr;
    BytePlane* previous = image->alphaPlane;
    image->alphaPlane = plane;
    return previous;
}

BytePlane* GetImageAlphaPlane(const RasterImage* image) {
    return image == nullptr ? nullptr : image->alphaPlane;
}

int32_t FillImageBytes(RasterImage* image, uint8_t value) {
    if (image == nullptr || image->pixels == nullptr) return 0;
    // imageBytes includes the padding at the end of each row, so that is overwritten as well. At 4
    // bits the value covers two pixels: 0x11 sets both to index 1.
    std::memset(image->pixels, value, static_cast<size_t>(image->imageBytes));
    return 1;
}

uint32_t ReadPixelValue(const RasterImage* image, int32_t x, int32_t y) {
    // PixelAddress does no checking, so this test is what keeps the read inside the pixel block.
    if (image == nullptr || image->pixels == nullptr || x < 0 || y < 0 || x >= image->width ||
        y >= image->height) {
        return 0;
    }
    const uint8_t* p = PixelAddress(image, x, y);
    switch (image->bitsPerPixel) {
        case 24:
            // Bytes 0x10, 0x20, 0x30 in memory give 0x302010.
            return p[0] | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16);
        case 32: {
            uint32_t v = 0;
            // Starting at p[3] leaves p[0] in the low byte, whatever the byte order of the host.
            for (int i = 3; i >= 0; --i) v = (v << 8) | p[i];
            return v;
        }
        case 8:
            return *p;
        case 4:
            // Two neighbours share a byte: x = 2 and x = 3 both address byte 1, and the parity of
            // x picks the nibble.
            return (x & 1) == 0 ? uint32_t{*p} >> 4 : uint32_t{*p} & 0x0F;
        case 1:
            // For x = 10 the address is byte 1 and the shift is 7 - 2 = 5, which brings that pixel
            // down to bit 0.
            return (uint32_t{*p} >> (7 - (x & 7))) & 1u;
        default:
            return 0;
    }
}

int32_t WritePixelValue(RasterImage* image, int32_t x, int32_t y, uint32_t value) {
    if (image == nullptr || image->pixels == nullptr || x < 0 || y < 0 || x >= image->width ||
        y >= image->height) {
        return 0;
    }
    uint8_t* p = PixelAddress(image, x, y);
    switch (image->bitsPerPixel) {
        case 24:
            p[0] = static_cast<uint8_t>(value);
            p[1] = static_cast<uint8_t>(value >> 8);
            p[2] = static_cast<uint8_t>(value >> 16);
            return 1;
        case 32:
            for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
            return 1;
        case 8:
            *p = static_cast<uint8_t>(value);
            return 1;
        case 4:
            // Only one nibble may change, as the other belongs to the neighbouring pixel. Writing
            // 0x1C at an odd x over 0xAB drops the high bits of the value and stores 0xAC.
            if ((x & 1) == 0) {
                *p = static_cast<uint8_t>((*p & 0x0F) | ((value & 0x0F) << 4));
            } else {
                *p = static_cast<uint8_t>((*p & 0xF0) | (value & 0x0F));
            }
            return 1;
        case 1: {
            // The mask selects one pixel of eight: x = 10 gives 0x80 >> 2 = 0x20. Only the lowest
            // bit of value counts, so 2 clears the pixel.
            const auto bit = static_cast<uint8_t>(0x80 >> (x & 7));
            *p = static_cast<uint8_t>((value & 1u) != 0 ? (*p | bit) : (*p & ~bit));
            return 1;
        }
        default:
            return 0;
    }
}

}  // namespace tessera
