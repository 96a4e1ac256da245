// Windows bitmap files: the checked reader and the writer that replaces a file only after
// the new one is complete.
#include "imaging/bitmap_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "imaging/convert/convert_image.h"
#include "imaging/paint_state.h"
#include "platform/files/files.h"
#include "platform/memory.h"
#include "platform/ui/ui_types.h"
#include "platform/ui/window.h"

namespace tessera {
namespace {

// Rows are read in chunks of about this many bytes (at least one row per chunk).
constexpr int64_t kReadChunkBytes = 1 << 20;
constexpr uint16_t kBitmapMagic = 0x4D42;  // "BM" in file order
constexpr int32_t kMaxPaletteEntries = 256;

// Where the file's bytes come from: an open descriptor or a block in memory.
struct ByteSource {
    int fd = -1;
    const uint8_t* memory = nullptr;
    uint64_t size = 0;
};

// Reads exactly count bytes at offset; false when the file ends first or a read fails.
bool ReadAt(const ByteSource& source, uint64_t offset, void* out, size_t count) {
    if (offset > source.size || count > source.size - offset) return false;
    if (source.memory != nullptr) {
        std::memcpy(out, source.memory + offset, count);
        return true;
    }
    auto* bytes = static_cast<uint8_t*>(out);
    while (count > 0) {
        const ssize_t got = pread(source.fd, bytes, count, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        bytes += got;
        count -= static_cast<size_t>(got);
        offset += static_cast<uint64_t>(got);
    }
    return true;
}

uint16_t Get16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t Get32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
void Put16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
    Put16(p, v);
    Put16(p + 2, v >> 16);
}

// The header fields the reader uses, checked.
struct BitmapHeader {
    uint32_t headerBytes;
    bool core;  // 12-byte header: three-byte palette entries
    int32_t width;
    int32_t height;
    bool topDown;
    int32_t bitCount;
    int32_t xResolution;  // pixels per metre * 1000, saturated
    int32_t yResolution;
    int32_t paletteCount;  // entries in the file (indexed depths only)
    uint64_t paletteOffset;
    uint64_t bitsOffset;
    int64_t fileRowBytes;
};

bool KnownHeaderSize(uint32_t bytes) {
    return bytes == 12 || bytes == 40 || bytes == 52 || bytes == 56 || bytes == 108 || bytes == 124;
}

int32_t SaturatedResolution(int32_t pixelsPerMetre) {
    const int64_t value = static_cast<int64_t>(pixelsPerMetre) * 1000;
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// File header and bitmap header; every failure here is "not a readable bitmap" (2).
int32_t ReadBitmapHeader(const ByteSource& source, BitmapHeader* header) {
    uint8_t file[kBitmapFileHeaderBytes + 4];
    if (!ReadAt(source, 0, file, sizeof file)) return kBitmapBadFormat;
    if (Get16(file) != kBitmapMagic) return kBitmapBadFormat;
    const uint32_t bitsOffset = Get32(file + 10);
    const uint32_t headerBytes = Get32(file + 14);
    if (!KnownHeaderSize(headerBytes)) return kBitmapBadFormat;

    uint8_t info[kBitmapInfoHeaderBytes] = {};
    const uint32_t wanted = std::min<uint32_t>(headerBytes, kBitmapInfoHeaderBytes);
    if (!ReadAt(source, kBitmapFileHeaderBytes, info, wanted)) return kBitmapBadFormat;
    // The whole declared header must be in the file, V4 and V5 tails included.
    if (source.size < kBitmapFileHeaderBytes + static_cast<uint64_t>(headerBytes)) {
        return kBitmapBadFormat;
    }

    int64_t width = 0;
    int64_t height = 0;
    uint32_t planes = 0;
    uint32_t compression = 0;
    int32_t xPerMetre = 0;
    int32_t yPerMetre = 0;
    uint32_t colorsUsed = 0;
    header->core = headerBytes == kBitmapCoreHeaderBytes;
    if (header->core) {
        width = Get16(info + 4);
        height = Get16(info + 6);
        planes = Get16(info + 8);
        header->bitCount = Get16(info + 10);
    } else {
        width = static_cast<int32_t>(Get32(info + 4));
        height = static_cast<int32_t>(Get32(info + 8));
        planes = Get16(info + 12);
        header->bitCount = Get16(info + 14);
        compression = Get32(info + 16);
        xPerMetre = static_cast<int32_t>(Get32(info + 24));
        yPerMetre = static_cast<int32_t>(Get32(info + 28));
        colorsUsed = Get32(info + 32);
    }
    if (compression != 0 || planes != 1) return kBitmapBadFormat;
    const int32_t bits = header->bitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return kBitmapBadFormat;
    header->topDown = height < 0;
    if (height < 0) height = -height;
    if (width <= 0 || height <= 0 || width > std::numeric_limits<int32_t>::max() ||
        height > std::numeric_limits<int32_t>::max()) {
        return kBitmapBadFormat;
    }
    header->width = static_cast<int32_t>(width);
    header->height = static_cast<int32_t>(height);
    header->headerBytes = headerBytes;
    header->xResolution = SaturatedResolution(xPerMetre);
    header->yResolution = SaturatedResolution(yPerMetre);
    header->paletteOffset = kBitmapFileHeaderBytes + static_cast<uint64_t>(headerBytes);
    header->bitsOffset = bitsOffset;
    header->fileRowBytes = (width * bits + 31) / 32 * 4;

    header->paletteCount = 0;
    if (bits <= 8) {
        const uint32_t most = 1u << bits;
        if (colorsUsed > most) return kBitmapBadFormat;
        header->paletteCount = static_cast<int32_t>(colorsUsed != 0 ? colorsUsed : most);
    }
    return kBitmapOk;
}

// Palette as 256 entries of blue, green, red; entries the file does not hold stay black, so
// an index at or beyond the palette count reads black. For 1-bit files only the red byte of
// entry 0 is looked at: 255 means the first entry is white, and the picture is read as
// black and white.
int32_t ReadBitmapPalette(const ByteSource& source, const BitmapHeader& header, uint8_t* palette,
                          bool* firstWhite) {
    std::memset(palette, 0, kMaxPaletteEntries * 3);
    *firstWhite = false;
    if (header.bitCount == 24) return kBitmapOk;
    const int32_t entryBytes = header.core ? 3 : 4;
    if (header.bitCount == 1) {
        uint8_t entry[3];
        if (!ReadAt(source, header.paletteOffset, entry, sizeof entry)) return kBitmapReadError;
        *firstWhite = entry[2] == 255;
        return kBitmapOk;
    }
    uint8_t raw[kMaxPaletteEntries * 4];
    const size_t bytes = static_cast<size_t>(header.paletteCount) * entryBytes;
    if (!ReadAt(source, header.paletteOffset, raw, bytes)) return kBitmapReadError;
    for (int32_t i = 0; i < header.paletteCount; ++i) {
        std::memcpy(palette + 3 * i, raw + static_cast<ptrdiff_t>(i) * entryBytes, 3);
    }
    return kBitmapOk;
}

// The bits must start behind the header and every row must be in the file.
int32_t CheckBitsInFile(const ByteSource& source, const BitmapHeader& header) {
    if (header.bitsOffset < header.paletteOffset) return kBitmapReadError;
    const uint64_t bitsBytes =
        static_cast<uint64_t>(header.fileRowBytes) * static_cast<uint64_t>(header.height);
    if (header.bitsOffset > source.size || bitsBytes > source.size - header.bitsOffset) {
        return kBitmapReadError;
    }
    return kBitmapOk;
}

// Image row of the file's row r.
int32_t ImageRowOf(const BitmapHeader& header, int32_t fileRow) {
    return header.topDown ? header.height - 1 - fileRow : fileRow;
}

// 24-bit rows straight into the image (its row stride equals the file's).
int32_t ReadRgbBits(const ByteSource& source, const BitmapHeader& header, RasterImage* image) {
    const int64_t rowBytes = header.fileRowBytes;
    if (header.topDown) {
        for (int32_t r = 0; r < header.height; ++r) {
            const uint64_t at = header.bitsOffset + static_cast<uint64_t>(rowBytes) * r;
            if (!ReadAt(source, at, PixelAddress(image, 0, ImageRowOf(header, r)),
                        static_cast<size_t>(rowBytes))) {
                return kBitmapReadError;
            }
        }
        return kBitmapOk;
    }
    const int32_t chunkRows =
        static_cast<int32_t>(std::clamp<int64_t>(kReadChunkBytes / rowBytes, 1, header.height));
    for (int32_t r = 0; r < header.height; r += chunkRows) {
        const int32_t rows = std::min(chunkRows, header.height - r);
        const uint64_t at = header.bitsOffset + static_cast<uint64_t>(rowBytes) * r;
        if (!ReadAt(source, at, PixelAddress(image, 0, r), static_cast<size_t>(rowBytes * rows))) {
            return kBitmapReadError;
        }
    }
    return kBitmapOk;
}

void ExpandRow(const BitmapHeader& header, const uint8_t* palette, bool firstWhite,
               const uint8_t* in, uint8_t* out) {
    const int32_t width = header.width;
    switch (header.bitCount) {
        case 1: {
            const uint8_t clear = firstWhite ? 255 : 0;
            const uint8_t set = firstWhite ? 0 : 255;
            for (int32_t x = 0; x < width; ++x) {
                const bool bit = ((in[x >> 3] >> (7 - (x & 7))) & 1) != 0;
                std::memset(out + 3 * static_cast<ptrdiff_t>(x), bit ? set : clear, 3);
            }
            break;
        }
        case 4:
            for (int32_t x = 0; x < width; ++x) {
                const uint8_t pair = in[x >> 1];
                const int32_t index = (x & 1) == 0 ? pair >> 4 : pair & 15;
                std::memcpy(out + 3 * static_cast<ptrdiff_t>(x), palette + 3 * index, 3);
            }
            break;
        default:
            for (int32_t x = 0; x < width; ++x) {
                std::memcpy(out + 3 * static_cast<ptrdiff_t>(x), palette + 3 * in[x], 3);
            }
            break;
    }
}

// 1-, 4- and 8-bit rows through a temporary chunk, each pixel written as its colour.
int32_t ReadIndexedAsRgb(const ByteSource& source, const BitmapHeader& header,
                         const uint8_t* palette, bool firstWhite, RasterImage* image) {
    const int64_t rowBytes = header.fileRowBytes;
    const int32_t chunkRows =
        static_cast<int32_t>(std::clamp<int64_t>(kReadChunkBytes / rowBytes, 1, header.height));
    auto* chunk = static_cast<uint8_t*>(MemAlloc(rowBytes * chunkRows));
    if (chunk == nullptr) return kBitmapNoMemory;
    int32_t result = kBitmapOk;
    for (int32_t r = 0; r < header.height && result == kBitmapOk; r += chunkRows) {
        const int32_t rows = std::min(chunkRows, header.height - r);
        const uint64_t at = header.bitsOffset + static_cast<uint64_t>(rowBytes) * r;
        if (!ReadAt(source, at, chunk, static_cast<size_t>(rowBytes * rows))) {
            result = kBitmapReadError;
            break;
        }
        for (int32_t i = 0; i < rows; ++i) {
            uint8_t* out = PixelAddress(image, 0, ImageRowOf(header, r + i));
            ExpandRow(header, palette, firstWhite, chunk + rowBytes * i, out);
            // The row's padding is cleared so that a saved copy holds no stray memory.
            const ptrdiff_t used = 3 * static_cast<ptrdiff_t>(header.width);
            std::memset(out + used, 0, static_cast<size_t>(image->rowBytes - used));
        }
    }
    MemFree(chunk);
    return result;
}

// Turns the 24-bit picture into the host's mode; the 24-bit image is consumed.
int32_t ConvertForHost(RasterImage** image, int32_t hostImageMode) {
    const int32_t mode = ImageModeForHostMode(hostImageMode);
    RasterImage* rgb = *image;
    if (mode == kModeRgb) return kBitmapOk;
    *image = nullptr;
    RasterImage* converted =
        CreateRasterImage(mode, rgb->width, rgb->height, rgb->xResolution, rgb->yResolution);
    PaintState* paintState = converted != nullptr ? CreatePaintState() : nullptr;
    int32_t result = kBitmapNoMemory;
    // Cleared first so that the row padding, which the conversion does not write, is zero.
    FillImageBytes(converted, 0);
    if (paintState != nullptr &&
        ConvertImage(paintState, converted, 0, 0, rgb, 0, 0, rgb->width, rgb->height) != 0) {
        result = kBitmapOk;
    }
    DestroyPaintState(paintState);
    DestroyRasterImage(rgb);
    if (result != kBitmapOk) {
        DestroyRasterImage(converted);
        return result;
    }
    *image = converted;
    return kBitmapOk;
}

int32_t LoadFromSource(const ByteSource& source, RasterImage** image, int32_t hostImageMode) {
    BitmapHeader header{};
    int32_t result = ReadBitmapHeader(source, &header);
    if (result != kBitmapOk) return result;
    uint8_t palette[kMaxPaletteEntries * 3];
    bool firstWhite = false;
    result = ReadBitmapPalette(source, header, palette, &firstWhite);
    if (result != kBitmapOk) return result;
    result = CheckBitsInFile(source, header);
    if (result != kBitmapOk) return result;

    // An image larger than any raster image may be is refused as such, not as short memory.
    if (static_cast<int64_t>(RowBytesFor(header.width, 24)) * header.height > kMaxImageBytes)
        return kBitmapTooLarge;
    RasterImage* rgb = CreateRasterImage(kModeRgb, header.width, header.height, header.xResolution,
                                         header.yResolution);
    if (rgb == nullptr) return kBitmapNoMemory;
    result = header.bitCount == 24 ? ReadRgbBits(source, header, rgb)
                                   : ReadIndexedAsRgb(source, header, palette, firstWhite, rgb);
    if (result != kBitmapOk) {
        DestroyRasterImage(rgb);
        return result;
    }
    *image = rgb;
    return ConvertForHost(image, hostImageMode);
}

}  // namespace

int32_t ImageModeForHostMode(int32_t hostImageMode) {
    switch (hostImageMode) {
        case kHostModeGray:
            return kModeGray;
        case kHostModeQuad:
            return kModeQuad;
        default:
            return kModeRgb;
    }
}

int32_t LoadBitmapFile(const char* path, RasterImage** image, int32_t hostImageMode) {
    if (image == nullptr) return kBitmapOpenFailed;
    *image = nullptr;
    if (path == nullptr) return kBitmapOpenFailed;
    ByteSource source;
    // Opened without waiting, so a FIFO cannot hold the open; only a regular file is read.
    source.fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (source.fd < 0) return kBitmapOpenFailed;
    // The wait cursor shows while the file is read; the previous one comes back on every
    // way out.
    plat::HCURSOR previousCursor = plat::SetCursor(plat::LoadCursor(nullptr, plat::IDC_WAIT));
    struct stat info {};
    int32_t result = kBitmapOpenFailed;
    if (fstat(source.fd, &info) == 0 && S_ISREG(info.st_mode)) {
        source.size = static_cast<uint64_t>(info.st_size);
        result = LoadFromSource(source, image, hostImageMode);
    }
    close(source.fd);
    plat::SetCursor(previousCursor);
    return result;
}

int32_t LoadBitmapFromMemory(const uint8_t* data, size_t size, RasterImage** image,
                             int32_t hostImageMode) {
    if (image == nullptr) return kBitmapOpenFailed;
    *image = nullptr;
    if (data == nullptr) return kBitmapOpenFailed;
    ByteSource source;
    source.memory = data;
    source.size = size;
    return LoadFromSource(source, image, hostImageMode);
}

int32_t EncodeBitmap(const RasterImage* image, BitmapSink sink, void* context) {
    if (image == nullptr || sink == nullptr || image->pixels == nullptr) return kBitmapReadError;
    int32_t bitCount = 0;
    switch (image->mode) {
        case kModeRgb:
            bitCount = 24;
            break;
        case kModeQuad:
            bitCount = 32;
            break;
        case kModeGray:
            bitCount = 8;
            break;
        default:
            return kBitmapReadError;
    }
    if (image->width <= 0 || image->height <= 0 || image->rowBytes <= 0 ||
        static_cast<int64_t>(image->rowBytes) * image->height != image->imageBytes ||
        RowBytesFor(image->width, bitCount) != image->rowBytes) {
        return kBitmapReadError;
    }
    const int32_t colors = image->mode == kModeGray ? 256 : 0;
    const uint32_t bitsOffset =
        static_cast<uint32_t>(kBitmapFileHeaderBytes + kBitmapInfoHeaderBytes + 4 * colors);
    const uint64_t fileSize = static_cast<uint64_t>(image->imageBytes) + bitsOffset;
    if (fileSize > std::numeric_limits<uint32_t>::max()) return kBitmapReadError;

    uint8_t head[kBitmapFileHeaderBytes + kBitmapInfoHeaderBytes + 4 * 256] = {};
    Put16(head, kBitmapMagic);
    Put32(head + 2, static_cast<uint32_t>(fileSize));
    Put32(head + 10, bitsOffset);
    uint8_t* info = head + kBitmapFileHeaderBytes;
    Put32(info, kBitmapInfoHeaderBytes);
    Put32(info + 4, static_cast<uint32_t>(image->width));
    Put32(info + 8, static_cast<uint32_t>(image->height));
    Put16(info + 12, 1);
    Put16(info + 14, static_cast<uint32_t>(bitCount));
    Put32(info + 20, static_cast<uint32_t>(image->imageBytes));
    Put32(info + 32, static_cast<uint32_t>(colors));
    Put32(info + 36, static_cast<uint32_t>(colors));
    uint8_t* palette = info + kBitmapInfoHeaderBytes;
    for (int32_t i = 0; i < colors; ++i) {
        const auto grey = static_cast<uint8_t>(i);
        palette[4 * i] = palette[4 * i + 1] = palette[4 * i + 2] = grey;
    }
    if (!sink(context, head, bitsOffset)) return kBitmapReadError;
    // The pixels go in pieces of whole rows, so a sink can stop a long write early.
    const int64_t rowsPerPiece = std::max<int64_t>(1, kReadChunkBytes / image->rowBytes);
    for (int64_t row = 0; row < image->height; row += rowsPerPiece) {
        const int64_t rows = std::min<int64_t>(rowsPerPiece, image->height - row);
        if (!sink(context, image->pixels + row * image->rowBytes,
                  static_cast<size_t>(rows * image->rowBytes))) {
            return kBitmapReadError;
        }
    }
    return kBitmapOk;
}

int32_t SaveBitmapFile(void* /*owner*/, const RasterImage* image, const char* path) {
    if (path == nullptr || path[0] == '\0') return kBitmapReadError;
    const plat::FileHandle file = plat::OpenFile(path, plat::kOpenWrite | plat::kOpenCreate);
    if (file == plat::kFileError) return kBitmapReadError;
    const auto put = [](void* context, const uint8_t* bytes, size_t count) {
        const auto handle = *static_cast<const plat::FileHandle*>(context);
        while (count > 0) {
            const auto piece = static_cast<uint32_t>(std::min<size_t>(count, 1u << 30));
            if (plat::_lwrite(handle, bytes, piece) != static_cast<int32_t>(piece)) return false;
            bytes += piece;
            count -= piece;
        }
        return true;
    };
    plat::FileHandle handle = file;
    const int32_t encoded = EncodeBitmap(image, put, &handle);
    // A failed piece spoils the created file, so closing throws it away.
    if (encoded != kBitmapOk) {
        plat::AbandonFile(file);
        return encoded;
    }
    return plat::_lclose(file) == 0 ? kBitmapOk : kBitmapReadError;
}

}  // namespace tessera
