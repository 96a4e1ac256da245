/*
 * Turns the bytes of a bitmap file into a HostImage with rows from top to bottom. ReadHeader first
 * brings both header layouts into one Header record and checks its numbers against the file size;
 * DecodeBitmap then checks the pixel data, loads the palette, picks one or three channels and
 * copies or looks up each pixel. The order matters, because the later reads rely on the offsets
 * and counts checked before them. The result is built in a local image and handed over only at the
 * end.
 */
#include "bitmap_reader.h"

#include <array>
#include <string>
#include <utility>

namespace tessera::host {
namespace {

constexpr uint64_t kFileHeaderBytes = 14;
constexpr uint32_t kCoreHeaderBytes = 12;
constexpr uint32_t kInfoHeaderBytes = 40;
// Decoded images larger than this are refused rather than allocated.
constexpr uint64_t kMaxDecodedBytes = uint64_t{1} << 30;

// Building the value from single bytes gives little-endian order on any processor and needs no
// alignment.
uint16_t U16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
// The bytes are widened to unsigned before shifting; as a plain int, a top byte of 0x80 or more
// would be shifted into the sign bit.
uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
int32_t I32(const uint8_t* p) {
    return static_cast<int32_t>(U32(p));
}

// The sides are kept in 64 bits so that negating a height of -2147483648 and multiplying sides
// cannot overflow.
struct Header {
    int64_t width = 0;
    int64_t height = 0;  // positive; see topDown
    bool topDown = false;
    uint32_t bits = 0;
    uint64_t paletteStart = 0;
    uint32_t paletteCount = 0;
    uint32_t paletteEntryBytes = 4;
    uint64_t pixelOffset = 0;
};

// Returning false lets a check set its message and leave the function in a single statement.
bool Fail(std::string* error, std::string text) {
    *error = std::move(text);
    return false;
}

bool ReadHeader(const uint8_t* data, size_t size, Header* h, std::string* error) {
    // 14 + 4 bytes cover the file header and the size field at offset 14, the furthest byte read
    // before the next length check.
    if (size < kFileHeaderBytes + 4) return Fail(error, "the file is too short to be a bitmap");
    if (data[0] != 'B' || data[1] != 'M') return Fail(error, "the file is not a Windows bitmap");
    h->pixelOffset = U32(data + 10);
    const uint32_t headerBytes = U32(data + 14);
    // Longer headers are accepted because they begin with the same 40 bytes; the rest is skipped,
    // since the palette is placed by headerBytes.
    if (headerBytes != kCoreHeaderBytes && (headerBytes < kInfoHeaderBytes || headerBytes > 4096))
        return Fail(error, "the bitmap header has an unknown size (" + std::to_string(headerBytes) +
                               " bytes)");
    if (kFileHeaderBytes + headerBytes > size) return Fail(error, "the bitmap header is cut off");
    const uint8_t* info = data + kFileHeaderBytes;
    uint32_t planes = 0;
    uint32_t compression = 0;
    uint32_t colorsUsed = 0;
    // The 12-byte header has unsigned 16-bit sides, no compression or colour count, and palette
    // entries of 3 bytes instead of 4. The zeros set above stand for the absent fields.
    if (headerBytes == kCoreHeaderBytes) {
        h->width = U16(info + 4);
        h->height = U16(info + 6);
        planes = U16(info + 8);
        h->bits = U16(info + 10);
        h->paletteEntryBytes = 3;
    } else {
        h->width = I32(info + 4);
        const int64_t height = I32(info + 8);
        // A negative height marks rows stored top to bottom: -20 becomes height 20 with topDown
        // set.
        h->topDown = height < 0;
        h->height = height < 0 ? -height : height;
        planes = U16(info + 12);
        h->bits = U16(info + 14);
        compression = U32(info + 16);
        colorsUsed = U32(info + 32);
    }
    if (h->width <= 0 || h->height <= 0) return Fail(error, "the bitmap has no pixels");
    // With each side at most 32767, the row and size products in DecodeBitmap fit easily in 64
    // bits.
    if (h->width > kMaxImageSide || h->height > kMaxImageSide)
        return Fail(error, "the bitmap is " + std::to_string(h->width) + " x " +
                               std::to_string(h->height) + " pixels; at most " +
                               std::to_string(kMaxImageSide) + " a side is supported");
    if (planes != 1) return Fail(error, "the bitmap header is malformed (planes is not 1)");
    if (h->bits != 1 && h->bits != 4 && h->bits != 8 && h->bits != 24)
        return Fail(error, "bitmaps of " + std::to_string(h->bits) +
                               " bits per pixel are not supported (1, 4, 8 and 24 are)");
    if (compression != 0)
        return Fail(error, "compressed bitmaps are not supported (only uncompressed ones are)");
    if (h->bits <= 8) {
        // A colour count of 0 means a full palette, so a 4-bit file gets 16 entries. A larger
        // count is refused, which also keeps the palette within the 256 entries DecodeBitmap has
        // room for. 24-bit files keep a count of 0.
        const uint32_t most = 1u << h->bits;
        if (colorsUsed > most)
            return Fail(error, "the bitmap's palette of " + std::to_string(colorsUsed) +
                                   " colours is too long for " + std::to_string(h->bits) +
                                   " bits per pixel");
        h->paletteCount = colorsUsed == 0 ? most : colorsUsed;
    }
    h->paletteStart = kFileHeaderBytes + headerBytes;
    // For an 8-bit file with a 40-byte header and a full palette this is 14 + 40 + 256 * 4 = 1078.
    const uint64_t paletteEnd = h->paletteStart + uint64_t{h->paletteCount} * h->paletteEntryBytes;
    if (paletteEnd > size) return Fail(error, "the bitmap's palette is cut off");
    // A gap between palette and pixels is allowed; an overlap is not.
    if (h->pixelOffset < paletteEnd)
        return Fail(error, "the bitmap's pixel data starts inside its header or palette");
    return true;
}

}  // namespace

bool DecodeBitmap(const uint8_t* data, size_t size, HostImage* image, std::string* error) {
    *image = HostImage{};
    // A null pointer is treated as an empty file, which ReadHeader refuses before reading a byte.
    if (data == nullptr) size = 0;
    Header h;
    if (!ReadHeader(data, size, &h, error)) return false;

    // Rows are padded to a multiple of 4 bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 *
    // 4 = 12 bytes, of which 9 hold pixels.
    const uint64_t rowBytes = (static_cast<uint64_t>(h.width) * h.bits + 31) / 32 * 4;
    const uint64_t pixelBytes = rowBytes * static_cast<uint64_t>(h.height);
    // The offset is compared first, since size - h.pixelOffset is unsigned and would wrap round
    // for an offset past the end.
    if (h.pixelOffset > size || size - h.pixelOffset < pixelBytes)
        return Fail(error, "the bitmap's pixel data is cut off (" + std::to_string(pixelBytes) +
                               " bytes expected)");

    std::array<uint8_t, 3 * 256> palette{};  // blue, green, red per entry
    // Only 8-bit files can turn grey; a 1-bit black and white file still becomes three channels.
    bool allGrey = h.bits == 8;
    for (uint32_t i = 0; i < h.paletteCount; ++i) {
        const uint8_t* entry = data + h.paletteStart + uint64_t{i} * h.paletteEntryBytes;
        palette[3 * i] = entry[0];
        palette[3 * i + 1] = entry[1];
        palette[3 * i + 2] = entry[2];
        if (entry[0] != entry[1] || entry[1] != entry[2]) allGrey = false;
    }

    const int32_t channels = allGrey ? 1 : 3;
    const uint64_t outBytes = static_cast<uint64_t>(h.width) * static_cast<uint64_t>(h.height) *
                              static_cast<uint64_t>(channels);
    // The file's length does not bound this: one bit of a 1-bit file grows to 3 bytes, 24 times
    // its size. The test therefore comes before the allocation.
    if (outBytes > kMaxDecodedBytes) return Fail(error, "the bitmap is too large to load");

    HostImage out;
    out.width = static_cast<int32_t>(h.width);
    out.height = static_cast<int32_t>(h.height);
    out.channels = channels;
    out.stride = static_cast<ptrdiff_t>(h.width) * channels;
    out.pixels.resize(static_cast<size_t>(outBytes));

    // For 4 bits the mask is 15. Rows of 24 bits leave the loop before the mask is used.
    const uint32_t mask = (1u << (h.bits <= 8 ? h.bits : 1)) - 1;
    for (int64_t fileRow = 0; fileRow < h.height; ++fileRow) {
        // In a bottom-up file of 10 rows, file row 0 is image row 9.
        const int64_t y = h.topDown ? fileRow : h.height - 1 - fileRow;
        const uint8_t* src = data + h.pixelOffset + static_cast<uint64_t>(fileRow) * rowBytes;
        uint8_t* dst = out.pixels.data() + y * out.stride;
        if (h.bits == 24) {
            for (int64_t x = 0; x < h.width * 3; ++x) dst[x] = src[x];
            continue;
        }
        for (int64_t x = 0; x < h.width; ++x) {
            const uint64_t bit = static_cast<uint64_t>(x) * h.bits;
            // The leftmost pixel sits in the highest bits. With 4 bits, pixel 2 starts at bit 8
            // and is shifted by 4, and pixel 3 starts at bit 12 and is shifted by 0, both from
            // byte 1.
            const uint32_t shift = 8 - h.bits - static_cast<uint32_t>(bit % 8);
            const uint32_t index = (static_cast<uint32_t>(src[bit / 8]) >> shift) & mask;
            // A short palette makes this possible, such as index 12 with 10 entries. The array has
            // room for the index, but the file gives it no colour.
            if (index >= h.paletteCount)
                return Fail(error, "the bitmap's pixel at column " + std::to_string(x) + ", row " +
                                       std::to_string(y) + " names colour " +
                                       std::to_string(index) + " of a palette of " +
                                       std::to_string(h.paletteCount));
            if (channels == 1) {
                dst[x] = palette[3 * index];
            } else {
                dst[3 * x] = palette[3 * index];
                dst[3 * x + 1] = palette[3 * index + 1];
                dst[3 * x + 2] = palette[3 * index + 2];
            }
        }
    }
    *image = std::move(out);
    return true;
}

}  // namespace tessera::host
