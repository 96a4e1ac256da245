// Bitmap files through the filter library's own reader and writer (the host reads no file
// format itself): an 8-bit file whose pixels are all grey becomes a grey host image, every
// other file a blue-green-red one.
#pragma once

#include <string>

#include "bitmap_image.h"
#include "tessera/image_api.h"

namespace tessera::host {

// The library calls the conversion needs; a loaded library fills them, tests may too.
struct BitmapCalls {
    int32_t (*load)(const char*, int32_t, TesseraImage**, int32_t*) = nullptr;
    int32_t (*encode)(const TesseraImage*, TesseraByteSink, void*) = nullptr;
    TesseraImage* (*create)(int32_t, int32_t, int32_t) = nullptr;
    void (*destroy)(TesseraImage*) = nullptr;
    uint8_t* (*pixels)(const TesseraImage*) = nullptr;
    int32_t (*rowBytes)(const TesseraImage*) = nullptr;
    int32_t (*width)(const TesseraImage*) = nullptr;
    int32_t (*height)(const TesseraImage*) = nullptr;
};

struct FilterLibrary;
// The calls of a loaded library.
BitmapCalls BitmapCallsOf(const FilterLibrary& library);

bool ReadBitmapImage(const BitmapCalls& calls, const std::string& path, HostImage* image,
                     std::string* error);
// Writes the image as a bitmap file through WriteFileReplacing: false with the reason in
// *error, and *stopped set when a Ctrl-C stopped the write (the old file is kept).
bool WriteBitmapImage(const BitmapCalls& calls, const std::string& path, const HostImage& image,
                      std::string* error, bool* stopped = nullptr);

}  // namespace tessera::host
