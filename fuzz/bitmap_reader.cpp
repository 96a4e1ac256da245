// Fuzz target of the bitmap file reader: any bytes must give a result code and, on success,
// an image whose every pixel can be read; nothing may leak.
#include <cstddef>
#include <cstdint>

#include "imaging/bitmap_file.h"
#include "imaging/raster_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tessera;
    // The file's length chooses the host mode, so every conversion after reading is reached.
    const int32_t hostModes[] = {kHostModeRgb, kHostModeGray, kHostModeQuad};
    RasterImage* image = nullptr;
    const int32_t code = LoadBitmapFromMemory(data, size, &image, hostModes[size % 3]);
    if (code == kBitmapOk) {
        if (image == nullptr) __builtin_trap();
        uint32_t sum = 0;
        for (int32_t i = 0; i < image->imageBytes; ++i) sum += image->pixels[i];
        (void)sum;
        DestroyRasterImage(image);
    } else if (image != nullptr) {
        __builtin_trap();
    }
    return 0;
}
