// Selective hue and saturation (filter 235): its parameter block and the weight that says how
// near a pixel's colour is to the chosen one, shared by the engine and the dialog's mask.
#pragma once

#include <cstddef>
#include <cstdint>

#include "filters/editor_blocks.h"

namespace tessera {

struct SelectedColour {
    int32_t hue;         // tenths of a degree, -1 grey
    int32_t saturation;  // 0..1000
    int32_t lightness;   // 0..1000
};

// The three distances of a colour (hue, saturation, lightness as RgbToHsl gives them) from
// the selected colour, each 0..100 of the range (colorRange x 10 units; 1 when it is 0).
struct ColourDistances {
    int32_t lightness;
    int32_t saturation;
    int32_t hue;
};
ColourDistances SelectionDistances(const SelectedColour& selected, int32_t colorRange, int32_t hue,
                                   int32_t saturation, int32_t lightness);

// The weight 0..255 the mask preview shows: (100 - dL)(100 - dS)(100 - dH) x 255 / 1000000.
int32_t SelectionMaskValue(const ColourDistances& d);
// The weight 0..100 with which the shifts apply; 0 when dL or dS reaches 100.
int32_t SelectionWeight(const ColourDistances& d);

}  // namespace tessera
