// Bitmap files for hosts: the library's own reader and writer behind the public image API.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "imaging/bitmap_file.h"
#include "imaging/raster_image.h"
#include "platform/files/files.h"
#include "tessera/image_api.h"

namespace {

// The bits per pixel a bitmap file declares, 0 when its header cannot be read.
int32_t DeclaredBits(const char* path) {
    // The file is opened, read once and closed before the bytes are judged, so no return below
    // leaves it open.
    const tessera::plat::FileHandle file = tessera::plat::OpenFile(path, tessera::plat::kOpenRead);
    if (file == tessera::plat::kFileError) return 0;
    uint8_t head[30] = {};
    const int32_t read = tessera::plat::_lread(file, head, sizeof head);
    tessera::plat::_lclose(file);
    const size_t got = read > 0 ? static_cast<size_t>(read) : 0;
    // A failed read counts as 0 bytes and ends here too. 26 bytes are the least that hold the bit
    // count of the 12-byte header, at offsets 24 and 25.
    if (got < 26 || head[0] != 'B' || head[1] != 'M') return 0;
    const uint32_t headerSize = static_cast<uint32_t>(head[14]) | (head[15] << 8) |
                                (head[16] << 16) | (static_cast<uint32_t>(head[17]) << 24);
    // The info header follows the 14-byte file header. In the 12-byte form the count is at 14 + 10
    // = 24, in the 40-byte form at 14 + 14 = 28.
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
    // Opens the file a second time, once the load has succeeded. A failed load leaves *fileBits
    // untouched; an unreadable header here gives 0 without failing the call.
    if (fileBits != nullptr) *fileBits = DeclaredBits(path);
    *image = reinterpret_cast<TesseraImage*>(loaded);
    return result;
}

extern "C" TESSERA_EXPORT int32_t TesseraEncodeBitmap(const TesseraImage* image,
                                                      TesseraByteSink sink, void* context) {
    if (sink == nullptr) return tessera::kBitmapReadError;
    struct Forward {
        TesseraByteSink sink;
        void* context;
    } forward{sink, context};
    const auto put = [](void* to, const uint8_t* bytes, size_t count) {
        const auto* f = static_cast<const Forward*>(to);
        while (count > 0) {
            // The piece size must fit an int32_t, so a larger run is split: 2.5 GiB goes out as
            // 2^30, 2^30 and 2^29 bytes.
            const auto piece = static_cast<int32_t>(std::min<size_t>(count, 1u << 30));
            // A zero from the sink stops the encoding at this piece; the pieces before it have
            // already reached the host.
            if (f->sink(f->context, bytes, piece) == 0) return false;
            bytes += piece;
            count -= static_cast<size_t>(piece);
        }
        return true;
    };
    return tessera::EncodeBitmap(reinterpret_cast<const tessera::RasterImage*>(image), put,
                                 &forward);
}

extern "C" TESSERA_EXPORT int32_t TesseraSaveBitmap(const TesseraImage* image, const char* path) {
    if (image == nullptr || path == nullptr) return tessera::kBitmapReadError;
    return tessera::SaveBitmapFile(nullptr, reinterpret_cast<const tessera::RasterImage*>(image),
                                   path);
}
