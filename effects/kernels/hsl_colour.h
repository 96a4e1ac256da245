// Integer hue, saturation and lightness: hue in tenths of a degree (0..3599, -1 for grey),
// saturation and lightness in thousandths. HslToRgb is declared with the effect engines.
#pragma once

#include "effects/effects_api.h"

namespace tessera {

void RgbToHsl(int red, int green, int blue, int* hue, int* saturation, int* lightness);

}  // namespace tessera
