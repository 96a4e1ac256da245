// Vector rows of the window kernels, compiled once for each instruction set and chosen at run
// time (see window_fast_rows.h). Exchange networks on bytes: minimum and maximum are exact on
// any set of values, so every row returns the bytes its plain row computes.
#undef HWY_TARGET_INCLUDE
// foreach_target.h includes the file named here once for each instruction set it compiles, and
// HWY_NAMESPACE has a different value each time. The rows between HWY_BEFORE_NAMESPACE and
// HWY_AFTER_NAMESPACE therefore exist in several versions, while the part under HWY_ONCE is
// compiled a single time. The path has to match the place of this file under the include root, or
// the repeated inclusion fails.
#define HWY_TARGET_INCLUDE "effects/window_fast_rows.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
// clang-format off
#include <hwy/highway.h>
// clang-format on

#include <cstddef>
#include <iterator>
#include <utility>

#include "effects/window_fast_rows.h"
#include "imaging/fast_rows.h"

// Switches on the instruction set of the current pass for the functions that follow, up to
// HWY_AFTER_NAMESPACE. It stands at global scope, before the namespaces open.
HWY_BEFORE_NAMESPACE();
namespace tessera {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using D = hn::ScalableTag<uint8_t>;
using V = hn::Vec<D>;

// Leaves the smaller byte of each lane in v[kA] and the larger in v[kB], so a network written with
// kA < kB sorts upwards.
template <int kA, int kB>
HWY_INLINE void Exchange(V* v) {
    // The minimum waits in a local because v[kA] is still an input of the maximum on the next
    // line.
    const V lo = hn::Min(v[kA], v[kB]);
    v[kB] = hn::Max(v[kA], v[kB]);
    v[kA] = lo;
}

// The median of 25 values given as five sorted columns of five: value p is rank p % 5 of
// column p / 5. The exchanges are those of Batcher's odd-even merge sort of 25 values that
// can move a value for such an input and that lead to the middle output (index 12); the
// others are dropped, and the compiler drops the halves of exchanges whose result is unused.
constexpr int kMedian25[][2] = {
    {4, 5},   {14, 15}, {5, 7},   {8, 10},  {9, 11},  {12, 14}, {5, 6},   {9, 10},  {13, 14},
    {0, 4},   {1, 5},   {2, 6},   {8, 12},  {10, 14}, {11, 15}, {16, 20}, {17, 21}, {18, 22},
    {19, 23}, {2, 4},   {3, 5},   {10, 12}, {11, 13}, {18, 20}, {19, 21}, {1, 2},   {3, 4},
    {5, 6},   {9, 10},  {11, 12}, {13, 14}, {17, 18}, {19, 20}, {21, 22}, {0, 8},   {1, 9},
    {2, 10},  {3, 11},  {4, 12},  {5, 13},  {6, 14},  {7, 15},  {4, 8},   {5, 9},   {6, 10},
    {7, 11},  {20, 24}, {2, 4},   {3, 5},   {6, 8},   {7, 9},   {10, 12}, {11, 13}, {22, 24},
    {1, 2},   {3, 4},   {5, 6},   {7, 8},   {9, 10},  {11, 12}, {13, 14}, {21, 22}, {23, 24},
    {0, 16},  {1, 17},  {2, 18},  {3, 19},  {4, 20},  {5, 21},  {6, 22},  {7, 23},  {8, 24},
    {8, 16},  {9, 17},  {10, 18}, {11, 19}, {12, 20}, {13, 21}, {6, 10},  {7, 11},  {12, 16},
    {13, 17}, {10, 12}, {11, 13}, {11, 12}};
// Sorting five values: the optimal network of nine exchanges.
constexpr int kSort5[][2] = {{0, 1}, {3, 4}, {2, 4}, {2, 3}, {0, 3},
                             {0, 2}, {1, 4}, {1, 3}, {1, 2}};
// The third exchange repeats the first because the second can bring a small value to index 1: 3 2
// 1 becomes 2 3 1, then 2 1 3, and only then 1 2 3.
constexpr int kSort3[][2] = {{0, 1}, {1, 2}, {0, 1}};

// The fold over the comma operator runs the exchanges strictly from left to right, which a network
// depends on. The indices are template arguments, so the table is not read at run time.
template <size_t kCount, const int (&kNet)[kCount][2], size_t... kI>
HWY_INLINE void RunNetwork(V* v, std::index_sequence<kI...>) {
    (Exchange<kNet[kI][0], kNet[kI][1]>(v), ...);
}

// kCount is the number of exchanges in the table, not the number of values sorted; the values are
// those the table's indices name.
template <size_t kCount, const int (&kNet)[kCount][2]>
HWY_INLINE void Network(V* v) {
    RunNetwork<kCount, kNet>(v, std::make_index_sequence<kCount>());
}

// Lifts the smaller of a and b to the smaller of c and their maximum. With 7, 2, 5 the minimum is
// 2, the maximum 7, min(7, 5) is 5 and max(2, 5) gives 5.
HWY_INLINE V MedianOf3(V a, V b, V c) {
    return hn::Max(hn::Min(a, b), hn::Min(hn::Max(a, b), c));
}

int64_t ColumnExtremeRow(const uint8_t* const* rows, int32_t count, int64_t n, bool takeMax,
                         uint8_t* out) {
    const D d;
    const auto lanes = static_cast<int64_t>(hn::Lanes(d));
    int64_t i = 0;
    // A row shorter than one vector is left whole to the caller. The loops of this shape test only
    // i < n although they load a full vector, so they rely on NextVectorStart giving either a
    // start with a whole vector left or an index that ends the loop.
    if (n - i < lanes) return i;
    for (; i < n; i = NextVectorStart(i, lanes, n)) {
        V v = hn::LoadU(d, rows[0] + i);
        if (takeMax) {
            for (int32_t k = 1; k < count; ++k) v = hn::Max(v, hn::LoadU(d, rows[k] + i));
        } else {
            for (int32_t k = 1; k < count; ++k) v = hn::Min(v, hn::LoadU(d, rows[k] + i));
        }
        hn::StoreU(v, d, out + i);
    }
    return i;
}

// Reads from in + begin - radius * step up to radius * step bytes past end, so the caller must
// choose begin and end such that these bytes lie in the row. The output must not be the input row,
// because later vectors still read bytes to the left of their own position.
int64_t RowExtremeRow(const uint8_t* in, int64_t begin, int64_t end, int32_t step, int32_t radius,
                      bool takeMax, uint8_t* out) {
    const D d;
    const auto lanes = static_cast<int64_t>(hn::Lanes(d));
    int64_t i = begin;
    if (end - i < lanes) return i;
    for (; i < end; i = NextVectorStart(i, lanes, end)) {
        const uint8_t* p = in + i;
        V v = hn::LoadU(d, p);
        for (int32_t k = 1; k <= radius; ++k) {
            const V left = hn::LoadU(d, p - k * step);
            const V right = hn::LoadU(d, p + k * step);
            v = takeMax ? hn::Max(v, hn::Max(left, right)) : hn::Min(v, hn::Min(left, right));
        }
        hn::StoreU(v, d, out + i);
    }
    return i;
}

// The count is a template argument, so the register array and the network are fixed at compile
// time and nothing is chosen inside the loop.
template <int kCount>
int64_t SortColumnsOf(const uint8_t* const* rows, int64_t n, uint8_t* const* sorted) {
    const D d;
    const auto lanes = static_cast<int64_t>(hn::Lanes(d));
    int64_t i = 0;
    if (n - i < lanes) return i;
    for (; i < n; i = NextVectorStart(i, lanes, n)) {
        V v[kCount];
        for (int k = 0; k < kCount; ++k) v[k] = hn::LoadU(d, rows[k] + i);
        // The first argument is the number of exchanges: three for three values, but nine for
        // five.
        if constexpr (kCount == 3) {
            Network<3, kSort3>(v);
        } else {
            Network<9, kSort5>(v);
        }
        for (int k = 0; k < kCount; ++k) hn::StoreU(v[k], d, sorted[k] + i);
    }
    return i;
}

// A count other than 3 is treated as 5 and reads five row pointers, so callers must pass 3 or 5.
int64_t SortColumnsRow(const uint8_t* const* rows, int32_t count, int64_t n,
                       uint8_t* const* sorted) {
    return count == 3 ? SortColumnsOf<3>(rows, n, sorted) : SortColumnsOf<5>(rows, n, sorted);
}

int64_t MedianOfSortedColumnsRow(const uint8_t* const* sorted, int32_t count, int64_t begin,
                                 int64_t end, int32_t step, uint8_t* out) {
    const D d;
    const auto lanes = static_cast<int64_t>(hn::Lanes(d));
    int64_t i = begin;
    if (count == 3) {
        // The median of nine is the median of the largest low, the median of the middles and
        // the smallest high of the three sorted columns.
        if (end - i < lanes) return i;
        for (; i < end; i = NextVectorStart(i, lanes, end)) {
            const uint8_t* lo = sorted[0] + i;
            const uint8_t* mid = sorted[1] + i;
            const uint8_t* hi = sorted[2] + i;
            // Example with sorted columns (1, 4, 9), (2, 5, 6) and (3, 7, 8): the largest low is
            // 3, the median of the middles 5 and the smallest high 6. The median of 3, 5 and 6 is
            // 5, which is also the median of all nine values.
            const V maxLow = hn::Max(hn::Max(hn::LoadU(d, lo - step), hn::LoadU(d, lo)),
                                     hn::LoadU(d, lo + step));
            const V minHigh = hn::Min(hn::Min(hn::LoadU(d, hi - step), hn::LoadU(d, hi)),
                                      hn::LoadU(d, hi + step));
            const V midMid =
                MedianOf3(hn::LoadU(d, mid - step), hn::LoadU(d, mid), hn::LoadU(d, mid + step));
            hn::StoreU(MedianOf3(maxLow, midMid, minHigh), d, out + i);
        }
        return i;
    }
    V v[25];
    if (end - i < lanes) return i;
    for (; i < end; i = NextVectorStart(i, lanes, end)) {
        for (int32_t column = 0; column < 5; ++column) {
            // Column 2 is the byte's own column. With step 3 and i = 6 the five columns start at
            // bytes 0, 3, 6, 9 and 12, so i must be at least 2 * step.
            const ptrdiff_t at = static_cast<ptrdiff_t>(i) + (column - 2) * step;
            for (int32_t rank = 0; rank < 5; ++rank) {
                // The order is column first, then rank, because kMedian25 leaves out exchanges
                // that are needless only for columns already sorted in this layout.
                v[5 * column + rank] = hn::LoadU(d, sorted[rank] + at);
            }
        }
        // After this only v[12] is meaningful, with twelve values at or below it and twelve at or
        // above; the other entries are not fully sorted. The array is loaded afresh for the next
        // vector.
        Network<std::size(kMedian25), kMedian25>(v);
        hn::StoreU(v[12], d, out + i);
    }
    return i;
}

int64_t KeepNearRow(const uint8_t* value, int64_t n, int32_t threshold, uint8_t* out) {
    const D d;
    const auto lanes = static_cast<int64_t>(hn::Lanes(d));
    // The threshold must be 1 to 255: 0 would wrap to 255 here and count each byte as near.
    const V below = hn::Set(d, static_cast<uint8_t>(threshold - 1));
    int64_t i = 0;
    if (n - i < lanes) return i;
    for (; i < n; i = NextVectorStart(i, lanes, n)) {
        const V v = hn::LoadU(d, value + i);
        const V m = hn::LoadU(d, out + i);
        // One of the two saturated differences is 0, so their union is the absolute difference.
        // For 10 and 14 they are 0 and 4, which gives 4.
        const V diff = hn::Or(hn::SaturatedSub(v, m), hn::SaturatedSub(m, v));
        // diff < threshold, as unsigned bytes: diff <= threshold - 1.
        const auto near = hn::Eq(hn::Min(diff, below), diff);
        // Writing over out in place is harmless even if a position is visited twice: a replaced
        // byte then differs by 0 and stays, and a kept byte gives the same test again.
        hn::StoreU(hn::IfThenElse(near, v, m), d, out + i);
    }
    return i;
}

// The sums are updated in place, so this loop advances by whole vectors without overlap; a
// position visited twice would take the same change twice. The remaining sums go to the caller.
int64_t SlideColumnSumsRow(uint16_t* column, const uint8_t* come, const uint8_t* gone, int64_t n) {
    const hn::ScalableTag<uint16_t> d16;
    // A byte vector with as many lanes as the 16-bit one, so each loaded byte widens into exactly
    // one sum.
    const hn::Rebind<uint8_t, decltype(d16)> d8;
    const auto lanes = static_cast<int64_t>(hn::Lanes(d16));
    int64_t i = 0;
    for (; i + lanes <= n; i += lanes) {
        const auto sum =
            hn::Add(hn::LoadU(d16, column + i), hn::PromoteTo(d16, hn::LoadU(d8, come + i)));
        // 16-bit arithmetic wraps, so the order of adding and subtracting does not matter as long
        // as the final sum fits.
        hn::StoreU(hn::Sub(sum, hn::PromoteTo(d16, hn::LoadU(d8, gone + i))), d16, column + i);
    }
    return i;
}

// Adds 2 * radius + 1 column sums and divides by multiplication. The total over the window must
// fit 16 bits, and column must be readable radius * step entries beyond both ends of the range.
int64_t BoxMeanRow(const uint16_t* column, int64_t begin, int64_t end, int32_t step, int32_t radius,
                   uint16_t multiplier, int32_t shift, uint8_t* out) {
    const hn::ScalableTag<uint16_t> d16;
    const hn::Rebind<uint8_t, decltype(d16)> d8;
    const auto lanes = static_cast<int64_t>(hn::Lanes(d16));
    const hn::RebindToSigned<decltype(d16)> di16;
    const auto m = hn::Set(d16, multiplier);
    int64_t i = begin;
    if (end - i < lanes) return i;
    for (; i < end; i = NextVectorStart(i, lanes, end)) {
        const uint16_t* p = column + i;
        auto sum = hn::LoadU(d16, p);
        for (int32_t k = 1; k <= radius; ++k) {
            sum = hn::Add(sum, hn::Add(hn::LoadU(d16, p - k * step), hn::LoadU(d16, p + k * step)));
        }
        // MulHigh already drops 16 bits, so only shift remains. For a 3 x 3 window the multiplier
        // is 7282 and the shift 0: a sum of 1000 gives 7282000 >> 16 = 111, the same as 1000 / 9.
        const auto mean = hn::ShiftRightSame(hn::MulHigh(sum, m), shift);  // 0..255
        // The narrowing takes signed lanes; a mean of at most 255 reads the same signed or
        // unsigned, so the cast changes no value.
        hn::StoreU(hn::DemoteTo(d8, hn::BitCast(di16, mean)), d8, out + i);
    }
    return i;
}

}  // namespace HWY_NAMESPACE
}  // namespace tessera
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace tessera {

// Builds the table of one row's versions, which HWY_DYNAMIC_DISPATCH reads. Each row called that
// way needs its own export in this namespace.
HWY_EXPORT(ColumnExtremeRow);
HWY_EXPORT(RowExtremeRow);
HWY_EXPORT(SortColumnsRow);
HWY_EXPORT(MedianOfSortedColumnsRow);
HWY_EXPORT(KeepNearRow);
HWY_EXPORT(SlideColumnSumsRow);
HWY_EXPORT(BoxMeanRow);

// Forwards to the version for the processor the program runs on. The returned index depends on
// that vector width, so callers must continue from it and not assume a fixed remainder.
int64_t ColumnExtremeFast(const uint8_t* const* rows, int32_t count, int64_t n, bool takeMax,
                          uint8_t* out) {
    return HWY_DYNAMIC_DISPATCH(ColumnExtremeRow)(rows, count, n, takeMax, out);
}
int64_t RowExtremeFast(const uint8_t* in, int64_t begin, int64_t end, int32_t step, int32_t radius,
                       bool takeMax, uint8_t* out) {
    return HWY_DYNAMIC_DISPATCH(RowExtremeRow)(in, begin, end, step, radius, takeMax, out);
}
int64_t SortColumnsFast(const uint8_t* const* rows, int32_t count, int64_t n,
                        uint8_t* const* sorted) {
    return HWY_DYNAMIC_DISPATCH(SortColumnsRow)(rows, count, n, sorted);
}
int64_t MedianOfSortedColumnsFast(const uint8_t* const* sorted, int32_t count, int64_t begin,
                                  int64_t end, int32_t step, uint8_t* out) {
    return HWY_DYNAMIC_DISPATCH(MedianOfSortedColumnsRow)(sorted, count, begin, end, step, out);
}
int64_t KeepNearFast(const uint8_t* value, int64_t n, int32_t threshold, uint8_t* out) {
    return HWY_DYNAMIC_DISPATCH(KeepNearRow)(value, n, threshold, out);
}

int64_t SlideColumnSumsFast(uint16_t* column, const uint8_t* come, const uint8_t* gone, int64_t n) {
    return HWY_DYNAMIC_DISPATCH(SlideColumnSumsRow)(column, come, gone, n);
}
int64_t BoxMeanFast(const uint16_t* column, int64_t begin, int64_t end, int32_t step,
                    int32_t radius, uint16_t multiplier, int32_t shift, uint8_t* out) {
    return HWY_DYNAMIC_DISPATCH(BoxMeanRow)(column, begin, end, step, radius, multiplier, shift,
                                            out);
}

}  // namespace tessera
#endif
