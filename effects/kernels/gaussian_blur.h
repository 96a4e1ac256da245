// Separable integer Gaussian blur over a ring of horizontally blurred rows. The working
// state is exposed for the blur step of the step-sequence filter and for tests.
#pragma once

#include <cstdint>

#include "effects/effects_api.h"

namespace tessera {

constexpr int32_t kMaxBlurRadius = 50;
constexpr int32_t kMaxBlurTaps = 2 * kMaxBlurRadius + 1;

// Exact floor division by a fixed divisor below 65536 of a dividend not above 255 times it.
struct BlurDivider {
    float inverse;
    int32_t divisor;
};

struct BlurPasses;

struct GaussianBlurState {
    int32_t radius;
    int32_t totalRows;
    int32_t rowsToPrime;
    int32_t middleRows;
    int32_t stepCounter;
    int32_t stepTotal;
    const BlurPasses* passes;        // chosen by the pixel mode
    uint8_t* ring[kMaxBlurTaps];     // 2r + 1 horizontally blurred rows
    uint32_t weights[kMaxBlurTaps];  // weights[r] = 100, symmetric about it
    uint32_t weightSum;
    int64_t rowBytes;  // width times bytes per pixel
};

// Null when a block cannot be allocated or the pixel mode is not 1, 3 or 4.
GaussianBlurState* CreateGaussianBlurState(int32_t radius, int32_t totalRows, int64_t rowBytes,
                                           int32_t pixelMode);
void FreeGaussianBlurState(GaussianBlurState* state);

// Progress (counter * 100 / total, 100), then the abort procedure; 0 to go on, else the
// abort byte.
int32_t BlurStepProgress(ProgressProc progress, AbortProc abort, int32_t counter, int32_t total);

// The radius actually used for an image of that size and a requested radius.
int32_t EffectiveBlurRadius(int32_t width, int32_t rows, int32_t requested);

}  // namespace tessera
