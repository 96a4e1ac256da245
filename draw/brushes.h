// Brushes: a grey coverage dab built from diameter, shape, roundness, hardness, density and a
// level profile (concentric rings, each painted over the centre of the one before), optionally
// rotated, and stamped centred on a point.
//
// Scales: roundness is a percentage of the diameter (the minor extent is
// trunc(D * roundness / 100 + 0.5), at least 1); hardness and density are percentages mapped to
// 0 .. 255; the brush angle is in degrees counter-clockwise.
#pragma once

#include <cstdint>

#include "imaging/brush.h"
#include "imaging/byte_plane.h"
#include "imaging/color_value.h"
#include "imaging/paint_state.h"
#include "imaging/raster_image.h"

namespace tessera {

// Dabs wider than this are not built (the brush keeps a null dab).
inline constexpr int32_t kMaxDabDiameter = 4096;

// A new brush; null when memory is short. Shape 2 with a plane takes a copy of the plane as its
// dab; otherwise the dab is built (and stays null when it cannot be).
BrushDefinition* CreateBrush(int32_t diameter, int32_t shape, int32_t roundness, int32_t angle,
                             int32_t hardness, int32_t density, int32_t profile,
                             const ColorValue* color, const BytePlane* plane);
// oldOut's kind becomes 0 first; with a brush and a colour the old colour goes to oldOut.
void SetBrushColor(ColorValue* oldOut, BrushDefinition* brush, const ColorValue* colour);
void GetBrushColor(ColorValue* out, const BrushDefinition* brush);
// Stamps the state's brush centred on the mapped point; 0 without a brush or dab.
int32_t StampBrush(PaintState* state, RasterImage* image, int32_t x, int32_t y);

int32_t BuildBrushDab(BrushDefinition* brush);
// Level of ring j of `rings` from the rim level to the peak: 1 linear, 2 curved (never below
// the last curved level returned), 3 quadratic; held to 0 .. 255.
int32_t BrushRingLevel(int32_t profile, int32_t peak, int32_t rim, int32_t ring, int32_t rings);

// A filled ellipse of width x height centred on the state's current position, with the state's
// solid fill.
int32_t FillCenteredEllipse(PaintState* state, RasterImage* image, int32_t width, int32_t height);
// A new image of the same size holding the grey or 24-bit image turned by angle degrees about
// its centre (nearest pixel; corners that come from outside are 0); null when memory is short.
RasterImage* RotateImage(PaintState* state, const RasterImage* image, int32_t angle, int32_t flags);

}  // namespace tessera
