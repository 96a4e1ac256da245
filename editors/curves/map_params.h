// The parameter block of the curves (237) and curve displacement (256) filters.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tessera {

struct MapParams {
    int32_t filterId;      // 237 or 256
    int32_t commandKind;   // 16
    int32_t mode;          // 256: displacement mode 0..2
    int32_t amount;        // 256: 0..100
    int32_t option;        // 237: 1 = only the chosen channel's map; 256: orientation 0 or 1
    uint8_t maps[4][256];  // maps 0..2 the first three channels (red, green, blue), 3 the fourth
};
static_assert(sizeof(MapParams) == 1044);
static_assert(offsetof(MapParams, option) == 16);
static_assert(offsetof(MapParams, maps) == 20);

}  // namespace tessera
