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

// The fifth of nine values in order, by a fixed exchange network.
inline int32_t MedianOf9(const Window3& w) {
    int32_t p[9] = {w.w[0][0], w.w[0][1], w.w[0][2], w.w[1][0], w.w[1][1],
                    w.w[1][2], w.w[2][0], w.w[2][1], w.w[2][2]};
    auto sort2 = [&](int a, int b) {
        const int32_t lo = std::min(p[a], p[b]);
        const int32_t hi = std::max(p[a], p[b]);
        p[a] = lo;
        p[b] = hi;
    };
    sort2(1, 2); sort2(4, 5); sort2(7, 8); sort2(0, 1); sort2(3, 4); sort2(6, 7);
    sort2(1, 2); sort2(4, 5); sort2(7, 8); sort2(0, 3); sort2(5, 8); sort2(4, 7);
    sort2(3, 6); sort2(1, 4); sort2(2, 5); sort2(4, 7); sort2(4, 2); sort2(6, 4);
    sort2(4, 2);
    return p[4];
}

}  // namespace tessera
