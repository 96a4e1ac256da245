// Conversion between the host's four-channel rows and three-byte rows in blue, green, red
// order, so that the colour tables apply to four-channel images.
//
// The four bytes are inverted inks: bytes 0, 1, 2 the cyan, magenta and yellow coverage of the
// colour (255 for none), byte 3 the black coverage (255 for none). A three-byte pixel
// (b, g, r) becomes k = max(r, g, b) in byte 3 and each channel scaled against k in bytes 0 to
// 2; the way back multiplies them again. Converting a row there and back returns the
// four-byte layout with the same colour (up to rounding).
#pragma once

#include <cstdint>

#include "effects/effects_api.h"
