// The cell effect family of the effect instance: the routine of each type and mode, the
// vignette constants and fill colour, and the release of what a run kept.
#include <algorithm>
#include <cstring>

#include "effects/cells/cell_effects.h"
#include "effects/kernels/frequency_band.h"
#include "imaging/raster_image.h"

namespace tessera {
namespace {

// Vignette: the soft border starts where the squared ellipse measure passes the soft limit
// (the squared softness scaled by C1) by more than C0, and reaches the full fill (C3) at the
// ellipse itself (measure C2).
constexpr double kVignetteC0 = 0.0;
constexpr double kVignetteC1 = 0.9 / 10000.0;
constexpr double kVignetteC2 = 1.0;
constexpr double kVignetteC3 = 255.0;

void PrepareVignette(EffectInstance* e) {
    const int64_t k = 100 - e->p4;
    const int64_t a = std::max<int64_t>(k * e->width / 200, 1);
    const int64_t b = std::max<int64_t>(k * e->height / 200, 1);
    e->radiusX2 = static_cast<double>(a * a);
    e->radiusY2 = static_cast<double>(b * b);
    e->radiusProduct2 = e->radiusX2 * e->radiusY2;
    const int32_t softness = std::clamp(e->p5, 0, 100);
    e->p5 = 100 - softness;
    if (e->p5 == 100) {
        e->softLimit = 0.0;
        e->softFactor = 1.0;
    } else {
        e->softLimit = static_cast<double>((100 - e->p5) * (100 - e->p5)) * kVignetteC1;
        e->softFactor = kVignetteC3 / (kVignetteC2 - e->softLimit);
    }
    int32_t fill = -1;
    if (e->p2 == 0) fill = e->channelCount == 4 ? 255 : 0;
    if (e->p2 == 1) fill = e->channelCount == 4 ? 0 : 255;
    if (fill >= 0) std::memset(e->foregroundColor, fill, sizeof(e->foregroundColor));
}

// The frequency band filter: the whole image in one call, its spectrum picture kept in the
// instance for the preview to show.
int32_t FrequencyBandKernel(const uint8_t* src, uint8_t* dst, ptrdiff_t srcStride,
                            ptrdiff_t dstStride, int32_t, int32_t, int32_t, int32_t,
                            const EffectInstance* instance, ProgressProc progress,
                            AbortProc abort) {
    // The spectrum picture is the one result a cell routine leaves in its instance.
    auto* e = const_cast<EffectInstance*>(instance);
    int32_t paddedWidth = 0;
    int32_t paddedHeight = 0;
    FrequencyPaddedSize(e->width, e->height, &paddedWidth, &paddedHeight);
    const int32_t bytes = SpectrumBytesPerPixel(e->channelCount);
    const int32_t mode = bytes == 1 ? kModeGray : (bytes == 4 ? kModeQuad : kModeRgb);
    if (e->spectrumImage != nullptr) DestroyRasterImage(e->spectrumImage);
    e->spectrumImage = CreateRasterImage(mode, paddedWidth, paddedHeight, 0, 0);
    if (e->spectrumImage == nullptr) return -1;
    FillImageBytes(e->spectrumImage, 0);
    const SpectrumView picture{e->spectrumImage->pixels, paddedWidth, paddedHeight,
                               e->spectrumImage->rowBytes, bytes};
    const FrequencyBandSettings settings{e->channelCount, e->width,       e->height,
                                         e->p2,           e->p4,          e->p5,
                                         e->bandGains[0], e->bandGains[1], e->bandGains[2]};
    return FrequencyBandFilter(src, dst, srcStride, dstStride, settings, &picture, progress,
                               abort);
}

CellEffectRoutine RoutineOf(const EffectInstance* e) {
    switch (e->effectType) {
        case 100: return e->p2 == 0 ? ApplyMosaic : (e->p2 == 1 ? ApplyPolarMosaic : nullptr);
        case 101: return ApplyJitter;
        case 102: return ApplyVignette;
        case 103:
            switch (e->p2) {
                case 0: return ApplySpherize;
                case 1: return ApplySpherizeY;
                case 2: return ApplySpherizeX;
                default: return nullptr;
            }
        case 104: return ApplyTwirl;
        case 105: return ApplyPinch;
        case 106: return ApplyMirrorTiles;
        case 107: return ApplyHorizontalStreaks;
        case 108: return ApplyReducedTiles;
        case 109: return ApplyVerticalStreaks;
        case 110: return ApplySoftenTint;
        case 111: return ApplyWave;
        case 112: return ApplyRandomTiles;
        case 113: return ApplyRipple;
        case 114: return FrequencyBandKernel;
        case 115: return ApplyOffset;
        case 116: return ApplyDeinterlace;
        case 117: return e->data != nullptr ? ApplyCurveDisplace : nullptr;
        default: return nullptr;
    }
}

}  // namespace

bool PrepareCellEffect(EffectInstance* e) {
    e->centreX = e->width / 2;
    e->centreY = e->height / 2;
    if (e->width <= 0 || e->height <= 0) return false;
    const CellEffectRoutine routine = RoutineOf(e);
    if (routine == nullptr) return false;
    if (e->effectType == 102) PrepareVignette(e);
    e->cellRoutine = reinterpret_cast<void*>(routine);
    return true;
}

int32_t RunCellEffect(const uint8_t* src, uint8_t* dst, ptrdiff_t srcStride, ptrdiff_t dstStride,
                      int32_t x, int32_t y, int32_t width, int32_t height, EffectInstance* e,
                      ProgressProc progress, AbortProc abort) {
    if (e->cellRoutine == nullptr || src == nullptr || dst == nullptr) return -1;
    // The band must lie inside the area the instance was made for.
    if (x < 0 || y < 0 || width <= 0 || height <= 0 ||
        static_cast<int64_t>(x) + width > e->width || static_cast<int64_t>(y) + height > e->height) {
        return -1;
    }
    const auto routine = reinterpret_cast<CellEffectRoutine>(e->cellRoutine);
    return routine(src, dst, srcStride, dstStride, x, y, width, height, e, progress, abort);
}

// The instance owns the spectrum picture that the frequency band filter leaves in it.
void ReleaseCellEffect(EffectInstance* e) {
    if (e->spectrumImage != nullptr) DestroyRasterImage(e->spectrumImage);
    e->spectrumImage = nullptr;
    e->cellRoutine = nullptr;
}

}  // namespace tessera
