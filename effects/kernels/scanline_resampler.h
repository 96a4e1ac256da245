// One-dimensional area-weighted resampling of a line of pixels, used by the warps for every
// row and every column.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tessera {

// The first byte of each channel of a line's first pixel. The channel count is 4 when the
// fourth pointer is set, else 3 when the third is, else 1 when the first is.
struct PlaneSet {
    uint8_t* channel[4];
};

int32_t PlaneChannelCount(const PlaneSet& planes);
// The planes of an interleaved buffer of 1 to 4 channels: channel c starts at buffer + c.
PlaneSet PlanesOf(uint8_t* buffer, int32_t channels);

// positions[k] is the output coordinate, in output pixels, at which source pixel k begins.
// Output pixels before the start take the fill colour (or the family's default when null);
// source pixel n - 1 is never sampled and pixel n - 2 covers the rest of the line. Steps are
// the bytes between successive samples of one channel. 0, or -1 without memory.
int32_t ScanlineResampler(const float* positions, const PlaneSet& source, const PlaneSet& output,
                          int32_t n, int32_t m, ptrdiff_t sourceStep, ptrdiff_t outputStep,
                          const uint8_t* fillColour);

// Where a line starting at `position` begins, in 1/256 output pixels: the output pixel is the
// value shifted right by 8, the part of it left before the start is the low byte. A line of
// four channels starts each sum at 255 in that first pixel, others at 0.
int32_t ResamplerStartUnits(float position);
int32_t ResamplerFirstSum(int32_t channels);

// The fill byte of output channel k for a line of `channels` channels.
uint8_t ResamplerFillByte(const uint8_t* fillColour, int32_t channels, int32_t k);

}  // namespace tessera
