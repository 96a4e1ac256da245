// The library's one pseudo-random generator, with the classic 15-bit interface, so that
// random effects give the same picture on every machine and tests can seed it.
#pragma once

#include <cstdint>

namespace tessera {

void SeedRandom(uint32_t seed);
// The next value, 0 to 32767: state = state * 214013 + 2531011, value = (state >> 16) & 0x7FFF.
int32_t NextRandom();

}  // namespace tessera
