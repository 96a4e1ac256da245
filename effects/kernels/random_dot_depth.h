// Random-dot depth image: the values it derives from the host's settings, for tests.
#pragma once

#include <cstdint>

namespace tessera {

// Whole dots per inch from the host's 16.16 resolution; 72 outside 18..2400.
int32_t RandomDotResolution(int32_t fixedResolution);
// The depth factor, 1..9; 5 for any other value.
int32_t RandomDotDepthFactor(int32_t depth);
// The base separation l in pixels.
int32_t RandomDotBaseSeparation(int32_t fixedResolution, int32_t depth);
// The seed the kernel starts the project generator with, so that a run is repeatable.
constexpr uint32_t kRandomDotSeed = 0x5EED0272u;

}  // namespace tessera
