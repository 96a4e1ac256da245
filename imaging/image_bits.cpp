// Pixel rectangles between an image and a caller buffer.
#include "imaging/image_bits.h"

#include <algorithm>
#include <cstring>

#include "imaging/raster_image.h"

namespace tessera {
namespace {

// Both transfers refuse any other mode before they touch pixels.
bool KnownMode(int32_t mode) {
    return mode == kModeRgb || mode == kModeQuad || mode == kModeGray || mode == kModeBit ||
           mode == kModeIndexed;
}

// Bit 0 is the top bit of byte 0; bit 10 is in byte 1, shifted down by 5.
int32_t GetBit(const uint8_t* row, int64_t bit) {
    return (row[bit >> 3] >> (7 - (bit & 7))) & 1;
}

void PutBit(uint8_t* row, int64_t bit, int32_t value) {
    const auto mask = static_cast<uint8_t>(0x80 >> (bit & 7));
    uint8_t& byte = row[bit >> 3];
    byte = static_cast<uint8_t>(value != 0 ? (byte | mask) : (byte & ~mask));
}

// Copies count bits from bit srcBit of src to bit dstBit of dst (most significant first);
// the bits around the destination range keep their values.
void CopyBits(uint8_t* dst, int64_t dstBit, const uint8_t* src, int64_t srcBit, int64_t count) {
    if (count <= 0) return;
    // With equal phases the bytes line up, so only the two edge bytes need masks and the middle is
    // copied whole. From phase 3, 16 bits split into a head of 5, one whole byte and a tail of 3.
    if ((dstBit & 7) == (srcBit & 7)) {
        dst += dstBit >> 3;
        src += srcBit >> 3;
        int64_t phase = dstBit & 7;
        if (phase != 0) {
            // The range may end inside its first byte: phase 2 with 3 bits gives head 3 and mask
            // 0x38, which protects the bits on both sides.
            const int64_t head = std::min<int64_t>(8 - phase, count);
            const auto mask =
                static_cast<uint8_t>(((0xFF >> phase) & (0xFF << (8 - phase - head))));
            *dst = static_cast<uint8_t>((*dst & ~mask) | (*src & mask));
            ++dst;
            ++src;
            count -= head;
        }
        const int64_t whole = count >> 3;
        if (whole > 0) std::memcpy(dst, src, static_cast<size_t>(whole));
        dst += whole;
        src += whole;
        const int64_t tail = count & 7;
        // With no tail left, dst and src may already point past their rows, so neither is touched.
        if (tail != 0) {
            const auto mask = static_cast<uint8_t>(0xFF << (8 - tail));
            *dst = static_cast<uint8_t>((*dst & ~mask) | (*src & mask));
        }
        return;
    }
    // With different phases, bits of one source byte fall into two destination bytes, so they move
    // singly.
    for (int64_t i = 0; i < count; ++i) PutBit(dst, dstBit + i, GetBit(src, srcBit + i));
}

// Weight 0 gives d and 255 gives s exactly; between them the division drops the fraction, so 100
// and 200 at weight 128 give 150.
int32_t Blend(int32_t d, int32_t s, int32_t a) {
    return (d * (255 - a) + s * a) / 255;
}

// Raw value of pixel k of a buffer row whose first pixel starts at bit `bit`.
uint32_t BufferValue(const uint8_t* row, int64_t bit, int32_t bitsPerPixel, int64_t k) {
    // For 4-bit pixels the high half of a byte comes first: with bit 4, pixel 0 is the low half of
    // byte 0 and pixel 1 the high half of byte 1.
    const int64_t at = bit + k * bitsPerPixel;
    if (bitsPerPixel == 1) return static_cast<uint32_t>(GetBit(row, at));
    if (bitsPerPixel == 4) {
        const uint8_t byte = row[at >> 3];
        return (at & 7) == 0 ? uint32_t{byte} >> 4 : uint32_t{byte} & 0x0F;
    }
    return row[at >> 3];
}

// Entry colour of an index, black when the index lies outside the table.
void EntryOf(const ColorTable* table, uint32_t index, int32_t* b, int32_t* g, int32_t* r) {
    if (table == nullptr || index >= static_cast<uint32_t>(table->count)) {
        *b = *g = *r = 0;
        return;
    }
    // Entries are three bytes each, in the order blue, green, red.
    const uint8_t* e = table->entries + 3 * index;
    *b = e[0];
    *g = e[1];
    *r = e[2];
}

// Writes n pixels from the buffer (first pixel at bit srcBit of src) to image pixels
// x .. x + n - 1 of row y, weighted by alpha when given.
void WriteSpan(RasterImage* image, int32_t x, int32_t y, int32_t n, const uint8_t* src,
               int64_t srcBit, const uint8_t* alpha) {
    const int32_t bpp = image->bitsPerPixel;
    uint8_t* row = image->pixels + static_cast<ptrdiff_t>(y) * image->rowBytes;
    if (alpha == nullptr) {
        // Pixels of whole bytes always have bit phase 0, so the shift to a byte offset loses
        // nothing.
        if (bpp >= 8) {
            std::memcpy(row + static_cast<ptrdiff_t>(x) * (bpp / 8), src + (srcBit >> 3),
                        static_cast<size_t>(n) * static_cast<size_t>(bpp / 8));
        } else {
            CopyBits(row, int64_t{x} * bpp, src, srcBit, int64_t{n} * bpp);
        }
        return;
    }
    // Indices are not amounts and can't be averaged, so both are looked up in the image's own
    // table, their colours are blended and the result is matched back to an entry. Tested before
    // the depth, which doesn't tell indices from tones.
    if (image->mode == kModeIndexed) {
        for (int32_t k = 0; k < n; ++k) {
            int32_t ob, og, orr, sb, sg, sr;
            EntryOf(image->colorTable, ReadPixelValue(image, x + k, y), &ob, &og, &orr);
            EntryOf(image->colorTable, BufferValue(src, srcBit, bpp, k), &sb, &sg, &sr);
            const int32_t a = alpha[k];
            const int32_t index = NearestColorIndex(image->colorTable, Blend(orr, sr, a),
                                                    Blend(og, sg, a), Blend(ob, sb, a));
            WritePixelValue(image, x + k, y, static_cast<uint32_t>(index));
        }
        return;
    }
    // Setting a clear bit takes a weight of at least 128; a weight of 127 blends to 127 and leaves
    // it clear.
    if (bpp == 1) {
        for (int32_t k = 0; k < n; ++k) {
            const int32_t v = GetBit(row, int64_t{x} + k) != 0 ? 255 : 0;
            const int32_t s = GetBit(src, srcBit + k) != 0 ? 255 : 0;
            PutBit(row, int64_t{x} + k, Blend(v, s, alpha[k]) >= 128 ? 1 : 0);
        }
        return;
    }
    const int32_t bytes = bpp / 8;
    uint8_t* d = row + static_cast<ptrdiff_t>(x) * bytes;
    const uint8_t* s = src + (srcBit >> 3);
    for (int32_t k = 0; k < n; ++k) {
        for (int32_t c = 0; c < bytes; ++c) {
            d[k * bytes + c] =
                static_cast<uint8_t>(Blend(d[k * bytes + c], s[k * bytes + c], alpha[k]));
        }
    }
}

}  // namespace

void ClipRectToImage(int32_t* x, int32_t* y, int32_t* width, int32_t* height,
                     ptrdiff_t* bufferPosition, int32_t* bufferBitPhase, const RasterImage* image,
                     ptrdiff_t bufferRowBytes) {
    if (x == nullptr || y == nullptr || width == nullptr || height == nullptr ||
        bufferPosition == nullptr || bufferBitPhase == nullptr || image == nullptr) {
        return;
    }
    // 64-bit copies keep the negations and differences below from overflowing for extreme
    // rectangles.
    int64_t cx = *x;
    int64_t cy = *y;
    int64_t w = *width;
    int64_t h = *height;
    // For x = -3 and width 10 at 4 bits per pixel, 12 bits are skipped: one byte, phase 4, width
    // 7. The phase is written only when the left side is clipped, so callers set it to 0 first.
    if (cx < 0) {
        const int64_t bits = -cx * image->bitsPerPixel;
        w += cx;
        if (w > 0) {
            *bufferPosition += static_cast<ptrdiff_t>(bits >> 3);
            *bufferBitPhase = static_cast<int32_t>(bits & 7);
        }
        cx = 0;
    }
    if (cy < 0) {
        h += cy;
        if (h > 0) *bufferPosition += static_cast<ptrdiff_t>(-cy) * bufferRowBytes;
        cy = 0;
    }
    // Clipping on the right or top only shrinks the size, because the buffer rows keep their
    // stride. A start beyond the image makes the size negative, which is caught next.
    w = std::min<int64_t>(w, int64_t{image->width} - cx);
    h = std::min<int64_t>(h, int64_t{image->height} - cy);
    // Both sizes go to 0 together, so callers need to test only one.
    if (w <= 0 || h <= 0) {
        w = 0;
        h = 0;
    }
    *x = static_cast<int32_t>(cx);
    *y = static_cast<int32_t>(cy);
    *width = static_cast<int32_t>(w);
    *height = static_cast<int32_t>(h);
}

int32_t GetImageBits(const RasterImage* image, int32_t x, int32_t y, int32_t width, int32_t height,
                     uint8_t* buffer) {
    if (image == nullptr || buffer == nullptr || !KnownMode(image->mode)) return 0;
    if (image->pixels == nullptr || width <= 0 || height <= 0) return 1;
    const int32_t bpp = image->bitsPerPixel;
    // Taken from the unclipped width, before the clip changes it: 10 pixels of 1 bit give rows of
    // 4 bytes. Buffer pixels outside the image are not written.
    const auto bufferRowBytes = static_cast<ptrdiff_t>(RowBytesFor(width, bpp));
    ptrdiff_t position = 0;
    int32_t phase = 0;
    ClipRectToImage(&x, &y, &width, &height, &position, &phase, image, bufferRowBytes);
    for (int32_t i = 0; i < height; ++i) {
        const uint8_t* src = image->pixels + static_cast<ptrdiff_t>(y + i) * image->rowBytes;
        uint8_t* dst = buffer + position + static_cast<ptrdiff_t>(i) * bufferRowBytes;
        if (bpp >= 8) {
            std::memcpy(dst, src + static_cast<ptrdiff_t>(x) * (bpp / 8),
                        static_cast<size_t>(width) * static_cast<size_t>(bpp / 8));
        } else {
            CopyBits(dst, phase, src, int64_t{x} * bpp, int64_t{width} * bpp);
        }
    }
    return 1;
}

int32_t SetImageBits(RasterImage* image, int32_t x, int32_t y, int32_t width, int32_t height,
                     ptrdiff_t bufferRowBytes, const uint8_t* buffer, int32_t transferType) {
    if (image == nullptr || buffer == nullptr || !KnownMode(image->mode)) return 0;
    if (image->pixels == nullptr || width <= 0 || height <= 0) return 1;
    const int32_t bpp = image->bitsPerPixel;
    ptrdiff_t position = 0;
    int32_t phase = 0;
    ClipRectToImage(&x, &y, &width, &height, &position, &phase, image, bufferRowBytes);
    if (width == 0) return 1;
    const RegionMask* mask = image->regionMask;
    // A mask without rows counts as no mask, and the whole rectangle is written.
    const bool useRegion = mask != nullptr && mask->rows != nullptr;
    // Type 7 on an image without an alpha plane is a plain copy.
    const BytePlane* plane = transferType == 7 ? image->alphaPlane : nullptr;
    const RegionRow* regionRow = useRegion ? RegionRowAt(mask, y) : nullptr;
    for (int32_t i = 0; i < height; ++i) {
        const int32_t row = y + i;
        const uint8_t* src = buffer + position + static_cast<ptrdiff_t>(i) * bufferRowBytes;
        const uint8_t* alpha = nullptr;
        if (plane != nullptr) {
            // A row that the plane doesn't cover to the rectangle's right edge is skipped whole.
            // Once this holds it holds for all later rows too, so leaving regionRow behind does no
            // harm.
            if (row >= plane->height || x + width > plane->width) continue;  // no weights
            alpha = plane->data + static_cast<ptrdiff_t>(row) * plane->rowBytes + x;
        }
        if (!useRegion) {
            WriteSpan(image, x, row, width, src, phase, alpha);
            continue;
        }
        if (regionRow == nullptr) break;  // rows beyond the mask lie outside it
        int32_t runStart = 0;
        int32_t runLength = 0;
        // Each run is cut to the rectangle: with x = 10 and width 20, a run of 10 from 25 is
        // written as 25..29 from buffer pixel 15. A negative state ends the row.
        for (int32_t state = RegionFirstRun(regionRow, x, &runStart, &runLength); state >= 0;) {
            const int64_t from = std::max<int64_t>(runStart, x);
            const int64_t to = std::min<int64_t>(int64_t{runStart} + runLength, int64_t{x} + width);
            if (runStart >= int64_t{x} + width) break;
            if (to > from) {
                // Offset in pixels from the clipped left edge; the source scales it by the depth,
                // while the weights are one byte per pixel.
                const int64_t k = from - x;
                WriteSpan(image, static_cast<int32_t>(from), row, static_cast<int32_t>(to - from),
                          src, phase + k * bpp, alpha != nullptr ? alpha + k : nullptr);
            }
            int32_t advance = 0;
            // The advance is relative to the start of the previous run, so runStart has to be
            // summed up even for runs that wrote nothing.
            state = RegionNextRun(regionRow, &advance, &runLength, state);
            runStart += advance;
        }
        // Mask rows are reached by stepping from the one before, in pace with the image rows, and
        // never past the last.
        regionRow = row + 1 < mask->height ? NextRegionRow(regionRow) : nullptr;
    }
    return 1;
}

}  // namespace tessera
