// Image-map displacement (filter 270): every output pixel is copied from the source at an
// offset read from a map picture, light areas pushing right and up, dark ones left and down.
#include <algorithm>
#include <cstring>

#include "effects/kernels/image_map.h"
#include "effects/kernels/kernel_rows.h"

namespace tessera {
namespace {

// Brings a coordinate into 0..size-1: wrapping by whole sizes, or clamping to the border.
int64_t PlaceCoordinate(int64_t v, int32_t size, bool wrap) {
    if (wrap) {
        v %= size;
        return v < 0 ? v + size : v;
    }
    return std::clamp<int64_t>(v, 0, size - 1);
}

}  // namespace

int32_t DisplaceByMapView(const uint8_t* src, uint8_t* dst, ptrdiff_t srcStride,
                          ptrdiff_t dstStride, int32_t width, int32_t height, int32_t pixelMode,
                          bool stretched, int32_t edgeMode, int32_t horizontalScale,
                          int32_t verticalScale, const ImageMapView& map, ProgressProc progress,
                          AbortProc abort) {
    if (src == nullptr || dst == nullptr || map.pixels == nullptr || map.width <= 0 ||
        map.height <= 0 || pixelMode < 1 || pixelMode > 4) {
        return -1;
    }
    if (width <= 0 || height <= 0) return 0;
    const int32_t n = pixelMode;
    const int32_t hs = std::clamp(horizontalScale, 1, 100);
    const int32_t vs = std::clamp(verticalScale, 1, 100);
    const bool wrap = edgeMode == 1;
    const int32_t mapStep = map.bytesPerPixel;
    // Which map bytes give the horizontal and the vertical offset.
    const int32_t xByte = mapStep == 1 ? 0 : mapStep == 3 ? 2 : 0;
    const int32_t yByte = mapStep == 1 ? 0 : 1;
    for (int32_t y = 0; y < height; ++y) {
        // A stretched map of another size than the image is read at the nearest row and
        // column it has, never beyond it.
        const int32_t my = stretched ? std::min(y, map.height - 1) : y % map.height;
        const uint8_t* mapRow = RowAt(map.pixels, map.rowBytes, my);
        uint8_t* out = RowAt(dst, dstStride, y);
        for (int32_t x = 0; x < width; ++x) {
            const int32_t mx = stretched ? std::min(x, map.width - 1) : x % map.width;
            const uint8_t* m = mapRow + static_cast<ptrdiff_t>(mx) * mapStep;
            const int32_t dx = ((m[xByte] - 128) * hs) / 100;
            const int32_t dy = ((128 - m[yByte]) * vs) / 100;
            const int64_t sx = PlaceCoordinate(int64_t{x} + dx, width, wrap);
            const int64_t sy = PlaceCoordinate(int64_t{y} + dy, height, wrap);
            std::memcpy(out + static_cast<ptrdiff_t>(x) * n,
                        RowAt(src, srcStride, sy) + static_cast<ptrdiff_t>(sx) * n,
                        static_cast<size_t>(n));
        }
        if (y % 2 == 0 && progress != nullptr) {
            progress(y + 1, height);
            if (AbortByte(abort) != 0) return kKernelAborted;
        }
    }
    return 0;
}

}  // namespace tessera
