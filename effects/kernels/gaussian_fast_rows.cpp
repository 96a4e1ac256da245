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

int64_t BlurTapsRow(const BlurTapRows& taps, int64_t begin, int64_t end, float inverse,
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
