// Tone tables: the four 256-entry channel tables of the tone filters and the row mapping.
#pragma once

#include <cstddef>
#include <cstdint>

#include "effects/effects_api.h"

namespace tessera {

// Table k maps channel k: for three-byte pixels (blue, green, red) table 0 maps red (byte 2),
// table 1 green and table 2 blue; for one-byte pixels table 0 maps the grey value.
struct ChannelTables {
    uint8_t table[4][256];
};

// Builds the tables of a tone filter id from its parameters (values out of the dialog ranges
// are limited to them where the formulas need it).
void BuildToneTables(ChannelTables* tables, int32_t channels, int32_t amountA, int32_t amountB,
                     int32_t amountC, int32_t option, int32_t flagA, int32_t flagB, int32_t flagC,
                     int32_t filterId);

// 0 done, -1 no work row (four channels) or an unknown channel count, -99 aborted.
int32_t MapToneRows(const uint8_t* src, int32_t width, int32_t rows, uint8_t* dst,
                    ptrdiff_t srcStride, ptrdiff_t dstStride, int32_t channels,
                    const ChannelTables* tables, ProgressProc progress, AbortProc abort);

}  // namespace tessera
