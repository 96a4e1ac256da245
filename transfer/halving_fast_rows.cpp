// Vector rows of the 2:1 reductions of three-byte rows, compiled once for each instruction set
// and chosen at run time (see halving_fast_rows.h): the pixels are split into their channels,
// the even and odd pixels taken apart, and the channels woven back together.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "transfer/halving_fast_rows.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
// clang-format off
#include <hwy/highway.h>
// clang-format on

#include "transfer/halving_fast_rows.h"

HWY_BEFORE_NAMESPACE();
namespace tessera {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

template <bool kSmooth>
int64_t HalveRow(const uint8_t* in, uint8_t* out, int64_t outPixels) {
#if HWY_TARGET == HWY_SCALAR
    // One lane has no even and odd lanes to take apart: the plain row does it all.
    (void)in;
    (void)out;
    (void)outPixels;
    return 0;
#else
    const hn::ScalableTag<uint8_t> d;
    using V = hn::Vec<decltype(d)>;
    const auto lanes = static_cast<int64_t>(hn::Lanes(d));
    int64_t i = 0;
    for (; i + lanes <= outPixels; i += lanes) {
        V b0, g0, r0, b1, g1, r1;
        hn::LoadInterleaved3(d, in + 6 * i, b0, g0, r0);
        hn::LoadInterleaved3(d, in + 6 * i + 3 * lanes, b1, g1, r1);
        V b = hn::ConcatOdd(d, b1, b0), g = hn::ConcatOdd(d, g1, g0), r = hn::ConcatOdd(d, r1, r0);
        if constexpr (kSmooth) {
            b = hn::AverageRound(hn::ConcatEven(d, b1, b0), b);
            g = hn::AverageRound(hn::ConcatEven(d, g1, g0), g);
            r = hn::AverageRound(hn::ConcatEven(d, r1, r0), r);
        }
        hn::StoreInterleaved3(b, g, r, d, out + 3 * i);
    }
    return i;
#endif
}

int64_t HalveNearest24Row(const uint8_t* in, uint8_t* out, int64_t outPixels) {
    return HalveRow<false>(in, out, outPixels);
}
int64_t HalveSmooth24Row(const uint8_t* in, uint8_t* out, int64_t outPixels) {
    return HalveRow<true>(in, out, outPixels);
}

}  // namespace HWY_NAMESPACE
}  // namespace tessera
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace tessera {

HWY_EXPORT(HalveNearest24Row);
HWY_EXPORT(HalveSmooth24Row);

int64_t HalveNearest24Fast(const uint8_t* in, uint8_t* out, int64_t outPixels) {
    return HWY_DYNAMIC_DISPATCH(HalveNearest24Row)(in, out, outPixels);
}
int64_t HalveSmooth24Fast(const uint8_t* in, uint8_t* out, int64_t outPixels) {
    return HWY_DYNAMIC_DISPATCH(HalveSmooth24Row)(in, out, outPixels);
}

}  // namespace tessera
#endif
