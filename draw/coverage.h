// Stamping a colour into an image through an 8-bit coverage plane (brush dabs, the coverage of
// smooth polygons).
#pragma once

#include <cstdint>

#include "imaging/byte_plane.h"
#include "imaging/color_value.h"
#include "imaging/paint_state.h"
#include "imaging/raster_image.h"

namespace tessera {

// Paints the colour weighted by the plane's bytes into the image rectangle (x, y, w, h), plane
// pixel (px, py) falling on image pixel (x, y); the image's region mask limits and its alpha
// plane weights the paint. Modes 1, 3, 5 and 6 paint under the state's opacity, drawing
// operation and parameter; 8-bit indexed images blend by coverage alone (the nearest entry of the
// table to the blend). 1 on success; 0 for null arguments, a placement with nothing inside both
// the image and the plane, 1- and 4-bit indexed images and other modes.
int32_t StampCoverage(PaintState* state, RasterImage* image, int32_t x, int32_t y, int32_t w,
                      int32_t h, const BytePlane* plane, int32_t px, int32_t py,
                      const ColorValue* colour);

}  // namespace tessera
