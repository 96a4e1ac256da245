// Soften and tint (type 110): a centre-weighted 3 x 3 soften by one amount, then a tint toward
// the foreground colour by the other.
#include "effects/cells/cell_frame.h"
#include "effects/effect_instance.h"

namespace tessera {
namespace {

// One output row and channel: v + ((S8 + 2 v) / 10 - v) x amount / 100 over the rows above,
// at and below, each row end standing for its own outer neighbour; then the tint. Every
// pixel is clamped, the row's last one too.
void SoftenTintPass(const CellBand& b, const EffectInstance& e, int32_t Y, int32_t channel,
                    int32_t amount, int32_t tint) {
    const int32_t n = b.channels;
    const uint8_t* up = b.SrcRow(Y > 0 ? Y - 1 : 0) + channel;
    const uint8_t* mid = b.SrcRow(Y) + channel;
    const uint8_t* down = b.SrcRow(Y < b.imageHeight - 1 ? Y + 1 : Y) + channel;
    const int32_t tinted = tint * e.foregroundColor[channel];
    uint8_t* out = b.DstRow(Y) + channel;
    const int32_t last = b.imageWidth - 1;
    for (int32_t X = b.x; X < b.x + b.width; ++X, out += n) {
        const ptrdiff_t l = static_cast<ptrdiff_t>(X > 0 ? X - 1 : 0) * n;
        const ptrdiff_t c = static_cast<ptrdiff_t>(X) * n;
        const ptrdiff_t r = static_cast<ptrdiff_t>(X < last ? X + 1 : X) * n;
        const int32_t v = mid[c];
        const int32_t s8 = up[l] + up[c] + up[r] + mid[l] + mid[r] + down[l] + down[c] + down[r];
        const int32_t mean = (s8 + 2 * v) / 10;
        const int32_t soft = ClampByte(v + (mean - v) * amount / 100);
        *out = static_cast<uint8_t>((tinted + (100 - tint) * soft) / 100);
    }
}

}  // namespace

int32_t ApplySoftenTint(const CellBand& b, const EffectInstance& e) {
    const int32_t amount = ClampInt(e.p5, 0, 100);
    const int32_t tint = ClampInt(e.p4, 0, 100);
    for (int32_t Y = b.y; Y < b.y + b.height; ++Y) {
        for (int32_t k = 0; k < b.channels; ++k) SoftenTintPass(b, e, Y, k, amount, tint);
        if (CellRowDone(b, Y)) return kKernelAborted;
    }
    return 0;
}

}  // namespace tessera
