// Reading and writing pixel rectangles of an image through a caller buffer.
//
// Buffer rows hold pixels in the image's own layout; buffer row 0 is image row y (the
// bottom row of the rectangle) and the rows go upward. Rectangles are clipped to the image;
// the buffer position (and for 1- and 4-bit rows the bit phase) moves with what is clipped
// away, so the buffer keeps the unclipped rectangle's layout.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tessera {

struct RasterImage;

// Clips (x, y, width, height) to the image and moves the buffer position with it: a
// negative x shrinks the width and advances the buffer by (-x * bitsPerPixel) >> 3 bytes and
// the bit phase by (-x * bitsPerPixel) % 8; a negative y shrinks the height and advances the
// buffer by -y rows. Width or height become 0 when nothing is left.
void ClipRectToImage(int32_t* x, int32_t* y, int32_t* width, int32_t* height,
                     ptrdiff_t* bufferPosition, int32_t* bufferBitPhase, const RasterImage* image,
                     ptrdiff_t bufferRowBytes);

// Copies the rectangle whose bottom-left pixel is (x, y) into buffer, whose rows are
// (((width * bitsPerPixel + 7) >> 3) + 3) & ~3 bytes. 0 for a null image or buffer or an
// unknown mode, else 1 (also when clipping leaves nothing).
int32_t GetImageBits(const RasterImage* image, int32_t x, int32_t y, int32_t width, int32_t height,
                     uint8_t* buffer);

// Writes the caller's rows into the clipped rectangle; the image's region mask limits the
// write, and with transferType 7 the image's alpha plane weights it:
// new = (old * (255 - a) + buffer * a) / 255 per byte (1-bit pixels: set when that blend
// of 0/255 values is at least 128; indexed pixels: nearest table entry to the blended
// colours). 0 for a null image or buffer or an unknown mode, else 1.
int32_t SetImageBits(RasterImage* image, int32_t x, int32_t y, int32_t width, int32_t height,
                     ptrdiff_t bufferRowBytes, const uint8_t* buffer, int32_t transferType);

}  // namespace tessera
