// Streaks: bright pixels smeared to the right along each row (type 107), and random vertical
// streaks running up from the bottom row (type 109).
#include <cstdlib>
#include <cstring>

#include "effects/cells/cell_frame.h"
#include "effects/effect_instance.h"
#include "platform/memory.h"
#include "platform/random.h"

namespace tessera {
namespace {

// ((s / 2 + 50) x streak + (50 - s / 2) x value) / 100 per channel, s in 0 .. 100.
inline void Smear(uint8_t* out, const uint8_t* streak, const uint8_t* value, int32_t s,
                  int32_t channels) {
    const int32_t ws = s / 2 + 50;
    const int32_t wv = 50 - s / 2;
    for (int32_t k = 0; k < channels; ++k) {
        out[k] = static_cast<uint8_t>((ws * streak[k] + wv * value[k]) / 100);
    }
}

inline int32_t ChannelDifference(const uint8_t* a, const uint8_t* b, int32_t channels) {
    int32_t sum = 0;
    for (int32_t k = 0; k < channels; ++k) sum += a[k] - b[k];
    return sum;
}

// Reports progress for the vertical streaks: (x x H + rows done x W, W x H), brought into
// 32 bits for very large blocks.
bool StreakRowDone(const CellBand& b, int32_t imageRow, int64_t rowsDone) {
    if (imageRow % 2 != 0) return false;
    if (b.progress != nullptr) {
        const int64_t w = b.imageWidth;
        const int64_t h = b.imageHeight;
        int64_t done = b.x * h + rowsDone * w;
        int64_t total = w * h;
        if (total > INT32_MAX) {
            done = rowsDone;
            total = h;
        }
        b.progress(static_cast<int32_t>(done), static_cast<int32_t>(total));
    }
    return AbortRequested(b.abort);
}

}  // namespace

int32_t ApplyHorizontalStreaks(const CellBand& b, const EffectInstance& e) {
    const int32_t s = ClampInt(e.p4, 0, 100);
    const int64_t threshold = 25 - e.p5 / 2;
    const int32_t n = b.channels;
    for (int32_t Y = b.y; Y < b.y + b.height; ++Y) {
        // Each output pixel depends on the one before it, so the row is followed from the
        // block's first column even when the band starts further right.
        uint8_t previous[4];
        const uint8_t* in = b.SrcRow(Y);
        std::memcpy(previous, in, static_cast<size_t>(n));
        uint8_t* out = b.DstRow(Y);
        const int32_t end = b.x + b.width;
        if (b.x == 0) std::memcpy(out, previous, static_cast<size_t>(n));
        for (int32_t X = 1; X < end; ++X) {
            const uint8_t* p = in + static_cast<ptrdiff_t>(X) * n;
            uint8_t next[4];
            if (ChannelDifference(previous, p, n) <= threshold) {
                std::memcpy(next, p, static_cast<size_t>(n));
            } else {
                Smear(next, previous, p, s, n);
            }
            std::memcpy(previous, next, static_cast<size_t>(n));
            if (X >= b.x) {
                std::memcpy(out + static_cast<ptrdiff_t>(X - b.x) * n, next,
                            static_cast<size_t>(n));
            }
        }
        if (CellRowDone(b, Y)) return kKernelAborted;
    }
    return 0;
}

int32_t ApplyVerticalStreaks(const CellBand& b, const EffectInstance& e) {
    const int32_t s = ClampInt(e.p4, 0, 100);
    const int32_t f = ClampInt(e.p5, -50, 50);
    const int32_t chance = std::abs(f);
    const int32_t n = b.channels;
    const int32_t W = b.imageWidth;
    const int32_t H = b.imageHeight;
    // Each row is made from the output row below it, from the last row up; rows below the
    // band are made in two work rows so that any band gives the same picture.
    const int64_t rowBytes = static_cast<int64_t>(W) * n;
    auto* work = static_cast<uint8_t*>(MemAlloc(2 * rowBytes));
    if (work == nullptr) return kCellOutOfMemory;
    uint8_t* below = work;
    uint8_t* current = work + rowBytes;
    const auto bandOffset = static_cast<size_t>(b.x) * static_cast<size_t>(n);
    std::memcpy(below, b.SrcRow(H - 1), static_cast<size_t>(rowBytes));
    if (H - 1 < b.y + b.height) {
        std::memcpy(b.DstRow(H - 1), below + bandOffset, b.RowBytes());
    }
    SeedRandom(kCellRandomSeed);
    int32_t result = 0;
    for (int32_t Y = H - 2; Y >= b.y; --Y) {
        const uint8_t* q = b.SrcRow(Y);
        for (int32_t X = 0; X < W; ++X) {
            const ptrdiff_t at = static_cast<ptrdiff_t>(X) * n;
            const int32_t sum = ChannelDifference(below + at, q + at, n);
            const bool draw = NextRandom() % 51 <= chance;
            if (draw && (f > 0 ? sum > 0 : sum < 0)) {
                Smear(current + at, below + at, q + at, s, n);
            } else {
                std::memcpy(current + at, q + at, static_cast<size_t>(n));
            }
        }
        if (Y < b.y + b.height) std::memcpy(b.DstRow(Y), current + bandOffset, b.RowBytes());
        uint8_t* swap = below;
        below = current;
        current = swap;
        if (StreakRowDone(b, Y, H - Y)) {
            result = kKernelAborted;
            break;
        }
    }
    MemFree(work);
    return result;
}

}  // namespace tessera
