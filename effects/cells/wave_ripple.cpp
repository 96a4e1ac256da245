// Wave (type 111): pixels moved across a direction by a sine of their position along it,
// with an optional second, shorter wave. Ripple (type 113): each ring around the centre
// turned by an angle that oscillates with the radius and dies away outward.
#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "effects/cells/cell_frame.h"
#include "effects/effect_instance.h"
#include "platform/memory.h"

namespace tessera {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegreesToRadians = kPi / 180.0;
constexpr double kFullTurn = 2.0 * kPi;  // one wave length in radians
constexpr double kSecondLength = 0.5;    // the second wave is half as long
constexpr double kHalf = 0.5;            // the second amplitude, and rounding to a whole radius
constexpr double kPercent = 0.01;        // an amount in percent as a fraction
constexpr int64_t kRadiusMargin = 2;     // entries beyond the largest radius
constexpr double kDecayScale = 40.0;     // spreads the damping over the table
constexpr double kDecayTop = 1000.0;     // fixed-point scale of the decay
constexpr double kAngleScale = 0.3 / kDecayTop;  // at most 0.3 radians

struct WaveShape {
    double cosD;
    double sinD;
    int64_t length;
    double omega;
    int64_t amplitude;
    int64_t secondLength;  // 0: no second wave
    double secondOmega;

    // The displacement q of the pixels at position P along the direction.
    int64_t ShiftAt(int64_t p) const {
        int64_t q = TruncToInt(static_cast<double>(amplitude) *
                               std::sin(static_cast<double>(p % length) * omega));
        if (secondLength > 0) {
            q += TruncToInt(std::sin(secondOmega * static_cast<double>(p % secondLength)) *
                            static_cast<double>(amplitude) * kHalf);
        }
        return q;
    }
};

WaveShape WaveShapeOf(const EffectInstance& e) {
    WaveShape w{};
    // The two axis directions are exact, so that rows (mode 0) or columns (mode 1) move as
    // wholes; other modes take the angle in degrees.
    if (e.p2 == 0) {
        w.cosD = 0.0;
        w.sinD = 1.0;
    } else if (e.p2 == 1) {
        w.cosD = 1.0;
        w.sinD = 0.0;
    } else {
        const double d = e.p3 * kDegreesToRadians;
        w.cosD = std::cos(d);
        w.sinD = std::sin(d);
    }
    w.length = e.p4 > 1 ? e.p4 : 1;
    w.omega = kFullTurn / static_cast<double>(w.length);
    w.amplitude = e.p5;
    if (TruncToInt(e.option) != 0) {
        w.secondLength = TruncToInt(static_cast<double>(w.length) * kSecondLength);
        if (w.secondLength > 0) w.secondOmega = kFullTurn / static_cast<double>(w.secondLength);
    }
    return w;
}

}  // namespace

int32_t ApplyWave(const CellBand& b, const EffectInstance& e) {
    const WaveShape w = WaveShapeOf(e);
    // P is linear in X and Y, so its extremes over the band lie at the band's corners; the
    // shifts of every P in that range are made once when the table can be had, else per
    // pixel.
    const double x0 = b.x;
    const double x1 = b.x + b.width - 1;
    const double y0 = b.y;
    const double y1 = b.y + b.height - 1;
    int64_t pMin = INT64_MAX;
    int64_t pMax = INT64_MIN;
    for (const double cornerX : {x0, x1}) {
        for (const double cornerY : {y0, y1}) {
            const int64_t p = TruncToInt(w.cosD * cornerX - w.sinD * cornerY);
            pMin = p < pMin ? p : pMin;
            pMax = p > pMax ? p : pMax;
        }
    }
    const int64_t count = pMax - pMin + 1;
    auto* shifts = static_cast<int64_t*>(AllocMemoryLarge(count * 2 * 8));
    if (shifts != nullptr) {
        for (int64_t i = 0; i < count; ++i) {
            const auto q = static_cast<double>(w.ShiftAt(pMin + i));
            shifts[2 * i] = TruncToInt(q * w.sinD);
            shifts[2 * i + 1] = TruncToInt(q * w.cosD);
        }
    }
    const int32_t result =
        RemapBand(b, [&](int32_t Y, int32_t X0, int32_t n, int32_t* sx, int32_t* sy) {
            const double rowPart = w.sinD * Y;
            for (int32_t k = 0; k < n; ++k) {
                const int32_t X = X0 + k;
                int64_t p = TruncToInt(w.cosD * X - rowPart);
                int64_t moveX = 0;
                int64_t moveY = 0;
                if (shifts != nullptr) {
                    p = p < pMin ? pMin : (p > pMax ? pMax : p);
                    moveX = shifts[2 * (p - pMin)];
                    moveY = shifts[2 * (p - pMin) + 1];
                } else {
                    const auto q = static_cast<double>(w.ShiftAt(p));
                    moveX = TruncToInt(q * w.sinD);
                    moveY = TruncToInt(q * w.cosD);
                }
                sx[k] = LimitTo(X + moveX, b.imageWidth);
                sy[k] = LimitTo(Y + moveY, b.imageHeight);
            }
        });
    FreeMemory(shifts);
    return result;
}

int32_t ApplyRipple(const CellBand& b, const EffectInstance& e) {
    const int64_t length = e.p4 > 1 ? e.p4 : 1;
    const double a = e.p5 * kPercent;
    const double omega = kFullTurn / static_cast<double>(length);
    const int32_t damping = e.p3 > 0 ? e.p3 : 0;
    const double cx = e.centreX;
    const double cy = e.centreY;
    // One entry per whole radius up to the largest one in the block, and a margin.
    const int64_t n = TruncToInt(std::sqrt(cx * cx + cy * cy)) + kRadiusMargin;
    auto* decay = static_cast<int32_t*>(AllocMemoryLarge(n * 4));
    if (decay == nullptr) return kCellOutOfMemory;
    for (int64_t i = 0; i < n; ++i) {
        const double x =
            -(static_cast<double>(i) * damping) / (static_cast<double>(n) * kDecayScale);
        decay[i] = static_cast<int32_t>(TruncToInt(std::exp(x) * kDecayTop));
    }
    const int32_t result =
        RemapBand(b, [&](int32_t Y, int32_t X0, int32_t count, int32_t* sx, int32_t* sy) {
            const double dy = cy - Y;
            for (int32_t k = 0; k < count; ++k) {
                const double dx = X0 + k - cx;
                const double r = std::sqrt(dx * dx + dy * dy);
                int64_t ring = TruncToInt(r);
                if (ring > n - 1) ring = n - 1;
                const double wave =
                    std::cos(static_cast<double>(TruncToInt(r + kHalf) % length) * omega);
                const double phi = std::atan2(dy, dx) + wave * decay[ring] * a * kAngleScale;
                // Rounded to the nearest pixel on both sides of the centre, so that an
                // amplitude of 0 keeps every pixel in place.
                sx[k] = LimitTo(e.centreX + RoundToInt(std::cos(phi) * r), b.imageWidth);
                sy[k] = LimitTo(e.centreY - RoundToInt(r * std::sin(phi)), b.imageHeight);
            }
        });
    FreeMemory(decay);
    return result;
}

}  // namespace tessera
