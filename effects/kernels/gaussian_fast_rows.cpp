// Vector rows of the Gaussian blur's passes, compiled once for each instruction set and
// chosen at run time (see gaussian_fast_rows.h). Sums are 32-bit lanes; the division repeats
// the plain rows' float estimate and corrections step for step.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "effects/kernels/gaussian_fast_rows.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
// clang-format off
#include <hwy/highway.h>
// clang-format on

#include "effects/kernels/gaussian_fast_rows.h"
#include "imaging/fast_rows.h"

HWY_BEFORE_NAMESPACE();
namespace tessera {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// The taps in 32-bit lanes throughout.
int64_t BlurTaps32(const BlurTapRows& taps, int64_t begin, int64_t end, float inverse,
                   int32_t divisor, uint8_t* out) {
    const hn::ScalableTag<int32_t> d32;
    const hn::Rebind<float, decltype(d32)> df;
    const hn::Rebind<uint8_t, decltype(d32)> d8;
    using V = hn::Vec<decltype(d32)>;
    const auto lanes = static_cast<int64_t>(hn::Lanes(d32));
    auto load = [&](const uint8_t* p) {
        return hn::BitCast(d32,
                           hn::PromoteTo(hn::RebindToUnsigned<decltype(d32)>(), hn::LoadU(d8, p)));
    };
    const V centreWeight = hn::Set(d32, static_cast<int32_t>(taps.centreWeight));
    const auto inv = hn::Set(df, inverse);
    const V div = hn::Set(d32, divisor);
    const V one = hn::Set(d32, 1);
    int64_t i = begin;
    if (end - i < lanes) return i;
    for (; i < end; i = NextVectorStart(i, lanes, end)) {
        V acc = hn::Mul(centreWeight, load(taps.centre + i));
        for (int32_t k = 0; k < taps.pairs; ++k) {
            const V pair = hn::Add(load(taps.pairA[k] + i), load(taps.pairB[k] + i));
            acc = hn::Add(acc, hn::Mul(hn::Set(d32, taps.pairWeight[k]), pair));
        }
        for (int32_t k = 0; k < taps.singles; ++k) {
            acc =
                hn::Add(acc, hn::Mul(hn::Set(d32, taps.singleWeight[k]), load(taps.single[k] + i)));
        }
        V q = hn::ConvertTo(d32, hn::Mul(hn::ConvertTo(df, acc), inv));
        q = hn::IfThenElse(hn::Gt(hn::Mul(q, div), acc), hn::Sub(q, one), q);
        q = hn::IfThenElse(hn::Gt(hn::Mul(hn::Add(q, one), div), acc), q, hn::Add(q, one));
        hn::StoreU(hn::DemoteTo(d8, q), d8, out + i);
    }
    return i;
}

// The products in 16-bit lanes (as the plain rows form them: a weight of at most 100 times a
// pair sum of at most 510), widened into 32-bit sums: twice the bytes per step.
int64_t BlurTaps16(const BlurTapRows& taps, int64_t begin, int64_t end, float inverse,
                   int32_t divisor, uint8_t* out) {
#if HWY_TARGET == HWY_SCALAR
    return BlurTaps32(taps, begin, end, inverse, divisor, out);
#else
    const hn::ScalableTag<uint16_t> d16;
    const hn::Rebind<uint8_t, decltype(d16)> d8;
    const hn::Half<decltype(d16)> dh;
    const hn::Rebind<int32_t, decltype(dh)> d32;
    const hn::Rebind<uint32_t, decltype(dh)> du32;
    const hn::Rebind<float, decltype(dh)> df;
    const hn::Rebind<uint8_t, decltype(dh)> d8h;
    using V16 = hn::Vec<decltype(d16)>;
    using V32 = hn::Vec<decltype(d32)>;
    const auto lanes = static_cast<int64_t>(hn::Lanes(d16));
    const auto half = static_cast<int64_t>(hn::Lanes(dh));
    auto load = [&](const uint8_t* p) { return hn::PromoteTo(d16, hn::LoadU(d8, p)); };
    auto widenAdd = [&](V32& lo, V32& hi, V16 product) {
        lo = hn::Add(lo, hn::BitCast(d32, hn::PromoteTo(du32, hn::LowerHalf(dh, product))));
        hi = hn::Add(hi, hn::BitCast(d32, hn::PromoteTo(du32, hn::UpperHalf(dh, product))));
    };
    const V16 centreWeight = hn::Set(d16, static_cast<uint16_t>(taps.centreWeight));
    const auto inv = hn::Set(df, inverse);
    const V32 div = hn::Set(d32, divisor);
    const V32 one = hn::Set(d32, 1);
    auto divide = [&](V32 acc) {
        V32 q = hn::ConvertTo(d32, hn::Mul(hn::ConvertTo(df, acc), inv));
        q = hn::IfThenElse(hn::Gt(hn::Mul(q, div), acc), hn::Sub(q, one), q);
        return hn::IfThenElse(hn::Gt(hn::Mul(hn::Add(q, one), div), acc), q, hn::Add(q, one));
    };
    int64_t i = begin;
    if (end - i < lanes) return i;
    for (; i < end; i = NextVectorStart(i, lanes, end)) {
        V32 lo = hn::Zero(d32), hi = hn::Zero(d32);
        widenAdd(lo, hi, hn::Mul(centreWeight, load(taps.centre + i)));
        for (int32_t k = 0; k < taps.pairs; ++k) {
            const V16 pair = hn::Add(load(taps.pairA[k] + i), load(taps.pairB[k] + i));
            widenAdd(lo, hi, hn::Mul(hn::Set(d16, taps.pairWeight[k]), pair));
        }
        for (int32_t k = 0; k < taps.singles; ++k) {
            widenAdd(lo, hi, hn::Mul(hn::Set(d16, taps.singleWeight[k]), load(taps.single[k] + i)));
        }
        hn::StoreU(hn::DemoteTo(d8h, divide(lo)), d8h, out + i);
        hn::StoreU(hn::DemoteTo(d8h, divide(hi)), d8h, out + i + half);
    }
    return i;
#endif
}

int64_t BlurTapsRow(const BlurTapRows& taps, int64_t begin, int64_t end, float inverse,
                    int32_t divisor, uint8_t* out) {
    // The centre's product fits 16 bits for the weights the blur makes (100 at the centre).
    if (taps.centreWeight <= 257) return BlurTaps16(taps, begin, end, inverse, divisor, out);
    return BlurTaps32(taps, begin, end, inverse, divisor, out);
}

}  // namespace HWY_NAMESPACE
}  // namespace tessera
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace tessera {

HWY_EXPORT(BlurTapsRow);

int64_t BlurTapsFast(const BlurTapRows& taps, int64_t begin, int64_t end, float inverse,
                     int32_t divisor, uint8_t* out) {
    return HWY_DYNAMIC_DISPATCH(BlurTapsRow)(taps, begin, end, inverse, divisor, out);
}

}  // namespace tessera
#endif
