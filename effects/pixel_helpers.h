// Small helpers over 3 x 3 windows shared by the row kernels and the neighbourhood filter.
#pragma once

#include <algorithm>
#include <cstdint>

#include "effects/convolution.h"

namespace tessera {

// Integer part of the square root of a non-negative value.
inline int32_t ExactSqrt(int64_t q) {
    if (q <= 0) return 0;
    auto s = static_cast<int64_t>(__builtin_sqrt(static_cast<double>(q)));
    while (s * s > q) --s;
    while ((s + 1) * (s + 1) <= q) ++s;
    return static_cast<int32_t>(s);
}

inline int32_t SquaredDeviation9(const Window3& w, int32_t mean) {
    int32_t q = 0;
    for (const auto& row : w.w) {
        for (int32_t value : row) q += (value - mean) * (value - mean);
    }
    return q;
}

inline int32_t MinOf9(const Window3& w) {
    int32_t m = 255;
    for (const auto& row : w.w) {
        for (int32_t value : row) m = std::min(m, value);
    }
    return m;
}

inline int32_t MaxOf9(const Window3& w) {
    int32_t m = 0;
    for (const auto& row : w.w) {
        for (int32_t value : row) m = std::max(m, value);
    }
    return m;
}

inline void Sort2(int32_t& a, int32_t& b) {
    const int32_t lo = a < b ? a : b;
    b = a < b ? b : a;
    a = lo;
}

// The fifth of nine values in order, by a fixed exchange network of 19 steps.
[[gnu::always_inline]] inline int32_t MedianOf9(const Window3& w) {
    int32_t p0 = w.w[0][0], p1 = w.w[0][1], p2 = w.w[0][2], p3 = w.w[1][0], p4 = w.w[1][1],
            p5 = w.w[1][2], p6 = w.w[2][0], p7 = w.w[2][1], p8 = w.w[2][2];
    Sort2(p1, p2);
    Sort2(p4, p5);
    Sort2(p7, p8);
    Sort2(p0, p1);
    Sort2(p3, p4);
    Sort2(p6, p7);
    Sort2(p1, p2);
    Sort2(p4, p5);
    Sort2(p7, p8);
    Sort2(p0, p3);
    Sort2(p5, p8);
    Sort2(p4, p7);
    Sort2(p3, p6);
    Sort2(p1, p4);
    Sort2(p2, p5);
    Sort2(p4, p7);
    Sort2(p4, p2);
    Sort2(p6, p4);
    Sort2(p4, p2);
    return p4;
}

}  // namespace tessera
