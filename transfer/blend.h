// The blend rule of every pixel operation and blend row: a pixel's weight is the opacity
// scaled by each alpha byte given, rounded to the nearest step; the result moves the
// destination toward the source by that weight (0 keeps it, 255 takes the source), rounded
// down.
#pragma once

#include <cstdint>

namespace tessera {

constexpr int32_t ScaleWeight(int32_t weight, int32_t alpha) {
    return (weight * alpha + 127) / 255;
}

constexpr int32_t BlendChannel(int32_t destination, int32_t source, int32_t weight) {
    return (destination * (255 - weight) + source * weight) / 255;
}

}  // namespace tessera
