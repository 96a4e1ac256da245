// Halftone screen: the dot grids and the stamp, exposed for tests and other engines.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tessera {

constexpr int32_t kHalftoneMaxDot = 10;

// Grid k has (2k + 1) x (2k + 1) cells, row by row; a cell's low byte is its darkness.
const uint32_t* HalftoneDotGrid(int32_t k);

// The spacing of the dot lattice and the smallest and largest dot for a radius of 2..10.
struct HalftoneSizes {
    int32_t spacing;
    int32_t smallestDot;
    int32_t largestDot;
};
HalftoneSizes HalftoneSizesFor(int32_t radius);

// Stamps dot k centred on (x, y): each destination byte inside the w x h image becomes
// byte AND NOT darkness. `channelBase` points at the channel's byte of pixel (0, 0).
void StampHalftoneDot(int32_t x, int32_t y, int32_t k, uint8_t* channelBase, ptrdiff_t stride,
                      int32_t pixelStep, int32_t w, int32_t h, const uint32_t* grid);

}  // namespace tessera
