// Random-dot depth image (filter 272): a field of random black and white dots whose repeat
// distance across each row follows the source's brightness, so that the picture is seen in
// depth with the eyes converged behind it. Bright pixels come nearer.
#include <algorithm>
#include <cstring>

#include "effects/kernels/kernel_rows.h"
#include "effects/kernels/random_dot_depth.h"
#include "filters/host_calls.h"
#include "platform/random.h"

namespace tessera {
namespace {

// Each row is built left to right: a pixel still holding the marker gets a random colour, then
// every pixel is copied ahead by a distance looked up from the first byte of its source pixel, so
// later pixels inherit earlier colours. The helpers turn resolution and depth into l, which scales
// both that lookup table and the optional guide marks. The marker differs from both dot values, 0
// and 255, so one byte tells whether a pixel is decided. The destination is filled before the
// source is read, so the buffers must not overlap.
constexpr uint8_t kMarker = 1;

void PaintRun(uint8_t* row, int32_t n, int32_t x0, int32_t count, uint8_t value) {
    if (count <= 0) return;
    std::memset(row + static_cast<ptrdiff_t>(x0) * n, value,
                static_cast<size_t>(count) * static_cast<size_t>(n));
}

}  // namespace

int32_t RandomDotResolution(int32_t fixedResolution) {
    // Widened to 64 bits so that the rounding cannot overflow; 72.5 dots per inch becomes 73.
    const int64_t dpi = (int64_t{fixedResolution} + 0x8000) >> 16;
    return dpi < 18 || dpi > 2400 ? 72 : static_cast<int32_t>(dpi);
}

int32_t RandomDotDepthFactor(int32_t depth) {
    return depth >= 1 && depth <= 9 ? depth : 5;
}

int32_t RandomDotBaseSeparation(int32_t fixedResolution, int32_t depth) {
    return RandomDotResolution(fixedResolution) * RandomDotDepthFactor(depth) / 10;
}

int32_t RandomDotDepthKernel(const uint8_t* src, uint8_t* dst, ptrdiff_t srcStride,
                             ptrdiff_t dstStride, int32_t width, int32_t height, int32_t pixelMode,
                             int32_t resolution, int32_t depth, int32_t option,
                             ProgressProc progress, AbortProc abort) {
    if (src == nullptr || dst == nullptr || pixelMode < 1 || pixelMode > 4) return -1;
    if (width <= 0 || height <= 0) return 0;
    const int32_t n = pixelMode;
    const int32_t l = RandomDotBaseSeparation(resolution, depth);
    int64_t sep[256];
    // Distances in bytes: for l = 36 they run from 72 pixels at 0 down to 37 at 255. They stay
    // above zero, so a copy lands ahead of x and leaves finished pixels alone.
    for (int32_t i = 0; i < 256; ++i) sep[i] = int64_t{n} * (2 * l - ((l * i) >> 8));
    // The host's four-channel pixels are inverted: there white is 0 and black 255.
    const uint8_t white = n == 4 ? 0 : 255;
    const uint8_t black = n == 4 ? 255 : 0;
    const int64_t rowBytes = int64_t{width} * n;

    for (int32_t y = 0; y < height; ++y) {
        std::memset(RowAt(dst, dstStride, y), kMarker, static_cast<size_t>(rowBytes));
    }
    SeedRandom(kRandomDotSeed);
    for (int32_t y = height - 1; y >= 0; --y) {
        const uint8_t* s = RowAt(src, srcStride, y);
        uint8_t* d = RowAt(dst, dstStride, y);
        for (int64_t x = 0; x < rowBytes; x += n) {
            if (d[x] == kMarker) {
                std::memset(d + x, (NextRandom() & 1) == 0 ? black : white, static_cast<size_t>(n));
            }
            const int64_t target = x + sep[s[x]];
            // Copies past the row's end are dropped; where two land on one pixel, the later one
            // wins.
            if (target + n <= rowBytes) std::memcpy(d + target, d + x, static_cast<size_t>(n));
        }
        if (y % 4 == 0) {
            const int32_t stop = AbortByte(abort);
            if (stop != 0) return stop;
            ReportProgress(progress, height - y, height);
        }
    }
    // The size test keeps the marks inside the image. With l = 36 and width 200, white covers
    // columns 64 to 135 and black 73 to 81 and 118 to 126.
    if (option != 0 && int64_t{width} >= 3 * int64_t{l} && int64_t{height} >= 2 * int64_t{l}) {
        const int32_t x0 = width / 2 - l;
        for (int32_t y = l / 2; y <= l; ++y)
            PaintRun(RowAt(dst, dstStride, y), n, x0, 2 * l, white);
        const int32_t run = l / 4;
        const int32_t first = x0 + l / 4;
        const int32_t second = first + run + l;
        for (int32_t y = 5 * l / 8; y <= 7 * l / 8; ++y) {
            uint8_t* d = RowAt(dst, dstStride, y);
            PaintRun(d, n, first, run, black);
            PaintRun(d, n, second, std::min(run, width - second), black);
        }
    }
    return 0;
}

}  // namespace tessera
