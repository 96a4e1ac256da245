// Vector rows of the hue, saturation and lightness shift of three-byte pixels, chosen at run
// time for the widest vectors the processor has.
#pragma once

#include <cstdint>

namespace tessera {

// The shift of AdjustHueSaturationLightness (hue in tenths of a degree, changes in percent,
// all already limited) over whole vectors of pixels from 0; returns the first pixel left.
int64_t ShiftHslFast(const uint8_t* src, uint8_t* dst, int64_t pixels, int32_t hueTenths,
                     int32_t saturationChange, int32_t lightnessChange);

}  // namespace tessera
