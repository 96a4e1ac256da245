/*
 * Lays out a complete bitmap file in memory, then passes it to WriteFileReplacing. The buffer is
 * sized and zeroed once, and headers, optional palette and pixel rows are written into it at fixed
 * offsets, so whatever is not written, such as row padding, stays zero.
 */
#include "bitmap_writer.h"

#include "file_io.h"

namespace tessera::host {
namespace {

// The file header and the information header; the pixels follow at 54, or for a grey image after
// its 1024-byte palette at 1078.
constexpr uint32_t kHeadersBytes = 14 + 40;
// 72 dots per inch divided by 0.0254 metres per inch is 2834.6, rounded up.
constexpr int32_t kPixelsPerMetre72Dpi = 2835;

void Put16(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    out[at] = static_cast<uint8_t>(v);
    out[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (size_t i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

// The pixels must hold height rows spaced by stride. With 1 or 3 channels the copied part of a row
// fits in the padded file row.
std::vector<uint8_t> EncodeBitmap(const HostImage& image) {
    const bool grey = image.channels == 1;
    const uint32_t bits = grey ? 8 : 24;
    const uint32_t paletteBytes = grey ? 256 * 4 : 0;
    const uint64_t rowBytes = (static_cast<uint64_t>(image.width) * bits + 31) / 32 * 4;
    const uint64_t pixelBytes = rowBytes * static_cast<uint64_t>(image.height);
    const uint64_t fileBytes = kHeadersBytes + paletteBytes + pixelBytes;

    std::vector<uint8_t> out(static_cast<size_t>(fileBytes), 0);
    out[0] = 'B';
    out[1] = 'M';
    // Sizes beyond 32 bits cannot be stated; readers take the pixel data from the header.
    Put32(out, 2, fileBytes > 0xFFFFFFFFu ? 0 : static_cast<uint32_t>(fileBytes));
    Put32(out, 10, kHeadersBytes + paletteBytes);
    Put32(out, 14, 40);
    Put32(out, 18, static_cast<uint32_t>(image.width));
    Put32(out, 22, static_cast<uint32_t>(image.height));  // positive: bottom-up
    Put16(out, 26, 1);
    Put16(out, 28, bits);
    Put32(out, 30, 0);  // uncompressed
    Put32(out, 34, pixelBytes > 0xFFFFFFFFu ? 0 : static_cast<uint32_t>(pixelBytes));
    Put32(out, 38, kPixelsPerMetre72Dpi);
    Put32(out, 42, kPixelsPerMetre72Dpi);
    Put32(out, 46, grey ? 256 : 0);
    Put32(out, 50, 0);
    if (grey) {
        for (uint32_t i = 0; i < 256; ++i) {
            // Entry i is the grey i, so pixel bytes serve directly as palette indexes. The fourth
            // byte of each entry stays 0.
            const size_t at = kHeadersBytes + 4 * i;
            out[at] = out[at + 1] = out[at + 2] = static_cast<uint8_t>(i);
        }
    }
    const size_t rowCopy = static_cast<size_t>(image.width) * static_cast<size_t>(image.channels);
    for (int32_t y = 0; y < image.height; ++y) {
        const uint8_t* src = image.pixels.data() + static_cast<ptrdiff_t>(y) * image.stride;
        // The file is bottom-up: in an image of 2 rows, row 0 goes to file row 1.
        const uint64_t fileRow = static_cast<uint64_t>(image.height - 1 - y);
        uint8_t* dst = out.data() + kHeadersBytes + paletteBytes + fileRow * rowBytes;
        for (size_t i = 0; i < rowCopy; ++i) dst[i] = src[i];
    }
    return out;
}

bool WriteBitmapFile(const std::string& path, const HostImage& image, std::string* error) {
    return WriteFileReplacing(path, EncodeBitmap(image), error);
}

}  // namespace tessera::host
