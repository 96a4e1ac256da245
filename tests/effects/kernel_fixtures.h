// Small fixtures for the pixel kernel tests: padded pixel buffers with guard bytes, and a
// recording progress procedure with an abort procedure that stops at call N.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "support/guarded_image.h"

namespace tessera::kerneltest {

using testing::GuardedImage;
using testing::kGuardByte;

// Records every progress call; the abort procedure answers `abortValue` from its
// `abortAtCall`-th call on (0 never).
struct Recorder {
    std::vector<std::pair<int32_t, int32_t>> progress;
    int32_t abortCalls = 0;
    int32_t abortAtCall = 0;
    int32_t abortValue = 1;
};

inline Recorder& CurrentRecorder() {
    static Recorder recorder;
    return recorder;
}

inline Recorder& ResetRecorder(int32_t abortAtCall = 0, int32_t abortValue = 1) {
    Recorder& r = CurrentRecorder();
    r = Recorder{};
    r.abortAtCall = abortAtCall;
    r.abortValue = abortValue;
    return r;
}

inline void RecordProgress(int32_t done, int32_t total) {
    CurrentRecorder().progress.emplace_back(done, total);
}

inline int32_t RecordAbort() {
    Recorder& r = CurrentRecorder();
    ++r.abortCalls;
    return r.abortAtCall != 0 && r.abortCalls >= r.abortAtCall ? r.abortValue : 0;
}

// A deterministic byte pattern for sources.
inline int32_t Pattern(int32_t x, int32_t y, int32_t c) {
    return (x * 37 + y * 91 + c * 53 + ((x * y) % 7) * 17) & 0xFF;
}

}  // namespace tessera::kerneltest
