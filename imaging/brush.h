// The brush record that a PaintState may own; its coverage dab is built by the brush code.
#pragma once

#include <cstdint>

#include "imaging/byte_plane.h"
#include "imaging/color_value.h"

namespace tessera {

struct BrushDefinition {
    int16_t diameter;   // the dab is diameter x diameter pixels
    int16_t shape;      // 0 round, 1 rectangular rings, 2 a given coverage plane
    int16_t roundness;  // minor extent of the dab
    int16_t angle;      // non-zero: the dab is rotated
    int16_t hardness;
    int16_t density;
    int16_t profile;  // 1 linear, 2 curved with a running maximum, 3 quadratic
    ColorValue color;
    BytePlane* dab;  // owned; null when it could not be made
};

// A brush record with every field 0 and no dab; null when memory is short.
BrushDefinition* AllocBrush();
// Frees the dab and the brush; the result of freeing the dab, 0 for null.
int32_t FreeBrush(BrushDefinition* brush);

}  // namespace tessera
