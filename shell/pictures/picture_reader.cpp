#include "shell/pictures/picture_reader.h"

#include <cstring>

#include "imaging/bitmap_file.h"
#include "imaging/raster_image.h"
#include "platform/files/files.h"

namespace tessera {

bool IsBoundedText(const char* text, int32_t capacity) {
    return text != nullptr && capacity > 0 &&
           std::memchr(text, '\0', static_cast<size_t>(capacity)) != nullptr;
}

int32_t OpenPictureFile(PictureRequest* request) {
    if (request == nullptr || request->size != kPictureRequestSize) return 0;
    request->opened = 0;
    if (!IsBoundedText(request->path, plat::kMaxFilePath) || request->path[0] == '\0') {
        return 0;
    }
    if (!plat::FileExists(request->path)) return 0;
    request->opened = 1;
    return 1;
}

int32_t ReadPicture(PictureRequest* request) {
    if (request == nullptr || request->opened == 0) return 0;
    if (request->image != nullptr) {
        DestroyRasterImage(request->image);
        request->image = nullptr;
    }
    if (request->option == 0) request->option = 1;
    RasterImage* image = nullptr;
    if (LoadBitmapFile(request->path, &image, kHostModeRgb) != kBitmapOk || image == nullptr) {
        return 0;
    }
    request->image = image;
    return 1;
}

void ClosePictureRequest(PictureRequest* request) {
    if (request == nullptr) return;
    if (request->image != nullptr) {
        DestroyRasterImage(request->image);
        request->image = nullptr;
    }
    request->opened = 0;
}

}  // namespace tessera
