/*
 * Builds a padded copy of a band of pixels, so that a kernel can read past the edges of the
 * delivered source without bounds checks of its own. Each wanted image position is clamped into
 * the source rectangle, which repeats edge pixels outwards. The caller owns the buffer and must
 * release it once the kernel has run.
 */
#include "shell/run/band_buffer.h"

#include <algorithm>
#include <cstring>

#include "platform/memory.h"

namespace tessera {

BandBuffer* MakeBandBuffer(const uint8_t* pixels, ptrdiff_t stride, const HostRect& source,
                           const HostRect& result, int32_t margin, int32_t bytesPerPixel) {
    const int32_t width = result.right - result.left + 2 * margin;
    const int32_t height = result.bottom - result.top + 2 * margin;
    if (width < 1 || height < 1 || source.bottom <= source.top || source.right <= source.left) {
        return nullptr;
    }
    // Rows are padded to a multiple of 4 bytes: 7 pixels of 3 bytes need 21 bytes and take 24.
    const int64_t rowBytes = (static_cast<int64_t>(width) * bytesPerPixel + 3) / 4 * 4;
    auto* buffer = AllocRecord<BandBuffer>();
    if (buffer == nullptr) return nullptr;
    buffer->rows = static_cast<uint8_t*>(AllocMemoryLarge(rowBytes * height));
    if (buffer->rows == nullptr) {
        FreeMemory(buffer);
        return nullptr;
    }
    buffer->rowBytes = static_cast<ptrdiff_t>(rowBytes);
    for (int32_t row = 0; row < height; ++row) {
        // With source rows from 0, result top 0 and margin 1, buffer row 0 asks for image row -1
        // and gets row 0.
        const int32_t imageRow =
            std::clamp(result.top - margin + row, static_cast<int32_t>(source.top),
                       static_cast<int32_t>(source.bottom) - 1);
        const uint8_t* in = pixels + static_cast<ptrdiff_t>(imageRow - source.top) * stride;
        uint8_t* out = buffer->rows + static_cast<ptrdiff_t>(row) * buffer->rowBytes;
        for (int32_t col = 0; col < width; ++col) {
            const int32_t imageCol =
                std::clamp(result.left - margin + col, static_cast<int32_t>(source.left),
                           static_cast<int32_t>(source.right) - 1);
            std::memcpy(out + static_cast<ptrdiff_t>(col) * bytesPerPixel,
                        in + static_cast<ptrdiff_t>(imageCol - source.left) * bytesPerPixel,
                        static_cast<size_t>(bytesPerPixel));
        }
    }
    return buffer;
}

void FreeBandBuffer(BandBuffer* buffer) {
    // Null is accepted, so a caller that needed no buffer can still call this.
    if (buffer == nullptr) return;
    FreeMemory(buffer->rows);
    FreeMemory(buffer);
}

}  // namespace tessera
