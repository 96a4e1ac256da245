// The effect engines that the shell drives: the effect instance of the neighbourhood and
// cell filters, the neighbourhood filter used without an instance, the tone, hue and channel
// tables, the single-kernel filters and the image-map displacement.
//
// Common form of the kernels: src, width, height, dst, the two row strides in bytes (signed:
// a bottom-up view passes its last row and a negative stride) and the pixel mode (1, 3 or 4
// bytes per pixel). progress and abort are the host's procedures, either may be null. A kernel
// returns 0 on success, -99 when abort was reported, another non-zero value on failure.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tessera/host_api.h"

namespace tessera {

struct EffectInstance;
struct RasterImage;

using ProgressProc = HostProgressProc;
using AbortProc = HostAbortProc;

constexpr int32_t kKernelAborted = -99;

// Allocates and prepares the effect object of one run. Null when memory fails, when the
// preparation fails, and for the types that have no engine.
EffectInstance* CreateEffectInstance(int32_t type, const uint8_t* colour1, const uint8_t* colour2,
                                     int32_t channelCount, int32_t width, int32_t height,
                                     int32_t p1, int32_t p2, int32_t p3, int32_t p4, int32_t p5,
                                     double d, int16_t i, void* data);
void DestroyEffectInstance(EffectInstance* effect);

// Edge flags: 1 the block's first column is the image's first, 2 its last column the image's
// last, 4 its first row the image's first, 8 its last row the image's last. Each flag means
// the source holds no margin on that side.
int32_t RunEffectInstance(const uint8_t* src, uint8_t* dst, ptrdiff_t srcStride,
                          ptrdiff_t dstStride, int32_t x, int32_t y, int32_t width, int32_t height,
                          uint8_t edgeFlags, EffectInstance* effect, ProgressProc progress,
                          AbortProc abort);

// True when the effect works on the whole target in one call (window kernels); the shell
// chooses its rectangles by the same test.
bool IsWholeImageEffect(int32_t type, int32_t p1);

// The block of the neighbourhood filter. src holds one margin row and column on every side of
// the output (two for the diffusion, kind 15); channels is the pixel mode: 1, 3 or 4.
struct NeighbourhoodBlock {
    const uint8_t* src = nullptr;  // the first margin pixel of the first margin row
    ptrdiff_t srcStride = 0;
    uint8_t* dst = nullptr;
    ptrdiff_t dstStride = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t channels = 0;
};

// The slider values of the neighbourhood filter.
struct NeighbourhoodSettings {
    int32_t kind = 0;          // 1 to 16: the filter id less 199
    int32_t distribution = 0;  // noise: 0 Gaussian, 1 impulse, 2 uniform, other none
    int32_t amount = 0;        // strength, threshold or noise amount, by kind
    int32_t density = 0;       // noise: percentage of the drawn values that are kept
    int32_t option = 0;        // noise: 0 one draw per pixel; diffusion: non-zero random offsets
};

// The 3 x 3 filters (5 rows for kind 15) without an effect object. 0, -1 on bad arguments or
// no memory, kKernelAborted for an unknown kind.
int32_t NeighbourhoodFilter(const NeighbourhoodBlock& block, const NeighbourhoodSettings& settings);

int32_t ApplyToneTable(const uint8_t* src, int32_t width, int32_t height, uint8_t* dst,
                       ptrdiff_t srcStride, ptrdiff_t dstStride, int32_t pixelMode, int32_t amountA,
                       int32_t amountB, int32_t amountC, int32_t option, int32_t flagA,
                       int32_t flagB, int32_t flagC, int32_t filterId, ProgressProc progress,
                       AbortProc abort);

// Four-channel host rows to three-byte rows in blue, green, red order and back, so that
// colour tables apply to four-channel images (the tone tables and the levels engine use
// them). The first argument is unused and the last is 1 at every call; both return 1.
int32_t Row4To3Channels(void* unused, uint8_t* out3, const uint8_t* in4, int32_t count,
                        int32_t flag);
int32_t Row3To4Channels(void* unused, uint8_t* out4, const uint8_t* in3, int32_t count,
                        int32_t flag);

int32_t AdjustHueSaturationLightness(const uint8_t* src, int32_t width, int32_t height,
                                     uint8_t* dst, ptrdiff_t srcStride, ptrdiff_t dstStride,
                                     int32_t pixelMode, int32_t hue, int32_t saturation,
                                     int32_t lightness, ProgressProc progress, AbortProc abort);

int32_t ApplyChannelTables(const uint8_t* src, int32_t width, int32_t height, uint8_t* dst,
                           ptrdiff_t srcStride, ptrdiff_t dstStride, int32_t pixelMode,
                           const uint8_t* tables, ProgressProc progress, AbortProc abort);

int32_t GaussianBlurRows(const uint8_t* src, int32_t width, int32_t height, int32_t targetHeight,
                         uint8_t* dst, ptrdiff_t srcStride, ptrdiff_t dstStride, int32_t pixelMode,
                         int32_t radius, ProgressProc progress, AbortProc abort);

int32_t DirectionalSmear(const uint8_t* src, int32_t width, int32_t height, uint8_t* dst,
                         ptrdiff_t srcStride, ptrdiff_t dstStride, int32_t pixelMode,
                         int32_t strength, int32_t direction, ProgressProc progress,
                         AbortProc abort);

int32_t HalftoneScreen(const uint8_t* src, uint8_t* dst, ptrdiff_t srcStride, ptrdiff_t dstStride,
                       int32_t width, int32_t height, int32_t pixelMode, int32_t a, int32_t b,
                       int32_t c, int32_t d, ProgressProc progress, AbortProc abort);

int32_t ProfileShadeKernel(const uint8_t* src, uint8_t* dst, ptrdiff_t srcStride,
                           ptrdiff_t dstStride, int32_t width, int32_t height,
                           const uint8_t* backgroundColor, int32_t pixelMode, int32_t mode,
                           int32_t direction, int32_t option, ProgressProc progress,
                           AbortProc abort);

int32_t RandomDotDepthKernel(const uint8_t* src, uint8_t* dst, ptrdiff_t srcStride,
                             ptrdiff_t dstStride, int32_t width, int32_t height, int32_t pixelMode,
                             int32_t resolution, int32_t depth, int32_t option,
                             ProgressProc progress, AbortProc abort);

// Moves each pixel by the map's value under it: stretchMap 1 stretches the map over the image
// (0 repeats it), the offsets are scaled by horizontalPercent and verticalPercent, and
// wrapEdges 1 wraps offsets past an edge around (0 holds them at the edge); the settings
// in the order the picture block keeps them.
int32_t DisplaceByImageMap(const uint8_t* src, uint8_t* dst, ptrdiff_t srcStride,
                           ptrdiff_t dstStride, int32_t width, int32_t height, int32_t pixelMode,
                           int32_t stretchMap, int32_t horizontalPercent, int32_t verticalPercent,
                           int32_t wrapEdges, RasterImage* map, ProgressProc progress,
                           AbortProc abort);

// Hue in tenths of a degree, lightness and saturation 0..1000; channels 0..255.
void HslToRgb(int hue, int lightness, int saturation, int* red, int* green, int* blue);

// The three band gains of the frequency band filter (type 114), low, middle and high.
void SetEffectBandGains(EffectInstance* effect, int32_t low, int32_t middle, int32_t high);
// The spectrum picture that a run of type 114 leaves in the instance; the caller takes it.
RasterImage* TakeEffectResultImage(EffectInstance* effect);

}  // namespace tessera
