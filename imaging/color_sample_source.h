// The colour sample source handed to the colour quantisers: rows of 24-bit pixels (blue,
// green, red) of one image, reached through three callbacks.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tessera {

struct RasterImage;

struct ColorSampleSource {
    int32_t width;
    int32_t height;
    ptrdiff_t rowBytes;
    // Positions the cursor at pixel (x, y); 0 when the source cannot deliver it.
    int32_t (*seek)(ColorSampleSource* source, int32_t x, int32_t y);
    // The cursor's row, then the cursor moves up one row.
    const uint8_t* (*nextRow)(ColorSampleSource* source);
    int32_t (*finish)(ColorSampleSource* source);
    const RasterImage* image;
    const uint8_t* cursor;
};

// A source over a 24-bit image (mode 1); 0 for another mode or null.
int32_t InitImageSampleSource(ColorSampleSource* source, const RasterImage* image);

}  // namespace tessera
