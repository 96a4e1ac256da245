// The after-preview of a filter dialog: the filter's own engine run on a copy of what the
// source preview control shows, the result shown in the result preview control.
//
// At actual size (preview mode 1) the engine reads the host's preview image itself and is
// handed the shown area exactly as a run hands it the host's area: rows top to bottom (the
// image's top row first, a negative stride over the bottom-up raster rows), through the
// same start and continue routines as the run, so a run and its preview show the same
// picture. Scaled views work on a view-sized copy. Filters whose result depends on where a
// pixel lies in the whole picture (the mesh warp, the lens flare, the 3-D rotation and the
// corner distortion) run over the whole preview image instead when only part of it is
// shown, and show that part of the result, pixel for pixel or scaled as the view is.
#pragma once

#include <cstdint>

#include "platform/ui/ui_types.h"

namespace tessera {

struct DialogContext;
struct RasterImage;

struct PreviewBuffer {
    RasterImage* sourceImage;
    RasterImage* outputImage;
    RasterImage* inputImage;
    uint8_t* inputPixels;  // first byte of the input area (its bottom row)
    int32_t bytesPerPixel;
    int32_t width;
    int32_t height;
    int32_t ownsInput;
};

// 1 on success, 0 when an image cannot be made or the control shows nothing.
int32_t MakePreviewImage(plat::HWND dialog, int controlId, PreviewBuffer* buffer);
// Releases what MakePreviewImage made (the buffer record itself is the caller's).
void ReleasePreviewImage(PreviewBuffer* buffer);

// Renders into controlId (194) with the renderer of the block's command kind: 0 success,
// 1 buffer not allocated or stopped inside a kind-1 loop, 2 preview images not made,
// -30100 engine not made, -99 stopped by the user, other values from the engine. Kinds
// without a renderer render nothing and return 0.
int32_t RenderPreviewByKind(plat::HWND dialog, int controlId, DialogContext* context);
// Whether the command kind has a renderer.
bool HasPreviewRenderer(int32_t commandKind);

// The frame's refresh of the after-preview: the result control takes over the source
// control's view, then RenderPreviewByKind. Filters call it after reading their controls.
int32_t RefreshResultPreview(plat::HWND dialog, DialogContext* context);

}  // namespace tessera
