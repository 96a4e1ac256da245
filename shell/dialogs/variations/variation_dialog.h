// The dialogs of the colour (234) and tone (238) variation filters: the source preview, a
// working preview that gathers the user's clicks, six thumbnails that each show one more
// step in one direction, the step slider and (234) the tone-table options.
#pragma once

#include <cstdint>

#include "platform/ui/ui_types.h"

namespace tessera {

struct RasterImage;
struct DialogContext;

plat::INT_PTR ColourVariationsDialog(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                                     plat::LPARAM lParam);
plat::INT_PTR ToneVariationsDialog(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                                   plat::LPARAM lParam);

// The block's shifts applied to source, written into target (same mode and size), through the
// same row routine the host run uses. 1 when done.
int32_t ApplyVariationToImage(const DialogContext* context, const RasterImage* source,
                              RasterImage* target);

// The thumbnail size for a W x H preview in a button whose item ends at (right, bottom).
struct ThumbnailSize {
    int32_t width;
    int32_t height;
};
ThumbnailSize ThumbnailSizeFor(int32_t previewWidth, int32_t previewHeight, int32_t itemRight,
                               int32_t itemBottom);

// Added to the computed side before truncation, so that the side is rounded.
inline constexpr double kThumbnailSideAllowance = 0.5;

}  // namespace tessera
