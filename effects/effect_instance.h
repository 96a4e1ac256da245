// The effect instance record and the operations of its families, shared by the files of the
// effect engines (creation and dispatch, convolution, window kernels, cell effects).
#pragma once

#include <cstddef>
#include <cstdint>

#include "effects/effects_api.h"
#include "filters/host_calls.h"

namespace tessera {

// Span of the amount table (differences) and of the clamp table (values). Wider than a byte
// in both directions so that every kernel's intermediate values index inside the tables.
constexpr int32_t kAmountSpan = 4096;  // differences -4096 .. 4095
constexpr int32_t kClampLow = -1024;   // values -1024 .. 1279
constexpr int32_t kClampCount = 2304;

struct ConvolutionDescriptor;

struct EffectInstance {
    int32_t effectType = 0;
    uint8_t channelCount = 0;
    int32_t centreX = 0;
    int32_t centreY = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t p1 = 0;
    int32_t p2 = 0;
    int16_t p3 = 0;
    int32_t p4 = 0;
    int32_t p5 = 0;
    double option = 0.0;
    void* data = nullptr;
    int16_t direction = 0;
    double radiusX2 = 0.0;
    double radiusY2 = 0.0;
    double radiusProduct2 = 0.0;
    double softLimit = 0.0;
    double softFactor = 0.0;
    int32_t halfWidth = 1;
    int32_t halfHeight = 1;

    // Convolution tables: 25 product tables of 256 entries (cell (i, j) at 5 i + j), the
    // amount table indexed by a difference and the clamp table indexed by a value.
    int16_t* productTables = nullptr;
    int16_t* productRows[25] = {};
    int32_t* amountBlock = nullptr;
    int32_t* amountZero = nullptr;  // entry of difference 0
    uint8_t* clampBlock = nullptr;
    uint8_t* clampZero = nullptr;  // entry of value 0
    int16_t divisor = 1;
    int16_t kernelSize = 3;
    uint8_t darkValue = 0;
    uint8_t lightValue = 255;
    const ConvolutionDescriptor* descriptor = nullptr;
    int8_t coefficients[25] = {};  // this instance's kernel (the relief kernel is per run)

    void* cellRoutine = nullptr;
    uint8_t backgroundColor[4] = {};
    uint8_t foregroundColor[4] = {};
    RasterImage* spectrumImage = nullptr;
    int32_t bandGains[3] = {};
};

inline uint8_t ClampByte(int32_t v) {
    return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// Amount and clamp tables of a prepared convolution instance; indices outside the tables
// take the nearest entry.
inline int32_t AmountOf(const EffectInstance* e, int32_t d) {
    if (d < -kAmountSpan) d = -kAmountSpan;
    if (d > kAmountSpan - 1) d = kAmountSpan - 1;
    return e->amountZero[d];
}
inline uint8_t ClampOf(const EffectInstance* e, int32_t v) {
    if (v < kClampLow) v = kClampLow;
    if (v > kClampLow + kClampCount - 1) v = kClampLow + kClampCount - 1;
    return e->clampZero[v];
}

// Convolution family (types 1 to 21).
bool PrepareConvolution(EffectInstance* effect);
int32_t RunConvolutionRows(const uint8_t* src, uint8_t* dst, ptrdiff_t srcStride,
                           ptrdiff_t dstStride, int32_t x, int32_t y, int32_t width, int32_t height,
                           uint8_t edgeFlags, EffectInstance* effect, ProgressProc progress,
                           AbortProc abort);
void ReleaseConvolution(EffectInstance* effect);

// Window kernels of the whole-image types. -1 out of work memory, -99 aborted.
int32_t WindowMeanKernel(const uint8_t* src, uint8_t* dst, ptrdiff_t srcStride, ptrdiff_t dstStride,
                         int32_t width, int32_t height, const EffectInstance* effect,
                         ProgressProc progress, AbortProc abort);
int32_t WindowMedianKernel(const uint8_t* src, uint8_t* dst, ptrdiff_t srcStride,
                           ptrdiff_t dstStride, int32_t width, int32_t height,
                           const EffectInstance* effect, ProgressProc progress, AbortProc abort);
int32_t WindowMinMaxKernel(const uint8_t* src, uint8_t* dst, ptrdiff_t srcStride,
                           ptrdiff_t dstStride, int32_t width, int32_t height,
                           const EffectInstance* effect, ProgressProc progress, AbortProc abort);
int32_t WeightedWindowKernel(const uint8_t* src, uint8_t* dst, ptrdiff_t srcStride,
                             ptrdiff_t dstStride, int32_t width, int32_t height,
                             const EffectInstance* effect, ProgressProc progress, AbortProc abort);

// Window radius of the window kernels for a stored radius and a block size.
int32_t WindowRadius(int32_t p1, int32_t width, int32_t height);

// The four-channel colour of a blue, green, red colour, in the host's inverted layout.
void FourChannelFromBgr(uint8_t blue, uint8_t green, uint8_t red, uint8_t out[4]);

}  // namespace tessera
