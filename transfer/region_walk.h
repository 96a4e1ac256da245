// The walk of one region row over a span [x0, x0 + width): each run clipped to the span is
// handed over as its offset from x0 and its pixel count.
#pragma once

#include "transfer/support.h"

namespace tessera {

template <typename RunFn>
void WalkRegionRuns(const RegionRow* row, int32_t x0, int32_t width, RunFn run) {
    int32_t runStart = 0, runLength = 0;
    int32_t state = RegionFirstRun(row, x0, &runStart, &runLength);
    int32_t start = runStart > x0 ? runStart : x0;
    const int64_t end = static_cast<int64_t>(x0) + width;
    while (state >= 0 && runStart < end) {
        int64_t stop = static_cast<int64_t>(runStart) + runLength;
        if (stop > end) {
            stop = end;
        }
        const int64_t n = stop - start;
        if (n > 0) {
            run(start - x0, static_cast<int32_t>(n));
        }
        int32_t advance = 0;
        state = RegionNextRun(row, &advance, &runLength, state);
        runStart += advance;
        start = runStart;
    }
}

}  // namespace tessera
