// Vector rows of the tone tables, compiled once for each instruction set and chosen at run
// time (see tone_fast_rows.h).
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "effects/tone_fast_rows.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
// clang-format off
#include <hwy/highway.h>
// clang-format on

#include "effects/tone_fast_rows.h"

HWY_BEFORE_NAMESPACE();
namespace tessera {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

int64_t InvertBytesRow(const uint8_t* in, uint8_t* out, int64_t n) {
    const hn::ScalableTag<uint8_t> d;
    const auto lanes = static_cast<int64_t>(hn::Lanes(d));
    int64_t i = 0;
    for (; i + 2 * lanes <= n; i += 2 * lanes) {
        const auto a = hn::LoadU(d, in + i);
        const auto b = hn::LoadU(d, in + i + lanes);
        hn::StoreU(hn::Not(a), d, out + i);
        hn::StoreU(hn::Not(b), d, out + i + lanes);
    }
    for (; i + lanes <= n; i += lanes) hn::StoreU(hn::Not(hn::LoadU(d, in + i)), d, out + i);
    return i;
}

}  // namespace HWY_NAMESPACE
}  // namespace tessera
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace tessera {

HWY_EXPORT(InvertBytesRow);

int64_t InvertBytesFast(const uint8_t* in, uint8_t* out, int64_t n) {
    return HWY_DYNAMIC_DISPATCH(InvertBytesRow)(in, out, n);
}

}  // namespace tessera
#endif
