// The run side of the texture overlay (267) and image-map (270) filters: the picture the
// instance holds from the prepare step to the finish step, and the texture over the result.
#pragma once

#include <cstdint>

#include "tessera/host_api.h"

namespace tessera {

struct FilterInstance;

// Loads the instance's picture: the block's picturePath, or when that is empty the path
// remembered for the filter. For 267 a loaded picture is packed with the block's two
// percentages, offsets and shifts. Any picture the instance held before is released.
void PreparePictureInstance(HostFilterRecord* record, FilterInstance* instance, int32_t filterId);

// Releases the instance's picture and packed texture and clears both members.
void ReleasePictureInstance(FilterInstance* instance);

// 267 on the host: the delivered source copied into the result area and the texture blended
// into it. 0 when done; 1 without a texture, for a layout the engine cannot take, or when
// the user stopped it.
int32_t RunTextureOverResult(HostFilterRecord* record, FilterInstance* instance);

}  // namespace tessera
