// The picture a texture or image-map dialog shows: kept in the filter instance, replaced
// whole when the user loads another, and packed for the texture with the block's values.
#pragma once

#include <cstdint>

#include "shell/params/blocks.h"
#include "tessera/host_api.h"

namespace tessera {

struct DialogContext;
struct FilterInstance;
struct RasterImage;

// The block of the running dialog when it is a picture block, else null.
PictureParams* PictureBlockOf(const DialogContext* context);

// Takes image as the instance's picture, releasing the previous picture and packed texture.
// For the texture (packTexture) the new picture is packed with the block's percentages,
// offsets and shifts, so that the dialog's texture always agrees with the block.
void ReplaceInstancePicture(FilterInstance* instance, RasterImage* image,
                            const PictureParams* block, bool packTexture);

// Loads path (bounded to the block's field) as the instance's picture; the block's
// picturePath takes the path only when the picture loaded. 1 when it did.
int32_t LoadInstancePicture(DialogContext* context, const char* path, bool packTexture);

// The picture remembered for filterId, or else the first default picture of the folder
// (which is then remembered), loaded as the instance's picture. A missing or unreadable
// remembered picture leaves the block's path and the instance's picture as they were.
int32_t LoadRememberedOrDefault(DialogContext* context, int32_t filterId, const char* folder,
                                const char* pattern, bool packTexture);

}  // namespace tessera
