// Vector rows of the window kernels (minimum, maximum and median at small radii), chosen at
// run time for the widest vectors the processor has. Each works on the interleaved bytes of a
// row: the bytes of one channel are `step` bytes apart, and every byte position is
// independent. Each routine handles whole vectors from `begin` and returns the first index it
// left for the caller's plain code.
#pragma once

#include <cstdint>

namespace tessera {

// out[i] = the minimum (or maximum) of rows[k][i] over k < count, for i from 0.
int64_t ColumnExtremeFast(const uint8_t* const* rows, int32_t count, int64_t n, bool takeMax,
                          uint8_t* out);
// out[i] = the minimum (or maximum) of in[i + d step] over -radius <= d <= radius.
int64_t RowExtremeFast(const uint8_t* in, int64_t begin, int64_t end, int32_t step, int32_t radius,
                       bool takeMax, uint8_t* out);
// sorted[r][i] = the value of rank r among rows[k][i], k < count (3 or 5), for i from 0.
int64_t SortColumnsFast(const uint8_t* const* rows, int32_t count, int64_t n,
                        uint8_t* const* sorted);
// out[i] = the median of the count x count values sorted[r][i + d step], |d| <= count / 2,
// from columns sorted by SortColumnsFast (count 3 or 5).
int64_t MedianOfSortedColumnsFast(const uint8_t* const* sorted, int32_t count, int64_t begin,
                                  int64_t end, int32_t step, uint8_t* out);
// out[i] = value[i] where |out[i] - value[i]| < threshold, out[i] elsewhere (0 < threshold
// < 256).
int64_t KeepNearFast(const uint8_t* value, int64_t n, int32_t threshold, uint8_t* out);

// column[i] += come[i] - gone[i], for i from 0 (sums of at most 65535).
int64_t SlideColumnSumsFast(uint16_t* column, const uint8_t* come, const uint8_t* gone, int64_t n);
// out[i] = (sum of column[i + d step], |d| <= radius) / count, where the division is the
// exact multiply (sum * multiplier) >> (16 + shift) that the caller has checked.
int64_t BoxMeanFast(const uint16_t* column, int64_t begin, int64_t end, int32_t step,
                    int32_t radius, uint16_t multiplier, int32_t shift, uint8_t* out);

}  // namespace tessera
