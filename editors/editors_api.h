// What the shell calls of the editor filters: their start, continue and finish steps and
// engines, the levels histogram passes, the step runners and the 3-D view of filter 275.
//
// Kernels take src, width, height, dst, signed row strides and the pixel mode or channel
// count; they return 0 on success, -99 on abort, another non-zero value on failure.
#pragma once

#include <cstddef>
#include <cstdint>

#include "filters/rotation_view.h"
#include "tessera/host_api.h"

namespace tessera {

// Declared only by name: the functions here take pointers to these types, so callers need not
// include their definitions.
struct FilterInstance;
struct RasterImage;

void InitRotationView(RotationView* view);
// Both angles are in degrees, so a caller working in radians must convert first.
void SetRotationY(RotationView* view, float degrees);
void SetRotationX(RotationView* view, float degrees);

int32_t ScatterStart(HostFilterRecord* record, int32_t unused);
// Takes no arguments, unlike the start and finish steps, so what it works on has to be kept
// between the calls.
int32_t ScatterContinue();
int32_t ScatterFinish(HostFilterRecord* record, int32_t unused);
int32_t SetScatterDefaults(void* block);
void SetScatterRecord(HostFilterRecord* record);

int32_t SetupHistogramBands(HostFilterRecord* record, FilterInstance* instance);
int32_t ClearHistograms(HostFilterRecord* record, FilterInstance* instance);
// Progress through the bands comes back through done, apart from the status that is returned.
int32_t AccumulateHistogramBand(HostFilterRecord* record, FilterInstance* instance, int32_t* done);
void SelectHistogram(HostFilterRecord* record, FilterInstance* instance);
void BuildLevelsMaps(HostFilterRecord* record, FilterInstance* instance);
int32_t ApplyLevelsMaps(const uint8_t* src, int32_t width, int32_t height, uint8_t* dst,
                        ptrdiff_t srcStride, ptrdiff_t dstStride, int32_t channelCount,
                        const uint8_t* maps, const void* block, HostProgressProc progress,
                        HostAbortProc abort);

int32_t RenderLighting(HostFilterRecord* record, const uint8_t* src, uint8_t* dst, int32_t width,
                       int32_t height, ptrdiff_t srcStride, ptrdiff_t dstStride);
void ScaleLightPositions(HostFilterRecord* record, FilterInstance* instance);
// Copies the source rows to dst, then brightens dst element by element. A record without a lens
// flare block gives 1, and so does a stop requested through the abort callback. A lens type
// outside the tables is set to 0 in the block itself.
int32_t RenderLensFlare(HostFilterRecord* record, const uint8_t* src, uint8_t* dst, int32_t width,
                        int32_t height, ptrdiff_t srcStride, ptrdiff_t dstStride);
// Turns the stored centre fractions into pixels of the target rectangle: a width of 640 and a
// fraction of 0.25 give 160. RenderLensFlare reads the pixel values, so run this first when the
// fractions or the rectangle have changed. The instance is not used.
void ScaleFlareCentre(HostFilterRecord* record, FilterInstance* instance);

int32_t PerspectiveWarpDriver(HostFilterRecord* record, FilterInstance* instance,
                              const uint8_t* src, uint8_t* dst, int32_t width, int32_t height,
                              ptrdiff_t srcStride, ptrdiff_t dstStride, int32_t preview);
void CornersToPixels(float* corners, float* out, int32_t width, int32_t height);
// Has no separate output array, unlike CornersToPixels.
void CornersToPercent(float* corners, int32_t width, int32_t height);

// Eight int32_t arguments follow one another from pixelMode to range, so the compiler accepts them
// in a wrong order; check each call against this list.
int32_t ApplySelectiveHueSaturation(const uint8_t* src, int32_t width, int32_t height, uint8_t* dst,
                                    ptrdiff_t srcStride, ptrdiff_t dstStride, int32_t pixelMode,
                                    int32_t selection1, int32_t selection2, int32_t selection3,
                                    int32_t hue, int32_t saturation, int32_t lightness,
                                    int32_t range, HostProgressProc progress, HostAbortProc abort);

// The destination comes before the source, the reverse of the pixel kernels. Both are RasterImage
// pointers, so swapped arguments still compile.
int32_t ApplySequenceStepA(RasterImage* destination, RasterImage* source, HostFilterRecord* record,
                           int32_t stepFilterId, FilterInstance* instance, int32_t amountA,
                           int32_t amountB, int32_t variant, int32_t progressBase,
                           int32_t progressScale, HostProgressProc progress, HostAbortProc abort);
int32_t ApplySequenceStepB(RasterImage* destination, RasterImage* source, HostFilterRecord* record,
                           int32_t stepFilterId, int32_t amountA, int32_t amountB,
                           int32_t progressBase, int32_t progressScale, HostProgressProc progress,
                           HostAbortProc abort);
// Has the same parameter list as ApplySequenceStepB, so calling one in place of the other compiles
// without a warning. Only ApplySequenceStepA also takes the instance and a variant.
int32_t ApplyStepById(RasterImage* destination, RasterImage* source, HostFilterRecord* record,
                      int32_t stepFilterId, int32_t amountA, int32_t amountB, int32_t progressBase,
                      int32_t progressScale, HostProgressProc progress, HostAbortProc abort);

int32_t RunMeshWarp(HostFilterRecord* record, FilterInstance* instance, const uint8_t* src,
                    uint8_t* dst, int32_t width, int32_t height, ptrdiff_t srcStride,
                    ptrdiff_t dstStride, int32_t preview);

}  // namespace tessera
