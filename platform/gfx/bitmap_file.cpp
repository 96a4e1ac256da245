// Saving a surface as a 24-bit bottom-up bitmap file, through a temporary file that is
// renamed over the target only when every byte was written.
#include <cstdio>
#include <vector>

#include "platform/files/files.h"
#include "platform/gfx/surface.h"

namespace tessera::plat {
namespace {

// Writes the low byte first; the casts drop the higher bits.
void Put16(std::vector<uint8_t>* out, uint32_t v) {
    out->push_back(static_cast<uint8_t>(v));
    out->push_back(static_cast<uint8_t>(v >> 8));
}
// Low half first, so 0x01020304 becomes the bytes 04 03 02 01 whatever the byte order of the
// machine.
void Put32(std::vector<uint8_t>* out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

}  // namespace

bool SaveSurfaceBitmap(const Surface& surface, const std::string& path) {
    // The pixel count must equal width times height, as the row pointers below are computed from
    // these sizes without another check.
    if (path.empty() || surface.width <= 0 || surface.height <= 0 ||
        surface.pixels.size() !=
            static_cast<size_t>(surface.width) * static_cast<size_t>(surface.height)) {
        return false;
    }
    // Rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes 16, a
    // width of 4 needs 12 and stays there.
    const uint64_t rowBytes = ((static_cast<uint64_t>(surface.width) * 3 + 3) / 4) * 4;
    const uint64_t imageBytes = rowBytes * static_cast<uint64_t>(surface.height);
    // The 54 bytes are the 14-byte file header and the 40-byte info header. The total must fit the
    // 32-bit size field, hence the 64-bit arithmetic.
    if (imageBytes + 54 > 0xFFFFFFFFull) return false;
    std::vector<uint8_t> file;
    file.reserve(static_cast<size_t>(imageBytes + 54));
    file.push_back('B');
    file.push_back('M');
    Put32(&file, static_cast<uint32_t>(imageBytes + 54));
    Put32(&file, 0);
    Put32(&file, 54);
    Put32(&file, 40);
    Put32(&file, static_cast<uint32_t>(surface.width));
    // A positive height marks the rows as stored bottom-up, which the loop below must match by
    // starting at the last row.
    Put32(&file, static_cast<uint32_t>(surface.height));
    Put16(&file, 1);
    Put16(&file, 24);
    Put32(&file, 0);
    Put32(&file, static_cast<uint32_t>(imageBytes));
    Put32(&file, 2835);  // 72 dots per inch
    Put32(&file, 2835);
    Put32(&file, 0);
    Put32(&file, 0);
    for (int32_t y = surface.height - 1; y >= 0; --y) {
        const uint32_t* row =
            &surface.pixels[static_cast<size_t>(y) * static_cast<size_t>(surface.width)];
        for (int32_t x = 0; x < surface.width; ++x) {
            // The format stores blue, green, red, taken here from the low byte upwards; the top
            // byte of the pixel is not saved.
            file.push_back(static_cast<uint8_t>(row[x]));
            file.push_back(static_cast<uint8_t>(row[x] >> 8));
            file.push_back(static_cast<uint8_t>(row[x] >> 16));
        }
        for (uint64_t pad = static_cast<uint64_t>(surface.width) * 3; pad < rowBytes; ++pad) {
            file.push_back(0);
        }
    }
    return WriteWholeFile(path.c_str(), file.data(), file.size());
}

}  // namespace tessera::plat
