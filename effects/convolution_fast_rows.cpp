// Vector rows of the 3 x 3 convolutions, compiled once for each instruction set and chosen at
// run time (see convolution_fast_rows.h). The sums are formed in 16-bit lanes, whose
// wrapping is the plain rows' cast of the sum to 16 bits, and narrowed to bytes with
// saturation, which is their clamp to 0..255.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "effects/convolution_fast_rows.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
// clang-format off
#include <hwy/highway.h>
// clang-format on

#include <cstddef>

#include "effects/convolution_fast_rows.h"
#include "imaging/fast_rows.h"

HWY_BEFORE_NAMESPACE();
namespace tessera {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

int64_t WeightedSum3x3Row(const uint8_t* const* rows, int64_t begin, int64_t end, int32_t step,
                          const int16_t* weights, int32_t shift, const uint8_t* base,
                          int32_t channels, uint8_t* out) {
    const hn::ScalableTag<int16_t> d16;
    const hn::Rebind<uint8_t, decltype(d16)> d8;
    using V16 = hn::Vec<decltype(d16)>;
    const auto lanes = static_cast<int64_t>(hn::Lanes(d16));
    // The taps with a weight, as (row, byte offset, weight).
    const uint8_t* tapRow[9];
    ptrdiff_t tapOffset[9];
    V16 tapWeight[9];
    int32_t taps = 0;
    for (int32_t k = 0; k < 9; ++k) {
        if (weights[k] == 0) continue;
        tapRow[taps] = rows[k / 3];
        tapOffset[taps] = (k % 3 - 1) * static_cast<ptrdiff_t>(step);
        tapWeight[taps] = hn::Set(d16, weights[k]);
        ++taps;
    }
    // The base of each byte position, repeated per pixel, read from the position's phase.
    constexpr int32_t kPattern = 64 + 4;
    HWY_ALIGN int16_t pattern[kPattern] = {};
    if (base != nullptr) {
        for (int32_t j = 0; j < kPattern; ++j) pattern[j] = base[j % channels];
    }
    int64_t i = begin;
    if (end - i < lanes) return i;
    for (; i < end; i = NextVectorStart(i, lanes, end)) {
        V16 sum = hn::Zero(d16);
        for (int32_t t = 0; t < taps; ++t) {
            const V16 v = hn::PromoteTo(d16, hn::LoadU(d8, tapRow[t] + tapOffset[t] + i));
            sum = hn::Add(sum, hn::Mul(v, tapWeight[t]));
        }
        if (shift != 0) sum = hn::ShiftRightSame(sum, shift);
        if (base != nullptr) {
            sum = hn::SaturatedAdd(sum, hn::LoadU(d16, pattern + i % channels));
        }
        hn::StoreU(hn::DemoteTo(d8, sum), d8, out + i);
    }
    return i;
}

}  // namespace HWY_NAMESPACE
}  // namespace tessera
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace tessera {

HWY_EXPORT(WeightedSum3x3Row);

int64_t WeightedSum3x3Fast(const uint8_t* const* rows, int64_t begin, int64_t end, int32_t step,
                           const int16_t* weights, int32_t shift, const uint8_t* base,
                           int32_t channels, uint8_t* out) {
    return HWY_DYNAMIC_DISPATCH(WeightedSum3x3Row)(rows, begin, end, step, weights, shift, base,
                                                   channels, out);
}

}  // namespace tessera
#endif
