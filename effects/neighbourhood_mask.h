#pragma once

#include <cstdint>

namespace tessera {

struct FilterInstance;

// Marks a centred window of width x height cells (each 1 to 5) in the instance's 5 x 5 mask.
// An even size reaches one cell further left (or up); the centre counts twice.
void BuildNeighbourhoodMask(int32_t width, int32_t height, FilterInstance* instance);

}  // namespace tessera
