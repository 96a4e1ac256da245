// In-place radix-2 fast Fourier transform of lines of complex float values.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tessera {

constexpr int32_t kMaxFftLog2 = 16;

// Transforms n = 2^log2n complex values spaced `stride` elements apart. The inverse
// direction divides by n. 1 when log2n is above 16 (the line is left as it is), else 0.
int32_t Fft1D(float* real, float* imaginary, int32_t n, int32_t log2n, bool forward,
              ptrdiff_t stride);

// The bit-reversal permutation of 2^log2n values; 1 when log2n is above 16.
int32_t BitReverse(float* real, float* imaginary, int32_t log2n, ptrdiff_t stride);

}  // namespace tessera
