// The project's one random generator, with the classic 15-bit interface: the same seed gives
// the same values on every machine, so results and tests are reproducible.
#pragma once

#include <cstdint>

namespace tessera {

void SeedRandom(uint32_t seed);
// Next value, 0 to 32767.
int32_t NextRandom();

}  // namespace tessera
