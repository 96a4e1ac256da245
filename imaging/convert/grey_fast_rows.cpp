// Vector rows of the grey rule (B + 6 G + 3 R) / 10, compiled once for each instruction set
// and chosen at run time. The division is the multiply (s * 6554) >> 16, exact for every sum
// up to 2550 (checked over all of them in the tests).
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "imaging/convert/grey_fast_rows.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
// clang-format off
#include <hwy/highway.h>
// clang-format on

#include "imaging/convert/grey_fast_rows.h"
#include "imaging/fast_rows.h"

HWY_BEFORE_NAMESPACE();
namespace tessera {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

int64_t GreyFromBgrRow(const uint8_t* bgr, int64_t count, uint8_t* grey) {
    const hn::ScalableTag<uint16_t> d16;
    const hn::RebindToSigned<decltype(d16)> di16;
    const hn::Rebind<uint8_t, decltype(d16)> d8;
    const auto lanes = static_cast<int64_t>(hn::Lanes(d16));
    const auto six = hn::Set(d16, 6);
    const auto three = hn::Set(d16, 3);
    const auto tenth = hn::Set(d16, 6554);
    int64_t i = 0;
    if (count - i < lanes) return i;
    for (; i < count; i = NextVectorStart(i, lanes, count)) {
        hn::Vec<decltype(d8)> b, g, r;
        hn::LoadInterleaved3(d8, bgr + 3 * i, b, g, r);
        const auto sum =
            hn::Add(hn::Add(hn::PromoteTo(d16, b), hn::Mul(hn::PromoteTo(d16, g), six)),
                    hn::Mul(hn::PromoteTo(d16, r), three));
        const auto value = hn::MulHigh(sum, tenth);  // 0..255
        hn::StoreU(hn::DemoteTo(d8, hn::BitCast(di16, value)), d8, grey + i);
    }
    return i;
}

}  // namespace HWY_NAMESPACE
}  // namespace tessera
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace tessera {

HWY_EXPORT(GreyFromBgrRow);

int64_t GreyFromBgrFast(const uint8_t* bgr, int64_t count, uint8_t* grey) {
    return HWY_DYNAMIC_DISPATCH(GreyFromBgrRow)(bgr, count, grey);
}

}  // namespace tessera
#endif
