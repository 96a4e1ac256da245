// Shifts with a fill mode for the uncovered part: the whole image by a fixed offset (type
// 115) and each row or column by a curve (type 117). Modes: 0 wrap around, 1 repeat the edge
// pixels, 2 the foreground colour.
#include <cstring>

#include "effects/cells/cell_frame.h"
#include "effects/effect_instance.h"
#include "platform/memory.h"

namespace tessera {
namespace {

// A source coordinate brought inside 0 .. size - 1 by the mode, or -1 for the fill colour.
// The wrap reduces any offset fully, so offsets of more than one size stay inside.
inline int64_t Resolve(int64_t v, int32_t size, int32_t mode) {
    if (v >= 0 && v < size) return v;
    if (mode == 0) return WrapInto(v, size);
    if (mode == 1) return LimitTo(v, size);
    return -1;
}

inline void PutPixel(uint8_t* out, const uint8_t* in, int32_t channels) {
    std::memcpy(out, in, static_cast<size_t>(channels));
}

// Output (X, Y) takes source (X + dxOf(Y), Y + dyOf(X)).
template <typename ColumnShift, typename RowShift>
int32_t ShiftBand(const CellBand& b, const EffectInstance& e, int32_t mode,
                  ColumnShift&& columnShiftOfRow, RowShift&& rowShiftOfColumn) {
    const int32_t n = b.channels;
    for (int32_t Y = b.y; Y < b.y + b.height; ++Y) {
        uint8_t* out = b.DstRow(Y);
        const int64_t dx = columnShiftOfRow(Y);
        for (int32_t X = b.x; X < b.x + b.width; ++X, out += n) {
            const int64_t sx = Resolve(X + dx, b.imageWidth, mode);
            const int64_t sy = Resolve(Y + rowShiftOfColumn(X), b.imageHeight, mode);
            if (sx < 0 || sy < 0) {
                PutPixel(out, e.foregroundColor, n);
            } else {
                PutPixel(out, b.SrcPixel(static_cast<int32_t>(sx), static_cast<int32_t>(sy)), n);
            }
        }
        if (CellRowDone(b, Y)) return kKernelAborted;
    }
    return 0;
}

}  // namespace

int32_t ApplyOffset(const CellBand& b, const EffectInstance& e) {
    int64_t dx = e.p4;
    int64_t dy = e.p5;
    if (TruncToInt(e.option) != 0) {
        dx = static_cast<int64_t>(b.imageWidth) * e.p4 / 100;
        dy = static_cast<int64_t>(b.imageHeight) * e.p5 / 100;
    }
    return ShiftBand(
        b, e, ClampInt(e.p2, 0, 2), [dx](int32_t) { return dx; }, [dy](int32_t) { return dy; });
}

int32_t ApplyCurveDisplace(const CellBand& b, const EffectInstance& e) {
    const auto* m = static_cast<const uint8_t*>(e.data);
    const bool alongRows = TruncToInt(e.option) == 0;
    const int64_t n = alongRows ? b.imageHeight : b.imageWidth;
    const int64_t size = alongRows ? b.imageWidth : b.imageHeight;
    const int64_t strength = ClampInt(e.p4, -100, 100);
    auto* offsets = static_cast<int64_t*>(AllocMemoryLarge(n * 8));
    if (offsets == nullptr) return kCellOutOfMemory;
    for (int64_t k = 0; k < n; ++k) {
        const int64_t u = k * 256 / n;
        const int64_t u1 = u + 1 < 255 ? u + 1 : 255;
        const int64_t h = ((m[u] - m[u1]) * 256) / n - m[u];
        offsets[k] = size * (h + 128) * strength / 25500;
    }
    const int32_t mode = ClampInt(e.p2, 0, 2);
    const int32_t result = alongRows ? ShiftBand(
                                           b, e, mode, [offsets](int32_t Y) { return offsets[Y]; },
                                           [](int32_t) { return int64_t{0}; })
                                     : ShiftBand(
                                           b, e, mode, [](int32_t) { return int64_t{0}; },
                                           [offsets](int32_t X) { return offsets[X]; });
    FreeMemory(offsets);
    return result;
}

}  // namespace tessera
