// The after-preview of the picture dialogs: the filter's picture engine over a copy of what
// the result control shows, as the host run lays it over the host's image.
#pragma once

#include <cstdint>

#include "platform/ui/ui_types.h"

namespace tessera {

struct DialogContext;

// The texture of the dialog's instance blended into the preview and shown in controlId.
// 1 when a result was shown; 0 without a texture, a preview or memory (the old result
// stays).
int32_t RenderTexturePreview(plat::HWND dialog, int controlId, DialogContext* context);

// The instance's map displacing the preview, with the block's values, shown in controlId.
// 1 when a result was shown; 0 without a map, a preview or memory, or when the engine
// failed (the old result stays).
int32_t RenderMapPreview(plat::HWND dialog, int controlId, DialogContext* context);

}  // namespace tessera
