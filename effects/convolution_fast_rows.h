// Vector rows of the 3 x 3 convolutions, chosen at run time for the widest vectors the
// processor has. They work on the interleaved bytes of the rows (a channel's neighbours are
// `step` bytes away), take the weighted sum with multiply-adds instead of product tables and
// finish it as the plain rows do. Whole vectors from `begin`; the first index left is returned.
#pragma once

#include <cstdint>

namespace tessera {

// out[i] = the 0..255 clamp of (s >> shift) + base[i % channels], where s is the sum of
// weights[3 r + c] times rows[r][i + (c - 1) step] wrapped to 16 bits, as the plain rows keep
// it (base null counts as zeros).
int64_t WeightedSum3x3Fast(const uint8_t* const* rows, int64_t begin, int64_t end, int32_t step,
                           const int16_t* weights, int32_t shift, const uint8_t* base,
                           int32_t channels, uint8_t* out);

}  // namespace tessera
