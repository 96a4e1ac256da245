// The picture reader under the texture and image-map filters: a request names a picture
// file, OpenPictureFile checks it, ReadPicture loads it as a raster image and
// ClosePictureRequest ends the request.
#pragma once

#include <cstdint>

namespace tessera {

struct RasterImage;

inline constexpr int32_t kPictureRequestSize = 292;
inline constexpr int32_t kPictureRequestKind = 4;

// Cleared before use; size kPictureRequestSize, kind kPictureRequestKind.
struct PictureRequest {
    int32_t size;
    int32_t kind;
    int32_t option;      // 1 before reading when it was 0
    const char* path;    // the picture file; bounded to 260 characters with its zero
    RasterImage* image;  // the loaded picture; the caller destroys it
    void* owner;         // window of the dialog, or null
    int32_t opened;      // set by OpenPictureFile, cleared by ClosePictureRequest
};

// The chooser's options, cleared before use.
struct PictureDialogOptions {
    char initialPath[260];
    int32_t flags;  // 0x4000
};

// 1 when the request is whole and its path names a readable regular file, else 0.
int32_t OpenPictureFile(PictureRequest* request);
// 1 when the opened file was read as a bitmap into request->image, else 0 (image null).
int32_t ReadPicture(PictureRequest* request);
// Ends the request; a picture the caller did not take is destroyed.
void ClosePictureRequest(PictureRequest* request);

// True when text holds its terminating zero within capacity characters.
bool IsBoundedText(const char* text, int32_t capacity);

}  // namespace tessera
