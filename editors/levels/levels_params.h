// The parameter block of the levels filters (257 histogram levels, 258 levels) and what the
// levels engine shares between its passes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "filters/editor_blocks.h"
#include "tessera/host_api.h"

namespace tessera {

// The five tables of 256 counts kept by the run's instance: bytes 2, 1 and 0 of each pixel,
// the luminance, and the display heights (0..1023) of the selected table.
struct HistogramTables {
    uint32_t counts[5][256];
};
static_assert(sizeof(HistogramTables) == 5 * 256 * sizeof(uint32_t));

constexpr int32_t kLevelsMemoryFailed = -30100;
constexpr int32_t kLevelsAborted = -99;
constexpr int32_t kHistogramHeightTable = 4;
constexpr int32_t kLuminanceTable = 3;

// The record's block as levels parameters, or null when it is missing or too small.
const LevelsParams* LevelsBlockOf(const HostFilterRecord* record);
LevelsParams* LevelsBlockOf(HostFilterRecord* record);

// Luminance of a blue, green, red pixel: 30 % red, 59 % green, 11 % blue, rounded down.
inline int32_t LevelsLuminance(const uint8_t* bgr) {
    return (30 * bgr[2] + 59 * bgr[1] + 11 * bgr[0]) / 100;
}

}  // namespace tessera
