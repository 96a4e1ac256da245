// 16.16 fixed-point arithmetic of the pattern fill's geometry: a value is a signed 32-bit
// integer over 65536. The products wrap like the 32-bit arithmetic they stand for.
#pragma once

#include <cstdint>

namespace tessera {

inline constexpr int32_t kFixedOne = 0x10000;

// floor(a * b / 65536) from 16-bit halves, without a 64-bit product, wrapping modulo 2^32.
inline int32_t FixedMul(int32_t a, int32_t b) {
    const uint32_t ah = static_cast<uint32_t>(a >> 16);
    const uint32_t al = static_cast<uint32_t>(a) & 0xFFFFu;
    const uint32_t bh = static_cast<uint32_t>(b >> 16);
    const uint32_t bl = static_cast<uint32_t>(b) & 0xFFFFu;
    const uint32_t r = ah * static_cast<uint32_t>(b) + al * bh + ((al * bl) >> 16);
    return static_cast<int32_t>(r);
}

// a / b through the reciprocal 2^30 / (b >> 2); one unit low for most quotients. The divisor
// is at least 4 raw units; smaller ones give 0.
inline int32_t FixedDiv(int32_t a, int32_t b) {
    const int32_t quarter = b >> 2;
    if (quarter == 0) return 0;
    return FixedMul(a, (1 << 30) / quarter);
}

// Square root with 8 fractional bits: 0 below zero, 128.0 from 16384.0 on.
inline int32_t FixedSqrt(int32_t x) {
    if (x < 0) return 0;
    if (x >= 0x40000000) return 0x800000;
    int32_t p = 1;
    int32_t q = 1;
    while (p <= x) {
        p *= 4;
        q *= 2;
    }
    int32_t r = 0;
    int32_t t = 0;
    while (q > 1 && x > 0) {
        p /= 4;
        q /= 2;
        if (x - (t | p) >= 0) {
            x -= (t | p);
            r |= q;
            t |= 2 * p;
        }
        t /= 2;
    }
    return r * 256;
}

inline double FixedToDouble(int32_t x) {
    return static_cast<double>(x) / 65536.0;
}
inline int32_t DoubleToFixed(double d) {
    return static_cast<int32_t>(d * 65536.0);
}

}  // namespace tessera
