// The host run of the colour (234) and tone (238) variation filters: the shifts the dialog
// accumulated, applied to one row per continue call through the tone-table and hue,
// saturation and lightness engines.
#pragma once

#include <cstdint>

#include "tessera/host_api.h"

namespace tessera {

// The colour balance of filter 231 with the block's shifts and options; the engine's result
// (0 done).
int32_t ColourVariationRow(HostFilterRecord* hostRecord);
// Brightness, then contrast, then saturation; the last pass's result (0 done), or 1 when a
// pass fails or the working row cannot be allocated.
int32_t ToneVariationRow(HostFilterRecord* hostRecord);

}  // namespace tessera
