// Twirl (type 104) and pinch (type 105) inside the ellipse through the half sizes: the twirl
// turns each ring by an angle that is largest at the centre and 0 at the ellipse; the pinch
// pulls the source positions toward the centre or pushes them out.
#include <cmath>
#include <cstdlib>

#include "effects/cells/cell_frame.h"
#include "effects/effect_instance.h"

namespace tessera {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegreesToRadians = kPi / 180.0;
constexpr double kPercent = 0.01;        // an amount in percent as a fraction
constexpr double kUnitBound = 1.0;       // inside the unit ellipse
constexpr double kShapeTop = 1.0;        // the full turn at the centre, none at the edge
constexpr double kShapeScale = kPi / 2;  // sin(r kShapeScale) rises from 0 to 1 at r = 1

}  // namespace

int32_t ApplyTwirl(const CellBand& b, const EffectInstance& e) {
    const double s = e.p4 * kDegreesToRadians;
    const double hw = e.halfWidth;
    const double hh = e.halfHeight;
    return RemapBand(b, [&](int32_t Y, int32_t X0, int32_t count, int32_t* sx, int32_t* sy) {
        const auto dy = static_cast<double>(Y - e.centreY);
        const double ny = dy / hh;
        for (int32_t k = 0; k < count; ++k) {
            const int32_t X = X0 + k;
            const auto dx = static_cast<double>(X - e.centreX);
            const double nx = dx / hw;
            const double r2 = nx * nx + ny * ny;
            sx[k] = X;
            sy[k] = Y;
            if (r2 < kUnitBound) {
                const double theta = s * (kShapeTop - std::sin(std::sqrt(r2) * kShapeScale));
                const double c = std::cos(theta);
                const double si = std::sin(theta);
                // halfWidth x nx is dx itself, so a turn of 0 keeps every pixel in place.
                sx[k] = LimitTo(e.centreX + TruncToInt(c * dx - si * hw * ny), b.imageWidth);
                sy[k] = LimitTo(e.centreY + TruncToInt(si * hh * nx + c * dy), b.imageHeight);
            }
        }
    });
}

int32_t ApplyPinch(const CellBand& b, const EffectInstance& e) {
    const double t = std::abs(ClampInt(e.p4, -100, 100) * kPercent);
    const bool outward = e.p4 >= 0;
    const double hw = e.halfWidth;
    const double hh = e.halfHeight;
    return RemapBand(b, [&](int32_t Y, int32_t X0, int32_t count, int32_t* sx, int32_t* sy) {
        const int64_t dyi = static_cast<int64_t>(Y) - e.centreY;
        const double ny = static_cast<double>(dyi) / hh;
        for (int32_t k = 0; k < count; ++k) {
            const int32_t X = X0 + k;
            const int64_t dxi = static_cast<int64_t>(X) - e.centreX;
            const double nx = static_cast<double>(dxi) / hw;
            const double r2 = nx * nx + ny * ny;
            sx[k] = X;
            sy[k] = Y;
            if (r2 < kUnitBound) {
                const double sine = std::sin(std::sqrt(r2) * kShapeScale);
                double q = sine * sine;
                if (outward) q = kShapeTop - q;
                const int64_t ax = TruncToInt(q * static_cast<double>(dxi));
                const int64_t ay = TruncToInt(q * static_cast<double>(dyi));
                sx[k] = LimitTo(X + TruncToInt(t * static_cast<double>(ax - dxi)), b.imageWidth);
                sy[k] = LimitTo(Y + TruncToInt(t * static_cast<double>(ay - dyi)), b.imageHeight);
            }
        }
    });
}

}  // namespace tessera
