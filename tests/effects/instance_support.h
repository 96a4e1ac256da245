// Small fixtures of the effect engine tests: a guarded image with replicated margins and
// recorders for progress and abort.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "support/guarded_image.h"
#include "support/test_random.h"

namespace tessera::testing {

// The image with `margin` replicated pixels on every side.
inline GuardedImage Padded(const GuardedImage& img, int32_t margin) {
    GuardedImage out(img.width + 2 * margin, img.height + 2 * margin, img.channels);
    for (int32_t y = 0; y < out.height; ++y) {
        const int32_t sy = std::clamp(y - margin, 0, img.height - 1);
        for (int32_t x = 0; x < out.width; ++x) {
            const int32_t sx = std::clamp(x - margin, 0, img.width - 1);
            for (int32_t c = 0; c < img.channels; ++c) out.At(x, y, c) = img.At(sx, sy, c);
        }
    }
    return out;
}

struct ProgressLog {
    static inline std::vector<std::pair<int32_t, int32_t>> calls;
    static inline int32_t abortCalls = 0;
    static inline int32_t abortAt = 0;  // abort on this call (1-based); 0 never
    static inline int32_t abortValue = 1;
    static void Reset(int32_t at = 0, int32_t value = 1) {
        calls.clear();
        abortCalls = 0;
        abortAt = at;
        abortValue = value;
    }
    static void Progress(int32_t done, int32_t total) { calls.emplace_back(done, total); }
    static int32_t Abort() {
        ++abortCalls;
        return abortCalls == abortAt ? abortValue : 0;
    }
};

}  // namespace tessera::testing
