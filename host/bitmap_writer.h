// Writer of Windows bitmap files: a grey image as 8 bits per pixel with a grey palette, a
// three-channel image as 24 bits per pixel, both bottom-up and uncompressed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bitmap_image.h"

namespace tessera::host {

// The bytes of the bitmap file of an image (1 or 3 channels, rows top to bottom).
std::vector<uint8_t> EncodeBitmap(const HostImage& image);

// Encodes the image and writes it through a temporary file in the same folder, renamed over
// `path` only when the whole file is written.
bool WriteBitmapFile(const std::string& path, const HostImage& image, std::string* error);

}  // namespace tessera::host
