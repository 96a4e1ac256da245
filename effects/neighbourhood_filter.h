// The noise samples of the neighbourhood filter's noise kind.
#pragma once

#include <cstdint>

namespace tessera {

// One noise value: distribution 0 Gaussian, 1 impulse, 2 uniform, other none; amount scales
// it, density (percent) is the chance that a non-zero value is kept.
int16_t NoiseSample(int32_t distribution, int32_t amount, int32_t density);
// +1, 0 or -1: the tails of a Gaussian value.
int32_t ImpulseNoiseSample();

}  // namespace tessera
