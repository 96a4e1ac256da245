// Reader of Windows bitmap files: 1, 4, 8 and 24 bits per pixel, uncompressed, bottom-up or
// top-down. It works on bytes in memory and trusts nothing in the headers, so it can be fed
// any input (a fuzz target calls DecodeBitmap directly).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "bitmap_image.h"

namespace tessera::host {

// Decodes a whole bitmap file. An 8-bit file whose palette holds only greys becomes a grey
// image of 1 channel (each pixel its palette grey); every other file becomes 3 channels,
// blue, green, red. On failure returns false, sets *error to a sentence on what is wrong
// and leaves *image empty.
bool DecodeBitmap(const uint8_t* data, size_t size, HostImage* image, std::string* error);

}  // namespace tessera::host
