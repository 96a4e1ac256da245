// Bitmap files for hosts: the library's own reader and writer behind the public image API.
#include <cstdio>
#include <cstring>

#include "imaging/bitmap_file.h"
#include "imaging/raster_image.h"
#include "tessera/image_api.h"

namespace {

// The bits per pixel a bitmap file declares, 0 when its header cannot be read.
int32_t DeclaredBits(const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return 0;
    uint8_t head[30] = {};
    const size_t got = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    if (got < 26 || head[0] != 'B' || head[1] != 'M') return 0;
    const uint32_t headerSize = static_cast<uint32_t>(head[14]) | (head[15] << 8) |
                                (head[16] << 16) | (static_cast<uint32_t>(head[17]) << 24);
    const size_t at = headerSize == 12 ? 24 : 28;
    if (got < at + 2) return 0;
    return head[at] | (head[at + 1] << 8);
}

}  // namespace

extern "C" TESSERA_EXPORT int32_t TesseraLoadBitmap(const char* path, int32_t hostImageMode,
                                                    TesseraImage** image, int32_t* fileBits) {
    if (image == nullptr) return tessera::kBitmapOpenFailed;
    *image = nullptr;
    if (path == nullptr) return tessera::kBitmapOpenFailed;
    tessera::RasterImage* loaded = nullptr;
    const int32_t result = tessera::LoadBitmapFile(path, &loaded, hostImageMode);
    if (result != tessera::kBitmapOk) return result;
    if (fileBits != nullptr) *fileBits = DeclaredBits(path);
    *image = reinterpret_cast<TesseraImage*>(loaded);
    return result;
}

extern "C" TESSERA_EXPORT int32_t TesseraSaveBitmap(const TesseraImage* image, const char* path) {
    if (image == nullptr || path == nullptr) return tessera::kBitmapReadError;
    return tessera::SaveBitmapFile(nullptr, reinterpret_cast<const tessera::RasterImage*>(image),
                                   path);
}
