// Mosaic cells around the block centre (type 100): rectangular cells of d x e pixels (mode 0)
// or polar cells of an angle and a ring width (mode 1), each pixel mixed with its cell's
// sample by the mix percentage.
#include <cmath>

#include "effects/cells/cell_frame.h"
#include "effects/effect_instance.h"

namespace tessera {
namespace {

constexpr double kDegreesToRadians = 3.14159265358979323846 / 180.0;

// First column after the cell run that holds column X: the column offset from the centre,
// divided by the cell size toward zero, is the same for the whole run (the run through the
// centre is 2 d - 1 wide).
int64_t RunEnd(int64_t X, int64_t centre, int64_t d) {
    const int64_t q = (X - centre) / d;
    if (q > 0) return centre + (q + 1) * d;
    if (q < 0) return centre + q * d + 1;
    return centre + d;
}

// (c x sample + (100 - c) x value) / 100 per channel.
inline void MixPixel(uint8_t* out, const uint8_t* value, const int32_t* mixedSample, int32_t keep,
                     int32_t channels) {
    for (int32_t k = 0; k < channels; ++k) {
        out[k] = static_cast<uint8_t>((mixedSample[k] + keep * value[k]) / 100);
    }
}

int32_t IntegerSqrt(int64_t q) {
    if (q <= 0) return 0;
    auto s = static_cast<int64_t>(std::sqrt(static_cast<double>(q)));
    while (s * s > q) --s;
    while ((s + 1) * (s + 1) <= q) ++s;
    return static_cast<int32_t>(s);
}

}  // namespace

int32_t ApplyMosaic(const CellBand& b, const EffectInstance& e) {
    const int64_t d = e.p4 > 1 ? e.p4 : 1;
    const int64_t cellHeight = e.p5 > 1 ? e.p5 : 1;
    const int32_t c = ClampInt(e.p3, 0, 100);
    const int32_t keep = 100 - c;
    const int32_t n = b.channels;
    const int64_t cx = e.centreX;
    const int64_t cy = e.centreY;
    for (int32_t Y = b.y; Y < b.y + b.height; ++Y) {
        const int32_t sy = LimitTo(cy + cellHeight * ((Y - cy) / cellHeight), b.imageHeight);
        const uint8_t* sampleRow = b.SrcRow(sy);
        const uint8_t* in = b.SrcPixel(b.x, Y);
        uint8_t* out = b.DstRow(Y);
        int64_t X = b.x;
        const int64_t end = static_cast<int64_t>(b.x) + b.width;
        while (X < end) {
            const int64_t runEnd = RunEnd(X, cx, d) < end ? RunEnd(X, cx, d) : end;
            const int32_t sx = LimitTo(cx + d * ((X - cx) / d), b.imageWidth);
            const uint8_t* sample = sampleRow + static_cast<ptrdiff_t>(sx) * n;
            if (c == 100) {
                // Flat cells: the sample pixel repeated over the run.
                for (; X < runEnd; ++X, in += n, out += n) {
                    for (int32_t k = 0; k < n; ++k) out[k] = sample[k];
                }
                continue;
            }
            int32_t mixed[4];
            for (int32_t k = 0; k < n; ++k) mixed[k] = c * sample[k];
            for (; X < runEnd; ++X) {
                MixPixel(out, in, mixed, keep, n);
                in += n;
                out += n;
            }
        }
        if (CellRowDone(b, Y)) return kKernelAborted;
    }
    return 0;
}

int32_t ApplyPolarMosaic(const CellBand& b, const EffectInstance& e) {
    const double w = (e.p4 > 1 ? e.p4 : 1) * kDegreesToRadians;
    const int64_t ring = e.p5 > 1 ? e.p5 : 1;
    const int32_t c = ClampInt(e.p3, 0, 100);
    const int32_t keep = 100 - c;
    const int32_t n = b.channels;
    for (int32_t Y = b.y; Y < b.y + b.height; ++Y) {
        const int64_t dy = static_cast<int64_t>(Y) - e.centreY;
        const uint8_t* in = b.SrcPixel(b.x, Y);
        uint8_t* out = b.DstRow(Y);
        for (int32_t X = b.x; X < b.x + b.width; ++X, in += n, out += n) {
            const int64_t dx = static_cast<int64_t>(X) - e.centreX;
            const int64_t r = IntegerSqrt(dx * dx + dy * dy);
            const double theta = std::atan2(static_cast<double>(dy), static_cast<double>(dx));
            const double theta0 = w * std::floor(theta / w);
            const auto radius = static_cast<double>(ring * (r / ring));
            const int32_t sx =
                LimitTo(e.centreX + TruncToInt(std::cos(theta0) * radius), b.imageWidth);
            const int32_t sy =
                LimitTo(e.centreY + TruncToInt(std::sin(theta0) * radius), b.imageHeight);
            const uint8_t* sample = b.SrcPixel(sx, sy);
            int32_t mixed[4];
            for (int32_t k = 0; k < n; ++k) mixed[k] = c * sample[k];
            MixPixel(out, in, mixed, keep, n);
        }
        if (CellRowDone(b, Y)) return kKernelAborted;
    }
    return 0;
}

}  // namespace tessera
