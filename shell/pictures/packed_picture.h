// The packed texture of the texture overlay filter: the picture's size, the placement of the
// texture and its two percentages, followed by a copy of the picture's 24-bit rows in the
// picture's own order (first row = bottom row).
#pragma once

#include <cstdint>

namespace tessera {

struct RasterImage;

struct PackedPicture {
    int32_t width;
    int32_t height;
    int32_t offsetX;  // pixels
    int32_t offsetY;
    int32_t rowShift;     // pixels added to the start column for each new band of texture rows
    int32_t columnShift;  // rows added each time the texture repeats horizontally
    int32_t rowBytes;
    int32_t imageBytes;
    uint16_t blendPercent;
    uint16_t strengthPercent;
    uint8_t* pixels;  // right behind the header, in the same block
};

// A packed copy of a 24-bit image (offsets and shifts 0, both percentages 100); null for a
// null image, another mode, or short memory.
PackedPicture* PackPicture(const RasterImage* image);
// Frees a non-null block; 1.
int32_t ReleasePackedPicture(PackedPicture* packed);
// Stores both percentages; 0 for a null block, else 1.
int32_t ScalePackedPicture(PackedPicture* packed, int32_t blendPercent, int32_t strengthPercent);
// offset = percent x size / 100; nothing for a null block.
void SetTextureOffset(PackedPicture* packed, int32_t xPercent, int32_t yPercent);
// rowShift = rowPercent x width / 100, columnShift = columnPercent x height / 100.
void SetTextureShift(PackedPicture* packed, int32_t rowPercent, int32_t columnPercent);

}  // namespace tessera
