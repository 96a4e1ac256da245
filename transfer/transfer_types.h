// Shared records of the transfer engine: the flags handed to the families, the per-transfer
// span context, the two callback shapes and the progress countdown.
#pragma once

#include <cstddef>
#include <cstdint>

#include "transfer/imaging_bridge.h"

namespace tessera {

using TransferFlags = int32_t;
inline constexpr TransferFlags FlagDestRegion = 1;
inline constexpr TransferFlags FlagSourceRegion = 2;
inline constexpr TransferFlags FlagSourceAlpha = 4;
inline constexpr TransferFlags FlagDestAlpha = 8;

using TransferType = int32_t;

// The auxiliary value of a pixel operation: a bit phase for 1-bit images, the colour table for
// indexed images, else 0. It is pointer-sized so that a table address survives a 64-bit build.
using PixelAux = intptr_t;

using PixelOpCallback = void (*)(uint8_t* dst, PixelAux dstAux, const uint8_t* src, PixelAux srcAux,
                                 const uint8_t* alphaA, const uint8_t* alphaB, uint8_t opacity,
                                 int32_t count, int32_t opParam);

struct SpanContext {
    int32_t spanWidth = 0;
    int32_t srcBitPhase = 0;
    int32_t dstBitPhase = 0;
    int32_t srcRegionX = 0;
    int32_t dstRegionX = 0;
    ColorTable* srcColorTable = nullptr;
    ColorTable* dstColorTable = nullptr;
    PixelOpCallback pixelOp = nullptr;
    int32_t opParam = 0;
    uint8_t opacity = 255;
};

using SpanCallback = int32_t (*)(SpanContext* ctx, uint8_t* dstRow, RegionRow* dstRegionRow,
                                 uint8_t* dstAlphaRow, uint8_t* srcRow, RegionRow* srcRegionRow,
                                 uint8_t* srcAlphaRow);

using ProgressCallback = int32_t (*)(int32_t done, int32_t total, void* userData);

struct ProgressCounter {
    int32_t countdown = 0;
    int32_t step = 0;
    int32_t done = 0;
    int32_t interval = 0;
    int32_t total = 0;
    int32_t enabled = 0;
    ProgressCallback callback = nullptr;
    void* userData = nullptr;
};

}  // namespace tessera
