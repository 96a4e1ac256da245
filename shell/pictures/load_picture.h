// Loading the picture of the texture overlay and image-map filters: from a path, from the
// parameter block, or from the path remembered in the pictures profile.
#pragma once

#include <cstdint>

#include "tessera/host_api.h"

namespace tessera {

struct PictureRequest;
struct RasterImage;

// The picture at path (null: the block's picturePath) as a new 24-bit image, or null. On
// success the path is copied into the block's picturePath. The given request is used when
// there is one, else a local one; the loaded picture is destroyed and the request closed in
// every case.
RasterImage* LoadFilterPicture(const char* path, HostFilterRecord* hostRecord,
                               PictureRequest* request);

// The user's pictures profile file (state folder + its name); 0 when it does not fit.
int32_t PictureProfilePath(char* buffer, int32_t capacity);
// The remembered picture path of filter 267 or 270 into buffer (260 characters); 1 when
// there is a non-empty one. The user's profile holds the filter's entry; without one, the
// profile shipped in the program directory is read.
int32_t ReadRememberedPicture(int32_t filterId, char* buffer, int32_t capacity);
// Remembers path (empty allowed) for filter 267 or 270 in the user's profile, making the
// state folder when missing; nonzero on success.
int32_t WriteRememberedPicture(int32_t filterId, const char* path);

}  // namespace tessera
