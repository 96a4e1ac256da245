// Small fixtures of the effect engine tests: images inside larger buffers with guard bytes,
// a seeded filler and recorders for progress and abort.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "support/test_random.h"

namespace tessera::testing {

constexpr uint8_t kGuard = 0xA5;

// An image of w x h pixels of c bytes in a buffer whose rows are `pad` bytes wider than the
// pixels, with a guard row above and below.
struct TestImage {
    int32_t width = 0, height = 0, channels = 0;
    ptrdiff_t stride = 0;
    std::vector<uint8_t> buffer;

    TestImage() = default;
    TestImage(int32_t w, int32_t h, int32_t c, int32_t pad = 7)
        : width(w),
          height(h),
          channels(c),
          stride(static_cast<ptrdiff_t>(w) * c + pad),
          buffer(static_cast<size_t>(stride) * static_cast<size_t>(h + 2), kGuard) {}

    uint8_t* Row(int32_t y) { return buffer.data() + (y + 1) * stride; }
    const uint8_t* Row(int32_t y) const { return buffer.data() + (y + 1) * stride; }
    uint8_t& At(int32_t x, int32_t y, int32_t ch) { return Row(y)[x * channels + ch]; }
    uint8_t At(int32_t x, int32_t y, int32_t ch) const { return Row(y)[x * channels + ch]; }

    void Fill(uint8_t value) {
        for (int32_t y = 0; y < height; ++y)
            std::memset(Row(y), value, static_cast<size_t>(width * channels));
    }
    void FillRandom(uint32_t seed, int32_t lo = 0, int32_t hi = 255) {
        testing::TestRandom rng(seed);
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t i = 0; i < width * channels; ++i) {
                Row(y)[i] = static_cast<uint8_t>(rng.Between(lo, hi));
            }
        }
    }
    // Smooth random content with a few steps, closer to pictures than noise.
    void FillPicture(uint32_t seed) {
        testing::TestRandom rng(seed);
        const int32_t a = rng.Below(256), b = rng.Below(256), s = rng.Below(256) % 7 + 1;
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                for (int32_t c = 0; c < channels; ++c) {
                    int32_t v = (a + x * s + y * (c + 2) + ((x / 5 + y / 3) % 2) * b) % 256;
                    if (rng.Below(256) < 20) v = rng.Below(256);
                    At(x, y, c) = static_cast<uint8_t>(v);
                }
            }
        }
    }
    // True when every byte outside the pixels still holds the guard value.
    bool GuardsIntact() const {
        const size_t rowBytes = static_cast<size_t>(width * channels);
        for (size_t i = 0; i < static_cast<size_t>(stride); ++i) {
            if (buffer[i] != kGuard) return false;
            if (buffer[buffer.size() - 1 - i] != kGuard) return false;
        }
        for (int32_t y = 0; y < height; ++y) {
            for (size_t i = rowBytes; i < static_cast<size_t>(stride); ++i) {
                if (Row(y)[i] != kGuard) return false;
            }
        }
        return true;
    }
    bool SamePixels(const TestImage& o) const {
        for (int32_t y = 0; y < height; ++y) {
            if (std::memcmp(Row(y), o.Row(y), static_cast<size_t>(width * channels)) != 0)
                return false;
        }
        return true;
    }
};

// The image with `margin` replicated pixels on every side.
inline TestImage Padded(const TestImage& img, int32_t margin) {
    TestImage out(img.width + 2 * margin, img.height + 2 * margin, img.channels);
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
