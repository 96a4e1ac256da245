// Vector rows of the hue, saturation and lightness shift, compiled once for each instruction
// set and chosen at run time (see hsl_fast_rows.h). Each lane follows RgbToHsl, the shift and
// HslToRgb step for step; every branch becomes a choice between both sides. The integer
// divisions are float divisions truncated toward zero, exact for these numerators: all stay
// below 2^24, so the rounded quotient never crosses an integer.
#undef HWY_TARGET_INCLUDE
// Highway's foreach_target.h includes this path again for each instruction set, so it must keep
// naming this very file.
#define HWY_TARGET_INCLUDE "effects/kernels/hsl_fast_rows.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
// clang-format off
#include <hwy/highway.h>
// clang-format on

#include "effects/kernels/hsl_fast_rows.h"

// Functions up to HWY_AFTER_NAMESPACE are compiled with the current target's instructions enabled,
// so vector helpers have to stay between the two.
HWY_BEFORE_NAMESPACE();
namespace tessera {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using D = hn::ScalableTag<int32_t>;
using V = hn::Vec<D>;

// ConvertTo drops the fraction, which matches C division for negative numerators too: -7 / 2 gives
// -3. A zero divisor gives a meaningless lane, which the caller must replace.
HWY_INLINE V Quotient(V n, V d) {
    const D di;
    const hn::Rebind<float, D> df;
    return hn::ConvertTo(di, hn::Div(hn::ConvertTo(df, n), hn::ConvertTo(df, d)));
}

HWY_INLINE V Constant(int32_t v) {
    return hn::Set(D(), v);
}

// value + change (1000 - value) / 100 for a rise, value + change value / 100 otherwise.
HWY_INLINE V Changed(V value, int32_t change) {
    // With value 400, a change of 50 gives 400 + 50 * 600 / 100 = 700, and -50 gives 400 - 50 *
    // 400 / 100 = 200. Changes within -100..100 therefore keep the value in 0..1000.
    const V c = Constant(change);
    const V base = change > 0 ? hn::Sub(Constant(1000), value) : value;
    return hn::Add(value, Quotient(hn::Mul(c, base), Constant(100)));
}

HWY_INLINE V HueChannel(V x, V m1, V m2) {
    // Only one turn is added or removed, so x must lie less than a full turn outside 0..3599.
    x = hn::IfThenElse(hn::Gt(x, Constant(3599)), hn::Sub(x, Constant(3600)),
                       hn::IfThenElse(hn::Lt(x, Constant(0)), hn::Add(x, Constant(3600)), x));
    const V span = hn::Sub(m2, m1);
    const V rising = hn::Add(m1, Quotient(hn::Mul(span, x), Constant(600)));
    const V falling =
        hn::Add(m1, Quotient(hn::Mul(span, hn::Sub(Constant(2400), x)), Constant(600)));
    // The thresholds are applied from highest to lowest, so the last match wins: x = 300 passes
    // all three tests and ends up with rising. Reordering them would break the ramp.
    V v = hn::IfThenElse(hn::Lt(x, Constant(2400)), falling, m1);
    v = hn::IfThenElse(hn::Lt(x, Constant(1800)), m2, v);
    v = hn::IfThenElse(hn::Lt(x, Constant(600)), rising, v);
    const V scaled = Quotient(hn::Mul(v, Constant(255)), Constant(1000));
    return hn::Min(hn::Max(scaled, Constant(0)), Constant(255));
}

// The low 16 bits of x as a signed value.
HWY_INLINE V AsInt16(V x) {
    // Values already in range pass through, such as -1200; 40000 becomes 72768, is masked to 7232
    // and ends as -25536.
    return hn::Sub(hn::And(hn::Add(x, Constant(32768)), Constant(0xFFFF)), Constant(32768));
}

// Handles whole vectors of three-byte pixels, blue first, and returns how many pixels were done;
// the remainder, fewer than one vector, is left to the caller. Each block is read completely
// before it is written.
int64_t ShiftHslRow(const uint8_t* src, uint8_t* dst, int64_t pixels, int32_t hueTenths,
                    int32_t saturationChange, int32_t lightnessChange) {
    const D d;
    constexpr size_t kMaxLanes = 64;
    const size_t lanes = hn::Lanes(d);
    // The lane buffers have a fixed size, so wider vectors do no work here and leave the whole row
    // to the caller.
    if (lanes > kMaxLanes) return 0;
    HWY_ALIGN int32_t channel[3][kMaxLanes];
    int64_t i = 0;
    for (; i + static_cast<int64_t>(lanes) <= pixels; i += static_cast<int64_t>(lanes)) {
        const uint8_t* p = src + 3 * i;
        for (size_t k = 0; k < lanes; ++k) {
            for (int c = 0; c < 3; ++c) channel[c][k] = p[3 * k + static_cast<size_t>(c)];
        }
        const V thousand = Constant(1000);
        const V r = Quotient(hn::Mul(hn::Load(d, channel[2]), thousand), Constant(255));
        const V g = Quotient(hn::Mul(hn::Load(d, channel[1]), thousand), Constant(255));
        const V b = Quotient(hn::Mul(hn::Load(d, channel[0]), thousand), Constant(255));
        const V mx = hn::Max(r, hn::Max(g, b));
        const V mn = hn::Min(r, hn::Min(g, b));
        const V sum = hn::Add(mx, mn);
        // The sum is never negative, so the shift equals RgbToHsl's division by 2.
        V l = hn::ShiftRight<1>(sum);
        const auto grey = hn::Eq(mx, mn);
        const V dd = hn::Sub(mx, mn);
        const V d1000 = hn::Mul(dd, thousand);
        // Both sides are computed for every lane. Black makes sum zero and white makes 2000 - sum
        // zero, but both are grey and get replaced below.
        V s = hn::IfThenElse(hn::Gt(l, Constant(500)),
                             Quotient(d1000, hn::Sub(Constant(2000), sum)), Quotient(d1000, sum));
        // Red is tested before green, so ties resolve as in RgbToHsl. Red 255, green 128, blue 0
        // scale to 1000, 501, 0, giving 501 here and a hue of 300 after the next step.
        V h = hn::IfThenElse(
            hn::Eq(r, mx), Quotient(hn::Mul(hn::Sub(g, b), thousand), dd),
            hn::IfThenElse(
                hn::Eq(g, mx),
                hn::Add(Quotient(hn::Mul(hn::Sub(b, r), thousand), dd), Constant(2000)),
                hn::Add(Quotient(hn::Mul(hn::Sub(r, g), thousand), dd), Constant(4000))));
        h = Quotient(hn::Mul(h, Constant(60)), Constant(100));
        h = hn::IfThenElse(hn::Lt(h, Constant(0)), hn::Add(h, Constant(3600)), h);
        s = hn::IfThenElse(grey, Constant(0), s);
        // The -1 is shifted like any other hue, so it matters once a saturation rise colours a
        // grey pixel.
        h = hn::IfThenElse(grey, Constant(-1), h);
        // The shift.
        h = hn::Add(h, Constant(hueTenths));
        // A hue of exactly 3600 stays as it is; HueChannel folds it to 0.
        h = hn::IfThenElse(hn::Gt(h, Constant(3600)), hn::Sub(h, Constant(3600)),
                           hn::IfThenElse(hn::Lt(h, Constant(0)), hn::Add(h, Constant(3600)), h));
        s = Changed(s, saturationChange);
        l = Changed(l, lightnessChange);
        // Back to red, green and blue.
        const V m2 = hn::IfThenElse(hn::Gt(l, Constant(500)),
                                    hn::Sub(hn::Add(l, s), Quotient(hn::Mul(l, s), thousand)),
                                    Quotient(hn::Mul(l, hn::Add(thousand, s)), thousand));
        const V m1 = hn::Sub(hn::Add(l, l), m2);
        // Tested on the shifted saturation rather than on grey, since the change can colour a grey
        // pixel or drain a coloured one.
        const auto flat = hn::Eq(s, Constant(0));
        const V level = hn::Min(hn::Max(Quotient(hn::Mul(l, Constant(255)), thousand), Constant(0)),
                                Constant(255));
        const V red = hn::IfThenElse(flat, level, HueChannel(hn::Add(h, Constant(1200)), m1, m2));
        const V green = hn::IfThenElse(flat, level, HueChannel(h, m1, m2));
        const V blue =
            hn::IfThenElse(flat, level, HueChannel(AsInt16(hn::Sub(h, Constant(1200))), m1, m2));
        hn::Store(blue, d, channel[0]);
        hn::Store(green, d, channel[1]);
        hn::Store(red, d, channel[2]);
        uint8_t* o = dst + 3 * i;
        for (size_t k = 0; k < lanes; ++k) {
            for (int c = 0; c < 3; ++c) {
                o[3 * k + static_cast<size_t>(c)] = static_cast<uint8_t>(channel[c][k]);
            }
        }
    }
    return i;
}

}  // namespace HWY_NAMESPACE
}  // namespace tessera
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace tessera {

// Builds the table of per-target versions that HWY_DYNAMIC_DISPATCH reads below, so it must come
// first.
HWY_EXPORT(ShiftHslRow);

int64_t ShiftHslFast(const uint8_t* src, uint8_t* dst, int64_t pixels, int32_t hueTenths,
                     int32_t saturationChange, int32_t lightnessChange) {
    return HWY_DYNAMIC_DISPATCH(ShiftHslRow)(src, dst, pixels, hueTenths, saturationChange,
                                             lightnessChange);
}

}  // namespace tessera
#endif
