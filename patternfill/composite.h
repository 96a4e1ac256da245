// The row compositing of the pattern fill: the host run's row step and the dialog preview.
#pragma once

#include <cstdint>

#include "tessera/host_api.h"

namespace tessera {

struct PatternRenderState;
struct RasterImage;

// The mix weight of an opacity (percent): (100 - opacity) * 255 / 100.
int32_t MixWeight(int32_t opacity);

// The pass-3 continue step: one row. 0 to go on, 1 after a user abort, -108 when the tile
// cannot be reached.
int16_t CompositePatternRow(HostFilterRecord* record);
// Mixes one canvas row (count = the state's canvas width) of image into output.
void CompositePatternRows(const PatternRenderState& state, const uint8_t* image, uint8_t* output,
                          int32_t column, int32_t tileRow, int16_t imageMode);

// Composites the dialog's result preview: source and result preview images of one size
// (grey, 24-bit or 32-bit; top row counted first), scale = preview pixels per canvas pixel.
// The tile is placed again from the current offsets first (PlacePatternTile). 0, or -108
// when the tile cannot be reached or the images do not fit.
int16_t CompositePatternPreview(RasterImage* sourcePreview, RasterImage* resultPreview,
                                double scale);

}  // namespace tessera
