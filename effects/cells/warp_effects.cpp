// The warp cell effects: spherize, twirl, pinch, wave, ripple and the polar mosaic. Every
// output pixel takes one source pixel found by a smooth rule around the block centre (the
// polar mosaic blends it with the pixel itself).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "effects/cells/cell_effects.h"
#include "platform/memory.h"

namespace tessera {
namespace {

// Works backwards from the output: for an output pixel, a warp computes which source position to
// read, so the result has no holes. The Apply functions turn the parameters into constants once
// and hand a small rule to Remap, which owns the loop, the limiting to the image, the copy and the
// progress calls; the polar mosaic runs its own loop because it reads two pixels. Source addresses
// use image coordinates, while the destination pointer starts at the requested block. Source and
// destination must be separate buffers, since a rule may read pixels whose output was already
// written.
constexpr double kPi = std::numbers::pi;
constexpr double kPercent = 0.01;                  // K1, K3: percent to fraction
constexpr double kTableSteps = 100.0;              // K2: r2 in 0..1 onto entries 0..99
constexpr double kQuarterTurn = kPi / 2.0;         // K4, K9
constexpr double kAsinScale = 2.0 / kPi;           // K5
constexpr double kDegree = kPi / 180.0;            // K6
constexpr double kUnitBound = 1.0;                 // K7
constexpr double kTwistShape = 1.0;                // K8
constexpr double kFullTurn = 2.0 * kPi;            // K10
constexpr double kSecondWaveLength = 0.5;          // K11
constexpr double kHalf = 0.5;                      // K12 (second wave amplitude), K16 (rounding)
constexpr double kRippleTableSlack = 2.0;          // K13
constexpr double kRippleDecayScale = 20.0;         // K14
constexpr double kRippleTableScale = 1000.0;       // K15
constexpr double kRippleAngleScale = 0.3 / 1000.0; // K17

// Scale factors for negative spherize amounts, indexed by the squared radius. They exceed 1, so
// the source lies farther out than the pixel. Entry 25 (radius 0.5) is 1.4142, which equals sin(45
// degrees) / 0.5, the curve SpherizeAxis computes directly.
constexpr double kTableA[100] = {
    1.5676, 1.5643, 1.5579, 1.5515, 1.5451, 1.5387, 1.5323, 1.5260, 1.5196, 1.5133,
    1.5070, 1.5007, 1.4944, 1.4882, 1.4819, 1.4757, 1.4695, 1.4633, 1.4571, 1.4509,
    1.4448, 1.4386, 1.4325, 1.4264, 1.4203, 1.4142, 1.4082, 1.4021, 1.3961, 1.3901,
    1.3841, 1.3781, 1.3721, 1.3661, 1.3602, 1.3543, 1.3484, 1.3425, 1.3366, 1.3307,
    1.3249, 1.3190, 1.3132, 1.3074, 1.3016, 1.2958, 1.2901, 1.2843, 1.2786, 1.2729,
    1.2672, 1.2615, 1.2558, 1.2501, 1.2445, 1.2389, 1.2332, 1.2276, 1.2221, 1.2165,
    1.2109, 1.2054, 1.1998, 1.1943, 1.1888, 1.1833, 1.1779, 1.1724, 1.1670, 1.1615,
    1.1561, 1.1507, 1.1453, 1.1399, 1.1346, 1.1292, 1.1239, 1.1186, 1.1133, 1.1080,
    1.1027, 1.0974, 1.0922, 1.0869, 1.0817, 1.0765, 1.0713, 1.0661, 1.0610, 1.0558,
    1.0507, 1.0455, 1.0404, 1.0353, 1.0302, 1.0252, 1.0201, 1.0151, 1.0100, 1.0050};

// Scale factors for amounts of 0 and above. They are below 1, so the source lies nearer the
// centre. Entry 25 is 0.6667, matching asin(0.5) x 2 / pi / 0.5.
constexpr double kTableB[100] = {
    0.6372, 0.6377, 0.6388, 0.6398, 0.6409, 0.6420, 0.6432, 0.6443, 0.6454, 0.6466,
    0.6477, 0.6489, 0.6501, 0.6513, 0.6525, 0.6537, 0.6549, 0.6562, 0.6575, 0.6587,
    0.6600, 0.6613, 0.6626, 0.6640, 0.6653, 0.6667, 0.6680, 0.6694, 0.6708, 0.6723,
    0.6737, 0.6752, 0.6767, 0.6782, 0.6797, 0.6812, 0.6828, 0.6844, 0.6860, 0.6876,
    0.6892, 0.6909, 0.6926, 0.6943, 0.6961, 0.6978, 0.6996, 0.7015, 0.7033, 0.7052,
    0.7071, 0.7091, 0.7110, 0.7131, 0.7151, 0.7172, 0.7193, 0.7215, 0.7237, 0.7259,
    0.7282, 0.7306, 0.7330, 0.7354, 0.7379, 0.7405, 0.7431, 0.7458, 0.7485, 0.7513,
    0.7542, 0.7571, 0.7602, 0.7633, 0.7665, 0.7698, 0.7732, 0.7767, 0.7804, 0.7841,
    0.7880, 0.7921, 0.7963, 0.8007, 0.8052, 0.8100, 0.8151, 0.8204, 0.8259, 0.8319,
    0.8382, 0.8449, 0.8522, 0.8602, 0.8689, 0.8787, 0.8898, 0.9028, 0.9189, 0.9409};

// Limited to 0..n - 1 ("taken as 0 below 1"); NaN and huge values included.
int32_t LimitCoordinate(double v, int32_t n) {
    // The negated test is what catches NaN, which fails every ordered comparison. Both limits are
    // checked before the cast because converting an out-of-range double to an integer is
    // undefined.
    if (!(v >= 1.0)) return 0;
    if (v >= n - 1) return n - 1;
    return static_cast<int32_t>(v);
}

// Drops the fraction toward zero on both sides, so 2.7 gives 2 and -2.7 gives -2. NaN and values
// outside the 32-bit range give 0, which keeps the cast defined.
int32_t Trunc(double v) {
    if (!(v > -2147483648.0 && v < 2147483647.0)) return 0;
    return static_cast<int32_t>(v);
}

// Each output pixel copies source (sx, sy) chosen by where(X, Y, &sx, &sy).
template <typename Where>
int32_t Remap(const uint8_t* src, uint8_t* dst, ptrdiff_t ss, ptrdiff_t ds, int32_t x0,
              int32_t y0, int32_t width, int32_t height, const EffectInstance* e,
              ProgressProc progress, AbortProc abort, Where where) {
    const int32_t c = e->channelCount;
    for (int32_t i = 0; i < height; ++i) {
        const int32_t y = y0 + i;
        // The output row counts from the block's own first row, unlike the source row below, which
        // is an image row.
        uint8_t* out = dst + i * ds;
        for (int32_t j = 0; j < width; ++j) {
            const int32_t x = x0 + j;
            // Preset to the pixel's own position, so a rule that returns early leaves the pixel
            // unchanged.
            double sx = x, sy = y;
            where(x, y, &sx, &sy);
            // Limiting comes after the rule, so rules may return positions outside the image;
            // these repeat the nearest edge pixel. Fractions are cut off, not interpolated.
            const int32_t px = LimitCoordinate(sx, e->width);
            const int32_t py = LimitCoordinate(sy, e->height);
            std::memcpy(out + j * c, src + py * ss + px * c, static_cast<size_t>(c));
        }
        // Reports on even image rows only, counted against the full image height rather than the
        // block's. The abort check belongs to the same step.
        if ((y & 1) == 0 && progress != nullptr) {
            progress(y + 1, e->height);
            if (AbortRequested(abort)) return kKernelAborted;
        }
    }
    return 0;
}

// Centre and half sizes as doubles, so that offsets and divisions in the rules are done in
// floating point.
struct Centre {
    double cx, cy, hw, hh;
    explicit Centre(const EffectInstance* e)
        : cx(e->centreX), cy(e->centreY), hw(e->halfWidth), hh(e->halfHeight) {}
};

}  // namespace

int32_t ApplySpherize(const uint8_t* src, uint8_t* dst, ptrdiff_t ss, ptrdiff_t ds, int32_t x,
                      int32_t y, int32_t width, int32_t height, const EffectInstance* e,
                      ProgressProc progress, AbortProc abort) {
    const Centre k(e);
    double a = e->p4 * kPercent;
    // The sign of the amount picks the table; its magnitude, taken next, sets how far the factor
    // moves away from 1.
    const double* table = a < 0.0 ? kTableA : kTableB;
    a = std::fabs(a);
    return Remap(src, dst, ss, ds, x, y, width, height, e, progress, abort,
                 [&](int32_t X, int32_t Y, double* sx, double* sy) {
                     const double nx = (X - k.cx) / k.hw, ny = (Y - k.cy) / k.hh;
                     const double r2 = nx * nx + ny * ny;
                     // The centre, the ellipse itself and what lies outside stay in place. A NaN
                     // radius fails the test too and also leaves the pixel alone.
                     if (!(r2 > 0.0 && r2 < 1.0)) return;
                     const int32_t index = std::clamp(static_cast<int32_t>(r2 * kTableSteps), 0, 99);
                     // An amount of 0 gives g = 1 and no movement. With p4 = 50 and r2 = 0.25, g =
                     // 1 + 0.5 x (0.6667 - 1) = 0.833, so a pixel 100 from the centre reads about
                     // 83 from it; with p4 = -50 it reads about 121 from it.
                     const double g = 1.0 + a * (table[index] - 1.0);
                     *sx = k.cx + (X - k.cx) * g;
                     *sy = k.cy + (Y - k.cy) * g;
                 });
}

namespace {

// One-dimensional spherize: moves the source along a single axis and computes the curve directly
// instead of using the tables. The other coordinate keeps the value Remap preset.
int32_t SpherizeAxis(const uint8_t* src, uint8_t* dst, ptrdiff_t ss, ptrdiff_t ds, int32_t x,
                     int32_t y, int32_t width, int32_t height, const EffectInstance* e,
                     ProgressProc progress, AbortProc abort, bool horizontal) {
    const Centre k(e);
    const double t = std::fabs(e->p4 * kPercent);
    const bool negative = e->p4 < 0;
    return Remap(src, dst, ss, ds, x, y, width, height, e, progress, abort,
                 [&](int32_t X, int32_t Y, double* sx, double* sy) {
                     const double centre = horizontal ? k.cx : k.cy;
                     const double half = horizontal ? k.hw : k.hh;
                     const double offset = (horizontal ? X : Y) - centre;
                     // Keeps asin inside its domain. Past the half size n is -1 or 1, where both
                     // curves return n itself, so h - n vanishes and the pixel stays.
                     const double n = std::clamp(offset / half, -1.0, 1.0);
                     const double h = negative ? std::sin(n * kQuarterTurn) : std::asin(n) * kAsinScale;
                     // With half = 100, an offset of 50 and p4 = 100, h is 0.333 and the source
                     // offset is 50 + 100 x (0.333 - 0.5) = 33.3. With p4 = -100, h is 0.707 and
                     // the offset becomes 70.7.
                     const double moved = centre + offset + half * t * (h - n);
                     (horizontal ? *sx : *sy) = moved;
                 });
}

}  // namespace

// Shifts source columns only, so each row is stretched within itself.
int32_t ApplySpherizeX(const uint8_t* src, uint8_t* dst, ptrdiff_t ss, ptrdiff_t ds, int32_t x,
                       int32_t y, int32_t width, int32_t height, const EffectInstance* e,
                       ProgressProc progress, AbortProc abort) {
    return SpherizeAxis(src, dst, ss, ds, x, y, width, height, e, progress, abort, true);
}

int32_t ApplySpherizeY(const uint8_t* src, uint8_t* dst, ptrdiff_t ss, ptrdiff_t ds, int32_t x,
                       int32_t y, int32_t width, int32_t height, const EffectInstance* e,
                       ProgressProc progress, AbortProc abort) {
    return SpherizeAxis(src, dst, ss, ds, x, y, width, height, e, progress, abort, false);
}

int32_t ApplyTwirl(const uint8_t* src, uint8_t* dst, ptrdiff_t ss, ptrdiff_t ds, int32_t x,
                   int32_t y, int32_t width, int32_t height, const EffectInstance* e,
                   ProgressProc progress, AbortProc abort) {
    const Centre k(e);
    const double s = e->p4 * kDegree;
    return Remap(src, dst, ss, ds, x, y, width, height, e, progress, abort,
                 [&](int32_t X, int32_t Y, double* sx, double* sy) {
                     const double nx = (X - k.cx) / k.hw, ny = (Y - k.cy) / k.hh;
                     const double r2 = nx * nx + ny * ny;
                     if (!(r2 < kUnitBound)) return;
                     // The full angle applies at the centre and fades to 0 at the ellipse, which
                     // joins the unchanged outside without a jump. With p4 = 90 and radius 1/3,
                     // the sine is 0.5 and the turn is 45 degrees. The rotation below works on
                     // normalised offsets scaled back by the half sizes, so pixels travel along
                     // ellipses when these differ.
                     const double theta = s * (kTwistShape - std::sin(std::sqrt(r2) * kQuarterTurn));
                     const double c = std::cos(theta), sn = std::sin(theta);
                     *sx = k.cx + c * (X - k.cx) - sn * ny * k.hw;
                     *sy = k.cy + sn * nx * k.hh + c * (Y - k.cy);
                 });
}

int32_t ApplyPinch(const uint8_t* src, uint8_t* dst, ptrdiff_t ss, ptrdiff_t ds, int32_t x,
                   int32_t y, int32_t width, int32_t height, const EffectInstance* e,
                   ProgressProc progress, AbortProc abort) {
    const Centre k(e);
    const double t = std::fabs(e->p4 * kPercent);
    const bool outward = e->p4 >= 0;
    return Remap(src, dst, ss, ds, x, y, width, height, e, progress, abort,
                 [&](int32_t X, int32_t Y, double* sx, double* sy) {
                     const double nx = (X - k.cx) / k.hw, ny = (Y - k.cy) / k.hh;
                     const double r2 = nx * nx + ny * ny;
                     if (!(r2 < kUnitBound)) return;
                     double q = std::sin(std::sqrt(r2) * kQuarterTurn);
                     q *= q;
                     // Before this line q grows from 0 at the centre to 1 at the ellipse; here it
                     // is reversed for amounts of 0 and above. On the centre row with hw = 90, an
                     // offset of 30 and p4 = 100, q is 0.75 and the source offset is 22; with p4 =
                     // -100, q stays 0.25 and the offset is 7.
                     if (outward) q = kTwistShape - q;
                     *sx = X + Trunc(t * (Trunc(k.hw * q * nx) - (X - k.cx)));
                     *sy = Y + Trunc(t * (Trunc(k.hh * q * ny) - (Y - k.cy)));
                 });
}

int32_t ApplyWave(const uint8_t* src, uint8_t* dst, ptrdiff_t ss, ptrdiff_t ds, int32_t x,
                  int32_t y, int32_t width, int32_t height, const EffectInstance* e,
                  ProgressProc progress, AbortProc abort) {
    // At least 1, because the length is both a divisor and a modulus below.
    const int32_t length = std::max(e->p4, 1);
    const double amplitude = e->p5;
    // Mode 0 uses about a quarter turn, so the phase follows Y and the shift is sideways; mode 1
    // uses 0, so the phase follows X and the shift is vertical. Other modes take p3 in degrees.
    const double d = e->p2 == 0 ? 1.570796 : (e->p2 == 1 ? 0.0 : e->p3 * kDegree);
    const double omega = kFullTurn / length;
    // Limited first so that the cast stays in range. Options strictly between -1 and 1 truncate to
    // 0 and leave the second wave off.
    const bool second = static_cast<int64_t>(std::clamp(e->option, -1e9, 1e9)) != 0;
    // A length of 1 halves to 0, which also switches the second wave off and avoids dividing by
    // zero in omega2.
    const int32_t length2 = second ? static_cast<int32_t>(length * kSecondWaveLength) : 0;
    const double omega2 = length2 > 0 ? kFullTurn / length2 : 0.0;
    const double cd = std::cos(d), sd = std::sin(d);
    return Remap(src, dst, ss, ds, x, y, width, height, e, progress, abort,
                 [&](int32_t X, int32_t Y, double* sx, double* sy) {
                     const int32_t p = Trunc(cd * X - sd * Y);
                     // The remainder keeps the sign of p, and since sine is odd the wave runs on
                     // unbroken through negative positions. With length 40, amplitude 10 and p =
                     // 5, this gives 7 and the second wave adds 5, so q = 12.
                     int32_t q = Trunc(amplitude * std::sin((p % length) * omega));
                     if (length2 > 0) q += Trunc(std::sin(omega2 * (p % length2)) * amplitude * kHalf);
                     *sx = X + Trunc(q * sd);
                     *sy = Y + Trunc(q * cd);
                 });
}

int32_t ApplyRipple(const uint8_t* src, uint8_t* dst, ptrdiff_t ss, ptrdiff_t ds, int32_t x,
                    int32_t y, int32_t width, int32_t height, const EffectInstance* e,
                    ProgressProc progress, AbortProc abort) {
    const Centre k(e);
    const int32_t length = std::max(e->p4, 1);
    const double a = e->p5 * kPercent;
    const double omega = kFullTurn / length;
    // One entry per whole radius up to the farthest corner, and one to spare.
    const int32_t n = Trunc(std::sqrt(k.cx * k.cx + k.cy * k.cy) + kRippleTableSlack);
    auto* decay = static_cast<int32_t*>(AllocMemoryLarge(static_cast<int64_t>(n) * 4));
    // Fails before anything is written to the output.
    if (decay == nullptr) return -1;
    for (int32_t i = 0; i < n; ++i) {
        // Fixed point with 1000 as full strength. With p3 = 0 every entry is 1000; with p3 = 20
        // the entries fall to about 368 at the end of the table.
        decay[i] = Trunc(std::exp(-(static_cast<double>(i) * e->p3) / (n * kRippleDecayScale)) *
                         kRippleTableScale);
    }
    // The result is held so that the table is released after an abort as well.
    const int32_t result = Remap(
        src, dst, ss, ds, x, y, width, height, e, progress, abort,
        [&](int32_t X, int32_t Y, double* sx, double* sy) {
            // Y is flipped so that angles grow counterclockwise; the subtraction in the source row
            // turns it back.
            const double dx = X - k.cx, dy = k.cy - Y;
            const double r = std::sqrt(dx * dx + dy * dy);
            // Pixels farther from the centre than the table reaches share its last entry.
            const int32_t ring = std::min(Trunc(r), n - 1);
            // Only the angle changes, so a pixel reads from its own ring. The cosine uses the
            // rounded radius, giving a ring one phase. With p5 = 100, full decay and a cosine of
            // 1, the added angle is 1000 x 1 x 0.3 / 1000 = 0.3 radians.
            const double phi = std::atan2(dy, dx) +
                               std::cos((Trunc(r + kHalf) % length) * omega) * decay[ring] * a *
                                   kRippleAngleScale;
            *sx = k.cx + Trunc(std::cos(phi) * r + kHalf);
            *sy = k.cy - Trunc(r * std::sin(phi) + kHalf);
        });
    FreeMemory(decay);
    return result;
}

int32_t ApplyPolarMosaic(const uint8_t* src, uint8_t* dst, ptrdiff_t ss, ptrdiff_t ds, int32_t x0,
                         int32_t y0, int32_t width, int32_t height, const EffectInstance* e,
                         ProgressProc progress, AbortProc abort) {
    const double w = std::max(e->p4, 1) * kDegree;
    // At least 1, since the radius is divided by it.
    const int32_t ring = std::max(e->p5, 1);
    const int32_t mix = std::clamp<int32_t>(e->p3, 0, 100);
    const int32_t c = e->channelCount;
    for (int32_t i = 0; i < height; ++i) {
        const int32_t Y = y0 + i;
        uint8_t* out = dst + i * ds;
        for (int32_t j = 0; j < width; ++j) {
            const int32_t X = x0 + j;
            const double dx = X - e->centreX, dy = Y - e->centreY;
            const int32_t r = Trunc(std::sqrt(dx * dx + dy * dy));
            // The angle at the centre is set outright rather than left to atan2 of two zeros.
            const double theta = (dx == 0.0 && dy == 0.0) ? 0.0 : std::atan2(dy, dx);
            // Floor, not truncation, so sectors keep equal width across angle 0: with 30-degree
            // sectors, -10 degrees goes to -30, not 0.
            const double theta0 = w * std::floor(theta / w);
            // Inner edge of the ring: r = 27 with rings of 10 gives 20. In the first ring this is
            // 0, so its pixels sample the centre.
            const int32_t radius = ring * (r / ring);
            const int32_t sx = LimitCoordinate(e->centreX + Trunc(std::cos(theta0) * radius), e->width);
            const int32_t sy = LimitCoordinate(e->centreY + Trunc(std::sin(theta0) * radius), e->height);
            const uint8_t* v = src + Y * ss + X * c;
            const uint8_t* sample = src + sy * ss + sx * c;
            for (int32_t k = 0; k < c; ++k) {
                // The weights add up to 100, so the result stays within a byte. With mix = 25, a
                // pixel of 200 and a sample of 100 give (15000 + 2500) / 100 = 175.
                out[j * c + k] = static_cast<uint8_t>(((100 - mix) * v[k] + mix * sample[k]) / 100);
            }
        }
        if ((Y & 1) == 0 && progress != nullptr) {
            progress(Y + 1, e->height);
            if (AbortRequested(abort)) return kKernelAborted;
        }
    }
    return 0;
}

}  // namespace tessera
