// Small shared helpers of the pattern fill and its symmetry kinds: the byte size of a pixel
// mode, 16.16 fixed-point arithmetic, and two whole-buffer operations.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tessera {

// Pixel modes of the pattern fill's buffers: 1 grey, 3 three bytes (blue, green, red),
// 4 four bytes, 10 four bytes whose first byte is skipped.
enum : int16_t { kPatternGrey = 1, kPatternRgb = 3, kPatternQuad = 4, kPatternSkipFirst = 10 };

// 1 -> 1, 3 -> 3, 4 -> 4, 10 -> 4; any other code gives 1.
int16_t BytesPerPixel(int16_t mode);
// Bytes a pixel of the mode carries as colour: 1, 3 (modes 3 and 10) or 4.
int16_t ColourBytes(int16_t mode);

constexpr int32_t kFixedOne = 0x10000;

// floor(a * b / 65536) from 16-bit halves, wrapping modulo 2^32 (no 64-bit product).
int32_t FixedMul(int32_t a, int32_t b);
// FixedMul(a, 2^30 / (b >> 2)): slightly below the exact quotient (FixedDiv(5.0, 5.0) is
// 65535). A divisor whose raw value lies in -3 .. 3 gives 0.
int32_t FixedDiv(int32_t a, int32_t b);
// Digit-by-digit root with 8 fractional bits: 0 for x < 0, 128.0 for x >= 16384.0.
int32_t FixedSqrt(int32_t x);
inline double FixedToDouble(int32_t x) {
    return static_cast<double>(x) / 65536.0;
}
// d * 65536 truncated toward zero, for |d| below 32768 (saturated beyond).
int32_t DoubleToFixed(double d);

// Exchanges row k with row rows - 1 - k through one temporary row; 1 on success, 0 (nothing
// changed) when the temporary row cannot be had.
int32_t FlipRowsVertically(uint8_t* data, ptrdiff_t rowBytes, int32_t rows);
// Replaces each of the rows x width consecutive bytes by 255 - v; 1.
int32_t InvertBytes(uint8_t* data, int64_t width, int32_t rows);

}  // namespace tessera
