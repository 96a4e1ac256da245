// Vector rows of the tone tables, chosen at run time for the widest vectors the processor
// has: the inversion table (255 - v on every byte) as a complement instead of a lookup.
#pragma once

#include <cstdint>

namespace tessera {

// out[i] = 255 - in[i] for whole vectors from 0; returns the first index left.
int64_t InvertBytesFast(const uint8_t* in, uint8_t* out, int64_t n);

}  // namespace tessera
