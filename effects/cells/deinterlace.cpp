// De-interlace (type 116): the even or the odd rows are replaced by a copy of a neighbour row
// or by the average of their two neighbours; the other rows are copied.
#include <cstring>

#include "effects/cells/cell_frame.h"
#include "effects/effect_instance.h"

namespace tessera {

int32_t ApplyDeinterlace(const CellBand& b, const EffectInstance& e) {
    const int32_t mode = ClampInt(e.p2, 0, 3);
    const int32_t replacedParity = mode < 2 ? 0 : 1;
    const bool average = mode == 1 || mode == 3;
    const int32_t last = b.imageHeight - 1;
    const ptrdiff_t offset = static_cast<ptrdiff_t>(b.x) * b.channels;
    for (int32_t Y = b.y; Y < b.y + b.height; ++Y) {
        uint8_t* out = b.DstRow(Y);
        // A missing neighbour is stood for by the other one; a single row stands for itself.
        const int32_t above = Y > 0 ? Y - 1 : (Y < last ? Y + 1 : Y);
        const int32_t below = Y < last ? Y + 1 : above;
        if (Y % 2 != replacedParity) {
            std::memcpy(out, b.SrcRow(Y) + offset, b.RowBytes());
        } else if (!average) {
            std::memcpy(out, b.SrcRow(above) + offset, b.RowBytes());
        } else {
            const uint8_t* a = b.SrcRow(above) + offset;
            const uint8_t* c = b.SrcRow(below) + offset;
            for (size_t k = 0; k < b.RowBytes(); ++k) {
                out[k] = static_cast<uint8_t>((a[k] + c[k]) / 2);
            }
        }
        if (CellRowDone(b, Y)) return kKernelAborted;
    }
    return 0;
}

}  // namespace tessera
