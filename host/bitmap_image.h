// An image as the host delivers it to filters: rows top to bottom, channels interleaved,
// one channel (grey) or three (blue, green, red).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tessera::host {

struct HostImage {
    int32_t width = 0;
    int32_t height = 0;
    int32_t channels = 0;  // 1 grey, 3 blue-green-red
    ptrdiff_t stride = 0;  // bytes from one row to the next, width * channels
    std::vector<uint8_t> pixels;
};

// Largest side the host record can describe (its rectangles are signed 16-bit).
constexpr int32_t kMaxImageSide = 32767;

}  // namespace tessera::host
