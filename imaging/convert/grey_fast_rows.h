// Vector rows of the grey rule, chosen at run time for the widest vectors the processor has.
#pragma once

#include <cstdint>

namespace tessera {

// grey[i] = GrayFromBgr(bgr[3 i], bgr[3 i + 1], bgr[3 i + 2]) for whole vectors of pixels from
// 0; returns the first pixel left for the plain rule.
int64_t GreyFromBgrFast(const uint8_t* bgr, int64_t count, uint8_t* grey);

}  // namespace tessera
