// Small fixtures for the pixel kernel tests: padded pixel buffers with guard bytes, and a
// recording progress procedure with an abort procedure that stops at call N.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace tessera::kerneltest {

constexpr uint8_t kGuard = 0xA5;

// Rows of `width` pixels of n bytes, each row followed by `pad` guard bytes, and a guard row
// before and after the image.
struct PixelBuffer {
    int32_t width = 0;
    int32_t height = 0;
    int32_t n = 1;
    ptrdiff_t stride = 0;
    std::vector<uint8_t> bytes;

    PixelBuffer(int32_t w, int32_t h, int32_t channels, int32_t pad = 5)
        : width(w),
          height(h),
          n(channels),
          stride(static_cast<ptrdiff_t>(w) * channels + pad),
          bytes(static_cast<size_t>(stride * (h + 2)), kGuard) {
        for (int32_t y = 0; y < h; ++y) {
            for (ptrdiff_t i = 0; i < static_cast<ptrdiff_t>(w) * channels; ++i) Row(y)[i] = 0;
        }
    }
    uint8_t* Row(int32_t y) { return bytes.data() + stride * (y + 1); }
    const uint8_t* Row(int32_t y) const { return bytes.data() + stride * (y + 1); }
    uint8_t* First() { return Row(0); }
    uint8_t& At(int32_t x, int32_t y, int32_t c) { return Row(y)[x * n + c]; }
    uint8_t At(int32_t x, int32_t y, int32_t c) const { return Row(y)[x * n + c]; }

    // True when every byte outside the image still holds the guard value.
    bool GuardsIntact() const {
        const ptrdiff_t rowBytes = static_cast<ptrdiff_t>(width) * n;
        for (ptrdiff_t i = 0; i < static_cast<ptrdiff_t>(bytes.size()); ++i) {
            const ptrdiff_t row = i / stride - 1;
            const ptrdiff_t col = i % stride;
            const bool inside = row >= 0 && row < height && col < rowBytes;
            if (!inside && bytes[static_cast<size_t>(i)] != kGuard) return false;
        }
        return true;
    }
    template <typename F>
    void Fill(F f) {
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                for (int32_t c = 0; c < n; ++c) At(x, y, c) = static_cast<uint8_t>(f(x, y, c));
    }
    bool SamePixels(const PixelBuffer& o) const {
        for (int32_t y = 0; y < height; ++y)
            for (ptrdiff_t i = 0; i < static_cast<ptrdiff_t>(width) * n; ++i)
                if (Row(y)[i] != o.Row(y)[i]) return false;
        return true;
    }
};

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
