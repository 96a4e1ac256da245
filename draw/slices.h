// The run-length slices of a line whose major extent M is larger than its minor extent
// m >= 1: m + 1 runs along the major axis, one per step of the minor axis. The runs are those
// of the incremental slice algorithm (wholeStep = M / m, adjUp = 2 (M mod m), adjDown = 2 m,
// error = (M mod m) - 2 m, plus m for an odd wholeStep; first run wholeStep / 2 + 1, less one
// when adjUp is 0 and wholeStep is even; last run wholeStep / 2 + 1), but any run is found in
// constant time: the middle runs before run k hold c(k) long runs, with
// c(k) = max(0, ceil((error + 2 k (M mod m)) / (2 m))), which is what the error term counts.
// So a line far outside the image is stepped only where it can be seen, and all arithmetic is
// wide enough for any pair of 32-bit end points.
#pragma once

#include <algorithm>
#include <cstdint>

namespace tessera {

__extension__ using WideInt = __int128;

struct LineSlices {
    int64_t major = 0;
    int64_t minor = 0;
    int64_t wholeStep = 0;
    int64_t remainder = 0;
    int64_t error = 0;
    int64_t initialRun = 0;
    int64_t finalRun = 0;
};

inline LineSlices MakeLineSlices(int64_t major, int64_t minor) {
    LineSlices s;
    s.major = major;
    s.minor = minor;
    s.wholeStep = major / minor;
    s.remainder = major % minor;
    s.error = s.remainder - 2 * minor + ((s.wholeStep & 1) != 0 ? minor : 0);
    s.initialRun = s.wholeStep / 2 + 1 - ((s.remainder == 0 && (s.wholeStep & 1) == 0) ? 1 : 0);
    s.finalRun = s.wholeStep / 2 + 1;
    return s;
}

inline int64_t CeilDivWide(WideInt a, WideInt b) {
    WideInt q = a / b;
    if ((a % b) != 0 && ((a > 0) == (b > 0))) {
        ++q;
    }
    return static_cast<int64_t>(q);
}

// Long middle runs among middle runs 1 .. k.
inline int64_t LongRunsThrough(const LineSlices& s, int64_t k) {
    if (k <= 0) {
        return 0;
    }
    const WideInt numerator =
        static_cast<WideInt>(s.error) + static_cast<WideInt>(2) * k * s.remainder;
    return std::max<int64_t>(0, CeilDivWide(numerator, static_cast<WideInt>(2) * s.minor));
}

// Offset along the major axis of the first pixel of run k (0 .. minor).
inline int64_t SliceStart(const LineSlices& s, int64_t k) {
    if (k <= 0) {
        return 0;
    }
    return s.initialRun + (k - 1) * s.wholeStep + LongRunsThrough(s, k - 1);
}

inline int64_t SliceLength(const LineSlices& s, int64_t k) {
    if (k <= 0) {
        return s.initialRun;
    }
    if (k >= s.minor) {
        return s.finalRun;
    }
    return s.wholeStep + LongRunsThrough(s, k) - LongRunsThrough(s, k - 1);
}

// The run holding major offset t (0 .. major): the largest k with SliceStart(k) <= t.
inline int64_t SliceAt(const LineSlices& s, int64_t t) {
    int64_t lo = 0, hi = s.minor;
    while (lo < hi) {
        const int64_t mid = lo + (hi - lo + 1) / 2;
        if (SliceStart(s, mid) <= t) {
            lo = mid;
        } else {
            hi = mid - 1;
        }
    }
    return lo;
}

// Steps the runs from run k onward: the first run is found in closed form, the following ones
// by the incremental error term, which stays within [-2 m, 0] and so fits 64 bits.
struct SliceWalker {
    const LineSlices* s;
    int64_t k;
    int64_t start;
    int64_t length;
    int64_t error;  // error term after the middle runs 1 .. k
};

inline SliceWalker StartSlices(const LineSlices& s, int64_t k) {
    SliceWalker w{&s, k, SliceStart(s, k), SliceLength(s, k), s.error};
    if (k >= 1) {
        const WideInt e =
            static_cast<WideInt>(s.error) +
            static_cast<WideInt>(2) * std::min(k, s.minor - 1) * s.remainder -
            static_cast<WideInt>(2) * s.minor * LongRunsThrough(s, std::min(k, s.minor - 1));
        w.error = static_cast<int64_t>(e);
    }
    return w;
}

inline void NextSlice(SliceWalker* w) {
    const LineSlices& s = *w->s;
    w->start += w->length;
    ++w->k;
    if (w->k >= s.minor) {
        w->length = s.finalRun;
        return;
    }
    w->error += 2 * s.remainder;
    if (w->error > 0) {
        w->length = s.wholeStep + 1;
        w->error -= 2 * s.minor;
    } else {
        w->length = s.wholeStep;
    }
}

}  // namespace tessera
