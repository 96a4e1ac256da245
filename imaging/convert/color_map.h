// Colour maps: the reduction object of one method, destination table and depth class, used
// by the reducing row converters and by image views.
//
// Methods: 1 nearest colour, 2 error diffusion (with an error row), 3 and 6 ordered dither
// over a 4 x 4 matrix, 4 plain threshold at grey 128, 5 ordered dither over an 8 x 8 matrix.
// Depth classes: 0 a 1-bit destination (no table), 1 a 4- or 8-bit indexed destination (its
// table), 2 a display of more than 8 bits (no reduction; the map only records the method).
#pragma once

#include <cstdint>

#include "imaging/color_table.h"

namespace tessera {

struct ColorMap {
    int32_t method;
    int32_t depthClass;
    ColorTable* table;  // borrowed; null for classes 0 and 2
    int32_t spread;     // ordered-dither amplitude for class 1
    int32_t dstBits;    // depth of the destination rows when a converter needs it; 0 unset
};

// Null for a method outside 1..6, class 1 without a table, or short memory.
ColorMap* CreateColorMap(int32_t method, ColorTable* table, int32_t depthClass);
int32_t DestroyColorMap(ColorMap* map);       // 1, also for null
int32_t ColorMapMethod(const ColorMap* map);  // 0 for null

// Ordered-dither offset at (x, y), in -128..127 for the 4 x 4 (method 3 and 6) or 8 x 8
// (method 5) matrix; 0 for the other methods.
int32_t ColorMapDitherOffset(const ColorMap* map, int32_t x, int32_t y);
// Bit of a grey at (x, y) for class 0: 1 (white) or 0, by the map's threshold or dither.
int32_t ColorMapBit(const ColorMap* map, int32_t grey, int32_t x, int32_t y);
// Table index of a colour at (x, y) for class 1, the ordered dither applied first for
// methods 3, 5 and 6.
int32_t ColorMapIndex(ColorMap* map, int32_t red, int32_t green, int32_t blue, int32_t x,
                      int32_t y);

// A zeroed error row for the error-diffusion converters: two lines of (width + 2) * 3
// int32 errors. Freed with MemFree. Null for width <= 0 or short memory.
int32_t* AllocErrorRow(int32_t width);

}  // namespace tessera
