// Single pixels of any image mode: the colour kind each mode is painted in, reading a pixel
// as a colour, painting one pixel under a drawing operation, and the two colour-table forms
// of a colour.
//
// Painting goes through the transfer engine's pixel operations (ChoosePixelOp), so a pixel
// drawn here is weighted by opacity and alpha and combined by AND, OR or XOR exactly as a
// transferred pixel is. Drawing operations other than 1 to 4 write nothing.
#pragma once

#include <cstdint>

#include "imaging/color_table.h"
#include "imaging/color_value.h"
#include "imaging/paint_state.h"
#include "imaging/raster_image.h"

namespace tessera {

// out = the colour in the kind the image mode is painted in (24-bit and indexed: 5; 32-bit: 3;
// grey: 9; 1-bit: 8). A plain copy when the colour already has that kind. 0 with out unchanged
// for another mode or a null argument.
int32_t ConvertColorForImage(ColorValue* out, const RasterImage* image, const ColorValue* colour);

// out = kind 13: the colour's own index for a kind-13 colour, else the nearest entry of the
// table to the colour taken as blue, green, red.
void ColorValueForTable(ColorValue* out, ColorTable* table, const ColorValue* colour);
// out = kind 5: a kind-13 colour gives its table entry (black outside the table), any other
// colour its blue, green, red.
void ColorValueAsBgr(ColorValue* out, const ColorTable* table, const ColorValue* colour);

// The colour of pixel (x, y), row 0 at the bottom: 24-bit and grey as kind 5, 32-bit as kind 3,
// 1-bit as white or black, indexed as the entry of its index. Outside the image out becomes
// black of kind 5 and the result is 0; 1 inside.
int32_t GetPixelColor(ColorValue* out, const RasterImage* image, int32_t x, int32_t y);

// Paints one pixel. 0 outside the image; 1 inside, also when the image's region mask excludes
// the pixel (nothing is written then).
int32_t PaintPixel(RasterImage* image, int32_t x, int32_t y, const ColorValue* colour,
                   uint8_t opacity, int32_t drawOperation, int32_t opParam);

// Moves the current position to the logical point (x, y) and reads the pixel there; out's kind
// is 0 first; 0 for a null output, an image without pixels or a failed move.
int32_t GetPixelAtPoint(ColorValue* out, PaintState* paintState, const RasterImage* image,
                        int32_t x, int32_t y);
// The colour at the state's current position; 0 (kind 0) for a null state.
int32_t GetPixelAtCurrentPosition(ColorValue* out, const PaintState* paintState,
                                  const RasterImage* image);

}  // namespace tessera
