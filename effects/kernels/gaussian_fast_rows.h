// Vector rows of the Gaussian blur's passes, chosen at run time for the widest vectors the
// processor has.
#pragma once

#include <cstdint>

namespace tessera {

// The taps of one pass over bytes i: a centre, pairs of bytes at equal distance with one
// weight each, and single bytes (where only one side of a pair exists).
struct BlurTapRows {
    const uint8_t* centre;
    uint32_t centreWeight;
    const uint8_t* const* pairA;
    const uint8_t* const* pairB;
    const uint16_t* pairWeight;
    int32_t pairs;
    const uint8_t* const* single;
    const uint16_t* singleWeight;
    int32_t singles;
};

// out[i] = floor(weighted sum / divisor) for i from begin, the floor taken as the plain rows
// take it (a float estimate from `inverse`, corrected by one either way). Whole vectors only;
// the first index left is returned.
int64_t BlurTapsFast(const BlurTapRows& taps, int64_t begin, int64_t end, float inverse,
                     int32_t divisor, uint8_t* out);

}  // namespace tessera
