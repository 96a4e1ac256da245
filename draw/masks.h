// Moving pixels between an image and something other than another image: one colour channel
// with a grey image, region masks with 1-bit images, byte planes with grey images, two masks
// combined under a transfer type, and a colour painted through a 1-bit stencil.
#pragma once

#include <cstdint>

#include "imaging/byte_plane.h"
#include "imaging/color_value.h"
#include "imaging/paint_state.h"
#include "imaging/raster_image.h"
#include "imaging/region.h"

namespace tessera {

// Channel byte `channel` of each pixel of a 24-bit or 32-bit image into a grey image (inverted
// from 32-bit images, whose channels are stored inverted), and back. 0 unless both images
// exist with the right modes, the channel lies inside the pixel, no coordinate is negative and
// both rectangles lie inside their images; 0 also when the progress procedure cancels.
int32_t ExtractChannel(PaintState* state, RasterImage* grayImage, int32_t dstX, int32_t dstY,
                       int32_t width, int32_t height, const RasterImage* colorImage, int32_t srcX,
                       int32_t srcY, int32_t channel);
int32_t InsertChannel(PaintState* state, RasterImage* colorImage, int32_t dstX, int32_t dstY,
                      int32_t width, int32_t height, const RasterImage* grayImage, int32_t srcX,
                      int32_t srcY, int32_t channel);

// A mask of a 1-bit image's set bits; null unless the image has mode 6, or when memory is short.
RegionMask* RegionMaskFromBitImage(const RasterImage* image);
// A new 1-bit image with exactly the mask's runs set; null for null or short memory.
RasterImage* BitImageFromRegionMask(const RegionMask* mask);
// Combines srcMask into dstMask under a transfer type (AND, OR, XOR, AND NOT, copy, inverted
// copy) over the given rectangles; the transfer's result, 0 for null masks or short memory (the
// destination mask is then as it was).
int32_t CombineRegionMasks(RegionMask* dstMask, int32_t dstX, int32_t dstY, int32_t width,
                           int32_t height, const RegionMask* srcMask, int32_t srcX, int32_t srcY,
                           int32_t transferType);

// A plane with a grey image's size and bytes; null unless the image has mode 5.
BytePlane* BytePlaneFromGrayImage(const RasterImage* image);
// A grey image header over the plane's data (destroying it leaves the plane); null for null.
RasterImage* WrapBytePlaneAsImage(BytePlane* plane);

// Paints the colour wherever the 1-bit stencil has a set bit, over width x height pixels whose
// bottom-left corner is (dstX, dstY) in the image and (stencilX, stencilY) in the stencil, at
// the state's opacity scaled by (100 - transparencyPercent) (the percentage is held to 0..100).
// 0 for a null image or stencil, a stencil that is not 1-bit, or an opacity of 0; else 1.
int32_t PaintThroughStencil(PaintState* state, RasterImage* image, int32_t dstX, int32_t dstY,
                            int32_t width, int32_t height, const RasterImage* stencil,
                            int32_t stencilX, int32_t stencilY, const ColorValue* colour,
                            int32_t transparencyPercent);
// From bit `position` of a row (cursor addressing the byte that holds it) to the first bit that is
// set (wantSet 1) or clear (0), or `end`; cursor moves with the bytes passed. A null cursor or a
// position outside 0 .. end - 1 returns the position.
int32_t FindBitEdge(const uint8_t** cursor, int32_t position, int32_t end, int32_t wantSet);

}  // namespace tessera
