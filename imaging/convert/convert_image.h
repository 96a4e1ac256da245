// Image-mode conversion: a rectangle of one raster image copied into another of a different
// mode, with colour reduction (nearest colour, ordered dither or error diffusion, chosen by
// the paint state's reductionMethod) for 1-bit and indexed destinations.
//
// Pairs: 24-bit, 32-bit, grey, 1-bit and indexed (1, 4 or 8 bits) in every combination.
// 32-bit pixels hold the host's four channels inverted: bytes (red, green, blue, 255) for an
// opaque colour without black, read back as blue = byte2 * byte3 / 255 and so on. Grey from
// colour is (B + 6 G + 3 R) / 10 with integer division; a 1-bit pixel is white when that
// grey is at least 128 (without dithering).
#pragma once

#include <cstddef>
#include <cstdint>

#include "imaging/color_table.h"
#include "imaging/paint_state.h"
#include "imaging/raster_image.h"

namespace tessera {

// 1 when every coordinate and size is >= 0 and both rectangles lie inside their images
// (sums in 64 bits).
int32_t ValidateConversionRects(const RasterImage* dst, int32_t dstX, int32_t dstY,
                                const RasterImage* src, int32_t srcX, int32_t srcY, int32_t width,
                                int32_t height);

// Copies the width x height rectangle at (srcX, srcY) of src into dst at (dstX, dstY),
// converting the pixels. Nonzero on success; 0 for null images, rectangles outside either
// image, a pair the plain copy cannot do, short memory or a cancelled progress callback.
int32_t ConvertImage(PaintState* paintState, RasterImage* dst, int32_t dstX, int32_t dstY,
                     const RasterImage* src, int32_t srcX, int32_t srcY, int32_t width,
                     int32_t height);

// The reductions ConvertImage hands 1-bit and indexed destinations to. Each sets *handled
// when it took the conversion over; otherwise the plain copy is used.
int32_t ReduceIndexedToBits(PaintState* paintState, int32_t width, int32_t height, RasterImage* dst,
                            int32_t dstX, int32_t dstY, const RasterImage* src, int32_t srcX,
                            int32_t srcY, int32_t* handled);
int32_t RemapIndexed(PaintState* paintState, int32_t width, int32_t height, RasterImage* dst,
                     int32_t dstX, int32_t dstY, const RasterImage* src, int32_t srcX, int32_t srcY,
                     int32_t* handled);
int32_t ReduceRgbToIndexed(PaintState* paintState, int32_t width, int32_t height, RasterImage* dst,
                           int32_t dstX, int32_t dstY, const RasterImage* src, int32_t srcX,
                           int32_t srcY, int32_t* handled);
int32_t ReduceGrayToIndexed(PaintState* paintState, int32_t width, int32_t height, RasterImage* dst,
                            int32_t dstX, int32_t dstY, const RasterImage* src, int32_t srcX,
                            int32_t srcY, int32_t* handled);

// The colour table to use for an image: quantised from a 24-bit (or a 24-bit copy of a
// 32-bit) image by QuantizedColorTable's method, the 256-grey ramp for grey and 1-bit images,
// a copy of an indexed image's own table. Null for null, another mode or failure. The
// caller frees the table.
ColorTable* QuantizeImageColors(const RasterImage* image, int32_t method, int32_t maxColors);

}  // namespace tessera
