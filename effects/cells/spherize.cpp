// Spherize (type 103): a spherical bulge (amount 0 to 100) or pinch (-100 to 0) inside the
// ellipse through the half sizes (mode 0), or along one axis over the whole block (mode 1
// vertical, mode 2 horizontal).
#include <cmath>
#include <cstdlib>

#include "effects/cells/cell_frame.h"
#include "effects/effect_instance.h"

namespace tessera {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kPercent = 0.01;         // an amount in percent as a fraction
constexpr double kTableSteps = 100.0;     // r2 in 0 .. 1 onto the table index 0 .. 99
constexpr double kQuarterTurn = kPi / 2;  // sin(n x kQuarterTurn) maps -1 .. 1 onto itself
constexpr double kAsinScale = 2.0 / kPi;  // asin(n) x kAsinScale maps -1 .. 1 onto itself

// Radius scale of the source position at squared radius k / 100: above 1 for the pinch
// (negative amounts), below 1 for the bulge.
// clang-format off
constexpr double kPinchTable[100] = {
    1.5676, 1.5643, 1.5579, 1.5515, 1.5451, 1.5387, 1.5323, 1.5260, 1.5196, 1.5133,
    1.5070, 1.5007, 1.4944, 1.4882, 1.4819, 1.4757, 1.4695, 1.4633, 1.4571, 1.4509,
    1.4448, 1.4386, 1.4325, 1.4264, 1.4203, 1.4142, 1.4082, 1.4021, 1.3961, 1.3901,
    1.3841, 1.3781, 1.3721, 1.3661, 1.3602, 1.3543, 1.3484, 1.3425, 1.3366, 1.3307,
    1.3249, 1.3190, 1.3132, 1.3074, 1.3016, 1.2958, 1.2901, 1.2843, 1.2786, 1.2729,
    1.2672, 1.2615, 1.2558, 1.2501, 1.2445, 1.2389, 1.2332, 1.2276, 1.2221, 1.2165,
    1.2109, 1.2054, 1.1998, 1.1943, 1.1888, 1.1833, 1.1779, 1.1724, 1.1670, 1.1615,
    1.1561, 1.1507, 1.1453, 1.1399, 1.1346, 1.1292, 1.1239, 1.1186, 1.1133, 1.1080,
    1.1027, 1.0974, 1.0922, 1.0869, 1.0817, 1.0765, 1.0713, 1.0661, 1.0610, 1.0558,
    1.0507, 1.0455, 1.0404, 1.0353, 1.0302, 1.0252, 1.0201, 1.0151, 1.0100, 1.0050,
};
constexpr double kBulgeTable[100] = {
    0.6372, 0.6377, 0.6388, 0.6398, 0.6409, 0.6420, 0.6432, 0.6443, 0.6454, 0.6466,
    0.6477, 0.6489, 0.6501, 0.6513, 0.6525, 0.6537, 0.6549, 0.6562, 0.6575, 0.6587,
    0.6600, 0.6613, 0.6626, 0.6640, 0.6653, 0.6667, 0.6680, 0.6694, 0.6708, 0.6723,
    0.6737, 0.6752, 0.6767, 0.6782, 0.6797, 0.6812, 0.6828, 0.6844, 0.6860, 0.6876,
    0.6892, 0.6909, 0.6926, 0.6943, 0.6961, 0.6978, 0.6996, 0.7015, 0.7033, 0.7052,
    0.7071, 0.7091, 0.7110, 0.7131, 0.7151, 0.7172, 0.7193, 0.7215, 0.7237, 0.7259,
    0.7282, 0.7306, 0.7330, 0.7354, 0.7379, 0.7405, 0.7431, 0.7458, 0.7485, 0.7513,
    0.7542, 0.7571, 0.7602, 0.7633, 0.7665, 0.7698, 0.7732, 0.7767, 0.7804, 0.7841,
    0.7880, 0.7921, 0.7963, 0.8007, 0.8052, 0.8100, 0.8151, 0.8204, 0.8259, 0.8319,
    0.8382, 0.8449, 0.8522, 0.8602, 0.8689, 0.8787, 0.8898, 0.9028, 0.9189, 0.9409,
};
// clang-format on

// The moved coordinate of one axis: centre + half size x (n + t (h - n)), written so that
// t = 0 gives the pixel's own coordinate exactly.
int32_t MoveAxis(int32_t v, int32_t centre, int32_t half, int32_t size, double t, bool negative) {
    const double delta = static_cast<double>(v - centre);
    double n = delta / half;
    if (n > 1.0) n = 1.0;
    if (n < -1.0) n = -1.0;
    const double h = negative ? std::sin(n * kQuarterTurn) : std::asin(n) * kAsinScale;
    return LimitTo(centre + TruncToInt(delta + half * t * (h - n)), size);
}

}  // namespace

int32_t ApplySpherize(const CellBand& b, const EffectInstance& e) {
    double a = ClampInt(e.p4, -100, 100) * kPercent;
    const double* table = kBulgeTable;
    if (a < 0) {
        table = kPinchTable;
        a = -a;
    }
    double g[100];
    for (int32_t k = 0; k < 100; ++k) g[k] = 1.0 + a * (table[k] - 1.0);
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
            if (r2 > 0.0 && r2 < 1.0) {
                auto index = static_cast<int32_t>(r2 * kTableSteps);
                if (index > 99) index = 99;
                sx[k] = LimitTo(e.centreX + TruncToInt(dx * g[index]), b.imageWidth);
                sy[k] = LimitTo(e.centreY + TruncToInt(dy * g[index]), b.imageHeight);
            }
        }
    });
}

int32_t ApplySpherizeY(const CellBand& b, const EffectInstance& e) {
    const double t = std::abs(ClampInt(e.p4, -100, 100) * kPercent);
    const bool negative = e.p4 < 0;
    return RemapBand(b, [&](int32_t Y, int32_t X0, int32_t count, int32_t* sx, int32_t* sy) {
        const int32_t row = MoveAxis(Y, e.centreY, e.halfHeight, b.imageHeight, t, negative);
        for (int32_t k = 0; k < count; ++k) {
            sx[k] = X0 + k;
            sy[k] = row;
        }
    });
}

int32_t ApplySpherizeX(const CellBand& b, const EffectInstance& e) {
    const double t = std::abs(ClampInt(e.p4, -100, 100) * kPercent);
    const bool negative = e.p4 < 0;
    return RemapBand(b, [&](int32_t Y, int32_t X0, int32_t count, int32_t* sx, int32_t* sy) {
        for (int32_t k = 0; k < count; ++k) {
            sx[k] = MoveAxis(X0 + k, e.centreX, e.halfWidth, b.imageWidth, t, negative);
            sy[k] = Y;
        }
    });
}

}  // namespace tessera
