// Directional smear (filter 260 and the smear step of filter 218): a one-pole recursive blend
// of every byte with its already smeared predecessor in one of eight directions.
#include <algorithm>
#include <cstring>

#include "effects/kernels/kernel_rows.h"
#include "filters/host_calls.h"
#include "platform/memory.h"

namespace tessera {
namespace {

constexpr int32_t kMaxStrength = 50;

// Heading of each direction: whether rows run last to first, which neighbour is the
// predecessor (-1 left, 0 same place, +1 right) and whether it lies in the row being built.
struct SmearHeading {
    bool upward;
    int side;
    bool sameRow;
};

constexpr SmearHeading kHeadings[8] = {
    {false, 0, false}, {false, -1, false}, {false, -1, true}, {true, -1, false},
    {true, 0, false},  {true, 1, false},   {false, 1, true},  {false, 1, false},
};

void SmearRow(uint8_t* cur, const uint8_t* prev, ptrdiff_t rowBytes, int32_t n,
              const SmearHeading& h, uint32_t k1, uint32_t k2, uint32_t edgeDivisor) {
    const uint8_t* t = h.sameRow ? cur : prev;
    if (h.side == 0) {
        for (ptrdiff_t x = 0; x < rowBytes; ++x) {
            cur[x] = static_cast<uint8_t>((cur[x] * k1 + prev[x] * k2 + 254) / 255);
        }
        return;
    }
    for (int32_t j = 0; j < n; ++j) {
        if (h.side < 0) {
            for (ptrdiff_t x = j; x < rowBytes; x += n) {
                const uint32_t term = x - n >= 0 ? t[x - n] * k2 : (t[x] * k2) / edgeDivisor;
                cur[x] = static_cast<uint8_t>((cur[x] * k1 + term + 254) / 255);
            }
        } else {
            const ptrdiff_t pixels = rowBytes / n;
            for (ptrdiff_t x = (pixels - 1) * n + j; x >= 0; x -= n) {
                const uint32_t term = x + n < rowBytes ? t[x + n] * k2 : (t[x] * k2) / edgeDivisor;
                cur[x] = static_cast<uint8_t>((cur[x] * k1 + term + 254) / 255);
            }
        }
    }
}

}  // namespace

int32_t DirectionalSmear(const uint8_t* src, int32_t width, int32_t height, uint8_t* dst,
                         ptrdiff_t srcStride, ptrdiff_t dstStride, int32_t pixelMode,
                         int32_t strength, int32_t direction, ProgressProc progress,
                         AbortProc abort) {
    if (src == nullptr || dst == nullptr || pixelMode < 1 || pixelMode > 4) {
        ReportProgress(progress, -3, 100);
        return -1;
    }
    if (width <= 0 || height <= 0) {
        ReportProgress(progress, -3, 100);
        return 0;
    }
    const int32_t s = std::clamp(strength, 0, kMaxStrength);
    const auto k1 = static_cast<uint32_t>(51 - s);
    const auto k2 = static_cast<uint32_t>(204 + s);
    const int32_t dir = direction >= 0 && direction <= 7 ? direction : 0;
    const SmearHeading& heading = kHeadings[dir];
    const uint32_t edgeDivisor = heading.sameRow ? 2 : 1;
    const int32_t n = pixelMode;
    // Only the processed part of each row is read and written: the source rows need not be
    // as long as the destination's stride.
    const int64_t rowBytes = int64_t{width} * n;

    auto* work = static_cast<uint8_t*>(AllocMemoryLarge(2 * rowBytes));
    if (work == nullptr) {
        ReportProgress(progress, -3, 100);
        return 1;
    }
    uint8_t* cur = work;
    uint8_t* prev = work + rowBytes;
    const auto bytes = static_cast<size_t>(rowBytes);

    const int64_t firstRow = heading.upward ? height - 1 : 0;
    const ptrdiff_t rowStep = heading.upward ? -1 : 1;
    const uint8_t* s0 = RowAt(src, srcStride, firstRow);
    uint8_t* d0 = RowAt(dst, dstStride, firstRow);
    std::memcpy(cur, s0, bytes);
    for (size_t i = 0; i < bytes; ++i) prev[i] = static_cast<uint8_t>(cur[i] >> 1);

    int32_t result = 0;
    for (int32_t row = 0; row < height; ++row) {
        SmearRow(cur, prev, static_cast<ptrdiff_t>(rowBytes), n, heading, k1, k2, edgeDivisor);
        std::memcpy(d0, cur, bytes);
        std::swap(cur, prev);
        if (row + 1 < height) {
            s0 += rowStep * srcStride;
            d0 += rowStep * dstStride;
            std::memcpy(cur, s0, bytes);
        }
        if (progress != nullptr && row % 2 == 0) {
            progress(row, height);
            const int32_t stop = AbortByte(abort);
            if (stop != 0) {
                result = stop;
                break;
            }
        }
    }
    if (result == 0 && progress != nullptr) progress(100, 100);
    FreeMemoryBlock(work);
    ReportProgress(progress, -3, 100);
    return result;
}

}  // namespace tessera
