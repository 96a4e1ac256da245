// The parameter block of the levels filters (257 histogram levels, 258 levels) and what the
// levels engine shares between its passes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tessera/host_api.h"

namespace tessera {

struct LevelsParams {
    int32_t filterId;     // +0  257 or 258
    int32_t commandKind;  // +4  6
    int32_t channel;      // +8  257: 0 luminance (all three channels), 1..3 one channel
    int32_t reserved;     // +12 1 after the defaults, not read here
    int32_t black;        // +16
    int32_t mid;          // +20
    int32_t white;        // +24
    int32_t autoBlack;    // +28 257: first occupied level of the selected histogram
    int32_t autoMid;      // +32 257: mean of the first and last occupied level
    int32_t autoWhite;    // +36 257: last occupied level
    int32_t option;       // +40 257 equalize; 258 levels from mid on become white
    int32_t padding;      // +44
};
static_assert(sizeof(LevelsParams) == 48);
static_assert(offsetof(LevelsParams, channel) == 8 && offsetof(LevelsParams, black) == 16);
static_assert(offsetof(LevelsParams, autoBlack) == 28 && offsetof(LevelsParams, option) == 40);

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
