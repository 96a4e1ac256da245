// Vector rows of the 2:1 reductions of three-byte rows, chosen at run time for the widest
// vectors the processor has. Each handles whole vectors of output pixels from 0 and returns
// the first pixel it left for the plain row.
#pragma once

#include <cstdint>

namespace tessera {

// out pixel i = in pixel 2 i + 1 (the nearest row's pick at 2:1).
int64_t HalveNearest24Fast(const uint8_t* in, uint8_t* out, int64_t outPixels);
// out pixel i = the rounded mean (a + b + 1) / 2 of in pixels 2 i and 2 i + 1, per byte.
int64_t HalveSmooth24Fast(const uint8_t* in, uint8_t* out, int64_t outPixels);

}  // namespace tessera
