// Elliptical vignette (type 102): outside the ellipse of the size percentage the fill colour,
// inside a soft border toward it whose start the softness sets, and the middle unchanged.
#include "effects/cells/cell_frame.h"
#include "effects/effect_instance.h"

namespace tessera {
namespace {

// The soft border: pixels whose squared normalised radius, less the soft limit, is at most
// kCopyBound are copied; the soft limit is the squared softness times kSoftScale; the mix
// factor rises from 0 at the soft limit to kFactorTop at the ellipse, over kFactorSpan less
// the soft limit. kSoftScale keeps the soft limit below kFactorSpan for softness 0 .. 100,
// so the factor never exceeds 255.
constexpr double kCopyBound = 0.0;      // C0
constexpr double kSoftScale = 0.00009;  // C1
constexpr double kFactorSpan = 1.0;     // C2
constexpr double kFactorTop = 255.0;    // C3

}  // namespace

void PrepareVignette(EffectInstance* e) {
    const int64_t k = 100 - ClampInt(e->p4, 0, 100);
    const int64_t a = (k * e->width) / 200 > 1 ? (k * e->width) / 200 : 1;
    const int64_t b = (k * e->height) / 200 > 1 ? (k * e->height) / 200 : 1;
    e->radiusX2 = static_cast<double>(a) * static_cast<double>(a);
    e->radiusY2 = static_cast<double>(b) * static_cast<double>(b);
    e->radiusProduct2 = e->radiusX2 * e->radiusY2;
    e->p5 = 100 - ClampInt(e->p5, 0, 100);
    if (e->p5 == 100) {
        e->softLimit = 0.0;
        e->softFactor = 1.0;
    } else {
        const double softness = 100.0 - e->p5;
        e->softLimit = softness * softness * kSoftScale;
        e->softFactor = kFactorTop / (kFactorSpan - e->softLimit);
    }
    // The fill colour: black, white (exchanged for the inverted four-channel pixels) or the
    // host's colour.
    const bool inverted = e->channelCount == 4;
    const int32_t fill = ClampInt(e->p2, 0, 2);
    if (fill == 0 || fill == 1) {
        const uint8_t value = (fill == 0) != inverted ? 0 : 255;
        for (uint8_t& byte : e->foregroundColor) byte = value;
    }
}

int32_t ApplyVignette(const CellBand& b, const EffectInstance& e) {
    const int32_t n = b.channels;
    const uint8_t* fg = e.foregroundColor;
    for (int32_t Y = b.y; Y < b.y + b.height; ++Y) {
        const auto dy = static_cast<double>(Y - e.centreY);
        const double rowPart = dy * dy * e.radiusX2;
        const uint8_t* in = b.SrcPixel(b.x, Y);
        uint8_t* out = b.DstRow(Y);
        for (int32_t X = b.x; X < b.x + b.width; ++X, in += n, out += n) {
            const auto dx = static_cast<double>(X - e.centreX);
            const double E = dx * dx * e.radiusY2 + rowPart;
            if (E >= e.radiusProduct2) {
                for (int32_t k = 0; k < n; ++k) out[k] = fg[k];
                continue;
            }
            const double t = E / e.radiusProduct2 - e.softLimit;
            if (t <= kCopyBound) {
                for (int32_t k = 0; k < n; ++k) out[k] = in[k];
                continue;
            }
            const int64_t factor = TruncToInt(e.softFactor * t);
            const int32_t f = factor > 255 ? 255 : static_cast<int32_t>(factor);
            for (int32_t k = 0; k < n; ++k) {
                out[k] = static_cast<uint8_t>((fg[k] * f + (255 - f) * in[k]) / 255);
            }
        }
        if (CellRowDone(b, Y)) return kKernelAborted;
    }
    return 0;
}

}  // namespace tessera
