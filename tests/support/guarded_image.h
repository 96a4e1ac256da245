// An image of w x h pixels of n bytes inside a larger buffer that catches writes out of the
// image: every row is followed by padding, the rows are framed by guard rows above and below
// (and, if asked, guard pixels on the left), and every byte outside the pixels holds the
// guard value. The pixels start as guard bytes too, so a pixel nobody wrote shows as well.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "support/test_random.h"

namespace tessera::testing {

inline constexpr uint8_t kGuardByte = 0xA5;

// Where the guards lie around the pixels.
struct GuardFrame {
    int32_t rowPadding = 7;  // bytes after every row
    int32_t rows = 1;        // guard rows above the first and below the last row
    int32_t leftPixels = 0;  // guard pixels before every row
    uint8_t value = kGuardByte;
};

struct GuardedImage {
    int32_t width = 0;
    int32_t height = 0;
    int32_t channels = 1;
    GuardFrame frame;
    ptrdiff_t stride = 0;
    std::vector<uint8_t> bytes;

    GuardedImage() = default;
    GuardedImage(int32_t w, int32_t h, int32_t n, int32_t rowPadding = 7)
        : GuardedImage(w, h, n, GuardFrame{rowPadding}) {}
    GuardedImage(int32_t w, int32_t h, int32_t n, const GuardFrame& guards)
        : width(w),
          height(h),
          channels(n),
          frame(guards),
          stride(static_cast<ptrdiff_t>(w + guards.leftPixels) * n + guards.rowPadding),
          bytes(static_cast<size_t>(stride) * static_cast<size_t>(h + 2 * guards.rows),
                guards.value) {}

    uint8_t* Row(int32_t y) { return bytes.data() + Offset(y); }
    const uint8_t* Row(int32_t y) const { return bytes.data() + Offset(y); }
    uint8_t* First() { return Row(0); }
    uint8_t* Pixel(int32_t x, int32_t y) { return Row(y) + x * channels; }
    const uint8_t* Pixel(int32_t x, int32_t y) const { return Row(y) + x * channels; }
    uint8_t& At(int32_t x, int32_t y, int32_t c) { return Row(y)[x * channels + c]; }
    uint8_t At(int32_t x, int32_t y, int32_t c) const { return Row(y)[x * channels + c]; }
    size_t RowBytes() const { return static_cast<size_t>(width) * static_cast<size_t>(channels); }

    void Fill(uint8_t value) {
        for (int32_t y = 0; y < height; ++y) std::memset(Row(y), value, RowBytes());
    }
    // Channel c of pixel (x, y) becomes f(x, y, c).
    template <typename F>
    requires std::invocable<F, int32_t, int32_t, int32_t>
    void Fill(F f) {
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                for (int32_t c = 0; c < channels; ++c)
                    At(x, y, c) = static_cast<uint8_t>(f(x, y, c));
    }
    // Seeded noise between lo and hi.
    void FillRandom(uint32_t seed, int32_t lo = 0, int32_t hi = 255) {
        TestRandom rng(seed);
        for (int32_t y = 0; y < height; ++y) {
            for (size_t i = 0; i < RowBytes(); ++i)
                Row(y)[i] = static_cast<uint8_t>(rng.Between(lo, hi));
        }
    }
    // Smooth random content with a few steps, closer to pictures than noise.
    void FillPicture(uint32_t seed) {
        TestRandom rng(seed);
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
        const ptrdiff_t left = static_cast<ptrdiff_t>(frame.leftPixels) * channels;
        const ptrdiff_t right = left + static_cast<ptrdiff_t>(RowBytes());
        for (size_t i = 0; i < bytes.size(); ++i) {
            const ptrdiff_t row = static_cast<ptrdiff_t>(i) / stride - frame.rows;
            const ptrdiff_t column = static_cast<ptrdiff_t>(i) % stride;
            const bool inside = row >= 0 && row < height && column >= left && column < right;
            if (!inside && bytes[i] != frame.value) return false;
        }
        return true;
    }
    bool SamePixels(const GuardedImage& other) const {
        for (int32_t y = 0; y < height; ++y) {
            if (std::memcmp(Row(y), other.Row(y), RowBytes()) != 0) return false;
        }
        return true;
    }
    int64_t DifferingPixels(const GuardedImage& other) const {
        int64_t count = 0;
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                if (std::memcmp(Pixel(x, y), other.Pixel(x, y), static_cast<size_t>(channels)) != 0)
                    ++count;
        return count;
    }

  private:
    ptrdiff_t Offset(int32_t y) const {
        return (y + frame.rows) * stride + static_cast<ptrdiff_t>(frame.leftPixels) * channels;
    }
};

}  // namespace tessera::testing
